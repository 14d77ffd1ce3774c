// The transfer of managerial lines and closings to one cost centre (TVornDPTransferirLctoGer, created by name
// as the menu does) over VORN_BENCH_ROWS managerial lines (200,000 by default) and a fortieth as many
// closings (5,000), in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own. Entry k has
// four lines: a debit in centre 101 + k % 10 and one already in the new centre 111 (merged), and two credits
// in 201 + k % 10 and 211 + k % 10 (summed into a new line of 111). The closings lie on 24 other centres,
// several per key, so that they are netted. Every other cost centre is an origin.
//
// - transfer [engine]: the process as a user runs it, in its one transaction;
// - transfer [bare]: set-based UPDATE, INSERT ... SELECT and DELETE statements doing the same merge.
// Each pass starts from the filled data. Target: within 2x; run with a tenth of the rows to see the growth.
// The program prints whether both sides left the same lines and closings.

#include "bench/ProcessoEmpresaBench.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* kTlNovo = "111";

std::int64_t LinhasTl() {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    return texto && *texto ? static_cast<std::int64_t>(bench::LinhasPedidas()) : 200'000;
}

void PreencherTl(bench::BancoProcesso& b) {
    auto& con = b.Con();
    bench::CriarEmpresaBench(con, 1);
    bench::CriarCentrosBench(con, 25);
    const auto linhas = LinhasTl();
    const auto dia = bench::DiaDe2024Sql(b.Pg(), "(I / 4) % 365");
    fw::ExecutarSQLDireto(
        con,
        fmt::format("WITH RECURSIVE SEQ(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM SEQ WHERE I + 1 < {0}) "
                    "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                    "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) SELECT 1, I / 4 + 1, CASE WHEN I % 4 < "
                    "2 THEN 1 ELSE -1 END, CASE I % 4 WHEN 0 THEN 101 + (I / 4) % 10 WHEN 1 THEN 111 WHEN 2 "
                    "THEN 201 + (I / 4) % 10 ELSE 211 + (I / 4) % 10 END, CASE WHEN I % 4 < 2 THEN 1001 + "
                    "(I / 4) % 1500 ELSE 2001 + (I / 4) % 1500 END, {1}, 1 + (I % 9973) / 100.0, 2 FROM SEQ",
                    linhas, dia));
    // Closings on the centres other than 111: key j's centre and account, several centres per account.
    const auto zeramentos = std::max<std::int64_t>(1, linhas / 40);
    fw::ExecutarSQLDireto(
        con,
        fmt::format("WITH RECURSIVE SEQ(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM SEQ WHERE I + 1 < {0}) "
                    "INSERT INTO ZERAMENTOGER (CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, CODIGOCENTROCUSTO, "
                    "CONTACTB, NATURLCTOGER, VALORZERAGER, ORIGEMDADO) SELECT 1, 1, {1}, CASE WHEN I % 24 < "
                    "10 THEN 101 + I % 24 ELSE 102 + I % 24 END, 3001 + I / 24, CASE WHEN I % 3 = 0 THEN -1 "
                    "ELSE 1 END, 1 + (I % 997) / 100.0, 1 FROM SEQ",
                    zeramentos, b.Pg() ? "DATE '2024-12-31'" : "'2024-12-31'"));
}

std::string EstadoTl(fw::Conexao& con) {
    std::vector<std::string> r;
    const auto linhas = con.ExecuteQuery("SELECT CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
                                         "VALORLCTOGER FROM LCTOGER WHERE CODIGOEMPRESA = 1");
    for (const auto& l : linhas->Linhas())
        r.push_back(fmt::format("L{}|{}|{}|{}|{}", l[0].AsInt64(), l[1].AsInt64(), l[2].AsInt64(),
                                l[3].AsInt64(), l[4].AsDecimal().Rescale(2).ToString()));
    const auto zer = con.ExecuteQuery("SELECT CODIGOCENTROCUSTO, CONTACTB, NATURLCTOGER, VALORZERAGER FROM "
                                      "ZERAMENTOGER WHERE CODIGOEMPRESA = 1");
    for (const auto& l : zer->Linhas())
        r.push_back(fmt::format("Z{}|{}|{}|{}", l[0].AsInt64(), l[1].AsInt64(), l[2].AsInt64(),
                                l[3].AsDecimal().Rescale(2).ToString()));
    std::sort(r.begin(), r.end());
    std::string todas;
    for (const auto& l : r)
        todas += l + ";";
    return fmt::format("{} rows, digest {:x}", r.size(), std::hash<std::string>{}(todas));
}

void TransferirTl(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    dynamic_cast<fw::DialogosRoteirizados&>(b.sessao->Dialogos())
        .Responder("TVornDPTransferirLctoGer.Confirmar", 0);
    auto dm = fw::CriarDMNovo("TVornDPTransferirLctoGer");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pNaturLcto", "1"},
                     {"pCentroCustoNovo", kTlNovo},
                     {"pDataIni", "01/01/2024"},
                     {"pDataFim", "31/12/2024"}});
    p.Executar();
    const auto texto = p.GetMsgTreeLista().ParaTexto();
    if (texto.find("Operação concluída!") == std::string::npos) throw std::runtime_error(texto);
}

// The same merge as statements over sets: the new centre's lines take the sums of their entry's moved
// lines, the rest become new lines, the closings are netted per key, and the moved rows go.
void TransferirBareTl(bench::BancoProcesso& b) {
    auto& con = b.Con();
    fw::Transacao t(con);
    const std::string origem = "O.CODIGOEMPRESA = 1 AND O.CODIGOCENTROCUSTO <> 111";
    con.ExecuteDirect(
        "UPDATE LCTOGER SET VALORLCTOGER = VALORLCTOGER + (SELECT SUM(O.VALORLCTOGER) FROM LCTOGER O "
        "WHERE " +
        origem +
        " AND O.CHAVELCTOCTB = LCTOGER.CHAVELCTOCTB AND O.NATURLCTOCTB = LCTOGER.NATURLCTOCTB) WHERE "
        "CODIGOEMPRESA = 1 AND CODIGOCENTROCUSTO = 111 AND EXISTS (SELECT 1 FROM LCTOGER O WHERE " +
        origem + " AND O.CHAVELCTOCTB = LCTOGER.CHAVELCTOCTB AND O.NATURLCTOCTB = LCTOGER.NATURLCTOCTB)");
    con.ExecuteDirect(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) SELECT 1, O.CHAVELCTOCTB, O.NATURLCTOCTB, 111, "
        "MAX(O.CONTACTB), MAX(O.DATALCTOCTB), SUM(O.VALORLCTOGER), MAX(O.ORIGEMDADO) FROM LCTOGER O "
        "WHERE " +
        origem +
        " AND NOT EXISTS (SELECT 1 FROM LCTOGER D WHERE D.CODIGOEMPRESA = 1 AND D.CODIGOCENTROCUSTO "
        "= 111 AND D.CHAVELCTOCTB = O.CHAVELCTOCTB AND D.NATURLCTOCTB = O.NATURLCTOCTB) GROUP BY "
        "O.CHAVELCTOCTB, O.NATURLCTOCTB");
    con.ExecuteDirect("DELETE FROM LCTOGER WHERE CODIGOEMPRESA = 1 AND CODIGOCENTROCUSTO <> 111");
    con.ExecuteDirect(
        "INSERT INTO ZERAMENTOGER (CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, CODIGOCENTROCUSTO, "
        "CONTACTB, NATURLCTOGER, VALORZERAGER, ORIGEMDADO) SELECT 1, S.CODIGOESTAB, S.DATAZERAGER, "
        "111, S.CONTACTB, CASE WHEN S.SALDO < 0 THEN -1 ELSE 1 END, ABS(S.SALDO), 1 FROM (SELECT "
        "CODIGOESTAB, DATAZERAGER, CONTACTB, SUM(NATURLCTOGER * VALORZERAGER) SALDO FROM "
        "ZERAMENTOGER WHERE CODIGOEMPRESA = 1 AND CODIGOCENTROCUSTO <> 111 GROUP BY CODIGOESTAB, "
        "DATAZERAGER, CONTACTB) S WHERE S.SALDO <> 0");
    con.ExecuteDirect("DELETE FROM ZERAMENTOGER WHERE CODIGOEMPRESA = 1 AND CODIGOCENTROCUSTO <> 111");
    t.Confirmar();
}

} // namespace

int main(int argc, char** argv) {
    return bench::RodarProcessoContraBare({.programa = "bench_transferir_lctoger",
                                           .operacao = "transfer",
                                           .titulo = "transfer of managerial lines and closings",
                                           .igual = "same lines and closings",
                                           .alvo = 2.0,
                                           .preencher = PreencherTl,
                                           .copiaPorPassagem = true,
                                           .motor = TransferirTl,
                                           .bare = TransferirBareTl,
                                           .estado = EstadoTl},
                                          argc, argv);
}
