/*
 * Imports loan contracts for the chosen establishment and period. The base class supplies the
 * parameters, their validation and a request that already holds its token; the run fetches the
 * contracts into a dictionary and hands it to the registered storage routine, which receives the
 * session and message control too.
 */
#include "reconciliation/open_finance_cards/VornDPEmprestimosContratoOpenFinance_U.h"

#include "framework/accounting/EmprestimosOpenFinance.h"
#include "framework/dm/Registro.h"
#include "framework/messages/ControleMensagem.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarTransacoesEmprestimos_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPEmprestimosContratoOpenFinance = "TVornDPEmprestimosContratoOpenFinance";

const fw::DeclaracaoProcesso kDeclDPEmprestimosContratoOpenFinance = DeclaracaoEmprestimosOpenFinance(
    "Integrar Contratos", "00 Áreas de Trabalho\\03 Empréstimos e Financiamentos");

} // namespace

TVornDPEmprestimosContratoOpenFinance::TVornDPEmprestimosContratoOpenFinance(fw::Sessao& s)
    : TVornDPEmprestimosOpenFinanceBase(s, kDeclDPEmprestimosContratoOpenFinance) {}

void TVornDPEmprestimosContratoOpenFinance::ExecutarProcesso() {
    TVornDPEmprestimosOpenFinanceBase::ExecutarProcesso();
    const auto params = Parametros();
    auto api = Requisicao();
    fw::DicContratosOpenFinance acordos;
    TVornOpenFinanceApiRequestBuscarTransacoesEmprestimos requisicao(api);
    // The service is asked for whole months: 10 March to 5 April becomes 1 March to 30 April. The
    // storage routine still receives the dates as entered, through params.
    requisicao.DataInicio(params.dataInicial.PrimeiroDiaMes())
        .DataFinal(params.dataFinal.UltimoDiaMes())
        .InscrFederal(api.InscricaoFederal());
    requisicao.Executar(acordos);
    // An empty answer ends the run with an information message, before the storage routine is
    // reached.
    if (acordos.Vazio()) {
        ControleMensagem().AddInformacao("Não há contratos registrados na data selecionada!");
        return;
    }
    fw::GravacaoEmprestimosOpenFinanceRegistrada().gravarContratos(GetSessao(), ControleMensagem(), params,
                                                                   acordos);
}

static const fw::RegistrarClasse<TVornDPEmprestimosContratoOpenFinance> regDPEmprestimosContratoOpenFinance{
    kClasseDPEmprestimosContratoOpenFinance, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPEmprestimosContratoOpenFinance, kClasseDPEmprestimosContratoOpenFinance)};

} // namespace vorn
