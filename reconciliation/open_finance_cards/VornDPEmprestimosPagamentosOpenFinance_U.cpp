/*
 * Fetches loan payments from the Open Finance service and passes them on to be written off. The
 * run goes in one line: the base step, the panel's parameters, a request object that already has
 * its token, then the search that fills a dictionary of payments. That dictionary goes to the
 * registered loan writer, which does the recording, so no database write appears here. An empty
 * dictionary ends the run before the writer is reached.
 */
#include "reconciliation/open_finance_cards/VornDPEmprestimosPagamentosOpenFinance_U.h"

#include "framework/accounting/EmprestimosOpenFinance.h"
#include "framework/dm/Registro.h"
#include "framework/messages/ControleMensagem.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarTransacoesEmprestimosPagto_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPEmprestimosPagamentosOpenFinance = "TVornDPEmprestimosPagamentosOpenFinance";

// Built while the program loads, before any session exists. It must stay above the registrar at
// the end of the namespace, which reads it during the same initialization.
const fw::DeclaracaoProcesso kDeclDPEmprestimosPagamentosOpenFinance = DeclaracaoEmprestimosOpenFinance(
    "Baixar Via Open Finance", "00 Áreas de Trabalho\\03 Empréstimos e Financiamentos\\03 Pagamentos");

} // namespace

TVornDPEmprestimosPagamentosOpenFinance::TVornDPEmprestimosPagamentosOpenFinance(fw::Sessao& s)
    : TVornDPEmprestimosOpenFinanceBase(s, kDeclDPEmprestimosPagamentosOpenFinance) {}

void TVornDPEmprestimosPagamentosOpenFinance::ExecutarProcesso() {
    TVornDPEmprestimosOpenFinanceBase::ExecutarProcesso();
    const auto params = Parametros();
    auto api = Requisicao();
    fw::DicPagamentosOpenFinance pagamentos;
    TVornOpenFinanceApiRequestBuscarTransacoesEmprestimosPagto requisicao(api);
    // The search is widened to whole months, while the writer below still gets the panel's own
    // dates in params. A period of 10 March to 5 April asks the service for 1 March to 30 April.
    requisicao.DataInicio(params.dataInicial.PrimeiroDiaMes())
        .DataFinal(params.dataFinal.UltimoDiaMes())
        .InscrFederal(api.InscricaoFederal());
    requisicao.Executar(pagamentos);
    if (pagamentos.Vazio()) {
        ControleMensagem().AddAviso("Não foram encontrados dados para baixa no período selecionado.");
        return;
    }
    const auto no = ControleMensagem().MsgTree(fw::TipoMensagem::Informacao2, "Gerando Lançamentos: ");
    fw::GravacaoEmprestimosOpenFinanceRegistrada().baixarPagamentos(GetSessao(), ControleMensagem(), params,
                                                                    pagamentos, no);
}

static const fw::RegistrarClasse<TVornDPEmprestimosPagamentosOpenFinance>
    regDPEmprestimosPagamentosOpenFinance{kClasseDPEmprestimosPagamentosOpenFinance, "TnDMPowerParam",
                                          fw::AcoesDoProcesso(kDeclDPEmprestimosPagamentosOpenFinance,
                                                              kClasseDPEmprestimosPagamentosOpenFinance)};

} // namespace vorn
