#include "framework/db/EstatisticasPlanejador.h"

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include <string>

namespace fw {

EstatisticasPlanejador::EstatisticasPlanejador(Conexao& con, const char* tabela)
    : con_(con), tabela_(tabela), pg_(con.GetDialeto() == Dialeto::PostgreSQL) {
    if (pg_) contadas_ = LinhasContadas();
}

void EstatisticasPlanejador::Escritas(std::int64_t linhas) {
    if (!pg_) return;
    escritas_ += linhas;
    if (escritas_ <= contadas_) return;
    con_.ExecuteDirect(fmt::format("ANALYZE {}", tabela_));
    const auto contadas = LinhasContadas();
    // An unchanged count is an analysis the server refused (another owner's table): not tried again.
    pg_ = contadas > contadas_;
    contadas_ = contadas;
    escritas_ = 0;
}

// The planner's count; none when the table was never analysed.
std::int64_t EstatisticasPlanejador::LinhasContadas() {
    const auto rs = con_.ExecuteQuery(
        "SELECT CAST(GREATEST(reltuples, 0) AS BIGINT) FROM pg_class WHERE oid = to_regclass(:pTabela)",
        {Variant(std::string(tabela_))});
    return rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull() ? 0 : rs->Valor(0, 0).AsInt64();
}

} // namespace fw
