/*
 * Proposes group accounts for analytic rows that have none, by matching them against the group
 * chart held in memory. One query reads the analytic group accounts into a map by classification,
 * then a single walk over the dataset looks up each row still without an account. Changed rows are
 * posted with their change kind and stay pending until a save.
 */
#include "core/closing_groups/holding/VornGrupoEmpPlanoSugerirRelacionamento_U.h"

#include "framework/accounting/PlanoConsolidado.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/RotinasSQL.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

IRelacionarPlanoOperacoes& TnGrupoEmpPlanoSugerirRelacionamento::Executar(fw::TnClientDataSet& dataSet) {
    // The analytic group accounts by classification, in description order.
    const auto contas =
        fw::ExecutarSQL(con_,
                        "SELECT PG.CLASSIFCONTA, PG.DESCRCONTA, PG.CODIGOCONTAGRUPOEMP FROM "
                        "PLANOGRUPOEMPRESACONTAS PG WHERE PG.CODIGOPLANOGRUPOEMP = :pPlano AND "
                        "PG.TIPOCONTA = 2 ORDER BY PG.CLASSIFCONTA, PG.DESCRCONTA",
                        {fw::Variant(FPlanoGrupoEmp)});
    // Each list keeps the query's order, so its front is the first by description; a list exists
    // only with at least one entry.
    std::map<std::string, std::vector<std::pair<std::string, fw::Variant>>> porClassif;
    for (const auto& l : contas->Linhas())
        porClassif[l[0].AsString()].emplace_back(l[1].AsString(), l[2]);
    const fw::PosicaoPreservada posicao(dataSet);
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        // Accounts whose relation belongs to the standard chart are left as they are.
        if (dataSet.FieldByName("TipoConta").AsInteger() != 2 || ContaGrupoDaLinha(dataSet) != 0 ||
            fw::RelacaoPlanoGrupoNaoEditavel(dataSet))
            continue;
        const auto it = porClassif.find(dataSet.FieldByName("Classif").AsString());
        if (it == porClassif.end()) continue;
        const auto descricao = dataSet.FieldByName("Descricao").AsString();
        // With Banco (7) and Caixa (8) under one classification, a row described Caixa gets 8 and
        // a row described Cofre falls back to 7.
        const auto* escolhida = &it->second.front();
        for (const auto& conta : it->second)
            if (conta.first == descricao) {
                escolhida = &conta;
                break;
            }
        dataSet.Edit();
        fw::GravarAutomatico(dataSet.FieldByName("GrupoEmpCodigoConta"), escolhida->second);
        // Derived after the account is written, since it reads that field.
        fw::GravarAutomatico(dataSet.FieldByName("TipoAlteracao"),
                             fw::Variant(static_cast<int>(TipoAlteracaoDaLinha(dataSet))));
        dataSet.Post();
    }
    return *this;
}

} // namespace vorn
