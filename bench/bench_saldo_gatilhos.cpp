// The stored balances on a company with a 3,000-account chart and 10 establishments (VORN_BENCH_ROWS entries,
// 200,000 by default, spread over a year), in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema
// of its own, each database against its own baselines:
//
// - insert: the entries in statements of 200 rows with bound values (as the demo generator writes them) into
//   a database without the triggers (the baseline), through the bulk path (appended past the per-row
//   triggers, then one grouped upsert per stored table; target: 2x) and through the per-row triggers, as
//   every typed entry goes (they keep the daily table and mark the months and the per-history balances they
//   leave to the readers); "+ read" adds what the balance engine's first read regroups (the marked months,
//   after which the monthly table holds what the bulk path leaves; the per-history balances stay marked, as
//   the bulk path leaves them); "+ history read" adds the per-history rebuild a first read with a history
//   filter runs, after either path;
// - SQL copy: the same three ways with one plain INSERT-SELECT from a file of generated entries, which leaves
//   only the database's own work in the baseline; and the copy followed by the bare grouped inserts of the
//   same daily and monthly rows into empty tables without triggers: the least that leaves what the bulk path
//   does;
// - the demo generator itself (bulk path), against the bulk insert;
// - rebuild: the rebuild statements of one company (daily, monthly, per currency) against a bare DELETE of
//   the company's rows and one grouped INSERT-SELECT each of the same daily and monthly rows into tables with
//   the same key and index, already holding them, without triggers (target: within 1.3x);
// - the delete of the company's daily rows as the rebuild does it (the range of the primary key) against the
//   same delete with a plain WHERE on the company (the daily key leads with the company and the date, so the
//   planner takes the same range) and against a delete of the whole table, which SQLite does without
//   visiting the rows. Each is rolled back. SQLite only.
// The memory of each insert, copy and rebuild pass is printed after the timings.

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "core/entry_utilities/balances/RecalculoSaldoCtb.h"
#include "entries/journal/DemoLancamentos.h"
#include "entries/managerial_balances/LoteSaldoCtb.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/ConexaoSQLite.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/db/TabelasOrdenadasPelaChave.h"
#include "framework/session/TnConfig.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <string_view>

namespace {

using namespace bench;

constexpr int kEmpresa = 1;
constexpr int kContas = 3'000;
constexpr int kEstabs = 10;

// One database measured: a SQLite file per pass, or on PostgreSQL a schema emptied per pass.
struct Banco {
    std::string nome;
    std::optional<EsquemaBench> esquema;
    std::optional<EsquemaBench> esquemaFonte;
    std::unique_ptr<fw::Conexao> con;
    std::string tabelaFonte; // the generated entries the copies read
    int rodada = 0;
};

struct Contexto {
    PastaTemporaria pasta;
    std::size_t linhas = 0;
    std::vector<std::unique_ptr<Banco>> bancos;
};

Contexto& Ctx() {
    static Contexto c;
    return c;
}

bool EhSQLite(const Banco& b) {
    return !b.esquema;
}

std::size_t LinhasDoBench() {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    return texto && *texto ? LinhasPedidas() : 200'000;
}

// OPCAOIFRS: the demo generator reads the company's IFRS option (none here) before it writes.
const std::vector<std::string> kTabelas{
    "LCTOCTB",       "IMPLSALDOCTB",        "SALDOCTB",     "SALDOCTBMENSAL",       "SALDOCTBMENSALHIST",
    "SALDOCTBMOEDA", "SALDOCTBMOEDAMENSAL", "SALDOCTBLOTE", "SALDOCTBHISTDEFASADO", "SALDOCTBMESDEFASADO",
    "OPCAOIFRS"};

std::vector<fw::TabelaDef> Tabelas(bool gatilhos) {
    std::vector<fw::TabelaDef> tabelas;
    for (const auto& t : kTabelas) {
        auto def = *fw::RegistroEsquema::Instancia().Achar(t);
        if (!gatilhos) def.gatilhos.clear();
        tabelas.push_back(std::move(def));
    }
    return tabelas;
}

// A fresh database per measured pass, with or without the triggers.
void NovoBanco(Banco& b, bool gatilhos) {
    b.con.reset();
    if (EhSQLite(b)) {
        const auto arquivo = Ctx().pasta.Caminho() / fmt::format("saldo{}.db", ++b.rodada);
        b.con = fw::Conexao::Abrir("sqlite:" + arquivo.string());
    } else {
        b.esquema->Recriar();
        b.con = fw::Conexao::Abrir(b.esquema->Url());
    }
    fw::GarantirEsquema(*b.con, Tabelas(gatilhos));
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

void InserirLancamentos(Banco& b) {
    fw::Transacao t(*b.con);
    vorn::GerarLancamentos(*b.con, Geracao());
    t.Confirmar();
}

// The demo generator's inserts (200 rows a statement, bound values) without its bulk write: with the triggers
// on, every row takes the per-row path; with them dropped, the baseline; inside a LoteSaldoCtb, the bulk
// path. Keys from 1, as a fresh database's sequence gives them.
void InserirEmLotesDe200(Banco& b, bool emLote) {
    auto& c = Ctx();
    constexpr std::size_t kLinhas = 200, kColunas = 11;
    const auto comando = [](std::size_t linhas) {
        return InsertVariasLinhasBench(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, "
            "DATALCTOCTB, TIPOLANCAMENTO, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, "
            "VALORLCTOCTB, TRANSCTB, DATAHORALCTOCTB) VALUES ",
            kColunas, linhas);
    };
    std::mt19937_64 rng(1);
    const auto sorteio = [&](int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(rng); };
    const fw::Data inicio(2026, 1, 1);
    const auto agora = fw::DataHora::Agora();
    const auto n = static_cast<std::int64_t>(c.linhas);
    // VORN_BENCH_DATAS=ordem: the entries' days rise with their keys, as typed entries and most imports
    // arrive; by default each entry's day is drawn at random.
    const char* datas = std::getenv("VORN_BENCH_DATAS");
    const bool emOrdemDeData = datas && std::string_view(datas) == "ordem";
    const auto dia = [&](std::int64_t chave) {
        const int sorteado = sorteio(0, 364);
        return inicio.AddDias(emOrdemDeData ? static_cast<int>((chave - 1) * 365 / n) : sorteado);
    };
    fw::Transacao t(*b.con);
    std::optional<vorn::LoteSaldoCtb> lote;
    if (emLote) lote.emplace(*b.con, kEmpresa, 1, n);
    const auto cheio = b.con->Preparar(comando(kLinhas));
    std::vector<fw::Variant> valores;
    const auto gravar = [&] {
        const std::size_t linhas = valores.size() / kColunas;
        if (linhas == kLinhas) {
            cheio->BindTodos(valores);
            cheio->Executar();
        } else if (linhas > 0) {
            b.con->ExecuteDirect(comando(linhas), valores);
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
            {kEmpresa, chave, sorteio(1, kEstabs), dia(chave),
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

// The per-row path followed by what the balance engine's first read regroups (TVornRepositorioSaldoCtb
// calls it before both of its stored-balance reads): the months the triggers marked.
void InserirPorLinhaELer(Banco& b) {
    InserirEmLotesDe200(b, false);
    vorn::GarantirSaldoCtbMensal(*b.con, kEmpresa);
}

// A first read with a history filter: the months and the per-history balances, which either path leaves
// marked.
void InserirELerComHistorico(Banco& b, bool emLote) {
    InserirEmLotesDe200(b, emLote);
    vorn::GarantirSaldosCtb(*b.con, kEmpresa);
}

// The entries the copies read, generated once per database into a file or a schema of their own.
void Fonte(Banco& b) {
    if (!b.tabelaFonte.empty()) return;
    std::unique_ptr<fw::Conexao> fonte;
    if (EhSQLite(b)) {
        fonte = fw::Conexao::Abrir("sqlite:" + (Ctx().pasta.Caminho() / "fonte.db").string());
    } else {
        b.esquemaFonte.emplace(bench::UrlPostgres(), "fonte");
        fonte = fw::Conexao::Abrir(b.esquemaFonte->Url());
    }
    fw::GarantirEsquema(*fonte, Tabelas(false));
    fw::Transacao t(*fonte);
    vorn::GerarLancamentos(*fonte, Geracao());
    t.Confirmar();
    b.tabelaFonte = EhSQLite(b) ? "FONTE.LCTOCTB" : b.esquemaFonte->Nome() + ".LCTOCTB";
}

void PrepararCopia(Banco& b, bool gatilhos) {
    Fonte(b);
    NovoBanco(b, gatilhos);
    if (EhSQLite(b))
        b.con->ExecuteDirect("ATTACH DATABASE :pArquivo AS FONTE",
                             {(Ctx().pasta.Caminho() / "fonte.db").string()});
}

// Plain SQL: every row through the per-row triggers when they are there.
void CopiarLancamentos(Banco& b) {
    fw::Transacao t(*b.con);
    b.con->ExecuteDirect("INSERT INTO LCTOCTB SELECT * FROM " + b.tabelaFonte);
    t.Confirmar();
}

// The bulk path: the same copy past the per-row triggers, then one grouped upsert per stored table.
void CopiarEmLote(Banco& b) {
    fw::Transacao t(*b.con);
    vorn::LoteSaldoCtb lote(*b.con, kEmpresa, 1, static_cast<std::int64_t>(Ctx().linhas));
    b.con->ExecuteDirect("INSERT INTO LCTOCTB SELECT * FROM " + b.tabelaFonte);
    lote.Concluir();
    t.Confirmar();
}

void Recalcular(Banco& b) {
    auto& con = *b.con;
    fw::Transacao t(con);
    for (const auto& cmd : vorn::ComandosRecalculoSaldoCtb({.codigoEmpresa = kEmpresa}, con.GetDialeto()))
        con.ExecuteDirect(cmd.sql);
    t.Confirmar();
}

// The least that computes the same rows: the company's old rows deleted, one grouped insert per table over
// one pass of the entries (both sides of each), no filters, no opening balances.
void InserirSelectBare(Banco& b) {
    auto& con = *b.con;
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
    const auto mes = vorn::PrimeiroDiaMesSQL("DATASALDO", con.GetDialeto());
    con.ExecuteDirect(fmt::format(
        "INSERT INTO BARE_MES SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, {0}, TIPOLANCAMENTO, "
        "sum(VALORDEB), sum(VALORCRED) FROM BARE_DIA WHERE CODIGOEMPRESA = 1 GROUP BY CODIGOEMPRESA, "
        "CODIGOESTAB, CONTACTB, {0}, TIPOLANCAMENTO HAVING sum(VALORDEB) <> 0 OR sum(VALORCRED) <> 0",
        mes));
    t.Confirmar();
}

// The company's daily rows deleted and the delete rolled back, timed together.
void DeletarDiario(Banco& b, const std::string& sql) {
    fw::Transacao t(*b.con);
    b.con->ExecuteDirect(sql);
    t.Desfazer();
}

// The rebuild's own statement.
void DeletarPelaChave(Banco& b) {
    const auto comandos = vorn::ComandosRecalculoSaldoCtb({.codigoEmpresa = kEmpresa}, fw::Dialeto::SQLite);
    DeletarDiario(b, comandos.at(0).sql);
}

// Stored as the balance tables are.
const fw::RegistrarOrdenadaPelaChave ordenadaBareDia{"BARE_DIA"};
const fw::RegistrarOrdenadaPelaChave ordenadaBareMes{"BARE_MES"};

// Tables with the same key and index as the stored ones, without triggers, for the bare grouped inserts.
void CriarTabelasBare(Banco& b) {
    auto def = *fw::RegistroEsquema::Instancia().Achar("SALDOCTB");
    auto mes = *fw::RegistroEsquema::Instancia().Achar("SALDOCTBMENSAL");
    def.nome = "BARE_DIA";
    mes.nome = "BARE_MES";
    for (auto* t : {&def, &mes}) {
        t->gatilhos.clear();
        for (auto& indice : t->indices)
            indice.nome += "_" + t->nome;
    }
    fw::GarantirEsquema(*b.con, {def, mes});
}

void PrepararRecalculo(Banco& b) {
    NovoBanco(b, true);
    InserirLancamentos(b);
    // Already holding the totals, as the rebuild finds its tables.
    CriarTabelasBare(b);
    InserirSelectBare(b);
}

// The least any path can do on top of the plain copy to leave the same daily and monthly rows: the bare
// grouped inserts, into empty tables without triggers.
void PrepararCopiaEAgrupado(Banco& b) {
    PrepararCopia(b, false);
    CriarTabelasBare(b);
}

void CopiarEAgrupar(Banco& b) {
    CopiarLancamentos(b);
    InserirSelectBare(b);
}

std::string Contar(Banco& b, const char* tabela) {
    try {
        return std::to_string(
            b.con->ExecuteQuery(fmt::format("SELECT COUNT(*) FROM {}", tabela))->Valor(0, 0).AsInt64());
    } catch (const std::exception&) {
        return "-"; // the rebuild was filtered out
    }
}

using PaginasCache = PaginasCacheSQLite;

std::map<std::string, PaginasCache>& PaginasPorPasso() {
    static std::map<std::string, PaginasCache> paginas;
    return paginas;
}

// The counters are reset at the start of the pass; a connection opened by the preparation starts at zero.
PaginasCache LerPaginas(Banco& b) {
    auto* sqlite = dynamic_cast<fw::ConexaoSQLite*>(b.con.get());
    if (!sqlite) return {};
    return LerEZerarPaginasSQLite(sqlite->Handle());
}

std::string Nome(const Banco& b, const char* operacao) {
    return b.nome + " " + operacao;
}

void Imprimir(const Coletor& coletor) {
    for (auto& banco : Ctx().bancos) {
        auto& b = *banco;
        // On SQLite the database's work runs in this thread, so the CPU ratio holds up better than the
        // wall-clock one when other work shares the machine.
        const auto linha = [&](const std::string& operacao, const char* medido, const char* base,
                               double alvo) {
            const auto a = coletor.Ms(Nome(b, medido));
            const auto c = coletor.Ms(Nome(b, base));
            const auto ca = coletor.CpuMs(Nome(b, medido));
            const auto cc = coletor.CpuMs(Nome(b, base));
            fmt::print("{:<40} {:>10} {:>10} {:>8} {:>8} {:>10}\n", operacao,
                       a ? fmt::format("{:.1f}", *a) : "NOT RUN", c ? fmt::format("{:.1f}", *c) : "NOT RUN",
                       a && c ? fmt::format("{:.2f}x", *a / *c) : "",
                       alvo > 0 ? fmt::format("<={:.1f}x", alvo) : "",
                       EhSQLite(b) && ca && cc && *cc > 0 ? fmt::format("{:.2f}x", *ca / *cc) : "");
        };
        fmt::print("\n{:<40} {:>10} {:>10} {:>8} {:>8} {:>10}\n",
                   fmt::format("{} ({} entries, {} accounts)", b.nome, Ctx().linhas, kContas), "ms",
                   "base ms", "ratio", "target", "cpu ratio");
        linha("insert, bulk path vs no triggers", "insert [bulk]", "insert [no triggers]", 2.0);
        linha("insert, per-row triggers vs none", "insert [per-row triggers]", "insert [no triggers]", 2.0);
        linha("insert, per-row + read vs none", "insert [per-row triggers + read]", "insert [no triggers]",
              2.0);
        linha("insert, per-row + history read vs none", "insert [per-row triggers + history read]",
              "insert [no triggers]", 0);
        linha("insert, bulk + history read vs none", "insert [bulk + history read]", "insert [no triggers]",
              0);
        linha("SQL copy, bulk path vs no triggers", "copy [bulk]", "copy [no triggers]", 2.0);
        linha("SQL copy, per-row triggers vs none", "copy [per-row triggers]", "copy [no triggers]", 2.0);
        linha("SQL copy + bare grouped inserts vs none", "copy [+ bare grouped]", "copy [no triggers]", 0);
        // The least any writer of the same stored rows does: how far the bulk path is from it.
        linha("SQL copy, bulk path vs + bare grouped", "copy [bulk]", "copy [+ bare grouped]", 0);
        linha("demo generator (bulk) vs insert bulk", "insert [generator, bulk]", "insert [bulk]", 0);
        linha("rebuild vs bare INSERT-SELECT", "rebuild", "rebuild [bare insert-select]", 1.3);
        if (EhSQLite(b)) {
            linha("company delete, key vs plain WHERE", "delete [key]", "delete [plain where]", 0);
            linha("company delete, key vs whole table", "delete [key]", "delete [whole table]", 0);
        }
        if (b.con)
            fmt::print("daily rows {} (bare {}), monthly rows {} (bare {})\n", Contar(b, "SALDOCTB"),
                       Contar(b, "BARE_DIA"), Contar(b, "SALDOCTBMENSAL"), Contar(b, "BARE_MES"));
    }
    fmt::print("\n{:<50} {:>12} {:>12} {:>12}\n", "memory per pass", "peak RSS MB", "RSS rise MB",
               "SQLite MB");
    for (const auto& [nome, m] : MemoriasMedidas())
        fmt::print("{:<50} {:>12.1f} {:>12.1f} {:>12.1f}\n", nome, m.picoRssMb, m.acimaDoInicioMb,
                   m.picoSQLiteMb);
    fmt::print("\n{:<50} {:>12} {:>12} {:>12} {:>12}\n", "SQLite page cache per pass", "hits", "misses",
               "writes", "spills");
    for (const auto& [nome, p] : PaginasPorPasso())
        fmt::print("{:<50} {:>12} {:>12} {:>12} {:>12}\n", nome, p.acertos, p.faltas, p.escritas, p.despejos);
}

void RegistrarBanco(Banco& b) {
    const auto registrar = [&b](const char* nome, std::function<void()> preparar, std::function<void()> medir,
                                bool memoria = true) {
        if (EhSQLite(b)) {
            medir = [&b, nome = Nome(b, nome), medir = std::move(medir)] {
                LerPaginas(b);
                medir();
                PaginasPorPasso()[nome] = LerPaginas(b);
            };
        }
        Registrar(Nome(b, nome), std::move(preparar), std::move(medir), memoria);
    };
    Banco* p = &b;
    registrar(
        "insert [no triggers]", [p] { NovoBanco(*p, false); }, [p] { InserirEmLotesDe200(*p, false); });
    registrar(
        "insert [bulk]", [p] { NovoBanco(*p, true); }, [p] { InserirEmLotesDe200(*p, true); });
    registrar(
        "insert [per-row triggers]", [p] { NovoBanco(*p, true); }, [p] { InserirEmLotesDe200(*p, false); });
    registrar(
        "insert [per-row triggers + read]", [p] { NovoBanco(*p, true); }, [p] { InserirPorLinhaELer(*p); });
    registrar(
        "insert [per-row triggers + history read]", [p] { NovoBanco(*p, true); },
        [p] { InserirELerComHistorico(*p, false); });
    registrar(
        "insert [bulk + history read]", [p] { NovoBanco(*p, true); },
        [p] { InserirELerComHistorico(*p, true); });
    registrar(
        "copy [no triggers]", [p] { PrepararCopia(*p, false); }, [p] { CopiarLancamentos(*p); });
    registrar(
        "copy [bulk]", [p] { PrepararCopia(*p, true); }, [p] { CopiarEmLote(*p); });
    registrar(
        "copy [per-row triggers]", [p] { PrepararCopia(*p, true); }, [p] { CopiarLancamentos(*p); });
    registrar(
        "copy [+ bare grouped]", [p] { PrepararCopiaEAgrupado(*p); }, [p] { CopiarEAgrupar(*p); });
    registrar(
        "insert [generator, bulk]", [p] { NovoBanco(*p, true); }, [p] { InserirLancamentos(*p); });
    registrar(
        "rebuild [bare insert-select]", [p] { PrepararRecalculo(*p); }, [p] { InserirSelectBare(*p); });
    registrar(
        "rebuild", [] {}, [p] { Recalcular(*p); });
    if (!EhSQLite(b)) return;
    registrar(
        "delete [plain where]", [] {},
        [p] { DeletarDiario(*p, "DELETE FROM SALDOCTB WHERE CODIGOEMPRESA = 1"); }, false);
    registrar(
        "delete [key]", [] {}, [p] { DeletarPelaChave(*p); }, false);
    registrar(
        "delete [whole table]", [] {}, [p] { DeletarDiario(*p, "DELETE FROM SALDOCTB"); }, false);
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    // The program's page-cache setting (VORN_BANCO_CACHESQLITEMB in the environment), to measure a larger
    // cache.
    fw::ConexaoSQLite::DefinirCachePaginasPadraoMb(
        fw::TnConfig().LerInteiro("Banco", "CacheSQLiteMB", fw::kCachePaginasSQLitePadraoMb));
    auto& c = Ctx();
    c.linhas = LinhasDoBench();
    c.bancos.push_back(std::make_unique<Banco>());
    c.bancos.back()->nome = "sqlite";
    if (const auto url = UrlPostgres(); !url.empty()) {
        auto pg = std::make_unique<Banco>();
        pg->nome = "postgres";
        pg->esquema.emplace(url, "saldo");
        c.bancos.push_back(std::move(pg));
    }
    for (auto& b : c.bancos)
        RegistrarBanco(*b);
    RodarEImprimir(Imprimir);
    // Connections close before their schemas are dropped.
    for (auto& b : c.bancos)
        b->con.reset();
    c.bancos.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_saldo_gatilhos", argc, argv, Rodar);
}
