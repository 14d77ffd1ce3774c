/*
 * Builds a lookup from tax id to supplier account; the loader passes stored ids through the same
 * normalisation offered to callers, so searched and stored ids meet in one form.
 */
#include "reconciliation/statement_engine/ContasFornecedorExtrato.h"

#include "framework/base/InscricaoFederal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"

#include <utility>

namespace vorn {

std::string InscricaoComparavelExtrato(const std::string& inscricao) {
    const auto digitos = fw::LimparStrToInscricaoFederal(inscricao);
    // The search also answers npos for an empty string, so a blank id and one like "000" both
    // return empty.
    if (digitos.find_first_not_of('0') == std::string::npos) return {};
    return fw::FormatarInscrFederal(digitos);
}

std::map<std::string, ContaFornecedorExtrato> CarregarContasFornecedorExtrato(fw::Conexao& con, int empresa) {
    std::map<std::string, ContaFornecedorExtrato> porInscricao;
    const auto rs =
        con.ExecuteQuery(TVornOpenFinanceApiSQL::GetSQLDadosContaFornecedor(false) + " order by PE.CONTACTB",
                         {fw::Variant(empresa)});
    for (const auto& l : rs->Linhas()) {
        auto inscricao = InscricaoComparavelExtrato(l[2].IsNull() ? std::string() : l[2].AsString());
        if (inscricao.empty()) continue;
        // try_emplace keeps the first account of a repeated id; the ascending query order makes
        // that the lowest.
        porInscricao.try_emplace(
            std::move(inscricao),
            ContaFornecedorExtrato{l[0].AsInt64(), l[1].IsNull() ? "" : l[1].AsString()});
    }
    return porInscricao;
}

} // namespace vorn
