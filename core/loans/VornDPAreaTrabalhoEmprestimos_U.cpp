#include "core/loans/VornDPAreaTrabalhoEmprestimos_U.h"

#include "framework/dm/Registro.h"

namespace vorn {
namespace {

constexpr const char* kClasseAreaEmprestimos = "TVornDPAreaTrabalhoEmprestimos";

// No menu entry of its own: the members' entries ("00 Áreas de Trabalho\03 Empréstimos e Financiamentos\...")
// already make the area's node in the main menu.
const fw::DeclaracaoProcesso kDeclAreaEmprestimos{.caption = "Empréstimos e Financiamentos"};

} // namespace

TVornDPAreaTrabalhoEmprestimos::TVornDPAreaTrabalhoEmprestimos(fw::Sessao& s)
    : TnDMPowerParamAreaTrabalho(s, kDeclAreaEmprestimos) {}

static const fw::RegistrarClasse<TVornDPAreaTrabalhoEmprestimos> regAreaEmprestimos{
    kClasseAreaEmprestimos, "TnDMPowerParamAreaTrabalho",
    fw::AcoesDoProcesso(kDeclAreaEmprestimos, kClasseAreaEmprestimos)};

} // namespace vorn
