// The new fiscal year (TVornDPNovoPeriodoExercSocial, created by name as the menu does) of one company with
// VORN_BENCH_ROWS entries (1,000,000 by default) over 2024 and 2025, half before the new start (01/01/2025),
// in an order of keys that is not their dates', each with two cost-centre lines; 5 establishments, 200
// accounts; the schema's triggers on; in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its
// own:
//
// - new year [engine]: the process as a user runs it, answering "Sim";
// - new year [bare]: plain SQL reaching the same end state in one transaction: the fiscal year, the opening
//   balances by one grouped INSERT, the old lines, entries, opening and stored balances deleted, the keys
//   renumbered (date, establishment, old key) through a mapping table by UPDATE ... FROM, lines first, and
//   the key sequence set after the commit.
// Both passes start from the same data: a copy of the filled SQLite file, a schema filled afresh on
// PostgreSQL (untimed). Target: within 1.5x. The program prints whether both sides left the same state.

#include "bench/ProcessoEmpresaBench.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <string>

namespace {

constexpr int kNeEstabs = 5;
constexpr int kNeContasPorGrupo = 100; // 1001.. in group 1 (debit), 2001.. in group 2 (credit)

// Entry i: day (i * 7919) % 731 from 01/01/2024, so that keys and dates run in different orders; half of the
// days fall before 2025. Debit and credit alternate between the groups.
void PreencherNe(bench::BancoProcesso& b) {
    auto& con = b.Con();
    bench::CriarEmpresaBench(con, kNeEstabs);
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, MASCGRUPO1, "
                      "MASCGRUPO2) VALUES (1, 1, -1, '9.999', '9.999')");
    bench::CriarCentrosBench(con, 1);
    auto conta = bench::PrepararContaBench(con);
    for (int g = 1; g <= 2; ++g) {
        bench::CriarContaBench(*conta, g, std::to_string(g), 1);
        for (int i = 1; i <= kNeContasPorGrupo; ++i)
            bench::CriarContaBench(*conta, g * 1000 + i, fmt::format("{}.{:03}", g, i), 2);
    }
    bench::GerarLancamentosBench(
        con, b.Pg(),
        {.quantos = static_cast<std::int64_t>(bench::LinhasPedidas()),
         .estab = fmt::format("1 + I % {}", kNeEstabs),
         .dias = "((I % 731) * 7919) % 731", // the same day, without overflowing a 32-bit integer
         .debito =
             fmt::format("CASE WHEN I % 2 = 0 THEN 1001 ELSE 2001 END + (I * 97) % {}", kNeContasPorGrupo),
         .credito = fmt::format("CASE WHEN I % 2 = 0 THEN 2001 ELSE 1001 END + (I * 89 + 13) % {}",
                                kNeContasPorGrupo)});
    bench::DuasLinhasPorLancamentoBench(con);
}

std::string EstadoNe(fw::Conexao& con) {
    std::string r;
    for (const char* sql :
         {"SELECT COUNT(*), MIN(CHAVELCTOCTB), MAX(CHAVELCTOCTB), SUM(CHAVELCTOCTB * CONTACTBDEB), "
          "SUM(CHAVELCTOCTB * CODIGOESTAB), SUM(VALORLCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = 1",
          "SELECT COUNT(*), SUM(CHAVELCTOCTB * CONTACTB), SUM(VALORLCTOGER) FROM LCTOGER WHERE CODIGOEMPRESA "
          "= 1",
          "SELECT COUNT(*), SUM(CONTACTB * CODIGOESTAB * NATUREZASALDO), SUM(VALORSALDO) FROM IMPLSALDOCTB "
          "WHERE CODIGOEMPRESA = 1",
          "SELECT COUNT(*), SUM(VALORDEB), SUM(VALORCRED) FROM SALDOCTB WHERE CODIGOEMPRESA = 1",
          "SELECT DATAINICIALEXERC, DATAFINALEXERC FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1"})
        r += bench::PrimeiraLinhaBench(con, sql) + "| ";
    return r;
}

void NovoExercicioNe(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    dynamic_cast<fw::DialogosRoteirizados&>(b.sessao->Dialogos())
        .Responder("NovoPeriodoExercSocialConfirmar", 0);
    auto dm = fw::CriarDMNovo("TVornDPNovoPeriodoExercSocial");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pDATAINICIALEXERC_Pad", "01/01/2025"}, {"pDATAFINALEXERC_Pad", "31/12/2025"}});
    p.Executar();
    const auto texto = p.GetMsgTreeLista().ParaTexto();
    if (texto.find("sucesso") == std::string::npos) throw std::runtime_error(texto);
}

void NovoExercicioBareNe(bench::BancoProcesso& b) {
    auto& con = b.Con();
    const bool pg = b.Pg();
    std::int64_t n = 0;
    {
        fw::Transacao t(con);
        con.ExecuteDirect("UPDATE CFGEMPRESACTB SET DATAINICIALEXERC = '2025-01-01', DATAFINALEXERC = "
                          "'2025-12-31' WHERE CODIGOEMPRESA = 1");
        // The balances before the new start, kept aside while the old rows go; written after, as the
        // process does.
        con.ExecuteDirect(fmt::format(
            "CREATE TEMPORARY TABLE BENCHSALDO {} AS SELECT E, C, ROUND(SUM(V), 2) AS S FROM (SELECT "
            "CODIGOESTAB AS E, "
            "CONTACTBDEB AS C, VALORLCTOCTB AS V FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB < "
            "'2025-01-01' UNION ALL SELECT CODIGOESTAB, CONTACTBCRED, -VALORLCTOCTB FROM LCTOCTB WHERE "
            "CODIGOEMPRESA = 1 AND DATALCTOCTB < '2025-01-01') X GROUP BY E, C",
            pg ? "ON COMMIT DROP" : ""));
        for (const char* sql :
             {"DELETE FROM LCTOGER WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB IN (SELECT CHAVELCTOCTB FROM "
              "LCTOCTB "
              "WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB < '2025-01-01')",
              "DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB < '2025-01-01'",
              "DELETE FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = 1 AND DATASALDO < '2025-01-01'",
              "DELETE FROM SALDOCTB WHERE CODIGOEMPRESA = 1 AND DATASALDO < '2025-01-01'"})
            con.ExecuteDirect(sql);
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
            "DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO, CODIGOUSUARIO, DATAHORAIMPLSALDOCTB) SELECT "
            "1, "
            "E, 0, 'LN', C, '2024-12-31', CASE WHEN S > 0 THEN 1 ELSE -1 END, ABS(S), 1, 0, :a FROM "
            "BENCHSALDO WHERE S <> 0",
            {fw::DataHora::Agora()});
        con.ExecuteDirect(pg ? "CREATE TEMPORARY TABLE BENCHMAPA (ANTIGA BIGINT PRIMARY KEY, NOVA BIGINT NOT "
                               "NULL) ON COMMIT DROP"
                             : "CREATE TEMPORARY TABLE BENCHMAPA (ANTIGA BIGINT PRIMARY KEY, NOVA BIGINT NOT "
                               "NULL)");
        n = fw::ExecutarSQLDireto(con,
                                  "INSERT INTO BENCHMAPA SELECT CHAVELCTOCTB, ROW_NUMBER() OVER (ORDER BY "
                                  "DATALCTOCTB, CODIGOESTAB, CHAVELCTOCTB) FROM LCTOCTB WHERE "
                                  "CODIGOEMPRESA = 1");
        // Through negative keys, lines first: no new key meets an old one.
        for (const char* tabela : {"LCTOGER", "LCTOCTB"}) {
            con.ExecuteDirect(fmt::format("UPDATE {0} SET CHAVELCTOCTB = -M.NOVA FROM BENCHMAPA M WHERE "
                                          "{0}.CODIGOEMPRESA = 1 AND {0}.CHAVELCTOCTB = M.ANTIGA",
                                          tabela));
            con.ExecuteDirect(fmt::format(
                "UPDATE {} SET CHAVELCTOCTB = -CHAVELCTOCTB WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB < 0",
                tabela));
        }
        if (!pg) {
            con.ExecuteDirect("DROP TABLE BENCHMAPA");
            con.ExecuteDirect("DROP TABLE BENCHSALDO");
        }
        t.Confirmar();
    }
    con.AtualizarSequence(vorn::NomeSequenciaLctoCtb(1), n);
}

} // namespace

int main(int argc, char** argv) {
    return bench::RodarProcessoContraBare({.programa = "bench_novo_exercicio",
                                           .operacao = "new year",
                                           .titulo = "new fiscal year",
                                           .igual = "same end state",
                                           .alvo = 1.5,
                                           .preencher = PreencherNe,
                                           .copiaPorPassagem = true,
                                           .motor = NovoExercicioNe,
                                           .bare = NovoExercicioBareNe,
                                           .estado = EstadoNe},
                                          argc, argv);
}
