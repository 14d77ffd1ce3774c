// The company-to-standard chart swap (vorn::ExecutarTrocaPlano, the swap the relation screen's save runs) of
// a company of VORN_BENCH_ROWS entries (2,000,000 by default) on 3,000 analytic accounts related to the 1,500
// analytic accounts of a standard chart (two old accounts onto each new one), 50 of them moving their lines
// to establishment 2, the stored balances written in bulk and the triggers on, in a SQLite file and, with
// VORN_BENCH_DB, in a PostgreSQL schema of its own:
//
// - swap: the swap in its one transaction (the standard accounts brought in, the lines whose two sides end in
//   different establishments split, every descriptor table converted through the pairs' table, the old
//   accounts deleted, the standard recorded);
// - swap [bare]: the same conversion as set-based statements over a table of the pairs: the standard accounts
//   inserted, the split lines' copies inserted and their originals cut, the entries moved to their
//   establishment, both account columns converted, the old accounts deleted.
// Each pass starts from the filled data. Target: within 1.5x; run with a tenth of the rows to see the growth.
// The program prints whether both sides left the same chart, movement and stored balances.

#include "bench/ModeloLctoBench.h"
#include "bench/ProcessoEmpresaBench.h"
#include "core/chart_conversion/TrocaPlano.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kTpContas = 3'000;  // company accounts 1001..4000 ("1.0001"..)
constexpr int kTpPadrao = 1'500;  // standard accounts 100001..101500 ("1.0001"..)
constexpr int kTpMudamEstab = 50; // 1001..1050 move their lines to establishment 2
constexpr int kTpCodigoPadrao = 5;

std::int64_t LancamentosTp() {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    return texto && *texto ? static_cast<std::int64_t>(bench::LinhasPedidas()) : 2'000'000;
}

void PreencherTp(bench::BancoProcesso& b) {
    auto& con = b.Con();
    bench::CriarEmpresaBench(con, 2);
    con.ExecuteDirect(
        fmt::format("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAFINAL, MASCGRUPO1) "
                    "VALUES ({}, 'Padrão', 199999, '9.9999')",
                    kTpCodigoPadrao));
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, MASCGRUPO1) VALUES (1, 1, "
                      "'9.9999')");
    auto padrao = con.Preparar("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                               "DESCRCONTA) VALUES (:p, :c, :t, :k, :d)");
    padrao->BindTodos({kTpCodigoPadrao, 100'000, 1, "1", "ATIVO"});
    padrao->Executar();
    for (int c = 1; c <= kTpPadrao; ++c) {
        padrao->BindTodos(
            {kTpCodigoPadrao, 100'000 + c, 2, fmt::format("1.{:04}", c), fmt::format("Padrão {}", c)});
        padrao->Executar();
    }
    auto conta = bench::PrepararContaBench(con);
    bench::CriarContaBench(*conta, 1, "1", 1);
    for (int c = 1; c <= kTpContas; ++c)
        bench::CriarContaBench(*conta, 1000 + c, fmt::format("1.{:04}", c), 2);
    bench::GerarLancamentosBench(con, b.Pg(),
                                 {.quantos = LancamentosTp(),
                                  .estab = "1 + I % 2",
                                  .dias = "I % 366",
                                  .debito = fmt::format("1001 + I % {}", kTpContas),
                                  .credito = fmt::format("1001 + (I * 7 + 1) % {}", kTpContas)});
}

std::vector<vorn::LinhaRelacaoTP> RelacaoTp() {
    std::vector<vorn::LinhaRelacaoTP> linhas{{.ContaCtb = 1, .TipoConta = 1, .NovaContaCtb = 100'000}};
    for (int c = 0; c < kTpContas; ++c)
        linhas.push_back({.ContaCtb = 1001 + c,
                          .NovaContaCtb = 100'001 + c % kTpPadrao,
                          .CodigoEstab = c < kTpMudamEstab ? std::optional<int>(2) : std::nullopt,
                          .TemRegistro = true});
    return linhas;
}

std::string EstadoTp(fw::Conexao& con) {
    const auto digest = [&con](const std::string& sql) {
        std::string todas;
        const auto rs = con.ExecuteQuery(sql);
        for (const auto& l : rs->Linhas()) {
            for (const auto& v : l)
                todas += (v.IsNull() ? std::string("-") : v.AsString()) + "|";
            todas += ";";
        }
        return fmt::format("{} rows {:x}", rs->Linhas().size(), std::hash<std::string>{}(todas));
    };
    return fmt::format(
        "chart {}; movement {}; balances {}; balances equal the rebuild: {}; standard {}",
        digest("SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 ORDER BY 1"),
        digest(
            "SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, COUNT(*), CAST(SUM(VALORLCTOCTB) AS VARCHAR(30)) "
            "FROM LCTOCTB WHERE CODIGOEMPRESA = 1 GROUP BY CODIGOESTAB, CONTACTBDEB, CONTACTBCRED ORDER BY "
            "1, 2, 3"),
        digest("SELECT CODIGOESTAB, CONTACTB, CAST(ROUND(SUM(VALORDEB), 2) AS VARCHAR(30)), "
               "CAST(ROUND(SUM(VALORCRED), 2) AS VARCHAR(30)) FROM SALDOCTB WHERE CODIGOEMPRESA = 1 AND "
               "(VALORDEB <> 0 OR VALORCRED <> 0) GROUP BY CODIGOESTAB, CONTACTB ORDER BY 1, 2"),
        bench::SaldosIguaisAoRecalculoBench(con) ? "yes" : "NO",
        bench::PrimeiraLinhaBench(con, "SELECT CODIGOPADRAO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1"));
}

void TrocarTp(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    const auto r = vorn::ExecutarTrocaPlano(*b.sessao, 1, kTpCodigoPadrao, RelacaoTp());
    if (!r.Concluida())
        throw std::runtime_error(fmt::format("swap not done: {} without pair, {} inconsistencies",
                                             r.semRelacionamento.size(), r.inconsistencias.size()));
}

// The establishment each side of a line ends in: its pair's, else the line's own.
constexpr const char* kEstabDebTp =
    "COALESCE((SELECT X.ESTAB FROM PARES_TP X WHERE X.VELHA = LCTOCTB.CONTACTBDEB), LCTOCTB.CODIGOESTAB)";
constexpr const char* kEstabCredTp =
    "COALESCE((SELECT X.ESTAB FROM PARES_TP X WHERE X.VELHA = LCTOCTB.CONTACTBCRED), LCTOCTB.CODIGOESTAB)";

void TrocarBareTp(bench::BancoProcesso& b) {
    auto& con = b.Con();
    fw::Transacao t(con);
    con.ExecuteDirect(
        "CREATE TEMPORARY TABLE PARES_TP (VELHA BIGINT PRIMARY KEY, NOVA BIGINT NOT NULL, ESTAB "
        "INTEGER)");
    con.ExecuteDirect(
        fmt::format("INSERT INTO PARES_TP (VELHA, NOVA, ESTAB) SELECT CONTACTB, 100001 + (CONTACTB "
                    "- 1001) % {0}, CASE WHEN CONTACTB < {1} THEN 2 END FROM PLANOESPEC WHERE "
                    "CODIGOEMPRESA = 1 AND TIPOCONTA = 2",
                    kTpPadrao, 1001 + kTpMudamEstab));
    con.ExecuteDirect(fmt::format("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                                  "DESCRCONTA) SELECT 1, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA FROM "
                                  "PLANOPADRAO WHERE CODIGOPADRAO = {}",
                                  kTpCodigoPadrao));
    // The credit side of a line whose sides end in different establishments goes to a copy.
    con.ExecuteDirect(fmt::format(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, "
        "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) SELECT 1, (SELECT MAX(CHAVELCTOCTB) FROM LCTOCTB "
        "WHERE "
        "CODIGOEMPRESA = 1) + ROW_NUMBER() OVER (ORDER BY CHAVELCTOCTB), {1}, DATALCTOCTB, NULL, "
        "CONTACTBCRED, "
        "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND {0} <> {1}",
        kEstabDebTp, kEstabCredTp));
    con.ExecuteDirect(
        fmt::format("UPDATE LCTOCTB SET CODIGOESTAB = {0}, CONTACTBCRED = NULL WHERE CODIGOEMPRESA = "
                    "1 AND CONTACTBDEB IS NOT NULL AND {0} <> {1}",
                    kEstabDebTp, kEstabCredTp));
    con.ExecuteDirect(
        fmt::format("UPDATE LCTOCTB SET CODIGOESTAB = {0} WHERE CODIGOEMPRESA = 1 AND {0} <> "
                    "CODIGOESTAB",
                    "COALESCE((SELECT X.ESTAB FROM PARES_TP X WHERE X.VELHA = LCTOCTB.CONTACTBDEB), "
                    "(SELECT X.ESTAB FROM PARES_TP X WHERE X.VELHA = LCTOCTB.CONTACTBCRED), "
                    "LCTOCTB.CODIGOESTAB)"));
    for (const char* coluna : {"CONTACTBDEB", "CONTACTBCRED"})
        con.ExecuteDirect(
            fmt::format("UPDATE LCTOCTB SET {0} = (SELECT X.NOVA FROM PARES_TP X WHERE X.VELHA = "
                        "LCTOCTB.{0}) WHERE CODIGOEMPRESA = 1 AND {0} IN (SELECT VELHA FROM PARES_TP)",
                        coluna));
    con.ExecuteDirect(
        fmt::format("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB NOT IN (SELECT "
                    "CONTACTB FROM PLANOPADRAO WHERE CODIGOPADRAO = {})",
                    kTpCodigoPadrao));
    con.ExecuteDirect(
        fmt::format("UPDATE CFGEMPRESACTB SET CODIGOPADRAO = {} WHERE CODIGOEMPRESA = 1", kTpCodigoPadrao));
    con.ExecuteDirect("DROP TABLE PARES_TP");
    t.Confirmar();
}

} // namespace

int main(int argc, char** argv) {
    return bench::RodarProcessoContraBare({.programa = "bench_troca_plano",
                                           .operacao = "swap",
                                           .titulo = "company-to-standard chart swap",
                                           .igual = "same chart, movement and balances",
                                           .alvo = 1.5,
                                           .preencher = PreencherTp,
                                           .copiaPorPassagem = true,
                                           .motor = TrocarTp,
                                           .bare = TrocarBareTp,
                                           .estado = EstadoTp,
                                           .medirMemoria = true},
                                          argc, argv);
}
