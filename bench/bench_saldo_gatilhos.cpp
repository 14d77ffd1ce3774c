// The stored balances, in a SQLite file, on a company with a 3,000-account chart and 10 establishments
// (VORN_BENCH_ROWS entries, 200,000 by default, spread over a year):
//
// - insert: the entries in statements of 200 rows with bound values (as the demo generator writes them) into
//   a database without the triggers (the baseline), through the bulk path (appended past the per-row
//   triggers, then one grouped upsert per stored table; target: 2x) and through the per-row triggers, as
//   every typed entry goes;
// - SQL copy: the same three ways with one plain INSERT-SELECT from a file of generated entries, which leaves
//   only the database's own work in the baseline;
// - the demo generator itself (bulk path), against the bulk insert;
// - rebuild: the rebuild statements of one company (daily, monthly, per currency) against a bare DELETE of
//   the company's rows and one grouped INSERT-SELECT each of the same daily and monthly rows into tables with
//   the same key and index, already holding them, without triggers (target: within 1.3x);
// - the delete of the company's daily rows as the rebuild does it (the range of the primary key) against the
//   same delete through the date index (what the planner picks for a plain WHERE on the company) and against
//   a delete of the whole table, which SQLite does without visiting the rows. Each is rolled back.

#include "bench/ApoioBench.h"
#include "core/entry_utilities/balances/RecalculoSaldoCtb.h"
#include "entries/journal/DemoLancamentos.h"
#include "entries/managerial_balances/LoteSaldoCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>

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
    "LCTOCTB",       "IMPLSALDOCTB",        "SALDOCTB",    "SALDOCTBMENSAL", "SALDOCTBMENSALHIST",
    "SALDOCTBMOEDA", "SALDOCTBMOEDAMENSAL", "SALDOCTBLOTE"};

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

vorn::GeracaoLancamentos Geracao() {
    vorn::GeracaoLancamentos g{.codigoEmpresa = kEmpresa,
                               .quantidade = static_cast<std::int64_t>(Ctx().linhas),
                               .ano = 2026,
                               .historicos = {1, 2, 3, 4, 5}};
    for (int i = 1; i <= kContas; ++i)
        g.contas.push_back(i);
    for (int i = 1; i <= kEstabs; ++i)
        g.estabs.push_back(i);
    return g;
}

void InserirLancamentos() {
    auto& c = Ctx();
    fw::Transacao t(*c.con);
    vorn::GerarLancamentos(*c.con, Geracao());
    t.Confirmar();
}

// The demo generator's inserts (200 rows a statement, bound values) without its bulk write: with the triggers
// on, every row takes the per-row path; with them dropped, the baseline; inside a LoteSaldoCtb, the bulk
// path. Keys from 1, as a fresh database's sequence gives them.
void InserirEmLotesDe200(bool emLote) {
    auto& c = Ctx();
    constexpr std::size_t kLinhas = 200, kColunas = 11;
    const auto comando = [](std::size_t linhas) {
        std::string sql = "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                          "TIPOLANCAMENTO, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, VALORLCTOCTB, TRANSCTB, "
                          "DATAHORALCTOCTB) VALUES ";
        for (std::size_t l = 0; l < linhas; ++l) {
            sql += l ? ", (" : "(";
            for (std::size_t k = 0; k < kColunas; ++k)
                sql += fmt::format("{}:p{}_{}", k ? ", " : "", l, k);
            sql += ")";
        }
        return sql;
    };
    std::mt19937_64 rng(1);
    const auto sorteio = [&](int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(rng); };
    const fw::Data inicio(2026, 1, 1);
    const auto agora = fw::DataHora::Agora();
    const auto n = static_cast<std::int64_t>(c.linhas);
    fw::Transacao t(*c.con);
    std::optional<vorn::LoteSaldoCtb> lote;
    if (emLote) lote.emplace(*c.con, kEmpresa, 1, n);
    const auto cheio = c.con->Preparar(comando(kLinhas));
    std::vector<fw::Variant> valores;
    const auto gravar = [&] {
        const std::size_t linhas = valores.size() / kColunas;
        if (linhas == kLinhas) {
            cheio->BindTodos(valores);
            cheio->Executar();
        } else if (linhas > 0) {
            c.con->ExecuteDirect(comando(linhas), valores);
        }
        valores.clear();
    };
    for (std::int64_t chave = 1; chave <= n; ++chave) {
        const int deb = sorteio(1, kContas);
        int cred = sorteio(1, kContas);
        while (cred == deb)
            cred = sorteio(1, kContas);
        const int tipo = sorteio(0, 19);
        valores.insert(
            valores.end(),
            {kEmpresa, chave, sorteio(1, kEstabs), inicio.AddDias(sorteio(0, 364)),
             tipo == 0   ? "LS"
             : tipo == 1 ? "LF"
                         : "LN",
             deb, cred, sorteio(1, 5),
             fw::Decimal(static_cast<long long>(sorteio(100, 5'000'000))).Divide(fw::Decimal(100LL), 2),
             chave, agora});
        if (valores.size() == kLinhas * kColunas) gravar();
    }
    gravar();
    if (lote) lote->Concluir();
    t.Confirmar();
}

// The entries the per-row passes copy, generated once into a file of their own.
std::string Fonte() {
    auto& c = Ctx();
    const auto arquivo = c.pasta.Caminho() / "fonte.db";
    if (!std::filesystem::exists(arquivo)) {
        auto fonte = fw::Conexao::Abrir("sqlite:" + arquivo.string());
        std::vector<fw::TabelaDef> tabelas;
        for (const auto& t : kTabelas) {
            auto def = *fw::RegistroEsquema::Instancia().Achar(t);
            def.gatilhos.clear();
            tabelas.push_back(std::move(def));
        }
        fw::GarantirEsquema(*fonte, tabelas);
        fw::Transacao t(*fonte);
        vorn::GerarLancamentos(*fonte, Geracao());
        t.Confirmar();
    }
    return arquivo.string();
}

void PrepararCopia(bool gatilhos) {
    const auto fonte = Fonte();
    NovoBanco(gatilhos);
    Ctx().con->ExecuteDirect("ATTACH DATABASE :pArquivo AS FONTE", {fonte});
}

// Plain SQL: every row through the per-row triggers when they are there.
void CopiarLancamentos() {
    auto& con = *Ctx().con;
    fw::Transacao t(con);
    con.ExecuteDirect("INSERT INTO LCTOCTB SELECT * FROM FONTE.LCTOCTB");
    t.Confirmar();
}

// The bulk path: the same copy past the per-row triggers, then one grouped upsert per stored table.
void CopiarEmLote() {
    auto& c = Ctx();
    fw::Transacao t(*c.con);
    vorn::LoteSaldoCtb lote(*c.con, kEmpresa, 1, static_cast<std::int64_t>(c.linhas));
    c.con->ExecuteDirect("INSERT INTO LCTOCTB SELECT * FROM FONTE.LCTOCTB");
    lote.Concluir();
    t.Confirmar();
}

void Recalcular() {
    auto& con = *Ctx().con;
    fw::Transacao t(con);
    for (const auto& cmd : vorn::ComandosRecalculoSaldoCtb({.codigoEmpresa = kEmpresa}, con.GetDialeto()))
        con.ExecuteDirect(cmd.sql);
    t.Confirmar();
}

// The least that computes the same rows: the company's old rows deleted, one grouped insert per table over
// one pass of the entries (both sides of each), no filters, no opening balances.
void InserirSelectBare() {
    auto& con = *Ctx().con;
    fw::Transacao t(con);
    con.ExecuteDirect("DELETE FROM BARE_DIA WHERE CODIGOEMPRESA = 1");
    con.ExecuteDirect("DELETE FROM BARE_MES WHERE CODIGOEMPRESA = 1");
    con.ExecuteDirect(
        "INSERT INTO BARE_DIA SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOCTB, TIPOLANCAMENTO, "
        "sum(DEB), "
        "sum(CRED) FROM (SELECT L.CODIGOEMPRESA, L.CODIGOESTAB, CASE WHEN S.LADO = 1 THEN L.CONTACTBDEB ELSE "
        "L.CONTACTBCRED END CONTACTB, L.DATALCTOCTB, L.TIPOLANCAMENTO, CASE WHEN S.LADO = 1 THEN "
        "L.VALORLCTOCTB "
        "ELSE 0 END DEB, CASE WHEN S.LADO = 1 THEN 0 ELSE L.VALORLCTOCTB END CRED FROM LCTOCTB L CROSS JOIN "
        "(SELECT 1 LADO UNION ALL SELECT 2) S WHERE L.CODIGOEMPRESA = 1) T GROUP BY CODIGOEMPRESA, "
        "CODIGOESTAB, "
        "CONTACTB, DATALCTOCTB, TIPOLANCAMENTO HAVING sum(DEB) <> 0 OR sum(CRED) <> 0");
    con.ExecuteDirect(
        "INSERT INTO BARE_MES SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, date(DATASALDO, 'start of "
        "month'), "
        "TIPOLANCAMENTO, sum(VALORDEB), sum(VALORCRED) FROM BARE_DIA WHERE CODIGOEMPRESA = 1 GROUP BY "
        "CODIGOEMPRESA, CODIGOESTAB, CONTACTB, date(DATASALDO, 'start of month'), TIPOLANCAMENTO HAVING "
        "sum(VALORDEB) <> 0 OR sum(VALORCRED) <> 0");
    t.Confirmar();
}

// The company's daily rows deleted and the delete rolled back, timed together.
void DeletarDiario(const std::string& sql) {
    auto& con = *Ctx().con;
    fw::Transacao t(con);
    con.ExecuteDirect(sql);
    t.Desfazer();
}

// The rebuild's own statement.
void DeletarPelaChave() {
    const auto comandos = vorn::ComandosRecalculoSaldoCtb({.codigoEmpresa = kEmpresa}, fw::Dialeto::SQLite);
    DeletarDiario(comandos.at(0).sql);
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
                   alvo > 0 ? fmt::format("<={:.1f}x", alvo) : "");
    };
    fmt::print("\n{:<40} {:>10} {:>10} {:>8} {:>8}\n",
               fmt::format("operation ({} entries, {} accounts)", Ctx().linhas, kContas), "ms", "base ms",
               "ratio", "target");
    linha("insert, bulk path vs no triggers", "insert [bulk]", "insert [no triggers]", 2.0);
    linha("insert, per-row triggers vs none", "insert [per-row triggers]", "insert [no triggers]", 2.0);
    linha("SQL copy, bulk path vs no triggers", "copy [bulk]", "copy [no triggers]", 2.0);
    linha("SQL copy, per-row triggers vs none", "copy [per-row triggers]", "copy [no triggers]", 2.0);
    linha("demo generator (bulk) vs insert bulk", "insert [generator, bulk]", "insert [bulk]", 0);
    linha("rebuild vs bare INSERT-SELECT", "rebuild", "rebuild [bare insert-select]", 1.3);
    linha("company delete, key vs date index", "delete [key]", "delete [date index]", 0);
    linha("company delete, key vs whole table", "delete [key]", "delete [whole table]", 0);
    fmt::print("daily rows {} (bare {}), monthly rows {} (bare {})\n", Contar("SALDOCTB"), Contar("BARE_DIA"),
               Contar("SALDOCTBMENSAL"), Contar("BARE_MES"));
}

int Rodar(int argc, char** argv) {
    ManterMemoriaNoHeap();
    benchmark::Initialize(&argc, argv);
    Ctx().linhas = LinhasDoBench();
    Registrar(
        "insert [no triggers]", [] { NovoBanco(false); }, [] { InserirEmLotesDe200(false); });
    Registrar(
        "insert [bulk]", [] { NovoBanco(true); }, [] { InserirEmLotesDe200(true); });
    Registrar(
        "insert [per-row triggers]", [] { NovoBanco(true); }, [] { InserirEmLotesDe200(false); });
    Registrar(
        "copy [no triggers]", [] { PrepararCopia(false); }, [] { CopiarLancamentos(); });
    Registrar(
        "copy [bulk]", [] { PrepararCopia(true); }, [] { CopiarEmLote(); });
    Registrar(
        "copy [per-row triggers]", [] { PrepararCopia(true); }, [] { CopiarLancamentos(); });
    Registrar(
        "insert [generator, bulk]", [] { NovoBanco(true); }, [] { InserirLancamentos(); });
    Registrar(
        "rebuild [bare insert-select]", [] { PrepararRecalculo(); }, [] { InserirSelectBare(); });
    Registrar(
        "rebuild", [] {}, [] { Recalcular(); });
    Registrar(
        "delete [date index]", [] {}, [] { DeletarDiario("DELETE FROM SALDOCTB WHERE CODIGOEMPRESA = 1"); });
    Registrar(
        "delete [key]", [] {}, [] { DeletarPelaChave(); });
    Registrar(
        "delete [whole table]", [] {}, [] { DeletarDiario("DELETE FROM SALDOCTB"); });
    RodarEImprimir(Imprimir);
    Ctx().con.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_saldo_gatilhos", argc, argv, Rodar);
}
