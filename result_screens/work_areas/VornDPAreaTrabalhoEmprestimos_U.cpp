/*
 * Describes and registers the loans area and gives its help link a second source for browser
 * sessions. The menu is inherited; the one behaviour changed here is the choice of the help
 * address.
 */
#include "result_screens/work_areas/VornDPAreaTrabalhoEmprestimos_U.h"

#include "framework/base/Texto.h"
#include "framework/dm/Registro.h"
#include "framework/session/NoNavegador.h"

namespace vorn {
namespace {

constexpr const char* kClasseAreaEmprestimos = "TVornDPAreaTrabalhoEmprestimos";

// Unlike its sibling areas, this one passes a selection key: both the company and the
// establishment code are named as what the menu entry checks.
const fw::DeclaracaoProcesso kDeclAreaEmprestimos = DeclaracaoAreaTrabalho(
    "Empréstimos e Financiamentos", "Empréstimos e Financiamentos", 40, "CODIGOEMPRESA;CODIGOESTAB");

const DadosAreaTrabalho kDadosAreaEmprestimos{
    .descricao = "Nesta área de trabalho, você poderá cadastrar empréstimos e financiamentos "
                 "bancários, lançar encargos contratuais e escolher a modalidade de amortização. "
                 "Controle mensalmente as parcelas, efetue baixas, gere lançamentos contábeis e "
                 "realize provisões diretamente no sistema, sem necessidade de planilhas "
                 "auxiliares.",
    .cor = kCorMenuAreaVorn};

} // namespace

TVornDPAreaTrabalhoEmprestimos::TVornDPAreaTrabalhoEmprestimos(fw::Sessao& s)
    : TVornDPAreaTrabalho(s, kDeclAreaEmprestimos, kDadosAreaEmprestimos) {}

std::string TVornDPAreaTrabalhoEmprestimos::GetUrlAjuda() const {
    if (fw::NoNavegador(GetSessao())) {
        // Trimmed first, so a setting that holds nothing but blanks counts as unset.
        auto web =
            fw::Trim(GetSessao().Config().LerString("AreasTrabalho", "TVornDPAreaTrabalhoEmprestimosWeb"));
        if (!web.empty()) return web;
    }
    // Reached outside the browser, and in the browser when the Web setting is empty, so both share
    // the ordinary link.
    return TVornDPAreaTrabalho::GetUrlAjuda();
}

static const fw::RegistrarClasse<TVornDPAreaTrabalhoEmprestimos> regAreaEmprestimos{
    kClasseAreaEmprestimos, fw::kBaseAreaTrabalho,
    fw::AcoesDoProcesso(kDeclAreaEmprestimos, kClasseAreaEmprestimos)};

} // namespace vorn
