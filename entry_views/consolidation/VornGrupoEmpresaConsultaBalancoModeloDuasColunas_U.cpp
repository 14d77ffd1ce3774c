/*
 * Replaces each standard dataset in the result by one with assets and liabilities side by side.
 * LadoDuasColunas copies out the rows of classification group "1" or "2", and MontarDuasColunas
 * writes both lists into the new dataset by position.
 */
#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoModeloDuasColunas_U.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/messages/Progresso.h"

namespace vorn::consulta_balanco_grupo {
namespace {

// The rows of one side, each as its field values, in classification order.
std::vector<std::vector<fw::Variant>> LadoDuasColunas(fw::TnClientDataSet& padrao, const std::string& grupo) {
    std::vector<std::vector<fw::Variant>> linhas;
    // The walk follows the ClassifConta index set by PreencherBalanco, which is what puts the
    // lines in order.
    for (padrao.First(); !padrao.Eof(); padrao.Next()) {
        if (!NoGrupoClassificacao(padrao.FieldByName("ClassifConta").AsString(), {grupo})) continue;
        auto& linha = linhas.emplace_back();
        for (const auto& f : padrao.Fields())
            linha.push_back(f.Value());
    }
    padrao.First();
    return linhas;
}

} // namespace

void TnGrupoEmpresaConsultaBalancoModeloDuasColunas::MontarDuasColunas(TResultadoBalanco& resultado) {
    if (config_.Progresso) config_.Progresso->Texto("Processando modelo duas colunas...");
    for (auto& [chave, padrao] : resultado) {
        auto duas = NovaFactoryConsultaBalanco()->DataSetModDuasColunas(config_)->CriarDataSet(chave);
        const auto ativo = LadoDuasColunas(*padrao, "1");
        const auto passivo = LadoDuasColunas(*padrao, "2");
        const auto largura = static_cast<std::size_t>(padrao->Fields().size());
        duas->AcrescentarLinhas(std::max(ativo.size(), passivo.size()),
                                [&](std::size_t i, std::vector<fw::Variant>& v) {
                                    // With two dates and no eliminations largura is 6: assets fill
                                    // positions 0 to 5 and liabilities 6 to 11. For 3 asset and 5
                                    // liability lines, the last two rows leave 0 to 5 unset.
                                    for (std::size_t k = 0; k < largura; ++k) {
                                        if (i < ativo.size()) v[k] = ativo[i][k];
                                        if (i < passivo.size()) v[largura + k] = passivo[i][k];
                                    }
                                });
        duas->First();
        // The standard dataset is given up only here, after both sides have been copied from it.
        padrao = std::move(duas);
    }
}

} // namespace vorn::consulta_balanco_grupo
