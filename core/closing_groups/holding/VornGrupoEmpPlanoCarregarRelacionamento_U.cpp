#include "core/closing_groups/holding/VornGrupoEmpPlanoCarregarRelacionamento_U.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"

#include <string>

namespace vorn {

IRelacionarPlanoOperacoes& TnGrupoEmpPlanoCarregarRelacionamento::Executar(fw::TnClientDataSet& dataSet) {
    dataSet.LimparCDS();
    const auto comando = FRelacionarPlano->GetSQLPlano();
    const auto contas = fw::ExecutarSQL(con_, comando.sql, comando.valores);
    const auto posicoes = PosicoesRelacao(dataSet);
    const auto pos = [&](const char* nome) { return posicoes.at(nome); };
    const auto campoChave = pos("CampoChave"), contaCtb = pos("ContaCtb"), tipoConta = pos("TipoConta"),
               classifDescr = pos("ClassifDescr"), classif = pos("Classif"), descricao = pos("Descricao"),
               plano = pos("GrupoEmpCodigoPlano"), conta = pos("GrupoEmpCodigoConta"),
               original = pos("GrupoEmpCodigoContaOriginal"), podeAlterar = pos("PodeAlterar"),
               tipoAlteracao = pos("TipoAlteracao"), estilo = pos("ControlaStyle"),
               situacao = pos("SituacaoLinha");
    const auto& linhas = contas->Linhas();
    dataSet.DisableControls();
    try {
        // Columns of the chart query: key, account, type, classification, description, group account.
        dataSet.AcrescentarLinhas(linhas.size(), [&](std::size_t i, std::vector<fw::Variant>& v) {
            const auto& l = linhas[i];
            v[campoChave] = l[0];
            v[contaCtb] = l[1];
            v[tipoConta] = l[2];
            v[classif] = l[3];
            v[descricao] = l[4];
            v[classifDescr] = fw::Variant(l[3].AsString() + "  " + l[4].AsString());
            v[plano] = fw::Variant(FPlanoGrupoEmp);
            v[conta] = l[5];
            v[original] = l[5];
            v[podeAlterar] = l[9];
            v[tipoAlteracao] = fw::Variant(0);
            v[situacao] = fw::Variant(0);
            v[estilo] = fw::Variant(
                EstiloRelacao(l[2].IsNull() ? 2 : l[2].AsInt(), l[9].IsNull() ? 1 : l[9].AsInt()));
        });
        dataSet.MergeChangeLog();
        // The first row that may be edited.
        dataSet.First();
        if (!dataSet.Locate("PodeAlterar", {fw::Variant(1)})) dataSet.First();
    } catch (...) {
        dataSet.EnableControls();
        throw;
    }
    dataSet.EnableControls();
    return *this;
}

} // namespace vorn
