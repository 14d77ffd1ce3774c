/*
 * Builds one SELECT from the options given, gathering its values alongside, then drops the
 * companies the session does not let the user see.
 */
#include "core/chart_conversion/EmpresasUtilPlano.h"

#include "framework/base/Texto.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {

std::string EmpresaUtilPlano::Texto() const {
    return fmt::format("{} - {}", codigo, nome);
}

std::vector<EmpresaUtilPlano> EmpresasUtilPlano(fw::Sessao& sessao, std::string_view inclusao,
                                                bool soComCfgCtb, int excluir) {
    fw::Valores valores;
    std::string sql = "SELECT E.CODIGOEMPRESA, E.NOMEEMPRESA FROM EMPRESA E";
    if (soComCfgCtb) sql += " JOIN CFGEMPRESACTB C ON C.CODIGOEMPRESA = E.CODIGOEMPRESA";
    // Always true, so that each optional condition can be appended with AND.
    sql += " WHERE 1 = 1";
    if (excluir != 0) {
        sql += " AND E.CODIGOEMPRESA <> :pExcluir";
        valores.emplace_back(excluir);
    }
    sql += fw::FiltroIntervaloVinculado("E.CODIGOEMPRESA", fw::Trim(inclusao), valores);
    std::vector<EmpresaUtilPlano> r;
    const auto rs = fw::ExecutarSQL(sessao.GetConexao(), sql + " ORDER BY E.CODIGOEMPRESA", valores);
    // A null set means the user is not limited; an empty one lets no company through.
    const auto* limitadas = sessao.EmpresasLimitadas();
    for (const auto& l : rs->Linhas()) {
        const auto codigo = l[0].AsInt64();
        if (limitadas && !limitadas->count(codigo)) continue;
        // A company without a name gets an empty text, shown as "12 - ".
        r.push_back({static_cast<int>(codigo), l[1].IsNull() ? std::string() : l[1].AsString()});
    }
    return r;
}

} // namespace vorn
