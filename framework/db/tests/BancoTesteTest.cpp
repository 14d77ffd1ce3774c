// The test database of the test support: what one test writes or changes in its database, rows or
// structure, never reaches the next test that takes a database of the same kind (on PostgreSQL the pool
// hands the same schema on, put back as built).

#include "tests/support/BancoTeste.h"
#include "framework/db/Conexao.h"
#include "framework/db/Dialeto.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "tests/support/ChaveEsquemaTeste.h"
#include "tests/support/LinhaComandoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fw {
namespace {

const teste::PreparoBanco& PreparoIsolamentoBancoTeste() {
    static const teste::PreparoBanco preparo{
        "isolamento do banco de teste", [](Conexao& con) {
            con.ExecuteDirect(
                "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Matriz'), (2, 'Filial')");
            con.ExecuteDirect(
                "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Sede')");
        }};
    return preparo;
}

std::string LinhasBancoTeste(Conexao& con, const std::string& sql) {
    std::string texto;
    const auto rs = ExecutarSQL(con, sql);
    for (const auto& linha : rs->Linhas()) {
        for (const auto& v : linha)
            texto += v.AsString() + '|';
        texto += '\n';
    }
    return texto;
}

// What a test could have changed: the structure of its schema (tables, views, columns, defaults, indexes,
// triggers and their state, sequences, functions) and the rows of the prepared tables.
std::string RetratoBancoTeste(const teste::BancoTeste& banco) {
    auto con = banco.Conectar();
    std::string r;
    if (banco.EhPostgres()) {
        r += LinhasBancoTeste(
            *con, "SELECT table_name, column_name, data_type, coalesce(column_default, '') "
                  "FROM information_schema.columns WHERE table_schema = current_schema() ORDER BY 1, 2");
        r += LinhasBancoTeste(
            *con, "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() ORDER BY 1");
        r += LinhasBancoTeste(
            *con, "SELECT t.tgname, CAST(t.tgenabled AS text) FROM pg_trigger t JOIN pg_class c ON "
                  "c.oid = t.tgrelid WHERE c.relnamespace = CAST(current_schema() AS regnamespace) AND "
                  "NOT t.tgisinternal ORDER BY 1");
        r += LinhasBancoTeste(*con, "SELECT relname FROM pg_class WHERE relkind = 'S' AND "
                                    "relnamespace = CAST(current_schema() AS regnamespace) ORDER BY 1");
        r += LinhasBancoTeste(*con,
                              "SELECT proname FROM pg_proc WHERE pronamespace = CAST(current_schema() AS "
                              "regnamespace) ORDER BY 1");
    } else {
        r += LinhasBancoTeste(*con, "SELECT type, name, coalesce(sql, '') FROM sqlite_master ORDER BY 1, 2");
    }
    r += LinhasBancoTeste(*con, "SELECT CODIGOEMPRESA, NOMEEMPRESA FROM EMPRESA ORDER BY 1");
    r += LinhasBancoTeste(*con, "SELECT CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB FROM ESTAB ORDER BY 1, 2");
    r += LinhasBancoTeste(*con, "SELECT CODIGOESCRIT, CODIGOEMPRESA FROM ESCRITORIO ORDER BY 1");
    return r;
}

struct MudancaBancoTeste {
    std::string nome;
    std::vector<std::string> sqlite;
    std::vector<std::string> postgres;
    // Only rows change, or objects are only added (and dropped again): on PostgreSQL the schema goes back
    // to the pool, the added objects dropped, and the next test gets it; any other change drops it.
    bool devolvido = false;
};

TEST(BancoTesteTest, OQueUmTesteMudaNaoChegaAoSeguinte) {
    const std::vector<MudancaBancoTeste> casos = {
        {"linhas novas",
         {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (3, 'Nova')",
          "INSERT INTO ESCRITORIO (CODIGOESCRIT, CODIGOEMPRESA) VALUES (1, 1)"},
         {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (3, 'Nova')",
          "INSERT INTO ESCRITORIO (CODIGOESCRIT, CODIGOEMPRESA) VALUES (1, 1)"},
         true},
        {"linhas alteradas e apagadas",
         {"UPDATE EMPRESA SET NOMEEMPRESA = 'Outra' WHERE CODIGOEMPRESA = 2", "DELETE FROM ESTAB"},
         {"UPDATE EMPRESA SET NOMEEMPRESA = 'Outra' WHERE CODIGOEMPRESA = 2", "DELETE FROM ESTAB"},
         true},
        {"linha apagada e escrita de novo igual",
         {"DELETE FROM EMPRESA WHERE CODIGOEMPRESA = 2",
          "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (2, 'Filial')"},
         {"DELETE FROM EMPRESA WHERE CODIGOEMPRESA = 2",
          "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (2, 'Filial')"},
         true},
        {"tabela nova", {"CREATE TABLE EXTRA (A INTEGER)"}, {"CREATE TABLE EXTRA (A INTEGER)"}, true},
        {"tabela apagada", {"DROP TABLE ESCRITORIO"}, {"DROP TABLE ESCRITORIO"}},
        {"coluna nova",
         {"ALTER TABLE EMPRESA ADD COLUMN EXTRA INTEGER"},
         {"ALTER TABLE EMPRESA ADD COLUMN EXTRA INTEGER"}},
        {"valor padrão novo",
         {"ALTER TABLE EMPRESA ADD COLUMN EXTRA TEXT DEFAULT 'x'"},
         {"ALTER TABLE EMPRESA ALTER COLUMN NOMEEMPRESA SET DEFAULT 'x'"}},
        {"índice novo",
         {"CREATE INDEX IX_EXTRA ON EMPRESA (NOMEEMPRESA)"},
         {"CREATE INDEX IX_EXTRA ON EMPRESA (NOMEEMPRESA)"},
         true},
        {"sequência nova", {"CREATE TABLE SEQ_EXTRA (V INTEGER)"}, {"CREATE SEQUENCE SEQ_EXTRA"}, true},
        {"sequências novas usadas e linhas",
         {"CREATE TABLE SEQ_EXTRA (V INTEGER)",
          "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (5, 'X')"},
         {"CREATE SEQUENCE SEQ_EXTRA", "SELECT nextval('SEQ_EXTRA')",
          "CREATE SEQUENCE IF NOT EXISTS SEQ_EXTRA", "CREATE SEQUENCE SEQ_OUTRA START 7",
          "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (5, 'X')"},
         true},
        {"sequência nova e tabela nova",
         {"CREATE TABLE SEQ_EXTRA (V INTEGER)", "CREATE TABLE EXTRA (A INTEGER)"},
         {"CREATE SEQUENCE SEQ_EXTRA", "CREATE TABLE EXTRA (A INTEGER)"},
         true},
        {"tabela nova e sequência nova",
         {"CREATE TABLE EXTRA (A INTEGER)", "CREATE TABLE SEQ_EXTRA (V INTEGER)"},
         {"CREATE TABLE EXTRA (A INTEGER)", "CREATE SEQUENCE SEQ_EXTRA"},
         true},
        {"sequência nova alterada",
         {"CREATE TABLE SEQ_EXTRA (V INTEGER)"},
         {"CREATE SEQUENCE SEQ_EXTRA", "ALTER SEQUENCE SEQ_EXTRA INCREMENT 2"},
         true},
        {"coluna com sequência",
         {"ALTER TABLE EMPRESA ADD COLUMN EXTRA INTEGER"},
         {"ALTER TABLE EMPRESA ADD COLUMN EXTRA SERIAL"}},
        {"gatilho novo",
         {"CREATE TRIGGER TG_EXTRA AFTER INSERT ON EMPRESA BEGIN SELECT 1; END"},
         {"CREATE FUNCTION FN_EXTRA() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NULL; END $$",
          "CREATE TRIGGER TG_EXTRA AFTER INSERT ON EMPRESA FOR EACH ROW EXECUTE FUNCTION FN_EXTRA()"},
         true},
        // A write refused by a trigger of the test's own, as the tests of failures do.
        {"gatilho novo que recusa escritas",
         {"CREATE TRIGGER TG_EXTRA BEFORE INSERT ON ESTAB BEGIN SELECT RAISE(ABORT, 'recusado'); END"},
         {"CREATE FUNCTION FN_EXTRA() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
          "'recusado'; END $$",
          "CREATE TRIGGER TG_EXTRA BEFORE INSERT ON ESTAB FOR EACH ROW EXECUTE FUNCTION FN_EXTRA()",
          "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (6, 'Com gatilho')"},
         true},
        {"tabela nova com chave, série, índice, visão, gatilho e chave estrangeira",
         {"CREATE TABLE EXTRA (A INTEGER PRIMARY KEY, B INTEGER UNIQUE)",
          "CREATE VIEW V_EXTRA AS SELECT * FROM EXTRA", "CREATE INDEX IX_EXTRA ON EXTRA (B)"},
         {"CREATE TABLE EXTRA (A SERIAL PRIMARY KEY, B INTEGER UNIQUE, C SMALLINT REFERENCES EMPRESA)",
          "CREATE VIEW V_EXTRA AS SELECT * FROM EXTRA", "CREATE INDEX IX_EXTRA ON EXTRA (B)",
          "CREATE FUNCTION FN_EXTRA() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NULL; END $$",
          "CREATE TRIGGER TG_EXTRA AFTER INSERT ON EXTRA FOR EACH ROW EXECUTE FUNCTION FN_EXTRA()",
          "INSERT INTO EXTRA (B, C) VALUES (1, 1)", "ALTER SEQUENCE EXTRA_A_SEQ RESTART 9"},
         true},
        {"tabela nova apagada de novo",
         {"CREATE TABLE EXTRA (A INTEGER)", "DROP TABLE EXTRA"},
         {"CREATE TABLE EXTRA (A INTEGER)", "DROP TABLE EXTRA"},
         true},
        // An object added does not make the change of one of the model's harmless.
        {"índice novo e índice declarado apagado",
         {"CREATE INDEX IX_EXTRA ON EMPRESA (NOMEEMPRESA)", "DROP INDEX IX_ESTAB_INSCRFEDERAL"},
         {"CREATE INDEX IX_EXTRA ON EMPRESA (NOMEEMPRESA)", "DROP INDEX IX_ESTAB_INSCRFEDERAL"}},
        {"gatilho novo e tabela declarada alterada",
         {"CREATE TRIGGER TG_EXTRA AFTER INSERT ON EMPRESA BEGIN SELECT 1; END",
          "ALTER TABLE ESTAB ADD COLUMN EXTRA INTEGER"},
         {"CREATE FUNCTION FN_EXTRA() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NULL; END $$",
          "CREATE TRIGGER TG_EXTRA AFTER INSERT ON EMPRESA FOR EACH ROW EXECUTE FUNCTION FN_EXTRA()",
          "ALTER TABLE ESTAB ALTER COLUMN NOMEESTAB SET DEFAULT 'x'"}},
        {"tabela nova com o nome de uma declarada apagada",
         {"DROP TABLE ESCRITORIO", "CREATE TABLE ESCRITORIO (CODIGOESCRIT INTEGER, CODIGOEMPRESA INTEGER)"},
         {"DROP TABLE ESCRITORIO", "CREATE TABLE ESCRITORIO (CODIGOESCRIT INTEGER, CODIGOEMPRESA INTEGER)"}},
        // Replication mode turns ordinary triggers off; the change must still be seen.
        {"coluna nova em modo de réplica",
         {"ALTER TABLE ESTAB ADD COLUMN EXTRA INTEGER"},
         {"SET session_replication_role = replica", "ALTER TABLE ESTAB ADD COLUMN EXTRA INTEGER",
          "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (4, 'Sem gatilho')"}},
        {"coluna apagada e criada de novo",
         {"ALTER TABLE EMPRESA DROP COLUMN NOMEEMPRESA", "ALTER TABLE EMPRESA ADD COLUMN NOMEEMPRESA TEXT"},
         {"ALTER TABLE EMPRESA DROP COLUMN NOMEEMPRESA", "ALTER TABLE EMPRESA ADD COLUMN NOMEEMPRESA TEXT"}},
    };
    const auto esperado = [] {
        teste::BancoTeste banco{teste::comEsquema, PreparoIsolamentoBancoTeste()};
        return RetratoBancoTeste(banco);
    }();
    ASSERT_NE(esperado.find("Matriz"), std::string::npos);
    for (const auto& caso : casos) {
        std::string urlMudado;
        {
            teste::BancoTeste banco{teste::comEsquema, PreparoIsolamentoBancoTeste()};
            urlMudado = banco.Url();
            auto con = banco.Conectar();
            for (const auto& sql : banco.EhPostgres() ? caso.postgres : caso.sqlite)
                con->ExecuteDirect(sql);
        }
        teste::BancoTeste seguinte{teste::comEsquema, PreparoIsolamentoBancoTeste()};
        EXPECT_EQ(RetratoBancoTeste(seguinte), esperado) << caso.nome << " " << teste::NomeBancoTeste();
        if (seguinte.EhPostgres()) {
            EXPECT_EQ(seguinte.Url() == urlMudado, caso.devolvido) << caso.nome;
        }
        // The changed database handed on, the next one starts as built too.
        if (seguinte.EhPostgres()) {
            auto con = seguinte.Conectar();
            con->ExecuteDirect("UPDATE EMPRESA SET NOMEEMPRESA = 'De novo'");
        }
    }
}

// What a test may leave in an empty database or in the sessions it closed: on PostgreSQL the next test's
// schema has the same name (its connections take the sessions this one closed), and must hold nothing and
// carry no setting, temporary table, advisory lock or prepared statement of the last.
std::string EstadoBancoVazio(const teste::BancoTeste& banco) {
    auto con = banco.Conectar();
    if (!banco.EhPostgres())
        return LinhasBancoTeste(*con, "SELECT type, name FROM sqlite_master ORDER BY 1, 2");
    return LinhasBancoTeste(
        *con, "SELECT (SELECT count(*) FROM pg_class WHERE relnamespace = CAST(current_schema() AS "
              "regnamespace)), (SELECT count(*) FROM pg_proc WHERE pronamespace = CAST(current_schema() AS "
              "regnamespace)), current_setting('search_path'), current_setting('lock_timeout'), "
              "current_setting('DateStyle'), current_setting('session_replication_role'), "
              "to_regclass('pg_temp.temporaria_extra') IS NULL, (SELECT count(*) FROM pg_locks WHERE "
              "locktype = 'advisory' AND pid = pg_backend_pid()), (SELECT count(*) FROM "
              "pg_prepared_statements WHERE name = 'preparada_extra')");
}

TEST(BancoTesteTest, BancoVazioDoTesteSeguinteComoNovo) {
    std::string esperado, url;
    {
        teste::BancoTeste banco;
        esperado = EstadoBancoVazio(banco);
        url = banco.Url();
        auto con = banco.Conectar();
        con->ExecuteDirect("CREATE TABLE EXTRA (A INTEGER)");
        con->ExecuteDirect("INSERT INTO EXTRA (A) VALUES (1)");
        if (banco.EhPostgres()) {
            con->ExecuteDirect("CREATE SEQUENCE SEQ_EXTRA");
            con->ExecuteDirect("CREATE FUNCTION FN_EXTRA() RETURNS integer LANGUAGE sql AS $$ SELECT 1 $$");
            con->ExecuteDirect("CREATE TEMP TABLE TEMPORARIA_EXTRA (A INTEGER)");
            con->ExecuteDirect("SET lock_timeout = '1234ms'");
            con->ExecuteDirect("SET DateStyle = 'SQL, DMY'");
            con->ExecuteDirect("SET session_replication_role = replica");
            con->ExecuteQuery("SELECT pg_advisory_lock(7308)");
            con->ExecuteDirect("PREPARE PREPARADA_EXTRA AS SELECT 1");
        }
        EXPECT_NE(EstadoBancoVazio(banco), esperado);
    }
    teste::BancoTeste seguinte;
    EXPECT_EQ(EstadoBancoVazio(seguinte), esperado) << teste::NomeBancoTeste();
    if (seguinte.EhPostgres()) {
        EXPECT_EQ(seguinte.Url(), url);
    }
}

// Whether the statement runs on the test's database.
bool RodaNoBancoTeste(const teste::BancoTeste& banco, const std::string& sql) {
    try {
        ExecutarSQL(*banco.Conectar(), sql);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A test database holds the tables declared when it is made, with or without a preparation: a table
// registered, merged with a column of another registration, withdrawn, and registered again (the same
// declared tables as at first, the same key as then).
TEST(BancoTesteTest, TemAsTabelasDeclaradasQuandoEhFeito) {
    const auto chaveInicial = teste::ChaveDasTabelasRegistradas();
    const TabelaDef propria{.nome = "BANCOTESTE_VERSAO",
                            .colunas = {{.nome = "CODIGO", .notNull = true}},
                            .chavePrimaria = {"CODIGO"}};
    const TabelaDef outra{.nome = "BANCOTESTE_VERSAO", .colunas = {{.nome = "EXTRA"}}};
    const auto conferir = [](const char* momento, bool tabela, bool extra) {
        for (const auto* preparo :
             {static_cast<const teste::PreparoBanco*>(nullptr), &PreparoIsolamentoBancoTeste()}) {
            const auto banco = preparo ? std::make_unique<teste::BancoTeste>(teste::comEsquema, *preparo)
                                       : std::make_unique<teste::BancoTeste>(teste::comEsquema);
            EXPECT_EQ(RodaNoBancoTeste(*banco, "SELECT CODIGO FROM BANCOTESTE_VERSAO"), tabela)
                << momento << (preparo ? " (preparado)" : "");
            EXPECT_EQ(RodaNoBancoTeste(*banco, "SELECT EXTRA FROM BANCOTESTE_VERSAO"), extra)
                << momento << (preparo ? " (preparado)" : "");
            if (preparo)
                EXPECT_EQ(LinhasBancoTeste(*banco->Conectar(), "SELECT COUNT(*) FROM EMPRESA"), "2|\n")
                    << momento;
        }
    };
    conferir("antes", false, false);
    std::string chaveComTabela;
    {
        const RegistrarTabela tabela{propria};
        chaveComTabela = teste::ChaveDasTabelasRegistradas();
        EXPECT_NE(chaveComTabela, chaveInicial);
        conferir("registrada", true, false);
        {
            const RegistrarTabela coluna{outra};
            EXPECT_NE(teste::ChaveDasTabelasRegistradas(), chaveComTabela);
            conferir("com a coluna de outro registro", true, true);
        }
        EXPECT_EQ(teste::ChaveDasTabelasRegistradas(), chaveComTabela);
        conferir("sem a coluna", true, false);
    }
    EXPECT_EQ(teste::ChaveDasTabelasRegistradas(), chaveInicial);
    conferir("retirada", false, false);
    const RegistrarTabela denovo{propria};
    EXPECT_EQ(teste::ChaveDasTabelasRegistradas(), chaveComTabela);
    conferir("registrada de novo", true, false);
}

// A table of the test below only, so that the schemas of its declared tables are this test's.
TabelaDef TabelaDoPreparoLivre() {
    return {.nome = "BANCOTESTE_PREPARO_LIVRE",
            .colunas = {{.nome = "CODIGO", .notNull = true}},
            .chavePrimaria = {"CODIGO"}};
}

// Preparations of the declared tables and the test below: the rows of the isolation test's, and a sequence
// (on PostgreSQL) or a table of their own made by the fill.
const teste::PreparoBanco& PreparoComObjeto(bool tabela) {
    const auto preencher = [tabela](Conexao& con) {
        PreparoIsolamentoBancoTeste().preencher(con);
        if (tabela)
            con.ExecuteDirect("CREATE TABLE EXTRA_PREPARO (A INTEGER)");
        else if (con.GetDialeto() == Dialeto::PostgreSQL)
            con.ExecuteDirect("CREATE SEQUENCE SEQ_PREPARO");
    };
    static const teste::PreparoBanco comSequencia{"preparo livre com sequência", preencher};
    static const teste::PreparoBanco comTabela{"preparo livre com tabela", preencher};
    return tabela ? comTabela : comSequencia;
}

// On PostgreSQL a schema a preparation left free serves its declared tables when they have none free,
// instead of a new one being built: put back as those tables were built, what the preparation's fill and
// its test made or wrote gone; the digest decides when the fill made more than sequences.
TEST(BancoTesteTest, EsquemaLivreDeUmPreparoServeAsTabelasDeclaradas) {
    const RegistrarTabela tabela{TabelaDoPreparoLivre()};
    const struct {
        const char* nome;
        const teste::PreparoBanco& preparo;
        // Put back for the declared tables without a new build; otherwise kept for the preparation.
        bool devolvido;
    } casos[] = {{"linhas", PreparoIsolamentoBancoTeste(), true},
                 {"sequência", PreparoComObjeto(false), true},
                 {"tabela", PreparoComObjeto(true), false}};
    teste::BancoTeste declarado{teste::comEsquema};
    const auto esperado = RetratoBancoTeste(declarado);
    // The pool's schemas this process made: none more when a preparation's is taken (or, on a server where
    // an earlier run left schemas of these tables, one of those).
    const auto esquemasDoProcesso = [&declarado] {
        return LinhasBancoTeste(
            *declarado.Conectar(),
            fmt::format("SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'tp\\_{}\\_%'", getpid()));
    };
    // Each preparation's next database, held so that the one taken below is the last case's.
    std::vector<std::unique_ptr<teste::BancoTeste>> retidos;
    for (const auto& caso : casos) {
        std::string retratoPreparado, urlPreparado;
        {
            teste::BancoTeste preparado{teste::comEsquema, caso.preparo};
            retratoPreparado = RetratoBancoTeste(preparado);
            urlPreparado = preparado.Url();
            auto con = preparado.Conectar();
            con->ExecuteDirect("UPDATE EMPRESA SET NOMEEMPRESA = 'Do preparo'");
            con->ExecuteDirect("INSERT INTO BANCOTESTE_PREPARO_LIVRE (CODIGO) VALUES (1)");
            if (preparado.EhPostgres()) con->ExecuteDirect("CREATE SEQUENCE SEQ_EXTRA");
        }
        const auto antes = declarado.EhPostgres() ? esquemasDoProcesso() : std::string();
        {
            teste::BancoTeste outro{teste::comEsquema};
            EXPECT_EQ(RetratoBancoTeste(outro), esperado) << caso.nome << " " << teste::NomeBancoTeste();
            EXPECT_EQ(ExecutarSQL(*outro.Conectar(), "SELECT * FROM BANCOTESTE_PREPARO_LIVRE")->RecordCount(),
                      0u)
                << caso.nome;
            if (outro.EhPostgres() && caso.devolvido) {
                EXPECT_EQ(esquemasDoProcesso(), antes) << caso.nome;
            }
        }
        retidos.push_back(std::make_unique<teste::BancoTeste>(teste::comEsquema, caso.preparo));
        EXPECT_EQ(RetratoBancoTeste(*retidos.back()), retratoPreparado) << caso.nome;
        if (retidos.back()->EhPostgres() && !caso.devolvido) {
            EXPECT_EQ(retidos.back()->Url(), urlPreparado) << caso.nome;
        }
        EXPECT_EQ(
            ExecutarSQL(*retidos.back()->Conectar(), "SELECT * FROM BANCOTESTE_PREPARO_LIVRE")->RecordCount(),
            0u)
            << caso.nome;
    }
}

// A table of the two tests below only: their databases are of a kind no other test process takes.
TabelaDef TabelaDeOutroProcesso() {
    return {.nome = "BANCOTESTE_OUTRO_PROCESSO",
            .colunas = {{.nome = "CODIGO", .notNull = true}},
            .chavePrimaria = {"CODIGO"}};
}

// Run by the next test in a process of its own: changes the rows of a database of each kind and writes
// their addresses to the file VORN_TESTE_URLS_OUTRO_PROCESSO names, then ends (its pool with it).
TEST(BancoTesteTest, DISABLED_MudancasDeOutroProcesso) {
    const char* arquivo = std::getenv("VORN_TESTE_URLS_OUTRO_PROCESSO");
    ASSERT_NE(arquivo, nullptr);
    const RegistrarTabela tabela{TabelaDeOutroProcesso()};
    teste::BancoTeste declarado{teste::comEsquema};
    teste::BancoTeste preparado{teste::comEsquema, PreparoIsolamentoBancoTeste()};
    declarado.Conectar()->ExecuteDirect(
        "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (7, 'Do outro processo')");
    declarado.Conectar()->ExecuteDirect("INSERT INTO BANCOTESTE_OUTRO_PROCESSO (CODIGO) VALUES (1)");
    preparado.Conectar()->ExecuteDirect("UPDATE EMPRESA SET NOMEEMPRESA = 'Do outro processo'");
    std::ofstream(arquivo) << declarado.Url() << '\n' << preparado.Url() << '\n';
}

// On PostgreSQL the free schemas of an ended test process pass to the next process of the same program,
// a preparation's as its declared tables: what the other process wrote is gone, in the schemas it leaves
// and in the preparation made again from one.
TEST(BancoTesteTest, OQueOutroProcessoMudaNaoChegaAoSeguinte) {
    const RegistrarTabela tabela{TabelaDeOutroProcesso()};
    teste::BancoTeste declarado{teste::comEsquema};
    teste::BancoTeste preparado{teste::comEsquema, PreparoIsolamentoBancoTeste()};
    const auto esperadoDeclarado = RetratoBancoTeste(declarado);
    const auto esperadoPreparado = RetratoBancoTeste(preparado);

    teste::PastaTemporaria pasta;
    const auto arquivo = pasta.Caminho() / "urls.txt";
    ::setenv("VORN_TESTE_URLS_OUTRO_PROCESSO", arquivo.c_str(), 1);
    const auto r = teste::ExecutarPrograma(std::filesystem::read_symlink("/proc/self/exe"), pasta,
                                           {"--gtest_filter=BancoTesteTest.DISABLED_MudancasDeOutroProcesso",
                                            "--gtest_also_run_disabled_tests"});
    ::unsetenv("VORN_TESTE_URLS_OUTRO_PROCESSO");
    ASSERT_EQ(r.codigo, 0) << r.saida << r.erros;
    std::ifstream urls(arquivo);
    std::string urlDeclarado, urlPreparado;
    std::getline(urls, urlDeclarado);
    std::getline(urls, urlPreparado);
    ASSERT_FALSE(urlPreparado.empty()) << r.saida;

    // This process holds its own databases of both kinds: the next ones come from the other process.
    teste::BancoTeste outroDeclarado{teste::comEsquema};
    teste::BancoTeste outroPreparado{teste::comEsquema, PreparoIsolamentoBancoTeste()};
    EXPECT_EQ(RetratoBancoTeste(outroDeclarado), esperadoDeclarado) << teste::NomeBancoTeste();
    EXPECT_EQ(
        ExecutarSQL(*outroDeclarado.Conectar(), "SELECT * FROM BANCOTESTE_OUTRO_PROCESSO")->RecordCount(),
        0u);
    EXPECT_EQ(RetratoBancoTeste(outroPreparado), esperadoPreparado) << teste::NomeBancoTeste();
    // Both schemas the other process used, the preparation's put back as its declared tables, were left.
    if (outroDeclarado.EhPostgres()) {
        std::set<std::string> deixados{urlDeclarado, urlPreparado};
        std::set<std::string> tomados{outroDeclarado.Url(), outroPreparado.Url()};
        EXPECT_EQ(tomados, deixados);
    }
}

} // namespace
} // namespace fw
