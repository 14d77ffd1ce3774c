#pragma once
// PostgreSQL plans each statement on a table's row count as last analysed. A run that writes more rows than
// the table held (a young database, or a copy into many companies) soon makes that count say nothing: its
// later statements by key then scan every row of the company through any index on the company alone. The
// table is analysed again whenever the run's own writes pass the rows the planner counts, a few times a run
// at most; inside the run's transaction the analysis sees them. SQLite plans by its indexes alone.

#include <cstdint>

namespace fw {

class Conexao;

class EstatisticasPlanejador {
public:
    // `tabela` is one of our own table names, never outside text.
    EstatisticasPlanejador(Conexao& con, const char* tabela);

    // `linhas` more rows written by the run.
    void Escritas(std::int64_t linhas);

private:
    std::int64_t LinhasContadas();

    Conexao& con_;
    const char* tabela_;
    bool pg_;
    std::int64_t contadas_ = 0;
    std::int64_t escritas_ = 0;
};

} // namespace fw
