// The journal-entry clean-up of a whole year: VORN_BENCH_ROWS entries (100,000 by default), each with three
// cost-centre lines and one activity line, 20,000 of them linked to reconciled statement lines, balance
// triggers on, in a SQLite file:
//
// - clean-up: the process as a user runs it (selection into a key set, reconciliation undone, the deleted
//   entries logged with their lines, satellites and entries deleted), answering "Sim";
// - bare: the same entries' reconciliation links undone, the entries and their lines copied into the
//   deleted-entry log as the process writes it (under the entry's key as the log id: no sequence drawn), and
//   their lines and entries deleted, by plain statements.
// Both run in one transaction on a fresh copy of the same file (the program prints what each left).

#include "bench/ModeloLctoBench.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace bench;

constexpr std::size_t kLimpezaLctoLinhasPadrao = 100'000;
constexpr std::size_t kLimpezaLctoConciliados = 20'000;

ContextoModeloLcto& Ctx() {
    static ContextoModeloLcto ctx;
    return ctx;
}

std::filesystem::path Modelo() {
    return Ctx().Modelo();
}
std::filesystem::path Banco() {
    return Ctx().Banco();
}

void CriarModelo() {
    auto& ctx = Ctx();
    ctx.lancamentos = LancamentosPedidos(kLimpezaLctoLinhasPadrao);
    fw::Sessao sessao(fw::Conexao::Abrir("sqlite:" + Modelo().string()));
    auto& con = sessao.GetConexao();
    CriarLancamentosBench(con, ctx.lancamentos, "date('2024-01-01', '+' || (I % 366) || ' days')",
                          kLimpezaLctoConciliados);
    con.ExecuteDirect("ANALYZE");
}

// A fresh copy of the model for each side, so both start from the same file.
void Copiar() {
    auto& ctx = Ctx();
    ctx.sessao.reset();
    ctx.sessao = AbrirCopiaBench(Modelo(), Banco());
}

void Contar(const std::string& lado) {
    auto& con = Ctx().sessao->GetConexao();
    std::string texto;
    for (const char* consulta :
         {"SELECT COUNT(*) FROM LCTOCTB", "SELECT COUNT(*) FROM LCTOGER",
          "SELECT COUNT(*) FROM LCTOATIVDIFERENC",
          "SELECT COUNT(*) FROM CONCBANCLCTO WHERE CHAVELCTOCTB IS NOT NULL",
          "SELECT COUNT(*) FROM LCTOCTBEXCLUIDO", "SELECT COUNT(*) FROM LCTOGEREXCLUIDO",
          "SELECT COUNT(*) FROM LCTOATIVDIFERENCEXCL"})
        texto += fmt::format("{}  ", con.ExecuteQuery(consulta)->Valor(0, 0).AsInt64());
    texto += SaldosIguaisAoRecalculoBench(con) ? "balances = rebuild" : "BALANCES DIFFER";
    Ctx().restos[lado] = texto;
}

void Limpeza() {
    auto& sessao = *Ctx().sessao;
    fw::EscopoSessao escopo(sessao);
    auto dm = fw::CriarDMNovo("TVornDPLimpezaLctoCtb");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}});
    p.Executar();
}

std::string ListaColunas(fw::Conexao& con, const char* tabela, const std::string& alias) {
    std::string lista;
    for (const auto& c : fw::ColunasNoBanco(con, tabela))
        lista += (lista.empty() ? "" : ", ") + alias + c;
    return lista;
}

// The log the process writes: each entry with the time and user of the deletion, its cost-centre and activity
// lines under the same id.
void RegistrarExcluidosNua(fw::Conexao& con, const std::string& periodo) {
    con.ExecuteDirect(
        fmt::format("INSERT INTO LCTOCTBEXCLUIDO (IDLCTOCTBEXCL, {}, DATAEXCLUSAO, USUARIOEXCLUSAO) "
                    "SELECT CHAVELCTOCTB, {}, CURRENT_TIMESTAMP, 1 FROM LCTOCTB WHERE {}",
                    ListaColunas(con, "LCTOCTB", ""), ListaColunas(con, "LCTOCTB", ""), periodo));
    for (const auto& [linhas, log] :
         {std::pair{"LCTOGER", "LCTOGEREXCLUIDO"}, std::pair{"LCTOATIVDIFERENC", "LCTOATIVDIFERENCEXCL"}})
        con.ExecuteDirect(fmt::format(
            "INSERT INTO {} (IDLCTOCTBEXCL, {}) SELECT O.CHAVELCTOCTB, {} FROM {} O "
            "WHERE O.CODIGOEMPRESA = 1 AND O.CHAVELCTOCTB IN (SELECT CHAVELCTOCTB "
            "FROM LCTOCTB WHERE {})",
            log, ListaColunas(con, linhas, ""), ListaColunas(con, linhas, "O."), linhas, periodo));
}

void Nua() {
    auto& con = Ctx().sessao->GetConexao();
    fw::Transacao transacao(con);
    const std::string periodo = "CODIGOEMPRESA = 1 AND DATALCTOCTB BETWEEN '2024-01-01' AND '2024-12-31'";
    con.ExecuteDirect(
        "UPDATE CONCBANCLCTO SET CONCILLCTOCTB = '0', CHAVELCTOCTB = NULL WHERE CHAVELCTOCTB IN "
        "(SELECT CHAVELCTOCTB FROM LCTOCTB WHERE " +
        periodo + " AND (LCTOCONCILDEB = '2' OR LCTOCONCILCRED = '2'))");
    RegistrarExcluidosNua(con, periodo);
    for (const char* tabela : {"LCTOGER", "LCTOATIVDIFERENC"})
        con.ExecuteDirect(fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB IN (SELECT "
                                      "CHAVELCTOCTB FROM LCTOCTB WHERE {})",
                                      tabela, periodo));
    con.ExecuteDirect("DELETE FROM LCTOCTB WHERE " + periodo);
    transacao.Confirmar();
}

void Imprimir(const Coletor& coletor) {
    Contar("bare");
    const auto a = coletor.Ms("clean-up");
    const auto b = coletor.Ms("bare");
    const auto n = static_cast<double>(Ctx().lancamentos);
    fmt::print("\n{:<48} {:>10} {:>10} {:>8}\n",
               fmt::format("clean-up of {} entries (3 cc + 1 activity line each)", Ctx().lancamentos),
               "clean-up", "bare", "ratio");
    fmt::print("{:<48} {:>10} {:>10} {:>8}\n", "ms", a ? fmt::format("{:.1f}", *a) : "NOT RUN",
               b ? fmt::format("{:.1f}", *b) : "NOT RUN", a && b ? fmt::format("{:.2f}x", *a / *b) : "");
    const auto ca = coletor.CpuMs("clean-up");
    const auto cb = coletor.CpuMs("bare");
    fmt::print("{:<48} {:>10} {:>10} {:>8}\n", "cpu ms", ca ? fmt::format("{:.1f}", *ca) : "NOT RUN",
               cb ? fmt::format("{:.1f}", *cb) : "NOT RUN",
               ca && cb ? fmt::format("{:.2f}x", *ca / *cb) : "");
    fmt::print("{:<48} {:>10} {:>10}\n", "entries/s", a ? fmt::format("{:.0f}", n / (*a / 1000)) : "",
               b ? fmt::format("{:.0f}", n / (*b / 1000)) : "");
    fmt::print("left: entries, cc lines, activity lines, reconciled links, logged entries, logged cc lines, "
               "logged activity lines, balances\n");
    for (const auto& [lado, texto] : Ctx().restos)
        fmt::print("{:<10} {}\n", lado, texto);
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    CriarModelo();
    Registrar(
        "clean-up", [] { Copiar(); }, [] { Limpeza(); });
    Registrar(
        "bare",
        [] {
            Contar("clean-up");
            Copiar();
        },
        [] { Nua(); });
    RodarEImprimir(Imprimir);
    Ctx().sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_limpeza_lcto", argc, argv, Rodar);
}
