/*
 * Builds a UNION ALL query of bound parameters from the rule function list and feeds it to a
 * client data set. The generator fills the SQL text and its values in step. On each fetch the data
 * set puts those values before the filter's, and it keeps the last filter, order and values, which
 * Refresh passes back in.
 */
#include "core/statements/plans/ConsultaFuncoesRegra.h"

#include "framework/accounting/TnDMRegraBaseCalculo.h"
#include "framework/base/Texto.h"

#include <fmt/format.h>

namespace vorn {

ConsultaFuncoesRegra FuncoesRegraComoConsulta(const std::string& campoNome, int tamanhoNome,
                                              const std::string& campoDescricao, int tamanhoDescricao,
                                              const std::string& sufixo) {
    ConsultaFuncoesRegra consulta;
    for (const auto& funcao : fw::TnDMRegraBaseCalculo::Funcoes()) {
        // Separator rows head the groups of the list; they are no function.
        if (fw::MaiusculaASCII(funcao.nome).find("SEP") != std::string::npos) continue;
        // Each row adds two values, so half their count numbers the row: with 4 values stored, n
        // is 2 and the parameters are :pFuncaoRegra2 and :pDescrRegra2. Skipped separators leave
        // no gap.
        const auto n = consulta.valores.size() / 2;
        consulta.sql +=
            fmt::format("{}SELECT CAST(:pFuncaoRegra{} AS VARCHAR({})) AS {}, CAST(:pDescrRegra{} "
                        "AS VARCHAR({})) AS {}",
                        consulta.sql.empty() ? "" : " UNION ALL ", n, tamanhoNome, campoNome, n,
                        tamanhoDescricao, campoDescricao);
        consulta.valores.emplace_back(funcao.nome + sufixo);
        consulta.valores.emplace_back(funcao.descricao);
    }
    return consulta;
}

// funcoes_ is kept as a reference, so the query object must outlive this data set.
TnDCFuncoesRegra::TnDCFuncoesRegra(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao,
                                   const ConsultaFuncoesRegra& funcoes, std::string condicaoSemFiltro)
    : TnDCClientDataSet(sessao, declaracao), funcoes_(funcoes),
      condicaoSemFiltro_(std::move(condicaoSemFiltro)) {}

void TnDCFuncoesRegra::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                      const std::vector<fw::Variant>& valores) {
    filtro_ = filtro;
    ordem_ = std::string(ordem);
    valores_ = valores;
    const bool semFiltro = fw::Trim(filtro).empty();
    // Copied because the shared list must not grow with each fetch. Under an empty filter the
    // caller's values are left out along with the filter they belong to.
    auto todos = funcoes_.valores;
    if (!semFiltro) todos.insert(todos.end(), valores.begin(), valores.end());
    TnDCClientDataSet::FetchRegistros(semFiltro ? condicaoSemFiltro_ : filtro, ordem, todos);
}

void TnDCFuncoesRegra::Refresh() {
    fw::TnDM::Refresh();
    if (CDS().Active()) FetchRegistros(filtro_, ordem_, valores_);
}

} // namespace vorn
