// Demonstration data: a company of its own for opening a new fiscal year, with the 2025 fiscal year still
// stored and entries in 2025 and 2026, so that the new year can be opened on it without touching the books
// the other screens show.

#include "entries/journal/DemoLancamentos.h"
#include "framework/base/Data.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn::demo {
namespace {

// The source company of the chart is 3, written out in the queries below; this number must stay
// different from it, since rows are copied from 3 to here.
constexpr int kEmpresaDemoNovoPeriodo = 5;

// Runs a query whose single parameter is the company and gathers its first column as integers, in
// the order the query gives.
std::vector<std::int64_t> CodigosDemoNovoPeriodo(fw::Conexao& con, std::string_view sql, int empresa) {
    std::vector<std::int64_t> r;
    const auto rs = fw::ExecutarSQL(con, sql, {empresa});
    for (const auto& l : rs->Linhas())
        r.push_back(l[0].AsInt64());
    return r;
}

// Does nothing when company 5 already exists, so a repeated run adds no second set of entries, and
// nothing when company 3 has no chart configuration to copy.
void PreencherDemoNovoPeriodo(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const int e = kEmpresaDemoNovoPeriodo;
    if (fw::ExecutarSQL(con, "SELECT COUNT(*) FROM EMPRESA WHERE CODIGOEMPRESA = :e", {e})
            ->Valor(0, 0)
            .AsInt() > 0)
        return;
    // The chart and its configuration come from the metal company, which follows the standard chart.
    if (fw::ExecutarSQL(con, "SELECT COUNT(*) FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 3")
            ->Valor(0, 0)
            .AsInt() == 0)
        return;
    // The company, its chart and its entries are confirmed together: a company row left alone
    // would make the next run return at the first check.
    fw::Transacao transacao(con);
    fw::ExecutarSQLDireto(con, "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
                          {e, "Nova Era Serviços Ltda"});
    // Establishments 1 and 2 are the ones the generated entries are spread over further down.
    fw::ExecutarSQLDireto(con, "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (:e, 1), (:e2, 2)",
                          {e, e});
    // The column list is read from the database, so a column added to these tables is copied
    // without a change here. With columns CODIGOEMPRESA, A and B the statement inserts
    // (CODIGOEMPRESA, A, B) from a select of :e, A, B.
    for (const char* tabela : {"CFGPLANOESPEC", "PLANOESPEC", "CFGEMPRESAGEM"}) {
        std::string colunas;
        for (const auto& c : fw::ColunasNoBanco(con, tabela))
            if (c != "CODIGOEMPRESA") colunas += ", " + c;
        if (colunas.empty()) continue;
        fw::ExecutarSQLDireto(con,
                              fmt::format("INSERT INTO {0} (CODIGOEMPRESA{1}) SELECT :e{1} FROM {0} WHERE "
                                          "CODIGOEMPRESA = 3",
                                          tabela, colunas),
                              {e});
    }
    // The stored year is 2025 although entries reach into 2026, so typing 2026-01-01 to 2026-12-31
    // in the new-period process is taken as a new year.
    fw::ExecutarSQLDireto(
        con,
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILLOTE, INFORMAORIGEMLCTOCTB, UTILCENTROCUSTO, "
        "DATAINICIALEXERC, DATAFINALEXERC) VALUES (:e, '0', '0', '0', :i, :f)",
        {e, fw::Data(2025, 1, 1), fw::Data(2025, 12, 31)});
    // Read after the copy above, because the accounts are those of the new company.
    const auto contas = CodigosDemoNovoPeriodo(
        con, "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND TIPOCONTA = 2 ORDER BY 1", e);
    std::int64_t total = 0;
    for (const int ano : {2025, 2026})
        total += GerarLancamentos(con, {.codigoEmpresa = e,
                                        .quantidade = 60,
                                        .ano = ano,
                                        .contas = contas,
                                        .estabs = {1, 2},
                                        .semente = static_cast<unsigned>(ano)});
    transacao.Confirmar();
    saida << fmt::format("  empresa {} para o novo exercício social: {} lançamentos em 2025 e 2026\n", e,
                         total);
}

} // namespace

static const fw::RegistrarDemo demoNovoPeriodo{"Empresa para o novo exercício social", 246,
                                               &PreencherDemoNovoPeriodo};

} // namespace vorn::demo
