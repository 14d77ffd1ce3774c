#include "reconciliation/open_finance_cards/VornImportacaoBancariaOpenFinanceInvestimento_U.h"

#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/db/Comando.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Modos.h"
#include "reconciliation/open_finance_cards/CamposLinhaOpenFinance.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarTransacoesInvestimento_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"
#include "reconciliation/statement_engine/MensagensConferenciaExtrato.h"

#include <fmt/format.h>

namespace vorn {
namespace {

// The type's name in the dictionary's list; its code when the list does not have it.
std::string NomeTipoInvestimentoOpenFinance(int tipo) {
    const auto codigo = std::to_string(tipo);
    for (const auto& [nome, valor] : fw::PegarNomeValores("TIPOINVESTIMENTO"))
        if (valor == codigo) return nome;
    return codigo;
}

fw::Variant TextoInvestimentoOpenFinance(const std::string& texto, std::size_t tamanho) {
    return texto.empty() ? fw::Variant() : fw::Variant(fw::CortarUTF8(texto, tamanho));
}

std::string ColunaInvestimentoOpenFinance(const fw::RowSet& rs, std::size_t linha, const char* coluna) {
    const auto v = rs.Valor(linha, rs.IndiceColuna(coluna));
    return v.IsNull() ? std::string() : v.AsString();
}

} // namespace

bool TVornImportacaoBancariaOpenFinanceInvestimento::ExecutarImportacao(
    TVornOpenFinanceApiRequest& api, DicTransacoesOpenFinance& transacoes) {
    TVornOpenFinanceApiRequestBuscarTransacoesInvestimento requisicao(api);
    requisicao.DataInicio(InicioPeriodo()).DataFinal(FimPeriodo()).InscrFederal(api.InscricaoFederal());
    return requisicao.Executar(transacoes);
}

void TVornImportacaoBancariaOpenFinanceInvestimento::LinkConfiguracaoConta(
    const ContaImportacaoOpenFinance&, const TnRecordTransacoes& exemplo) {
    const auto tipo = NomeTipoInvestimentoOpenFinance(exemplo.InSubTipo);
    const auto texto =
        fw::EhExecutorJobs()
            ? fmt::format(
                  "A empresa ainda não possui relacionamento da conta contábil correspondente ao "
                  "investimento: {}. Para corrigir, acesse a rotina \"Vincular Contas Contábeis à Conta "
                  "Bancária\" e realize o vínculo da conta contábil correspondente ",
                  tipo)
            : fmt::format("A empresa ainda não possui relacionamento da conta contábil correspondente ao "
                          "investimento: {}. Para realizar o cadastro, acesse {}.",
                          tipo, msg_conferencia::kMenuVincularInvestimentos);
    throw fw::EnLinkDM(texto, "TVornDMBANCOCONTA", fw::ModoLink::Filtrar);
}

std::string TVornImportacaoBancariaOpenFinanceInvestimento::SQLExistentes() const {
    return TVornOpenFinanceApiSQL::GetSQLDadosInvestimentoLctosExistentes();
}

std::string TVornImportacaoBancariaOpenFinanceInvestimento::SQLInserir() const {
    return TVornOpenFinanceApiSQL::GetSQLInsertExtratoInvestimento();
}

std::string TVornImportacaoBancariaOpenFinanceInvestimento::ChaveExistente(const fw::RowSet& rs,
                                                                           std::size_t linha) const {
    const auto natureza = rs.Valor(linha, rs.IndiceColuna("NATURLCTO"));
    const auto valor = rs.Valor(linha, rs.IndiceColuna("VALORLCTO"));
    return ChaveDuplicidade(rs.Valor(linha, rs.IndiceColuna("DATALCTO")).AsData(),
                            ColunaInvestimentoOpenFinance(rs, linha, "IDENTIFLCTO"),
                            natureza.IsNull() ? 0 : natureza.AsInt(),
                            valor.IsNull() ? fw::Decimal() : valor.AsDecimal(),
                            ColunaInvestimentoOpenFinance(rs, linha, "TIPOINVESTIMENTO"));
}

std::string
TVornImportacaoBancariaOpenFinanceInvestimento::ChaveTransacao(const TnRecordTransacoes& t) const {
    return ChaveDuplicidade(t.TsData, fw::CortarUTF8(t.TsIdentificador, 255), t.NaturezaConta, t.TsValor,
                            std::to_string(t.InSubTipo));
}

void TVornImportacaoBancariaOpenFinanceInvestimento::VincularLinha(fw::Comando& insert,
                                                                   const ContaImportacaoOpenFinance& conta,
                                                                   const TnRecordTransacoes& t,
                                                                   int sequencia) const {
    insert.BindTodos({fw::Variant(conta.empresa), fw::Variant(conta.estab), fw::Variant(conta.contaCtb),
                      fw::Variant(t.TsData), fw::Variant(sequencia), fw::Variant(t.InSubTipo),
                      TextoInvestimentoOpenFinance(t.TsDescricao, 100),
                      fw::Variant(t.InMovimentoInvestimento),
                      TextoInvestimentoOpenFinance(t.TsIdentificador, 255), fw::Variant(t.NaturezaConta),
                      fw::Variant(t.TsValor.Abs()), TextoInvestimentoOpenFinance(t.TsDescricaoS, 300),
                      fw::Variant(std::string("0")), fw::Variant(kOrigemImportadaOpenFinance)});
}

} // namespace vorn
