#include "reconciliation/open_finance_cards/VornDPAtualizarDadosEquals_U.h"

#include "framework/dm/Registro.h"
#include "reconciliation/open_finance_cards/VornAtualizarDadosEquals_U.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPAtualizarDadosEquals = "TVornDPAtualizarDadosEquals";

const fw::DeclaracaoProcesso kDeclDPAtualizarDadosEquals{
    .caption = "Atualizar Dados Equals",
    .menus = {{.caption = "Atualizar Dados Equals", .ordem = 50, .criarMenu = false}},
};

} // namespace

TVornDPAtualizarDadosEquals::TVornDPAtualizarDadosEquals(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPAtualizarDadosEquals) {}

void TVornDPAtualizarDadosEquals::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    Progresso().Texto(" Atualizando Bandeiras, Operadoras e Formas de Pagamento...");
    TVornAtualizarDadosEquals(GetSessao(), ControleMensagem()).Executar();
}

static const fw::RegistrarClasse<TVornDPAtualizarDadosEquals> regDPAtualizarDadosEquals{
    kClasseDPAtualizarDadosEquals, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPAtualizarDadosEquals, kClasseDPAtualizarDadosEquals)};

} // namespace vorn
