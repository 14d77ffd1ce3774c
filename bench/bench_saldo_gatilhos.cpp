// The stored balances kept by triggers, in a SQLite file, on a company with a 3,000-account chart and 10
// establishments (VORN_BENCH_ROWS entries, 200,000 by default, spread over a year):
//
// - entry insert: the entries written in batches with the balance triggers on, against the same inserts with
//   the triggers dropped (target: the triggers cost at most 2x);
// - rebuild: the rebuild statements of one company (daily, monthly, per currency) against a bare DELETE and
//   INSERT-SELECT of the same daily and monthly totals into tables with the same key and index, already
//   holding them, without triggers (target: within 1.3x).

#include "bench/ApoioBench.h"
#include "core/entry_utilities/balances/RecalculoSaldoCtb.h"
#include "entries/journal/DemoLancamentos.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"

#include <cstdlib>

namespace {

using namespace bench;

constexpr int kEmpresa = 1;
constexpr int kContas = 3'000;
constexpr int kEstabs = 10;

struct Contexto {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Conexao> con;
    std::size_t linhas = 0;
    int rodada = 0;
};

Contexto& Ctx() {
    static Contexto c;
    return c;
}

std::size_t LinhasDoBench() {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    return texto && *texto ? LinhasPedidas() : 200'000;
}

const std::vector<std::string> kTabelas{
    "LCTOCTB",       "IMPLSALDOCTB",       "SALDOCTB", "SALDOCTBMENSAL", "SALDOCTBMENSALHIST",
    "SALDOCTBMOEDA", "SALDOCTBMOEDAMENSAL"};

// A fresh database per measured pass, with or without the triggers.
void NovoBanco(bool gatilhos) {
    auto& c = Ctx();
    c.con.reset();
    const auto arquivo = c.pasta.Caminho() / fmt::format("saldo{}.db", ++c.rodada);
    c.con = fw::Conexao::Abrir("sqlite:" + arquivo.string());
    std::vector<fw::TabelaDef> tabelas;
    for (const auto& t : kTabelas) {
        auto def = *fw::RegistroEsquema::Instancia().Achar(t);
        if (!gatilhos) def.gatilhos.clear();
        tabelas.push_back(std::move(def));
    }
    fw::GarantirEsquema(*c.con, tabelas);
}

void InserirLancamentos() {
    auto& c = Ctx();
    vorn::GeracaoLancamentos g{.codigoEmpresa = kEmpresa,
                               .quantidade = static_cast<std::int64_t>(c.linhas),
                               .ano = 2026,
                               .historicos = {1, 2, 3, 4, 5}};
    for (int i = 1; i <= kContas; ++i)
        g.contas.push_back(i);
    for (int i = 1; i <= kEstabs; ++i)
        g.estabs.push_back(i);
    fw::Transacao t(*c.con);
    vorn::GerarLancamentos(*c.con, g);
    t.Confirmar();
}

void Recalcular() {
    auto& con = *Ctx().con;
    fw::Transacao t(con);
    for (const auto& cmd : vorn::ComandosRecalculoSaldoCtb({.codigoEmpresa = kEmpresa}, con.GetDialeto()))
        con.ExecuteDirect(cmd.sql);
    t.Confirmar();
}

// The least that computes the same totals: the old rows deleted and one grouped insert per table, no
// filters, no opening balances.
void InserirSelectBare() {
    auto& con = *Ctx().con;
    fw::Transacao t(con);
    con.ExecuteDirect("DELETE FROM BARE_DIA");
    con.ExecuteDirect("DELETE FROM BARE_MES");
    con.ExecuteDirect(
        "INSERT INTO BARE_DIA SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOCTB, TIPOLANCAMENTO, "
        "sum(DEB), "
        "sum(CRED) FROM (SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTBDEB CONTACTB, DATALCTOCTB, "
        "TIPOLANCAMENTO, "
        "VALORLCTOCTB DEB, 0 CRED FROM LCTOCTB UNION ALL SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTBCRED, "
        "DATALCTOCTB, TIPOLANCAMENTO, 0, VALORLCTOCTB FROM LCTOCTB) T GROUP BY CODIGOEMPRESA, CODIGOESTAB, "
        "CONTACTB, DATALCTOCTB, TIPOLANCAMENTO");
    con.ExecuteDirect(
        "INSERT INTO BARE_MES SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, date(DATASALDO, 'start "
        "of month'), TIPOLANCAMENTO, sum(VALORDEB), sum(VALORCRED) FROM BARE_DIA GROUP BY "
        "CODIGOEMPRESA, CODIGOESTAB, CONTACTB, date(DATASALDO, 'start of month'), TIPOLANCAMENTO");
    t.Confirmar();
}

void PrepararRecalculo() {
    NovoBanco(true);
    InserirLancamentos();
    // The same key and index as the stored tables, already holding the totals, as the rebuild finds them.
    auto def = *fw::RegistroEsquema::Instancia().Achar("SALDOCTB");
    def.gatilhos.clear();
    auto mes = def;
    def.nome = "BARE_DIA";
    mes.nome = "BARE_MES";
    for (auto* t : {&def, &mes})
        for (auto& indice : t->indices)
            indice.nome += "_" + t->nome;
    fw::GarantirEsquema(*Ctx().con, {def, mes});
    InserirSelectBare();
}

std::int64_t Contar(const char* tabela) {
    return Ctx().con->ExecuteQuery(fmt::format("SELECT COUNT(*) FROM {}", tabela))->Valor(0, 0).AsInt64();
}

void Imprimir(const Coletor& coletor) {
    const auto linha = [&](const std::string& operacao, const char* medido, const char* base, double alvo) {
        const auto a = coletor.Ms(medido);
        const auto b = coletor.Ms(base);
        fmt::print("{:<40} {:>10} {:>10} {:>8} {:>8}\n", operacao, a ? fmt::format("{:.1f}", *a) : "NOT RUN",
                   b ? fmt::format("{:.1f}", *b) : "NOT RUN", a && b ? fmt::format("{:.2f}x", *a / *b) : "",
                   fmt::format("<={:.1f}x", alvo));
    };
    fmt::print("\n{:<40} {:>10} {:>10} {:>8} {:>8}\n",
               fmt::format("operation ({} entries, {} accounts)", Ctx().linhas, kContas), "ms", "base ms",
               "ratio", "target");
    linha("entry insert, triggers on vs off", "insert [triggers]", "insert [no triggers]", 2.0);
    linha("rebuild vs bare INSERT-SELECT", "rebuild", "rebuild [bare insert-select]", 1.3);
    fmt::print("daily rows {}, monthly rows {}\n", Contar("SALDOCTB"), Contar("SALDOCTBMENSAL"));
}

int Rodar(int argc, char** argv) {
    ManterMemoriaNoHeap();
    benchmark::Initialize(&argc, argv);
    Ctx().linhas = LinhasDoBench();
    Registrar(
        "insert [no triggers]", [] { NovoBanco(false); }, [] { InserirLancamentos(); });
    Registrar(
        "insert [triggers]", [] { NovoBanco(true); }, [] { InserirLancamentos(); });
    Registrar(
        "rebuild [bare insert-select]", [] { PrepararRecalculo(); }, [] { InserirSelectBare(); });
    Registrar(
        "rebuild", [] {}, [] { Recalcular(); });
    RodarEImprimir(Imprimir);
    Ctx().con.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_saldo_gatilhos", argc, argv, Rodar);
}
