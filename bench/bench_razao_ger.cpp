// The managerial ledger (TVornDPConsultaRazaoGer, created by name as the menu does) over VORN_BENCH_ROWS
// managerial lines (1,000,000 by default: two per entry, 50 cost centres, 3,000 accounts), in a SQLite file
// and, with VORN_BENCH_DB, in a PostgreSQL schema of its own. The period is the second half of 2024, so half
// the lines are listed (and exported to files past 400,000 lines) and half make the opening balances.
//
// - ledger [engine]: the process as a user runs it, lines, balances and files;
// - ledger [bare]: the lines query, in the ledger's order (its texts in pt-BR order), and the grouped
//   opening-balance query, every row read.
// Target: within 1.5x; run with a tenth of the rows to see the growth. Nothing is written, so both sides
// leave the same state.

#include "bench/ProcessoEmpresaBench.h"
#include "core/cost_centre_budgets/VornDPConsultaRazaoGer_U.h"
#include "framework/db/Comando.h"
#include "framework/db/OrdemTexto.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

std::int64_t LinhasRg() {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    return texto && *texto ? static_cast<std::int64_t>(bench::LinhasPedidas()) : 1'000'000;
}

// 3,000 analytic accounts, 1,500 under each group: 10001.. ("1.0001"..) and 20001.. ("2.0001"..). The shared
// two-group chart numbers its accounts within a thousand per group.
void CriarPlanoRg(fw::Conexao& con) {
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, MASCGRUPO1, "
                      "MASCGRUPO2) VALUES (1, 1, -1, '9.9999', '9.9999')");
    auto conta = bench::PrepararContaBench(con);
    for (const int grupo : {1, 2}) {
        bench::CriarContaBench(*conta, grupo, std::to_string(grupo), 1);
        for (int c = 1; c <= 1'500; ++c)
            bench::CriarContaBench(*conta, grupo * 10'000 + c, fmt::format("{}.{:04}", grupo, c), 2);
    }
}

void PreencherRg(bench::BancoProcesso& b) {
    auto& con = b.Con();
    bench::CriarEmpresaBench(con, 1);
    bench::CriarCentrosBench(con, 25);
    CriarPlanoRg(con);
    bench::CriarHistoricosBench(con, 10, "Histórico");
    const auto entradas = LinhasRg() / 2;
    bench::GerarLancamentosBench(con, b.Pg(),
                                 {.quantos = entradas,
                                  .estab = "1",
                                  .dias = fmt::format("(I * 365) / {}", entradas),
                                  .debito = "10001 + I % 1500",
                                  .credito = "20001 + (I / 7) % 1500",
                                  .historico = "1 + I % 10",
                                  .complemento = "'nota ' || I"});
    con.ExecuteDirect(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALORLCTOGER) SELECT CODIGOEMPRESA, CHAVELCTOCTB, 1, 101 + CHAVELCTOCTB % 25, "
        "CONTACTBDEB, DATALCTOCTB, VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 UNION ALL SELECT "
        "CODIGOEMPRESA, CHAVELCTOCTB, -1, 201 + CHAVELCTOCTB % 25, CONTACTBCRED, DATALCTOCTB, VALORLCTOCTB "
        "FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
}

void LedgerRg(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPConsultaRazaoGer");
    auto& p = dynamic_cast<vorn::TVornDPConsultaRazaoGer&>(*dm);
    p.LimparParamsINI();
    p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/07/2024"}, {"pDataFinal", "31/12/2024"}});
    p.Executar();
    if (p.UltimaExecucao().linhas == 0) throw std::runtime_error(p.GetMsgTreeLista().ParaTexto());
    if (!p.PastaExportada().empty()) std::filesystem::remove_all(p.PastaExportada());
}

void LerTudoRg(fw::Conexao& con, const std::string& sql) {
    auto cmd = con.Preparar(sql);
    cmd->Bind("pEmpresa", 1);
    cmd->Bind("pDataIni", fw::Data(2024, 7, 1));
    if (sql.find(":pDataFim") != std::string::npos) cmd->Bind("pDataFim", fw::Data(2024, 12, 31));
    cmd->Abrir();
    std::int64_t soma = 0;
    while (cmd->Proximo())
        for (std::size_t c = 0; c < cmd->QtdColunas(); ++c)
            if (!cmd->IsNull(c)) soma += static_cast<std::int64_t>(cmd->GetTexto(c).size());
    cmd->Fechar();
    if (soma == 0) throw std::runtime_error("bare query read nothing");
}

// The lines in the ledger's order: texts in pt-BR order, as the ledger gives them.
void LedgerBareRg(bench::BancoProcesso& b) {
    auto& con = b.Con();
    const auto br = fw::ColacaoTextoBR(con.GetDialeto());
    LerTudoRg(
        con,
        fmt::format("SELECT LG.CHAVELCTOCTB, LG.CODIGOCENTROCUSTO, C.CLASSIFCENTROCUSTO, C.DESCRCENTROCUSTO, "
                    "LG.NATURLCTOCTB, LG.CONTACTB, PE.CLASSIFCONTA, PE.DESCRCONTA, LG.DATALCTOCTB, "
                    "LG.VALORLCTOGER, LC.CODIGOESTAB, LC.CODIGOORIGLCTOCTB, LC.CONTACTBDEB, LC.CONTACTBCRED, "
                    "LC.CODIGOHISTCTB, LC.COMPLHIST, LC.VALORLCTOCTB, LC.CODIGOUSUARIO FROM LCTOGER LG JOIN "
                    "LCTOCTB LC ON LC.CODIGOEMPRESA = LG.CODIGOEMPRESA AND LC.CHAVELCTOCTB = LG.CHAVELCTOCTB "
                    "JOIN CENTROCUSTO C ON C.CODIGOEMPRESA = LG.CODIGOEMPRESA AND C.CODIGOCENTROCUSTO = "
                    "LG.CODIGOCENTROCUSTO JOIN PLANOESPEC PE ON PE.CODIGOEMPRESA = LG.CODIGOEMPRESA AND "
                    "PE.CONTACTB = LG.CONTACTB WHERE LG.CODIGOEMPRESA = :pEmpresa AND LG.DATALCTOCTB BETWEEN "
                    ":pDataIni AND :pDataFim AND LG.VALORLCTOGER <> 0 AND LC.TIPOLANCAMENTO IN ('LN', 'LS') "
                    "ORDER BY C.CLASSIFCENTROCUSTO{0}, C.DESCRCENTROCUSTO{0}, LG.CODIGOCENTROCUSTO, "
                    "PE.CLASSIFCONTA{0}, LG.CONTACTB, LG.DATALCTOCTB, LG.CHAVELCTOCTB",
                    br));
    LerTudoRg(con,
              "SELECT LG.CODIGOCENTROCUSTO, LG.CONTACTB, LG.NATURLCTOCTB, SUM(LG.VALORLCTOGER) FROM "
              "LCTOGER LG JOIN LCTOCTB LC ON LC.CODIGOEMPRESA = LG.CODIGOEMPRESA AND LC.CHAVELCTOCTB = "
              "LG.CHAVELCTOCTB WHERE LC.CODIGOEMPRESA = :pEmpresa AND LC.DATALCTOCTB < :pDataIni AND "
              "LC.TIPOLANCAMENTO IN ('LN', 'LS') AND LG.VALORLCTOGER <> 0 GROUP BY LG.CODIGOCENTROCUSTO, "
              "LG.CONTACTB, LG.NATURLCTOCTB");
}

std::string EstadoRg(fw::Conexao& con) {
    return bench::PrimeiraLinhaBench(con, "SELECT COUNT(*), SUM(VALORLCTOGER) FROM LCTOGER");
}

} // namespace

int main(int argc, char** argv) {
    return bench::RodarProcessoContraBare({.programa = "bench_razao_ger",
                                           .operacao = "ledger",
                                           .titulo = "managerial ledger",
                                           .igual = "same lines stored (read only)",
                                           .alvo = 1.5,
                                           .preencher = PreencherRg,
                                           .motor = LedgerRg,
                                           .bare = LedgerBareRg,
                                           .estado = EstadoRg},
                                          argc, argv);
}
