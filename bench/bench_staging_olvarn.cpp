// The staging import of an outside accounting system's entries (`TFendoDPIntegracaoOlvarnCTB` run by name,
// kind "Lançamentos"), in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own. The
// staging table RES_CON_SPED_LANCAMENTOS holds 2,000,000 entries of 2024 and 200,000 of 2023 for company
// 501, whose chart (100 accounts) and history already exist.
//
// - `<db> 2000000 entries`: the import of 2024 into an empty company, against `[bare]`: the same staging
//   rows read by one query and written by one bare prepared upsert (INSERT ... ON CONFLICT DO UPDATE on the
//   entry's key) in one transaction, keys drawn in order, the staging key kept as the document number and
//   the origin mark;
// - `<db> 200000 entries`: the same for 2023, for the growth.
//
// Each pass starts from the filled data (SQLite: a copy of the filled file; PostgreSQL: the schema filled
// again, untimed); after it the entries written are counted and summed.

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "core/integrations/FendoDPIntegracaoOlvarnCTB_U.h"
#include "framework/base/Arquivos.h"
#include "framework/db/Comando.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <optional>

namespace {

using namespace bench;
using fw::Variant;

// Times an import of accounting entries against a hand-written loop over the same rows, at two
// volumes and on one or two databases. Preparar fills the starting data and lists the databases;
// Rodar registers an engine pass and a bare pass for each database and volume, with Restaurar as
// preparation and Estado as the check afterwards. All of them share the one Contexto behind Ctx(),
// whose lancamentos must be set before a pass is named or AnoDe is asked for a year. Estado leaves
// a text per pass in Base::estados, which Imprimir compares once the runs are over.
constexpr int kEmpresaStaging = 501;

// One database under test. Members are destroyed in reverse order, so the session closes before
// the schema object it works in goes away.
struct Base {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::filesystem::path modelo;        // SQLite: the filled file
    std::unique_ptr<fw::Sessao> sessao;
    // Keyed by volume and side, such as "200000 engine" and "200000 bare"; Imprimir rebuilds the
    // same keys to find the pair.
    std::map<std::string, std::string> estados;
};

// The folder is declared first so that it is destroyed last, after the sessions that hold files
// open in it.
struct Contexto {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<Base>> bases;
    std::size_t lancamentos = 0;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

// The volume alone picks the year: the full count means 2024, any other count 2023. Callers must
// pass exactly lancamentos or its tenth.
int AnoDe(std::size_t n) {
    return n == Ctx().lancamentos ? 2024 : 2023;
}

// The SQLite side opens trabalho.db whichever base is given, so the filled model file is never
// opened for work. Importar passes no company parameter; the active company is set here as a
// session global.
std::unique_ptr<fw::Sessao> AbrirSessaoStaging(const Base& b) {
    auto s = std::make_unique<fw::Sessao>(fw::Conexao::Abrir(
        b.esquema ? b.esquema->Url() : "sqlite:" + (Ctx().pasta.Caminho() / "trabalho.db").string()));
    s->GetUsuario().administrador = true;
    s->GetGlobais().Gravar("gCodigoEmpresaAtiva", std::to_string(kEmpresaStaging));
    s->SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
    return s;
}

void GerarStaging(fw::Conexao& con, bool pg, std::size_t quantos, int ano, std::int64_t primeira) {
    const auto inicio = fmt::format("{}-01-01", ano);
    // The offset is 0 to 364 days, so each date stays inside its year: 364 days after 1 January is
    // 31 December in 2023 and 30 December in the leap year 2024. Date arithmetic differs between
    // the two databases, hence the two forms.
    const auto data = pg ? fmt::format("DATE '{}' + (I % 365)", inicio)
                         : fmt::format("date('{}', (I % 365) || ' days')", inicio);
    fw::ExecutarSQLDireto(
        con,
        fmt::format("WITH RECURSIVE SEQ(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM SEQ WHERE I + 1 < {}) "
                    "INSERT INTO RES_CON_SPED_LANCAMENTOS (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, "
                    "DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB) "
                    "SELECT {}, {} + I, 1, {}, 1001 + I % 50, 2001 + I % 50, 901, 'Migrado ' || I, "
                    "1 + (I % 99991) / 100.0 FROM SEQ",
                    quantos, kEmpresaStaging, primeira, data));
}

// Needs an open session on an empty database. The tables come first, then all rows in one
// transaction.
void Preencher(Base& b) {
    auto& con = b.sessao->GetConexao();
    const bool pg = b.esquema.has_value();
    fw::GarantirEsquema(con);
    fw::GarantirEsquema(con, vorn::TFendoDPIntegracaoOlvarnCTB::TabelasStaging());
    fw::Transacao t(con);
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, 'Migrada')",
                      {kEmpresaStaging});
    con.ExecuteDirect(
        "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (:e, 1, "
        "'Matriz', 'MIGRADA')",
        {kEmpresaStaging});
    con.ExecuteDirect(
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (:e, "
        "'2024-01-01', '2024-12-31')",
        {kEmpresaStaging});
    auto conta = con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                              "DESCRCONTA) VALUES (:e, :c, :t, :cl, 'Conta')");
    // Each group g gets a heading row and 50 accounts numbered g * 1000 + c: for g = 2 and c = 7,
    // account 2007 with classification "2.007".
    for (int g = 1; g <= 2; ++g) {
        conta->BindTodos({Variant(kEmpresaStaging), Variant(g), Variant(1), Variant(std::to_string(g))});
        conta->Executar();
        for (int c = 1; c <= 50; ++c) {
            conta->BindTodos({Variant(kEmpresaStaging), Variant(g * 1000 + c), Variant(2),
                              Variant(fmt::format("{}.{:03}", g, c))});
            conta->Executar();
        }
    }
    con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (901, 'Migrado')");
    GerarStaging(con, pg, Ctx().lancamentos, 2024, 1);
    // The keys continue where the first batch stopped: with 2,000,000 entries of 2024, those of
    // 2023 start at 2,000,001, so no staging key repeats.
    GerarStaging(con, pg, Ctx().lancamentos / 10, 2023, 1 + static_cast<std::int64_t>(Ctx().lancamentos));
    t.Confirmar();
    // Runs after the commit, so the planner has statistics for the filled tables before a pass is
    // timed.
    con.ExecuteDirect("ANALYZE");
}

void Restaurar(Base& b) {
    // The old session must close first: its file is about to be deleted, or its schema created
    // again.
    b.sessao.reset();
    if (b.esquema) {
        b.esquema->Recriar();
        b.sessao = AbrirSessaoStaging(b);
        Preencher(b);
        return;
    }
    const auto trabalho = Ctx().pasta.Caminho() / "trabalho.db";
    // SQLite side files left from the previous pass would not belong to the fresh copy. A missing
    // file is no error for remove, while copy_file does fail if the target still exists.
    for (const char* sufixo : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(trabalho.string() + sufixo);
    std::filesystem::copy_file(b.modelo, trabalho);
    b.sessao = AbrirSessaoStaging(b);
}

// Builds the SQLite model once and closes its session before renaming the file. The PostgreSQL
// base is only listed here, when a URL is configured; it has no session until its first Restaurar.
void Preparar() {
    auto& ctx = Ctx();
    ctx.lancamentos = LinhasPedidas(2'000'000);
    fw::DefinirPastaDados(ctx.pasta.Caminho());
    auto sqlite = std::make_unique<Base>();
    sqlite->nome = "sqlite";
    sqlite->sessao = AbrirSessaoStaging(*sqlite);
    Preencher(*sqlite);
    sqlite->sessao.reset();
    sqlite->modelo = ctx.pasta.Caminho() / "modelo.db";
    std::filesystem::rename(ctx.pasta.Caminho() / "trabalho.db", sqlite->modelo);
    ctx.bases.push_back(std::move(sqlite));
    if (const auto url = UrlPostgres(); !url.empty()) {
        auto pg = std::make_unique<Base>();
        pg->nome = "postgres";
        pg->esquema.emplace(url, "staging_olvarn");
        ctx.bases.push_back(std::move(pg));
    }
}

void Importar(Base& b, std::size_t n) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TFendoDPIntegracaoOlvarnCTB");
    // The cast is to a reference, so a class that is not a parameter process throws std::bad_cast
    // instead of yielding null.
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.LimparParamsINI();
    p.Param("pVersaoPlano").SetValue("1");
    p.Param("pDataInicial").SetValue(fmt::format("01/01/{}", AnoDe(n)));
    p.Param("pDataFinal").SetValue(fmt::format("31/12/{}", AnoDe(n)));
    p.Param("pTipo").SetValue("3");
    p.Param("pCriarTemp").SetValue("0");
    p.Executar();
    // Success is read from the process's messages: without "Concluído" among them the pass fails
    // with the first 2,000 characters of the text.
    if (const auto texto = p.GetMsgTreeLista().ParaTexto(); texto.find("Concluído") == std::string::npos)
        throw std::runtime_error(texto.substr(0, 2000));
}

// Reads and writes row by row on one connection within one transaction. The column positions in
// the SELECT are what the binds below rely on.
void ImportarBare(Base& b, std::size_t n) {
    auto& con = b.sessao->GetConexao();
    fw::Transacao t(con);
    auto leitura = con.Preparar("SELECT CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                                "CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB FROM "
                                "RES_CON_SPED_LANCAMENTOS WHERE DATALCTOCTB BETWEEN :i AND :f ORDER BY "
                                "CODIGOEMPRESA, CHAVELCTOCTB");
    auto upsert = con.Preparar(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, "
        "CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, TIPOLANCAMENTO, NUMERODCTO, CHAVEORIGEM) VALUES (:e, :k, "
        ":s, "
        ":d, :db, :cr, :h, :c, :v, 'LN', :n, :o) ON CONFLICT (CODIGOEMPRESA, CHAVELCTOCTB) DO UPDATE SET "
        "CODIGOESTAB = excluded.CODIGOESTAB, DATALCTOCTB = excluded.DATALCTOCTB, CONTACTBDEB = "
        "excluded.CONTACTBDEB, CONTACTBCRED = excluded.CONTACTBCRED, CODIGOHISTCTB = excluded.CODIGOHISTCTB, "
        "COMPLHIST = excluded.COMPLHIST, VALORLCTOCTB = excluded.VALORLCTOCTB, NUMERODCTO = "
        "excluded.NUMERODCTO, "
        "CHAVEORIGEM = excluded.CHAVEORIGEM");
    // Keys are drawn from 1 in reading order, independent of the staging key: the first entry of
    // 2023 gets key 1, document number "2000001" and origin mark "OL2000001" at the default size.
    std::int64_t chave = 0;
    leitura->BindTodos({Variant(fw::Data(AnoDe(n), 1, 1)), Variant(fw::Data(AnoDe(n), 12, 31))});
    leitura->Abrir();
    while (leitura->Proximo()) {
        const auto& c = *leitura;
        const auto origem = c.GetInt64(1);
        upsert->BindTodos({c.Valor(0), Variant(++chave), c.Valor(2), c.Valor(3), c.Valor(4), c.Valor(5),
                           c.Valor(6), c.Valor(7), c.Valor(8), Variant(std::to_string(origem)),
                           Variant("OL" + std::to_string(origem))});
        upsert->Executar();
    }
    leitura->Fechar();
    t.Confirmar();
}

// Reduces the written entries to a short text that must match between engine and bare. Summing the
// debit account numbers has no accounting meaning, but it changes if an entry lands on another
// account. A wrong count throws, so a pass that lost entries leaves no text.
std::string Estado(Base& b, std::size_t n) {
    const auto rs =
        b.sessao->GetConexao().ExecuteQuery("SELECT COUNT(*), SUM(VALORLCTOCTB), SUM(CONTACTBDEB), "
                                            "COUNT(DISTINCT CHAVEORIGEM) FROM LCTOCTB WHERE "
                                            "CODIGOEMPRESA = :e",
                                            {kEmpresaStaging});
    if (rs->Valor(0, 0).AsInt64() != static_cast<std::int64_t>(n))
        throw std::runtime_error(
            fmt::format("{} entries written, {} expected", rs->Valor(0, 0).AsInt64(), n));
    return fmt::format("{} entries, value {}, debit accounts {}, origin marks {}", rs->Valor(0, 0).AsInt64(),
                       rs->Valor(0, 1).AsDecimal().Rescale(2).ToString(), rs->Valor(0, 2).AsInt64(),
                       rs->Valor(0, 3).AsInt64());
}

// The names built here must equal those given to Registrar in Rodar, or the times are not found.
void Imprimir(const Coletor& coletor) {
    const auto& ctx = Ctx();
    const std::vector<std::size_t> tamanhos{ctx.lancamentos, ctx.lancamentos / 10};
    std::vector<std::string> nomes;
    for (const auto& b : ctx.bases)
        for (const auto n : tamanhos)
            nomes.push_back(fmt::format("{} {} entries", b->nome, n));
    ImprimirContraBare(coletor, "staging import", nomes, 1.3);
    for (const auto& b : ctx.bases) {
        for (const auto& [nome, estado] : b->estados)
            fmt::print("{} {}: {}\n", b->nome, nome, estado);
        // The comparison is printed only when both sides left a text, so a filtered run says
        // nothing instead of reporting a difference.
        for (const auto n : tamanhos) {
            const auto m = b->estados.find(fmt::format("{} engine", n));
            const auto d = b->estados.find(fmt::format("{} bare", n));
            if (m != b->estados.end() && d != b->estados.end())
                fmt::print("{} {}: same entries: {}\n", b->nome, n, m->second == d->second ? "yes" : "NO");
        }
        for (const char* lado : {"", " [bare]"}) {
            const auto g = coletor.Ms(fmt::format("{} {} entries{}", b->nome, tamanhos[0], lado));
            const auto p = coletor.Ms(fmt::format("{} {} entries{}", b->nome, tamanhos[1], lado));
            if (!g || !p) continue;
            // Ten times the entries may take up to 12 times as long: 1,000 ms growing to 11,500 ms
            // is 11.50x and LINEAR, while 12,500 ms is OVER.
            fmt::print("{} growth {} -> {} entries{}: {:.2f}x  {}\n", b->nome, tamanhos[1], tamanhos[0], lado,
                       *g / *p, *g / *p <= 12.0 ? "LINEAR" : "OVER");
        }
    }
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    for (auto& base : Ctx().bases) {
        // The lambdas keep this raw pointer. It stays valid because each Base lives on the heap
        // and the list is cleared only after the run.
        auto* b = base.get();
        for (const auto n : {Ctx().lancamentos, Ctx().lancamentos / 10}) {
            const auto nome = fmt::format("{} {} entries", b->nome, n);
            const auto restaurar = [b] { Restaurar(*b); };
            Registrar(
                nome, restaurar, [b, n] { Importar(*b, n); }, false,
                [b, n] { b->estados[fmt::format("{} engine", n)] = Estado(*b, n); });
            Registrar(
                nome + " [bare]", restaurar, [b, n] { ImportarBare(*b, n); }, false,
                [b, n] { b->estados[fmt::format("{} bare", n)] = Estado(*b, n); });
        }
    }
    RodarEImprimir(Imprimir);
    for (auto& b : Ctx().bases)
        b->sessao.reset();
    Ctx().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_staging_olvarn", argc, argv, Rodar);
}
