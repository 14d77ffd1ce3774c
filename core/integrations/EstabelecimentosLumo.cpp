#include "core/integrations/EstabelecimentosLumo.h"

#include "framework/base/Texto.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"

namespace vorn {

std::vector<EstabelecimentoLumo> ListarEstabelecimentosLumo(fw::Conexao& con, const std::string& empresas,
                                                            const std::string& estabs) {
    std::vector<fw::Variant> valores;
    std::string onde = fw::FiltroIntervaloVinculado("CODIGOEMPRESA", fw::Trim(empresas), valores);
    onde += fw::FiltroIntervaloVinculado("CODIGOESTAB", fw::Trim(estabs), valores);
    // Both filters start with " and ".
    if (!onde.empty()) onde = " WHERE " + onde.substr(5);
    const auto rs =
        fw::ExecutarSQL(con,
                        "SELECT CODIGOEMPRESA, CODIGOESTAB, (CASE WHEN TIPOINSCR = 3 THEN CPFRESPCNO "
                        "ELSE INSCRFEDERAL END) AS INSCRFEDERAL FROM ESTAB" +
                            onde + " ORDER BY 1, 2",
                        valores);
    std::vector<EstabelecimentoLumo> lista;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        lista.push_back({rs->Valor(i, 0).AsInt(), rs->Valor(i, 1).AsInt(), rs->Valor(i, 2).AsString()});
    return lista;
}

} // namespace vorn
