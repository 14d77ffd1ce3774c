/*
 * Turns the platform's answer on daily sales into summed rows ready to be stored. ProcessarRetorno
 * walks the nested lists of taxas, produtos and subcategorias and hands each subcategory to
 * SomarVenda, which merges it into FDicVendas under its key. InserirRegistros later queues one
 * insert per key of that map, so it has something to write only after an answer has been
 * processed. Entries with an incomplete key never reach the map and are only counted and named.
 */
#include "reconciliation/open_finance_cards/VornIntegraDadosEqualsVendas_U.h"

#include "framework/db/RotinasSQL.h"
#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoApiEqualsSQL_U.h"

namespace vorn {
namespace {

// Every subcategory of this product is one row per day and acquirer, under this brand.
constexpr int kProdutoConsolidadoVendasEquals = 4;
constexpr int kBandeiraConsolidadaVendasEquals = 999;

} // namespace

const char* TVornIntegraDadosEqualsVenda::NomeTipo() const {
    return "Vendas";
}

std::string TVornIntegraDadosEqualsVenda::GetURL() const {
    return "/parceiro/taxas/dia?periodo=7&agrupamento=1&agruparAdquirente=0&dataInicio=" +
           FRecordParam.DataInicio.ToISO() + "&dataFim=" + FRecordParam.DataFim.ToISO();
}

void TVornIntegraDadosEqualsVenda::DeletarRegistros() {
    DeletarJanela(TVornIntegracaoApiEqualsSQL::GetSQLDeleteVendasEquals());
}

// Rounding happens here, once per summed row; rounding at each addition instead could shift the
// total by cents.
void TVornIntegraDadosEqualsVenda::InserirRegistros() {
    for (const auto& [chave, venda] : FDicVendas)
        Enfileirar(TVornIntegracaoApiEqualsSQL::GetSQLInsertVendasEquals(),
                   {fw::Variant(chave.Data), fw::Variant(chave.Operadora), fw::Variant(chave.Bandeira),
                    fw::Variant(chave.TipoVenda), fw::Variant(fw::RoundValor(venda.Valor)),
                    fw::Variant(fw::RoundValor(venda.Taxa)), fw::Variant(fw::RoundValor(venda.ValorLiquido)),
                    fw::Variant(venda.Divergente ? 1 : 0)});
}

bool TVornIntegraDadosEqualsVenda::ProcessarRetorno(const nlohmann::json& resposta) {
    if (!resposta.is_object()) throw ERespostaInvalidaEquals("a resposta não é um objeto");
    for (const auto& taxa : Lista(resposta, "taxas"))
        for (const auto& produto : Lista(Objeto(taxa), "produtos"))
            for (const auto& subcategoria : Lista(Objeto(produto), "subcategorias"))
                SomarVenda(taxa, produto, Objeto(subcategoria));
    // The URL carries no page number, so one answer covers the window and no further page is asked
    // for.
    return false;
}

void TVornIntegraDadosEqualsVenda::SomarVenda(const nlohmann::json& taxa, const nlohmann::json& produto,
                                              const nlohmann::json& subcategoria) {
    // Bank, branch and account keep their defaults, so they never split sales into separate rows.
    TnRecordDadosChave chave{
        .Data = Data(taxa, "data"), .Operadora = Inteiro(taxa, "id"), .TipoVenda = Inteiro(produto, "id")};
    chave.Bandeira = chave.TipoVenda == kProdutoConsolidadoVendasEquals ? kBandeiraConsolidadaVendasEquals
                                                                        : Inteiro(subcategoria, "id");
    TnRecordDadosVendas venda;
    // The fee is the first non-zero one of the key; gross and net are summed.
    if (const auto it = FDicVendas.find(chave); it != FDicVendas.end()) venda = it->second;
    // Fees of 0, 2.5 and 3 under one key leave 2.5, while gross values of 100 and 50 give 150.
    if (venda.Taxa.IsZero()) venda.Taxa = Valor(subcategoria, "valorComissao");
    venda.Valor += Valor(subcategoria, "valorTotal");
    venda.ValorLiquido += Valor(subcategoria, "valor");
    venda.Divergente = TnEqualsFuncoes::TratarValorJSONBool(Membro(subcategoria, "taxaDivergente"));
    // An id below 1 drops the amounts, since only the local copy was changed. FDadosOK counts
    // subcategories, not rows: two that share a key count 2 but give one insert.
    if (chave.Operadora >= 1 && chave.Bandeira >= 1 && chave.TipoVenda >= 1) {
        FDicVendas[chave] = venda;
        ++FDadosOK;
    } else {
        ++FDadosFalha;
        AddOperadora(TnEqualsFuncoes::TextoJson(taxa, "nome"));
    }
}

} // namespace vorn
