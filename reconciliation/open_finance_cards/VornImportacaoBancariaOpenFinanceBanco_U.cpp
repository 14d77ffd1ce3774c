#include "reconciliation/open_finance_cards/VornImportacaoBancariaOpenFinanceBanco_U.h"

#include "framework/base/Texto.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/TnConfig.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarTransacoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "reconciliation/statement_engine/ImportExtratoConciliacao.h"
#include "reconciliation/statement_engine/MensagensConferenciaExtrato.h"

#include <fmt/format.h>

namespace vorn {
namespace {

// The widths of the statement line's columns.
constexpr std::size_t kTamanhoDescricaoBancoOpenFinance = 300;
constexpr std::size_t kTamanhoIdentificadorBancoOpenFinance = 255;
constexpr std::size_t kTamanhoNomeBancoOpenFinance = 200;

} // namespace

bool TVornImportacaoBancariaOpenFinanceBanco::ExecutarImportacao(TVornOpenFinanceApiRequest& api,
                                                                 DicTransacoesOpenFinance& transacoes) {
    const fw::TnConfig config;
    const int paginas = config.LerInteiro(TVornOpenFinanceApiRequest::kSecao, "PaginasMaximas",
                                          TVornOpenFinanceApiRequestBuscarTransacoes::kPaginasMaximasPadrao);
    TVornOpenFinanceApiRequestBuscarTransacoes requisicao(api, paginas);
    requisicao.DataInicio(Params().dataInicial)
        .DataFinal(Params().dataFinal)
        .InscrFederal(api.InscricaoFederal());
    return requisicao.Executar(transacoes);
}

void TVornImportacaoBancariaOpenFinanceBanco::LinkConfiguracaoConta(const ContaImportacaoOpenFinance& conta,
                                                                    const TnRecordTransacoes&) {
    throw fw::EnLinkDM(fmt::format("Para esta empresa, ainda não há relacionamento da conta contábil "
                                   "correspondente à conta ({} - {}). Para realizar o cadastro, acesse {}.",
                                   conta.nome, conta.numero, msg_conferencia::kMenuVincularContaBancaria),
                       "TVornDMBANCOCONTA");
}

ContagemImportacaoOpenFinance
TVornImportacaoBancariaOpenFinanceBanco::ProcessarImportacao(const ContaImportacaoOpenFinance& conta) {
    ExtratoBancario extrato;
    extrato.conta = NormalizarNumeroConta(conta.numero);
    extrato.inicio = Params().dataInicial;
    extrato.fim = Params().dataFinal;
    for (const auto* t : conta.transacoes)
        extrato.linhas.push_back(
            {.data = t->TsData,
             .valor = t->TsValor,
             .identificador = fw::CortarUTF8(t->TsIdentificador, kTamanhoIdentificadorBancoOpenFinance),
             .descricao = fw::CortarUTF8(t->TsDescricao, kTamanhoDescricaoBancoOpenFinance),
             .nome = fw::CortarUTF8(t->TsDescricaoS, kTamanhoNomeBancoOpenFinance)});
    const DestinoExtrato destino{.empresa = conta.empresa,
                                 .estab = conta.estab,
                                 .contaCtb = conta.contaCtb,
                                 .contaBancaria = conta.contaBancaria,
                                 .janelaInicio = Params().dataInicial,
                                 .janelaFim = Params().dataFinal,
                                 .arquivo = NomeArquivo()};
    const auto r =
        TVornImportExtratoConciliacao(GetSessao(), Mensagens()).Importar(std::move(extrato), destino);
    return {.importadas = r.importadas, .existentes = r.existentes};
}

} // namespace vorn
