/*
 * Fills the relation dataset from the chart query that the strategy object builds. The dataset is
 * emptied first, then takes one row per result row, with change logging and the controls switched
 * off for the bulk append. Current and stored group account start out equal in each row, so the
 * save's comparison finds nothing to write until the current one is edited.
 */
#include "core/closing_groups/holding/VornGrupoEmpPlanoCarregarRelacionamento_U.h"

#include "framework/data/PosicoesDados.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"

#include <string>
#include <utility>

namespace vorn {

IRelacionarPlanoOperacoes& TnGrupoEmpPlanoCarregarRelacionamento::Executar(fw::TnClientDataSet& dataSet) {
    dataSet.LimparCDS();
    const auto comando = FRelacionarPlano->GetSQLPlano();
    const auto contas = fw::ExecutarSQL(con_, comando.sql, comando.valores);
    const auto posicoes = fw::PosicoesDados(dataSet);
    // Positions are looked up by name once, so the row filler below can index its vector directly.
    const auto pos = [&](const char* nome) { return posicoes.at(nome); };
    const auto campoChave = pos("CampoChave"), contaCtb = pos("ContaCtb"), tipoConta = pos("TipoConta"),
               classifDescr = pos("ClassifDescr"), classif = pos("Classif"), descricao = pos("Descricao"),
               plano = pos("GrupoEmpCodigoPlano"), conta = pos("GrupoEmpCodigoConta"),
               original = pos("GrupoEmpCodigoContaOriginal"), podeAlterar = pos("PodeAlterar"),
               tipoAlteracao = pos("TipoAlteracao"), estilo = pos("ControlaStyle"),
               situacao = pos("SituacaoLinha");
    // The query's rows are read once: their values move into the grid's rows.
    auto& linhas = contas->Linhas();
    dataSet.DisableControls();
    // The loaded rows are the stored state: they never enter the change log.
    const bool registrar = dataSet.LogChanges();
    dataSet.LogChanges(false);
    try {
        // Columns of the chart query: key, account, type, classification, description, group account.
        dataSet.AcrescentarLinhas(linhas.size(), [&](std::size_t i, std::vector<fw::Variant>& v) {
            auto& l = linhas[i];
            // Computed before the moves below, which take l[2] and l[9] out of the row. A null
            // type counts as analytic (2) and a null PodeAlterar as editable (1), so a row with
            // both null gets style 0.
            v[estilo] = fw::Variant(
                EstiloRelacao(l[2].IsNull() ? 2 : l[2].AsInt(), l[9].IsNull() ? 1 : l[9].AsInt()));
            v[classifDescr] = fw::Variant(l[3].AsString() + "  " + l[4].AsString());
            v[campoChave] = std::move(l[0]);
            v[contaCtb] = std::move(l[1]);
            v[tipoConta] = std::move(l[2]);
            v[classif] = std::move(l[3]);
            v[descricao] = std::move(l[4]);
            v[plano] = fw::Variant(FPlanoGrupoEmp);
            // Copied, not moved, because the next line still needs l[5].
            v[original] = l[5];
            v[conta] = std::move(l[5]);
            // l[6] to l[8], the group account's type, classification and description, are not
            // loaded.
            v[podeAlterar] = std::move(l[9]);
            v[tipoAlteracao] = fw::Variant(0);
            v[situacao] = fw::Variant(0);
        });
        dataSet.LogChanges(registrar);
        // The first row that may be edited.
        dataSet.First();
        if (!dataSet.Locate("PodeAlterar", {fw::Variant(1)})) dataSet.First();
    } catch (...) {
        dataSet.LogChanges(registrar);
        dataSet.EnableControls();
        throw;
    }
    dataSet.EnableControls();
    return *this;
}

} // namespace vorn
