#pragma once
// The formula functions as rows a lookup reads: the dictionary's list, separators left out, as a query of
// bound values (nothing of it is written into the SQL text), so that lookups page and filter it in the
// database as they do their tables.

#include "framework/base/Variant.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct ConsultaFuncoesRegra {
    // "SELECT ... AS <nome>, ... AS <descricao> UNION ALL ...": one row per function.
    std::string sql;
    // The values the query names, in its order.
    std::vector<fw::Variant> valores;
};

// `sufixo` follows each function's name ("()" for the rule dictionary).
ConsultaFuncoesRegra FuncoesRegraComoConsulta(const std::string& campoNome, int tamanhoNome,
                                              const std::string& campoDescricao, int tamanhoDescricao,
                                              const std::string& sufixo);

// A lookup whose query starts with the function list: the list's values go before the filter's, and an
// empty filter reads under `condicaoSemFiltro`.
class TnDCFuncoesRegra : public fw::TnDCClientDataSet {
public:
    TnDCFuncoesRegra(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao,
                     const ConsultaFuncoesRegra& funcoes, std::string condicaoSemFiltro);

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;
    // Reads the list again with the last filter: the same rows, never added to the old ones.
    void Refresh() override;

private:
    const ConsultaFuncoesRegra& funcoes_;
    std::string condicaoSemFiltro_;
    std::string filtro_;
    std::string ordem_;
    std::vector<fw::Variant> valores_;
};

} // namespace vorn
