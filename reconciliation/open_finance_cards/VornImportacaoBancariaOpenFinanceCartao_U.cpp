#include "reconciliation/open_finance_cards/VornImportacaoBancariaOpenFinanceCartao_U.h"

#include "framework/base/Texto.h"
#include "framework/db/Comando.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "reconciliation/open_finance_cards/CamposLinhaOpenFinance.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarTransacoesCartao_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"

#include <fmt/format.h>

namespace vorn {
namespace {

fw::Variant TextoCartaoOpenFinance(const std::string& texto, std::size_t tamanho) {
    return texto.empty() ? fw::Variant() : fw::Variant(fw::CortarUTF8(texto, tamanho));
}

std::string ColunaCartaoOpenFinance(const fw::RowSet& rs, std::size_t linha, const char* coluna) {
    const auto v = rs.Valor(linha, rs.IndiceColuna(coluna));
    return v.IsNull() ? std::string() : v.AsString();
}

} // namespace

bool TVornImportacaoBancariaOpenFinanceCartao::Importavel(const TnRecordTransacoes& t) {
    if (t.TsCategoria == "Credit card payment") return false;
    return !(t.NaturezaConta == 1 && t.TsDescricao.find("PAGAMENTO") != std::string::npos);
}

bool TVornImportacaoBancariaOpenFinanceCartao::ExecutarImportacao(TVornOpenFinanceApiRequest& api,
                                                                  DicTransacoesOpenFinance& transacoes) {
    TVornOpenFinanceApiRequestBuscarTransacoesCartao requisicao(api);
    requisicao.DataInicio(InicioPeriodo()).DataFinal(FimPeriodo()).InscrFederal(api.InscricaoFederal());
    return requisicao.Executar(transacoes);
}

void TVornImportacaoBancariaOpenFinanceCartao::LinkConfiguracaoConta(const ContaImportacaoOpenFinance& conta,
                                                                     const TnRecordTransacoes&) {
    throw fw::EnLinkDM(
        fmt::format("Há lançamentos de cartão de crédito empresa {}, conta {} nº {}. Para continuar, "
                    "vincule a conta contábil cartão em Configurações> Vincular Contas Contábeis à "
                    "Conta Bancária ou",
                    conta.empresa, conta.nome, conta.numero),
        "TVornDMBANCOCONTA", fw::ModoLink::Filtrar);
}

std::string TVornImportacaoBancariaOpenFinanceCartao::SQLExistentes() const {
    return TVornOpenFinanceApiSQL::GetSQLDadosLctosExistentes();
}

std::string TVornImportacaoBancariaOpenFinanceCartao::SQLInserir() const {
    return TVornOpenFinanceApiSQL::GetSQLInsertExtratoCartao();
}

std::string TVornImportacaoBancariaOpenFinanceCartao::ChaveExistente(const fw::RowSet& rs,
                                                                     std::size_t linha) const {
    const auto natureza = rs.Valor(linha, rs.IndiceColuna("NATURLCTO"));
    const auto valor = rs.Valor(linha, rs.IndiceColuna("VALORLCTO"));
    return ChaveDuplicidade(
        rs.Valor(linha, rs.IndiceColuna("DATALCTO")).AsData(),
        ColunaCartaoOpenFinance(rs, linha, "IDENTIFLCTO"), natureza.IsNull() ? 0 : natureza.AsInt(),
        valor.IsNull() ? fw::Decimal() : valor.AsDecimal(), ColunaCartaoOpenFinance(rs, linha, "DESCRBANCO"));
}

std::string TVornImportacaoBancariaOpenFinanceCartao::ChaveTransacao(const TnRecordTransacoes& t) const {
    return ChaveDuplicidade(t.TsData, fw::CortarUTF8(t.TsIdentificador, 255), t.NaturezaConta, t.TsValor,
                            fw::CortarUTF8(t.TsDescricao, 300));
}

void TVornImportacaoBancariaOpenFinanceCartao::VincularLinha(fw::Comando& insert,
                                                             const ContaImportacaoOpenFinance& conta,
                                                             const TnRecordTransacoes& t,
                                                             int sequencia) const {
    insert.BindTodos({fw::Variant(conta.empresa), fw::Variant(conta.estab), fw::Variant(conta.contaCtb),
                      fw::Variant(t.TsData), fw::Variant(sequencia),
                      TextoCartaoOpenFinance(t.TsDescricaoS, 30), TextoCartaoOpenFinance(t.CcCNPJ, 18),
                      TextoCartaoOpenFinance(t.TsIdentificador, 255), fw::Variant(t.NaturezaConta),
                      fw::Variant(t.TsValor.Abs()), TextoCartaoOpenFinance(t.TsDescricao, 300),
                      fw::Variant(std::string("0")), fw::Variant(kOrigemImportadaOpenFinance),
                      t.TsDataOperacao.IsNull() ? fw::Variant() : fw::Variant(t.TsDataOperacao)});
}

} // namespace vorn
