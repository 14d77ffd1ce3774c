// PostgreSQL driver behaviour against a real server; runs only when VORN_TEST_DB is a postgresql:// URL.

#include "framework/db/ConexaoPostgres.h"
#include "framework/db/ArrayPostgres.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/db/SessoesGuardadasPostgres.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fmt/format.h>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fw {
namespace {

std::string UrlTeste() {
    const char* url = std::getenv("VORN_TEST_DB");
    if (!url || std::string_view(url).substr(0, 13) != "postgresql://") return {};
    return url;
}

// Runs f and hands back the kind of database error it raised, so that a test can compare it in one
// expression. Exceptions of other types pass through to the test.
TipoErroBanco TipoDoErro(const std::function<void()>& f) {
    try {
        f();
    } catch (const EBancoDados& e) {
        return e.Tipo();
    }
    // Reaching this point means f raised nothing. The failure is recorded here because the Outro
    // returned next could otherwise satisfy a test that expects exactly Outro.
    ADD_FAILURE() << "nenhum erro de banco";
    return TipoErroBanco::Outro;
}

// Each test works in a schema of its own, dropped at the end.
class ConexaoPostgresTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp, so con_ stays null and the test body does not run; googletest
    // still calls TearDown, which must cope with that state.
    void SetUp() override {
        url_ = UrlTeste();
        if (url_.empty()) GTEST_SKIP() << "VORN_TEST_DB não aponta para um PostgreSQL";
        // The process id keeps test programs running at the same time on one server apart, and the
        // counter does the same for the tests inside one process: process 4242 makes t_4242_1,
        // then t_4242_2.
        static std::atomic<int> contador{0};
        esquema_ = fmt::format("t_{}_{}", ::getpid(), ++contador);
        // The schema is made through a passing connection, because Abrir already points its
        // session's search_path at it.
        auto c = Conexao::Abrir(url_);
        c->ExecuteDirect("CREATE SCHEMA " + esquema_);
        con_ = Abrir();
    }

    // Runs after a skipped SetUp as well, hence the check on url_. IF EXISTS covers a SetUp that
    // failed before the schema was there.
    void TearDown() override {
        if (url_.empty()) return;
        // con_ is closed before the drop: a test that stopped midway may have left a transaction
        // open in it, and that transaction's locks would hold up DROP SCHEMA, which runs in
        // another session.
        con_.reset();
        Conexao::Abrir(url_)->ExecuteDirect("DROP SCHEMA IF EXISTS " + esquema_ + " CASCADE");
    }

    // Opens one more session on the same schema. Because search_path is set in each, the
    // unqualified table names in the tests mean the same tables for con_ and for every session
    // opened here. The caller owns the result.
    std::unique_ptr<Conexao> Abrir() const {
        auto c = Conexao::Abrir(url_);
        c->ExecuteDirect("SET search_path TO " + esquema_);
        return c;
    }

    // The server process id identifies a session: equal ids from two openings show that the same
    // session was handed out twice.
    static std::int64_t PidDaSessao(Conexao& c) {
        return c.ExecuteQuery("SELECT pg_backend_pid()")->Valor(0, 0).AsInt64();
    }

    // Sessions kept from here on, reached by a URL of this test's own (its application name).
    std::string UrlDeSessoesGuardadas() const {
        GuardarSessoesPostgres();
        // The suffix begins with an ampersand, which continues a query part, so url_ has to
        // contain a question mark already. The schema's name is unique to the test, so no other
        // test asks for this same URL and takes its kept session.
        return url_ + "&application_name=" + esquema_;
    }

    // A session opened and put back, for the next opening to take.
    static std::int64_t PidDeSessaoGuardada(const std::string& url) {
        auto c = Conexao::Abrir(url);
        // The id is read before c goes out of scope; the destruction of c is what puts the session
        // back.
        return PidDaSessao(*c);
    }

    // Until the server has no session of that process (30 s at most).
    void EsperarFimDaSessao(std::int64_t pid) const {
        // pg_terminate_backend and a killed client both end a session with some delay, so the
        // server's own list is polled every 5 ms. Running out of time raises nothing here; the
        // checks that follow in the test would then show the session still alive.
        const auto inicio = std::chrono::steady_clock::now();
        while (con_->ExecuteQuery("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :pPid",
                                  {static_cast<long long>(pid)})
                       ->Valor(0, 0)
                       .AsInt64() > 0 &&
               std::chrono::steady_clock::now() - inicio < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // The text goes straight after FROM, so a caller may add a WHERE clause to the table's name.
    // The count runs in con_, so it sees what other sessions committed but not their open
    // transactions.
    std::int64_t Contar(const std::string& tabela) const {
        auto rs = con_->ExecuteQuery("SELECT COUNT(*) FROM " + tabela);
        return rs->Valor(0, 0).AsInt64();
    }

    // Empty means the test was skipped and nothing was created on the server.
    std::string url_;
    std::string esquema_;
    // The test's main session; null while the test is skipped and after TearDown has closed it.
    std::unique_ptr<Conexao> con_;
};

// Writes one full row and one nearly all null through parameters, then checks each column's
// declared type, the type of the value read, the value itself and its nullness.
TEST_F(ConexaoPostgresTest, ValoresDeCadaTipoVoltamIguais) {
    con_->ExecuteDirect(
        "CREATE TABLE T (ID INTEGER, I8 BIGINT, I2 SMALLINT, B BOOLEAN, N2 NUMERIC(18,2), "
        "N8 NUMERIC(18,8), F DOUBLE PRECISION, D DATE, TS TIMESTAMP(3), TX TEXT, VC VARCHAR(40), "
        "BY BYTEA)");
    const std::string texto = "O'Reilly \"aspas\" \\barra ação ☃ 日本";
    // Zero bytes at the start, middle and end would cut the value short if it were handled as a C
    // string; the backslash followed by x looks like the prefix of PostgreSQL's hexadecimal bytea
    // text and has to stay data.
    const Bytes binario{0, 1, 0, 255, '\\', 'x', 0};
    // One value per column, in the table's order, mostly at the edge of its type: the largest
    // 64-bit integer, the smallest SMALLINT, 18 digits in NUMERIC(18,2), a leap day and a time
    // with milliseconds.
    const std::vector<Variant> cheio{1,
                                     static_cast<long long>(std::numeric_limits<std::int64_t>::max()),
                                     -32768,
                                     true,
                                     Decimal::Parse("-9999999999999999.99"),
                                     Decimal::Parse("1234567890.12345678"),
                                     0.1,
                                     Data(2024, 2, 29),
                                     DataHora(Data(2024, 12, 31), 23, 59, 59, 987),
                                     texto,
                                     "varchar",
                                     binario};
    const std::string insert =
        "INSERT INTO T VALUES (:pId, :pI8, :pI2, :pB, :pN2, :pN8, :pF, :pD, :pTs, :pTx, "
        ":pVc, :pBy)";
    con_->ExecuteDirect(insert, cheio);
    std::vector<Variant> nulos(cheio.size());
    // The other entries stay as default Variants, which are null. The ID must be 2 so that ORDER
    // BY ID puts this row second, where Valor(1, i) looks for it.
    nulos[0] = 2;
    nulos[7] = Data();     // the zero date goes as NULL
    nulos[8] = DataHora(); // likewise
    con_->ExecuteDirect(insert, nulos);

    auto rs = con_->ExecuteQuery("SELECT * FROM T ORDER BY ID");
    ASSERT_EQ(rs->RecordCount(), 2u);
    // The column types and, below, the value types follow the order of CREATE TABLE, and the loop
    // compares by position: a column added to T needs an entry in both lists and in cheio.
    const std::vector<TipoCampo> tipos{TipoCampo::Integer, TipoCampo::Largeint, TipoCampo::Smallint,
                                       TipoCampo::Boolean, TipoCampo::FMTBcd,   TipoCampo::FMTBcd,
                                       TipoCampo::Float,   TipoCampo::Date,     TipoCampo::DateTime,
                                       TipoCampo::String,  TipoCampo::String,   TipoCampo::Blob};
    // The type of a value is coarser than the type of its column: SMALLINT and INTEGER both arrive
    // as Int, TEXT and VARCHAR both as Text.
    const std::vector<TipoValor> valores{TipoValor::Int,    TipoValor::Int64,   TipoValor::Int,
                                         TipoValor::Bool,   TipoValor::Decimal, TipoValor::Decimal,
                                         TipoValor::Double, TipoValor::Data,    TipoValor::DataHora,
                                         TipoValor::Text,   TipoValor::Text,    TipoValor::Blob};
    ASSERT_EQ(rs->QtdColunas(), tipos.size());
    for (std::size_t i = 0; i < tipos.size(); ++i) {
        SCOPED_TRACE(rs->Colunas()[i].nome);
        EXPECT_EQ(rs->Colunas()[i].tipo, tipos[i]);
        EXPECT_EQ(rs->Valor(0, i).Tipo(), valores[i]);
        EXPECT_TRUE(rs->Valor(0, i) == cheio[i]);
        // In the second row just the ID, column 0, has a value.
        EXPECT_EQ(rs->Valor(1, i).IsNull(), i != 0);
    }
    EXPECT_EQ(rs->Colunas()[4].escala, 2);
    EXPECT_EQ(rs->Colunas()[4].tamanho, 18);
    EXPECT_EQ(rs->Colunas()[5].escala, 8);
    EXPECT_EQ(rs->Colunas()[10].tamanho, 40);
    // Compared as text as well, because the digits and the number of decimals must both survive; a
    // detour through double could not keep 18 digits.
    EXPECT_EQ(rs->Valor(0, 4).Get<Decimal>()->ToString(), "-9999999999999999.99");
    EXPECT_EQ(rs->Valor(0, 5).Get<Decimal>()->ToString(), "1234567890.12345678");
    EXPECT_EQ(rs->Valor(0, 8).AsDataHora().Milissegundo(), 987);
    EXPECT_EQ(rs->Colunas()[1].nome, "i8"); // unquoted names come folded to lower case
    // The search by name ignores case, so SQL written in upper case still finds the folded column.
    EXPECT_EQ(rs->IndiceColuna("I8"), 1u);
}

TEST_F(ConexaoPostgresTest, NumericoAlemDe18CasasArredondaELeiturasConvertem) {
    struct Caso {
        const char* literal;
        const char* esperado;
    };
    // Decimals beyond the 18th are rounded with halves going away from zero: a 5 in the 19th place
    // becomes a 1 in the 18th, with either sign, and 0.9999999999999999995 carries all the way to
    // 1. The last case has 20 integer digits, more than a 64-bit integer holds, and must come back
    // unchanged.
    const Caso casos[] = {
        {"1.2345678901234567894", "1.234567890123456789"},
        {"0.0000000000000000005", "0.000000000000000001"},
        {"-0.0000000000000000005", "-0.000000000000000001"},
        {"0.9999999999999999995", "1.000000000000000000"},
        {"12345678901234567890", "12345678901234567890"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.literal);
        auto rs = con_->ExecuteQuery(fmt::format("SELECT CAST('{}' AS NUMERIC) AS V", c.literal));
        EXPECT_EQ(rs->Valor(0, 0).Get<Decimal>()->ToString(), c.esperado);
    }
    // NUMERIC accepts NaN, for which the driver has no Decimal; reading it is an error rather than
    // some number.
    EXPECT_EQ(TipoDoErro([&] { con_->ExecuteQuery("SELECT CAST('NaN' AS NUMERIC)"); }), TipoErroBanco::Outro);

    // One row whose columns are read through getters of other types, to fix the conversions.
    auto cmd =
        con_->Preparar("SELECT 42 AS I, CAST(7.5 AS NUMERIC(10,2)) AS N, TRUE AS B, "
                       "CAST('2024-01-02 03:04:05.678' AS TIMESTAMP) AS TS, CAST('12:30:00' AS TIME) AS H, "
                       "CAST(NULL AS INTEGER) AS Z");
    cmd->Abrir();
    ASSERT_TRUE(cmd->Proximo());
    EXPECT_EQ(cmd->GetDecimal(0), Decimal(42));
    // 7.5 reads as 7: the fraction is dropped, not rounded to 8.
    EXPECT_EQ(cmd->GetInt64(1), 7);
    // The text keeps the two decimals declared by NUMERIC(10,2), so 7.5 becomes 7.50.
    EXPECT_EQ(cmd->GetTexto(1), "7.50");
    EXPECT_EQ(cmd->GetTexto(2), "1");
    EXPECT_EQ(cmd->GetTexto(3), "2024-01-02 03:04:05.678");
    EXPECT_EQ(cmd->Coluna(4).tipo, TipoCampo::Time);
    EXPECT_EQ(cmd->GetTexto(4), "12:30:00");
    // Through the typed getters a null reads as empty text and as 0, so a caller that must tell
    // null from those values has to ask IsNull.
    EXPECT_EQ(cmd->GetTexto(5), "");
    EXPECT_EQ(cmd->GetInt64(5), 0);
    EXPECT_FALSE(cmd->Proximo());
}

TEST_F(ConexaoPostgresTest, ParametroSemTipoETextoComNulo) {
    // Where the server cannot infer a type the value goes as text.
    auto rs = con_->ExecuteQuery("SELECT :pA AS A", {"abc"});
    EXPECT_EQ(rs->Valor(0, 0).AsString(), "abc");
    auto cmd = con_->Preparar("SELECT :pA");
    // PostgreSQL text cannot hold a zero byte. The error comes from Bind itself, before anything
    // runs; the explicit length 3 keeps the zero inside the string.
    EXPECT_THROW(cmd->Bind("pA", std::string("a\0b", 3)), EBancoDados);
}

TEST_F(ConexaoPostgresTest, ExecutarDevolveLinhasAfetadas) {
    EXPECT_EQ(con_->ExecuteDirect("CREATE TABLE T (ID INTEGER)"), 0);
    EXPECT_EQ(con_->ExecuteDirect("INSERT INTO T SELECT g FROM generate_series(1, 5) g"), 5);
    // The table holds 1 to 5, and ID > 2 matches 3, 4 and 5. Statements that touch no rows, such
    // as the CREATE TABLE above and the DELETE below, give 0.
    EXPECT_EQ(con_->ExecuteDirect("UPDATE T SET ID = ID + 10 WHERE ID > :pMin", {2}), 3);
    EXPECT_EQ(con_->ExecuteDirect("DELETE FROM T WHERE ID < 0"), 0);
}

// Breaks one rule at a time and checks the driver's error kind, the raw SQLSTATE and the
// constraint's name. The constraints are named in the DDL so that the expected names are known;
// they come back in lower case because they were written unquoted.
TEST_F(ConexaoPostgresTest, ErrosClassificadosPeloSqlstate) {
    con_->ExecuteDirect(
        "CREATE TABLE PAI (ID INTEGER CONSTRAINT PKPAI PRIMARY KEY, COD INTEGER CONSTRAINT UQ_PAI_COD "
        "UNIQUE, NOME VARCHAR(10) NOT NULL, VALOR INTEGER CONSTRAINT CK_PAI_VALOR CHECK (VALOR >= 0), "
        "REF INTEGER)");
    // A unique index made without a constraint reports the same 23505, with the index's name in
    // the constraint's place.
    con_->ExecuteDirect("CREATE UNIQUE INDEX IX_PAI_REF ON PAI (REF)");
    con_->ExecuteDirect("CREATE TABLE FILHO (ID INTEGER CONSTRAINT PKFILHO PRIMARY KEY, "
                        "PAI INTEGER CONSTRAINT FK_FILHO_PAI REFERENCES PAI)");
    con_->ExecuteDirect("INSERT INTO PAI VALUES (1, 1, 'a', 0, 1)");
    struct Caso {
        const char* sql;
        TipoErroBanco tipo;
        const char* sqlstate;
        const char* restricao;
    };
    // Each row collides in a single point with the stored (1, 1, 'a', 0, 1): (2, 1, 'b', 0, 2),
    // for instance, repeats just COD. 23505 splits in two kinds, the primary key giving
    // ChaveDuplicada and other unique rules IndiceUnico. 99999999999 is above the INTEGER limit of
    // 2147483647, and the twelve letters exceed VARCHAR(10). A failed statement changes nothing,
    // so the order of the cases does not matter.
    const Caso casos[] = {
        {"INSERT INTO PAI VALUES (1, 2, 'b', 0, 2)", TipoErroBanco::ChaveDuplicada, "23505", "pkpai"},
        {"INSERT INTO PAI VALUES (2, 1, 'b', 0, 2)", TipoErroBanco::IndiceUnico, "23505", "uq_pai_cod"},
        {"INSERT INTO PAI VALUES (2, 2, 'b', 0, 1)", TipoErroBanco::IndiceUnico, "23505", "ix_pai_ref"},
        {"INSERT INTO FILHO VALUES (2, 99)", TipoErroBanco::ChaveEstrangeira, "23503", "fk_filho_pai"},
        {"DELETE FROM PAI", TipoErroBanco::ChaveEstrangeira, "23503", "fk_filho_pai"},
        {"INSERT INTO PAI VALUES (2, 2, NULL, 0, 2)", TipoErroBanco::NaoNuloOuCheck, "23502", ""},
        {"INSERT INTO PAI VALUES (2, 2, 'b', -1, 2)", TipoErroBanco::NaoNuloOuCheck, "23514", "ck_pai_valor"},
        {"INSERT INTO PAI VALUES (2, 2, 'b', 99999999999, 2)", TipoErroBanco::ForaDeFaixa, "22003", ""},
        {"INSERT INTO PAI VALUES (2, 2, 'bbbbbbbbbbbb', 0, 2)", TipoErroBanco::ForaDeFaixa, "22001", ""},
        {"SELEC 1", TipoErroBanco::Outro, "42601", ""},
    };
    // Without this child row DELETE FROM PAI would succeed, giving no error and emptying the table
    // the other cases collide with.
    con_->ExecuteDirect("INSERT INTO FILHO VALUES (1, 1)");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        try {
            con_->ExecuteDirect(c.sql);
            ADD_FAILURE() << "sem erro";
        } catch (const EBancoDados& e) {
            EXPECT_EQ(e.Tipo(), c.tipo);
            EXPECT_EQ(e.CodigoNativo(), c.sqlstate);
            EXPECT_EQ(e.Restricao(), c.restricao);
        }
    }
    // The server's detail travels with the driver's text, for the log; the user's text has none of it.
    try {
        con_->ExecuteDirect("INSERT INTO PAI VALUES (1, 2, 'b', 0, 2)");
        ADD_FAILURE() << "sem erro";
    } catch (const EBancoDados& e) {
        // Key values are data of the user's, so they may appear in the driver's text but not in
        // what(). The column's name is offered separately through Colunas.
        EXPECT_NE(e.TextoDriver().find("(id)=(1)"), std::string::npos) << e.TextoDriver();
        EXPECT_EQ(std::string(e.what()).find("(id)=(1)"), std::string::npos) << e.what();
        EXPECT_EQ(e.Colunas(), std::vector<std::string>{"id"});
    }
}

TEST_F(ConexaoPostgresTest, EsperaPorBloqueioEsgotadaEhBloqueio) {
    con_->ExecuteDirect("CREATE TABLE T (ID INTEGER PRIMARY KEY, V INTEGER)");
    con_->ExecuteDirect("INSERT INTO T VALUES (1, 0)");
    // A second session is needed because a transaction does not wait for its own locks. Its
    // uncommitted UPDATE holds the row until the RollBack at the end.
    auto outra = Abrir();
    outra->StartTransaction();
    outra->ExecuteDirect("UPDATE T SET V = 1 WHERE ID = 1");
    // With lock_timeout the server itself gives up the wait after 50 ms and raises an error;
    // without it the next UPDATE would wait for good, since the same thread has yet to roll the
    // other session back.
    con_->ExecuteDirect("SET lock_timeout = '50ms'");
    EXPECT_EQ(TipoDoErro([&] { con_->ExecuteDirect("UPDATE T SET V = 2 WHERE ID = 1"); }),
              TipoErroBanco::Bloqueio);
    outra->RollBack();
}

TEST_F(ConexaoPostgresTest, ServidorQueDerrubaASessaoEhConexaoPerdida) {
    auto vitima = Abrir();
    auto pid = vitima->ExecuteQuery("SELECT pg_backend_pid()")->Valor(0, 0).AsInt64();
    con_->ExecuteDirect("SELECT pg_terminate_backend(:pPid)", {static_cast<long long>(pid)});
    // The victim learns of the termination when it is next used, and the failure must be told
    // apart from an error in the statement.
    EXPECT_EQ(TipoDoErro([&] { vitima->ExecuteQuery("SELECT 1"); }), TipoErroBanco::ConexaoPerdida);
}

// A kept session comes back as it opened: what the last user set or made in it is gone.
TEST_F(ConexaoPostgresTest, SessaoGuardadaVoltaComoAbriu) {
    const auto url = UrlDeSessoesGuardadas();
    // Five columns, one for each kind of state a session can carry over: three settings, whether
    // the temporary table is absent, and how many advisory locks this session holds.
    const char* estado = "SELECT current_setting('search_path'), current_setting('lock_timeout'), "
                         "current_setting('DateStyle'), to_regclass('pg_temp.temporaria') IS NULL, (SELECT "
                         "count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid())";
    std::int64_t pid = 0;
    // The state is recorded before anything is changed, so the comparison is with what this server
    // and URL really give, not with assumed defaults.
    std::vector<std::string> inicial;
    {
        auto c = Conexao::Abrir(url);
        pid = PidDaSessao(*c);
        for (int i = 0; i < 5; ++i)
            inicial.push_back(c->ExecuteQuery(estado)->Valor(0, i).AsString());
        c->ExecuteDirect("SET search_path TO " + esquema_);
        c->ExecuteDirect("SET lock_timeout = '1234ms'");
        c->ExecuteDirect("SET DateStyle = 'SQL, DMY'");
        c->ExecuteDirect("CREATE TEMP TABLE TEMPORARIA (ID INTEGER)");
        // A lock taken with pg_advisory_lock belongs to the session and not to the transaction, so
        // rolling back would not release it.
        c->ExecuteQuery("SELECT pg_advisory_lock(7307)");
        // Left open on purpose: c goes out of scope within the transaction, and putting the
        // session back has to undo it.
        c->StartTransaction();
        c->ExecuteDirect("CREATE TABLE DESFEITA (ID INTEGER)");
    }
    auto c = Conexao::Abrir(url);
    // Must hold for the rest to mean anything: a brand new session would show the initial state
    // too.
    EXPECT_EQ(PidDaSessao(*c), pid);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(c->ExecuteQuery(estado)->Valor(0, i).AsString(), inicial[static_cast<std::size_t>(i)]) << i;
    // DESFEITA would have landed in the test's schema, since search_path pointed there when it was
    // created; no table there means the transaction was undone.
    EXPECT_EQ(Contar("pg_tables WHERE schemaname = '" + esquema_ + "'"), 0);
}

TEST_F(ConexaoPostgresTest, SessaoGuardadaQueOServidorEncerrouDaLugarAUmaNova) {
    const auto url = UrlDeSessoesGuardadas();
    const auto pid = PidDeSessaoGuardada(url);
    con_->ExecuteDirect("SELECT pg_terminate_backend(:pPid)", {static_cast<long long>(pid)});
    // Without the wait the next opening could come before the server has ended the session, and
    // the test would depend on timing.
    EsperarFimDaSessao(pid);
    auto c = Conexao::Abrir(url);
    EXPECT_NE(PidDaSessao(*c), pid);
    EXPECT_EQ(c->ExecuteQuery("SELECT 1")->Valor(0, 0).AsInt64(), 1);
}

// A forked child (a test's import killed midway) opens a session of its own: one the parent kept is the
// parent's socket too, and would stay in the child's transaction, with its locks, once the child is killed.
TEST_F(ConexaoPostgresTest, FilhoDoProcessoNaoTomaASessaoGuardadaDoPai) {
    const auto url = UrlDeSessoesGuardadas();
    const auto pid = PidDeSessaoGuardada(url);
    // The child sends its session's id through this pipe. The parent's read also serves as the
    // signal that the child has its transaction and lock, or has failed to get them.
    int canal[2];
    ASSERT_EQ(pipe(canal), 0);
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        close(canal[0]);
        // Zero stands for a failure in the child, which cannot report to googletest from its own
        // process; the parent checks for it.
        std::int64_t doFilho = 0;
        try {
            auto c = Conexao::Abrir(url);
            doFilho = PidDaSessao(*c);
            c->StartTransaction();
            // Taken inside the child's transaction, so it lasts exactly as long as that
            // transaction and shows later whether it ended.
            c->ExecuteQuery("SELECT pg_advisory_xact_lock(7308)");
        } catch (...) {
        }
        // The child stops here until it is killed. Returning would run the rest of the test
        // program a second time and destroy the copied con_, whose socket it shares with the
        // parent.
        [[maybe_unused]] const auto escritos = write(canal[1], &doFilho, sizeof doFilho);
        for (;;)
            pause();
    }
    // The parent gives up its own writing end, so that read reports the end of the pipe if the
    // child dies before writing, instead of blocking.
    close(canal[1]);
    std::int64_t doFilho = 0;
    const auto lidos = read(canal[0], &doFilho, sizeof doFilho);
    close(canal[0]);
    // SIGKILL cannot be caught, so the child closes nothing in an orderly way, and waitpid then
    // collects it. Both come before the ASSERT below, which could leave the function with the
    // child still running.
    kill(filho, SIGKILL);
    waitpid(filho, nullptr, 0);
    ASSERT_EQ(lidos, static_cast<ssize_t>(sizeof doFilho));
    EXPECT_NE(doFilho, 0);
    EXPECT_NE(doFilho, pid);
    // The child's session ends with it, its lock with it; the parent's kept session is still its own.
    EsperarFimDaSessao(doFilho);
    // The try form answers at once: true requires that the child's transaction is gone, while a
    // lock still held gives false instead of a wait.
    EXPECT_TRUE(con_->ExecuteQuery("SELECT pg_try_advisory_xact_lock(7308)")->Valor(0, 0).AsBool());
    auto c = Conexao::Abrir(url);
    EXPECT_EQ(PidDaSessao(*c), pid);
    EXPECT_EQ(c->ExecuteQuery("SELECT 1")->Valor(0, 0).AsInt64(), 1);
}

TEST_F(ConexaoPostgresTest, SequenciaCriadaNoPrimeiroUsoNuncaRepete) {
    EXPECT_EQ(con_->PegarProximaSequence("gen_teste"), 1);
    // The name is taken without regard to case, so this continues the sequence the line above
    // created in lower case.
    EXPECT_EQ(con_->PegarProximaSequence("GEN_TESTE"), 2);
    con_->StartTransaction();
    EXPECT_EQ(con_->PegarProximaSequence("GEN_TESTE"), 3);
    con_->RollBack();
    // The 3 handed out in the transaction stays used although it was rolled back: a gap is
    // accepted, a repeated number is not.
    EXPECT_EQ(con_->PegarProximaSequence("GEN_TESTE"), 4);

    // Another connection sees the same sequence.
    EXPECT_EQ(Abrir()->PegarProximaSequence("GEN_TESTE"), 5);

    // The value given is the last one used, not the next: 100 makes 101 follow, and 0 starts again
    // at 1.
    con_->AtualizarSequence("GEN_TESTE", 100);
    EXPECT_EQ(con_->PegarProximaSequence("GEN_TESTE"), 101);
    con_->AtualizarSequence("GEN_TESTE", 0);
    EXPECT_EQ(con_->PegarProximaSequence("GEN_TESTE"), 1);
    con_->AtualizarSequence("GEN_NOVA", 7); // created by the update itself
    EXPECT_EQ(con_->PegarProximaSequence("GEN_NOVA"), 8);
}

TEST_F(ConexaoPostgresTest, SequenciaCriadaDentroDeTransacaoDesfeitaContinuaExistindo) {
    // PostgreSQL undoes a CREATE SEQUENCE along with its transaction or savepoint, so the driver
    // has to make the sequence outlast the rollback in both situations.
    for (bool savepoint : {false, true}) {
        SCOPED_TRACE(savepoint ? "savepoint" : "transação");
        const std::string nome = savepoint ? "GEN_SP" : "GEN_TX";
        con_->StartTransaction();
        // A second StartTransaction inside the first opens a savepoint. The RollBack below then
        // undoes just that inner level, which is why this case still needs a Commit.
        if (savepoint) con_->StartTransaction();
        EXPECT_EQ(con_->PegarProximaSequence(nome), 1);
        con_->RollBack();
        if (savepoint) con_->Commit();
        // 2 shows that both the sequence and the value already handed out survived; a sequence
        // created again would give 1.
        EXPECT_EQ(con_->PegarProximaSequence(nome), 2);
        EXPECT_FALSE(con_->InTransaction());
    }
}

TEST_F(ConexaoPostgresTest, ConexoesCriandoAMesmaSequenciaAoMesmoTempo) {
    constexpr int kConexoes = 4, kValores = 25;
    std::vector<std::unique_ptr<Conexao>> conexoes;
    for (int i = 0; i < kConexoes; ++i)
        conexoes.push_back(Abrir());
    // Sized before the threads start: each thread appends just to its own inner vector, so no lock
    // is needed.
    std::vector<std::vector<std::int64_t>> obtidos(kConexoes);
    std::atomic<int> prontas{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kConexoes; ++i) {
        threads.emplace_back([&, i] {
            ++prontas;
            // Each thread waits until all four have started, so that the first calls, the ones
            // that find no sequence yet, fall as close together as possible.
            while (prontas < kConexoes)
                std::this_thread::yield();
            for (int v = 0; v < kValores; ++v) {
                Transacao t(*conexoes[i]);
                obtidos[i].push_back(conexoes[i]->PegarProximaSequence("GEN_CORRIDA"));
            }
        });
    }
    for (auto& t : threads)
        t.join();
    std::set<std::int64_t> todos;
    for (const auto& v : obtidos)
        todos.insert(v.begin(), v.end());
    // The set drops repeated values, so 4 times 25 calls leave 100 entries only if no value was
    // given twice.
    EXPECT_EQ(todos.size(), static_cast<std::size_t>(kConexoes * kValores));
}

TEST_F(ConexaoPostgresTest, CemMilLinhasLidasUmaAUma) {
    auto cmd = con_->Preparar("SELECT g AS N, repeat('x', 20) AS T FROM generate_series(1, :pFim) g");
    cmd->Bind("pFim", 100000);
    cmd->Abrir();
    ASSERT_EQ(cmd->QtdColunas(), 2u);
    std::int64_t linhas = 0, soma = 0;
    while (cmd->Proximo()) {
        ++linhas;
        soma += cmd->GetInt64(0);
    }
    EXPECT_EQ(linhas, 100000);
    // The sum of 1 to 100000 is 5000050000, beyond 32 bits. Together with the row count it catches
    // rows lost, repeated or misread.
    EXPECT_EQ(soma, 100000LL * 100001 / 2);
    EXPECT_FALSE(cmd->Proximo());
}

// Texts and numbers sent as array parameters come back from the server element by element, exactly: quotes,
// backslashes, separators, braces, the word NULL and empty texts stay data.
TEST_F(ConexaoPostgresTest, ArrayNoParametroVoltaElementoAElemento) {
    // Each text is a way for the array's written form to break: unquoted, NULL would become a null
    // element, a,b would become two, and the spaces around ab would be lost.
    const std::vector<std::string> textos{"",       "NULL", "a,b",  "{x}", "\"q\"",   "back\\slash",
                                          "ação ☃", " ab ", "x\"}", "'",   "1.01.001"};
    const std::vector<long long> numeros{0, -1, 42, std::numeric_limits<long long>::min(),
                                         std::numeric_limits<long long>::max()};
    // The empty array is tried as well: its text must still be valid for the cast and give no rows
    // at all.
    for (const bool vazio : {false, true}) {
        SCOPED_TRACE(vazio ? "vazio" : "cheio");
        ArrayPostgres a;
        ArrayPostgres b;
        if (!vazio) {
            for (const auto& t : textos)
                a.Adicionar(t);
            for (const auto n : numeros)
                b.Adicionar(n);
        }
        // UNNEST alone promises no order to the outer query, so the ordinal number N is used to
        // sort the elements back into the order in which they were added.
        auto rs = con_->ExecuteQuery("SELECT T.X FROM UNNEST(CAST(:pA AS TEXT[])) WITH ORDINALITY AS T(X, N) "
                                     "ORDER BY T.N",
                                     {Variant(a.Texto())});
        std::vector<std::string> lidos;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            // An element that turned into null would read as empty text through AsString and could
            // pass for the empty string in textos.
            ASSERT_FALSE(rs->Valor(i, 0).IsNull());
            lidos.push_back(rs->Valor(i, 0).AsString());
        }
        EXPECT_EQ(lidos, vazio ? std::vector<std::string>{} : textos);
        rs = con_->ExecuteQuery("SELECT T.X FROM UNNEST(CAST(:pB AS BIGINT[])) WITH ORDINALITY AS T(X, N) "
                                "ORDER BY T.N",
                                {Variant(b.Texto())});
        std::vector<long long> numerosLidos;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            numerosLidos.push_back(rs->Valor(i, 0).AsInt64());
        EXPECT_EQ(numerosLidos, vazio ? std::vector<long long>{} : numeros);
    }
}

TEST_F(ConexaoPostgresTest, ResultadoVazioInformaAsColunas) {
    auto rs = con_->ExecuteQuery("SELECT 1 AS A, 'x' AS B WHERE FALSE");
    // The columns are known without any row, so a caller can lay out an empty result.
    EXPECT_EQ(rs->QtdColunas(), 2u);
    EXPECT_TRUE(rs->IsEmpty());
}

TEST_F(ConexaoPostgresTest, ConsultaAbandonadaNoMeioDeixaAConexaoUtilizavel) {
    con_->ExecuteDirect("CREATE TABLE T (ID INTEGER)");
    const std::string grande = "SELECT g FROM generate_series(1, 200000) g";
    // The transaction shows that abandoning a read neither ends nor spoils it: the inserts before
    // and after the read are committed together, giving the 2 at the end.
    con_->StartTransaction();
    con_->ExecuteDirect("INSERT INTO T VALUES (1)");
    {
        auto cmd = con_->Preparar(grande);
        cmd->Abrir();
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(cmd->Proximo());
        cmd->Fechar();
        // A closed statement answers false as at the end of the rows, without an error, and can be
        // opened again.
        EXPECT_FALSE(cmd->Proximo());
        // Reopened and dropped without closing.
        cmd->Abrir();
        ASSERT_TRUE(cmd->Proximo());
    }
    // Tens of thousands of rows were left unread; they must be out of the way before the
    // connection can take this statement.
    con_->ExecuteDirect("INSERT INTO T VALUES (2)");
    con_->Commit();
    EXPECT_EQ(Contar("T"), 2);
}

TEST_F(ConexaoPostgresTest, OutroComandoDuranteALeituraNaoAInterrompe) {
    con_->ExecuteDirect("CREATE TABLE T (ID INTEGER)");
    auto leitura = con_->Preparar("SELECT g FROM generate_series(1, 1000) g");
    leitura->Abrir();
    std::int64_t soma = 0;
    while (leitura->Proximo()) {
        soma += leitura->GetInt64(0);
        // Runs on the connection that is still delivering rows, at 100, 200 and so on to 1000,
        // hence the ten rows counted below. The full sum of 500500 shows that the read lost
        // nothing to the interruptions.
        if (leitura->GetInt64(0) % 100 == 0)
            con_->ExecuteDirect("INSERT INTO T VALUES (:pId)", {leitura->Valor(0)});
    }
    EXPECT_EQ(soma, 1000 * 1001 / 2);
    EXPECT_EQ(Contar("T"), 10);

    // An error of the interrupted query still reaches its reader.
    auto falha = con_->Preparar("SELECT 1 / (g - 500) FROM generate_series(1, 1000) g");
    falha->Abrir();
    ASSERT_TRUE(falha->Proximo());
    // The count interrupts the read after its first row. The division by zero comes at g = 500,
    // and must not surface in this innocent statement but in the reader's later Proximo.
    EXPECT_EQ(Contar("T"), 10);
    EXPECT_EQ(TipoDoErro([&] {
                  while (falha->Proximo()) {
                  }
              }),
              TipoErroBanco::Outro);
}

TEST_F(ConexaoPostgresTest, ComandosDescartadosLiberamOServidor) {
    for (int i = 0; i < 200; ++i)
        con_->ExecuteDirect("SELECT :pI", {i});
    // pg_prepared_statements lists what the current session holds, so the count is taken on con_
    // itself. 200 runs must not leave 200 entries.
    EXPECT_LT(con_->ExecuteQuery("SELECT COUNT(*) FROM pg_prepared_statements")->Valor(0, 0).AsInt64(), 50);
}

// A statement run again reuses the one prepared on the server, and the idle ones kept are bounded.
TEST_F(ConexaoPostgresTest, ComandosGuardadosPeloTextoEmNumeroLimitado) {
    const auto preparados = [&] {
        return con_->ExecuteQuery("SELECT COUNT(*) FROM pg_prepared_statements")->Valor(0, 0).AsInt64();
    };
    const std::string sql = "SELECT CAST(:pI AS INTEGER) + 1";
    con_->ExecuteQuery(sql, {0});
    // Measured after sql has run once, so the hundred runs that follow should add nothing.
    const auto antes = preparados();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(con_->ExecuteQuery(sql, {i})->Valor(0, 0).AsInt64(), i + 1);
    EXPECT_EQ(preparados(), antes);

    // 400 different texts cannot share one prepared statement, so this forces the store past its
    // limit; fewer than 200 may remain.
    for (int i = 0; i < 400; ++i)
        con_->ExecuteDirect(fmt::format("SELECT {}", i));
    EXPECT_LT(preparados(), 200);
}

// A statement run at once goes to the server with its first run; what a caller sees is what a statement
// prepared first and then run gives: the same error, the same transaction afterwards, and the statement
// kept once the server has it.
TEST_F(ConexaoPostgresTest, PreparoEnviadoComAPrimeiraExecucaoDaOMesmoQueAParte) {
    con_->ExecuteDirect("CREATE TABLE T (ID INTEGER PRIMARY KEY)");
    con_->ExecuteDirect("INSERT INTO T VALUES (1)");
    struct Caso {
        const char* sql;
        const char* sqlstate; // "" for none
        bool noServidor;      // the statement stays prepared on the server
    };
    // What decides noServidor is where the statement fails. A syntax error or a missing table
    // stops it while being parsed, so nothing is stored; a duplicate key or a division by zero
    // comes during execution, when the server already has the statement.
    const Caso casos[] = {
        {"SELEC 1", "42601", false},
        {"SELECT X FROM TABELA_QUE_NAO_HA", "42P01", false},
        {"INSERT INTO T VALUES (1)", "23505", true},
        {"SELECT 1 / (ID - 1) FROM T", "22012", true},
        {"UPDATE T SET ID = 1 WHERE ID = 1", "", true},
    };
    struct Efeito {
        std::string sqlstate, texto;
        std::string depois; // the next statement's error in the same transaction
        std::int64_t guardados = 0;
    };
    // Gives the SQLSTATE of the error f raised, or empty text when there was none, which matches
    // the "" used in the table of cases.
    const auto erro = [](const std::function<void()>& f, std::string* texto = nullptr) {
        try {
            f();
        } catch (const EBancoDados& e) {
            if (texto) *texto = e.TextoDriver();
            return e.CodigoNativo();
        }
        return std::string();
    };
    const auto rodar = [&](const Caso& c, bool emTransacao, bool aParte) {
        // A new connection for each run: prepared statements belong to a session, so one left by
        // an earlier run would falsify the count.
        auto con = Abrir();
        if (emTransacao) con->StartTransaction();
        Efeito efeito;
        efeito.sqlstate = erro(
            [&] {
                // The two paths being compared: prepared on its own and then run, or sent together
                // with its first run.
                if (aParte)
                    con->Preparar(c.sql)->Executar();
                else
                    con->ExecuteDirect(c.sql);
            },
            &efeito.texto);
        if (emTransacao) {
            efeito.depois = erro([&] { con->ExecuteQuery("SELECT 1"); });
            // Done before the count because a failed transaction refuses every query until it is
            // rolled back.
            con->RollBack();
        }
        // Looks for the exact text of the case. The counting query carries that text as a
        // parameter, so it does not match itself.
        efeito.guardados =
            con->ExecuteQuery("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement = :pSql", {c.sql})
                ->Valor(0, 0)
                .AsInt64();
        // The connection goes on as usual.
        EXPECT_EQ(con->ExecuteQuery("SELECT 7")->Valor(0, 0).AsInt64(), 7);
        return efeito;
    };
    for (const auto& c : casos) {
        for (const bool emTransacao : {false, true}) {
            SCOPED_TRACE(fmt::format("{} {}", c.sql, emTransacao ? "na transação" : "fora"));
            const Efeito junto = rodar(c, emTransacao, false), aParte = rodar(c, emTransacao, true);
            EXPECT_EQ(junto.sqlstate, c.sqlstate);
            EXPECT_EQ(junto.sqlstate, aParte.sqlstate);
            EXPECT_EQ(junto.texto, aParte.texto);
            // 25P02 is the server's refusal inside a failed transaction. It is expected when there
            // was a transaction and the case has an error; for the UPDATE, whose sqlstate is
            // empty, the next statement must work.
            EXPECT_EQ(junto.depois, emTransacao && *c.sqlstate ? "25P02" : "");
            EXPECT_EQ(junto.guardados, c.noServidor ? 1 : 0);
            EXPECT_EQ(aParte.guardados, junto.guardados);
        }
    }
    EXPECT_EQ(Contar("T"), 1);
    // A statement that refuses a transaction block runs alone in the pipeline, as it did by itself.
    EXPECT_NO_THROW(Abrir()->ExecuteDirect("VACUUM T"));
    // Kept after its first run, the statement runs again from the server's copy.
    const auto guardados = [&] {
        return con_->ExecuteQuery("SELECT COUNT(*) FROM pg_prepared_statements")->Valor(0, 0).AsInt64();
    };
    EXPECT_EQ(con_->ExecuteDirect("INSERT INTO T VALUES (:pId)", {3}), 1);
    // Taken after the first insert, so the second one, with the same text and another value, must
    // leave the count as it is.
    const auto antes = guardados();
    EXPECT_EQ(con_->ExecuteDirect("INSERT INTO T VALUES (:pId)", {4}), 1);
    EXPECT_EQ(guardados(), antes);
    EXPECT_EQ(Contar("T"), 3);
}

TEST_F(ConexaoPostgresTest, ComandoQueSobreviveAConexaoFalhaSemQuebrar) {
    auto outra = Abrir();
    auto cmd = outra->Preparar("SELECT 1");
    // The command now outlives its connection. Using it must end in an error the caller can
    // handle, not in access to a connection that no longer exists.
    outra.reset();
    EXPECT_EQ(TipoDoErro([&] { cmd->Abrir(); }), TipoErroBanco::ConexaoPerdida);
}

TEST_F(ConexaoPostgresTest, FecharAConexaoDesfazATransacaoAberta) {
    con_->ExecuteDirect("CREATE TABLE T (ID INTEGER)");
    auto outra = Abrir();
    outra->StartTransaction();
    outra->ExecuteDirect("INSERT INTO T VALUES (1)");
    // Closed without Commit or RollBack. The count below comes from another session, so it shows
    // what really remained in the table.
    outra.reset();
    EXPECT_EQ(Contar("T"), 0);
}

// Numeric texts short and long read as the general parser reads them: value and number of decimals.
TEST_F(ConexaoPostgresTest, NumericosLidosComoOTextoDiz) {
    // The texts sit on both sides of 18 digits, with and without decimals and sign:
    // 999999999999999999 has 18, 1000000000000000000 has 19, and the last is beyond a 64-bit
    // integer.
    for (const std::string texto : {"0", "-0.00", "12.50", "-7", "0.01", "999999999999999999",
                                    "-99999999999999999.9", "1000000000000000000", "0.000000000000000001",
                                    "123456789.123456789", "-123456789012345678", "99999999999999999999.5"}) {
        SCOPED_TRACE(texto);
        auto cmd = ExecutarSQLCursor(*con_, "SELECT CAST(:pT AS NUMERIC) AS N", {Variant(texto)});
        ASSERT_TRUE(cmd->Proximo());
        const auto esperado = Decimal::Parse(texto);
        const Variant v = cmd->Valor(0);
        ASSERT_EQ(v.Tipo(), TipoValor::Decimal);
        // The text comparison also covers the number of decimals, which 12.50 and -0.00 would lose
        // if only the value counted.
        EXPECT_EQ(v.Get<Decimal>()->ToString(), esperado.ToString());
        EXPECT_TRUE(v == Variant(esperado));
        EXPECT_EQ(cmd->GetDecimal(0).ToString(), esperado.ToString());
    }
}

// A long read leaves nothing behind on the server: no cursor, and outside a transaction no
// transaction of its own, whether read to the end, dropped midway or failed.
TEST_F(ConexaoPostgresTest, LeituraLongaNaoDeixaCursorNemTransacao) {
    // Called after each read to check that the session is clean of named cursors and outside a
    // transaction. The refused SAVEPOINT is the proof of the latter: inside a block it would
    // succeed, and TipoDoErro would record a failure.
    const auto semRastro = [&] {
        // The running statement's own portal is the unnamed one.
        EXPECT_EQ(
            con_->ExecuteQuery("SELECT COUNT(*) FROM pg_cursors WHERE name <> ''")->Valor(0, 0).AsInt64(), 0);
        // A savepoint is refused outside a transaction block.
        EXPECT_EQ(TipoDoErro([&] { con_->ExecuteDirect("SAVEPOINT FORA_DE_TRANSACAO"); }),
                  TipoErroBanco::Outro);
    };
    const std::string sql = "SELECT g FROM generate_series(1, :pFim) g";
    // How many rows to read before dropping the command: 0 stands for reading all 12000, 3 stops
    // near the start and 5001 well into the rows.
    for (const std::int64_t ate : {std::int64_t{0}, std::int64_t{3}, std::int64_t{5'001}}) {
        SCOPED_TRACE(ate);
        auto cmd = ExecutarSQLCursor(*con_, sql, {12'000});
        std::int64_t lidas = 0;
        while ((ate == 0 || lidas < ate) && cmd->Proximo())
            EXPECT_EQ(cmd->GetInt64(0), ++lidas);
        EXPECT_EQ(lidas, ate == 0 ? 12'000 : ate);
        // Destroyed before the check, as the release of the cursor may be left to the destructor
        // when the reading stopped midway.
        cmd.reset();
        semRastro();
    }

    // A query error thousands of rows in reaches the reader with the text a streamed read gives.
    const std::string falha = "SELECT 1 / (g - 7000) AS X FROM generate_series(1, 12000) g";
    // Takes ownership of the command and reads until the error, so the command is gone by the time
    // the caller looks for leftovers.
    const auto mensagem = [&](std::unique_ptr<Comando> cmd) {
        std::int64_t lidas = 0;
        try {
            while (cmd->Proximo())
                ++lidas;
        } catch (const EBancoDados& e) {
            EXPECT_EQ(e.Tipo(), TipoErroBanco::Outro);
            // The failing row is g = 7000, so at most 6999 rows can precede the error. The lower
            // bound allows good rows close to the failing one to be lost with it, but not the
            // thousands before them.
            EXPECT_GE(lidas, 5'000);
            EXPECT_LE(lidas, 6'999);
            return std::string(e.what());
        }
        ADD_FAILURE() << "nenhum erro";
        return std::string();
    };
    auto streamed = con_->Preparar(falha);
    streamed->Abrir();
    // The message of the plain streamed read is the reference, and the same query through
    // ExecutarSQLCursor must give the identical text.
    const auto esperada = mensagem(std::move(streamed));
    EXPECT_NE(esperada.find("division by zero"), std::string::npos) << esperada;
    EXPECT_EQ(mensagem(ExecutarSQLCursor(*con_, falha)), esperada);
    semRastro();

    // Inside a transaction the failure is the transaction's, as for any statement.
    con_->StartTransaction();
    EXPECT_EQ(mensagem(ExecutarSQLCursor(*con_, falha)), esperada);
    // The error aborted the caller's transaction, which refuses further queries until its owner
    // rolls it back; the read must not hide that by cleaning up on its own.
    EXPECT_ANY_THROW(con_->ExecuteQuery("SELECT 1"));
    con_->RollBack();
    semRastro();
}

// Every column type, null and empty value read through a long read equals the bounded read's, row after row;
// also when another statement takes the rest of the rows into memory midway, in blocks.
TEST_F(ConexaoPostgresTest, LeituraLongaDaOsMesmosValoresDeCadaTipo) {
    con_->ExecuteDirect("CREATE TABLE T (ID INTEGER, I8 BIGINT, I2 SMALLINT, B BOOLEAN, N2 NUMERIC(18,2), "
                        "F DOUBLE PRECISION, D DATE, TS TIMESTAMP(3), TX TEXT, VC VARCHAR(40), BY BYTEA)");
    con_->ExecuteDirect(
        "INSERT INTO T VALUES (:pId, :pI8, :pI2, :pB, :pN2, :pF, :pD, :pTs, :pTx, :pVc, :pBy)",
        {1, static_cast<long long>(std::numeric_limits<std::int64_t>::min()), 32767, false,
         Decimal::Parse("0.01"), -2.5, Data(1999, 12, 31), DataHora(Data(2000, 1, 1), 0, 0, 1, 5), "ação ☃",
         "x", Bytes{0, 255}});
    con_->ExecuteDirect("INSERT INTO T (ID) VALUES (2)");
    con_->ExecuteDirect("INSERT INTO T (ID, TX, VC, BY) VALUES (3, '', '', :pBy)", {Bytes{}});
    // Each of the 3001 values of g brings the three rows of T in ID order, so the result repeats
    // rows 1, 2, 3 and has 9003 in all.
    const std::string sql = "SELECT T.* FROM T, generate_series(1, 3001) g ORDER BY g, T.ID";
    const auto esperado = con_->ExecuteQuery("SELECT * FROM T ORDER BY ID");
    ASSERT_EQ(esperado->RecordCount(), 3u);
    // The row after which another statement cuts in: 0 means no interruption, as lidas is at least
    // 1 when compared, 1 is right after the first row and 2500 is midway.
    for (const std::size_t interrompida : {std::size_t{0}, std::size_t{1}, std::size_t{2'500}}) {
        SCOPED_TRACE(interrompida);
        auto cmd = ExecutarSQLCursor(*con_, sql);
        ASSERT_EQ(cmd->QtdColunas(), esperado->QtdColunas());
        for (std::size_t c = 0; c < cmd->QtdColunas(); ++c) {
            EXPECT_EQ(cmd->Coluna(c).nome, esperado->Colunas()[c].nome);
            EXPECT_EQ(cmd->Coluna(c).tipo, esperado->Colunas()[c].tipo);
            EXPECT_EQ(cmd->Coluna(c).tamanho, esperado->Colunas()[c].tamanho);
            EXPECT_EQ(cmd->Coluna(c).escala, esperado->Colunas()[c].escala);
        }
        std::size_t lidas = 0;
        while (cmd->Proximo()) {
            // The cycle of three gives the matching row of the short result: the first row read
            // maps to 0, the fourth to 0 again.
            const auto linha = lidas++ % 3;
            for (std::size_t c = 0; c < cmd->QtdColunas(); ++c) {
                const Variant v = esperado->Valor(linha, c);
                ASSERT_TRUE(cmd->Valor(c) == v) << lidas << " " << c;
                ASSERT_EQ(cmd->IsNull(c), v.IsNull()) << lidas << " " << c;
                if (v.IsNull()) ASSERT_EQ(cmd->GetTexto(c), "") << lidas << " " << c;
            }
            // Column 8 is TX. It is null just in the row with ID 2, while the row with ID 3 holds
            // an empty text: both read as "", and IsNull must still tell them apart.
            ASSERT_EQ(cmd->IsNull(8), linha == 1);
            ASSERT_EQ(cmd->GetTexto(8), linha == 0 ? "ação ☃" : "");
            // Rows 2 and 3 were inserted without I8 and N2, so their nulls read as zero here and
            // in the decimal below.
            ASSERT_EQ(cmd->GetInt64(1), linha == 0 ? std::numeric_limits<std::int64_t>::min() : 0);
            ASSERT_EQ(cmd->GetDecimal(4).ToString(), linha == 0 ? "0.01" : Decimal().ToString());
            if (lidas == interrompida) EXPECT_EQ(con_->ExecuteQuery("SELECT 7")->Valor(0, 0).AsInt64(), 7);
        }
        EXPECT_EQ(lidas, 9'003u);
    }
}

// Statements other than a plain SELECT read the same way: a write returning rows, a CTE, a read that locks.
TEST_F(ConexaoPostgresTest, LeituraLongaDeOutrosComandos) {
    con_->ExecuteDirect("CREATE TABLE T (ID INTEGER)");
    // Reads a statement to its end and sums its first column, enough to notice a row lost or
    // delivered twice.
    const auto ler = [&](const std::string& sql) {
        auto cmd = ExecutarSQLCursor(*con_, sql);
        std::int64_t soma = 0;
        while (cmd->Proximo())
            soma += cmd->GetInt64(0);
        return soma;
    };
    // Run outside a transaction, the insert has to be committed once the read is over: the next
    // statement reads the same 6000 rows back, and the final count shows that it was executed just
    // once.
    EXPECT_EQ(ler("INSERT INTO T SELECT g FROM generate_series(1, 6000) g RETURNING ID"), 6000LL * 6001 / 2);
    EXPECT_EQ(ler("WITH X AS (SELECT ID FROM T) SELECT ID FROM X"), 6000LL * 6001 / 2);
    // The row locks of FOR UPDATE last until the transaction ends, so this read is made inside
    // one. The sum of 1 to 10 is 55.
    con_->StartTransaction();
    EXPECT_EQ(ler("SELECT ID FROM T WHERE ID <= 10 FOR UPDATE"), 55);
    EXPECT_EQ(ler("select ID from T where ID <= 10"), 55);
    con_->Commit();
    EXPECT_EQ(Contar("T"), 6000);
}

// Needs no server: the addresses point nowhere.
TEST(ConexaoPostgresEndereco, FalhaDeConexaoNaoMostraASenha) {
    // The password appears in the user part and as a query parameter, each whole and with an
    // invalid percent escape, and once beside an unknown option. Some of these fail while the URL
    // is parsed, others while connecting, and a parser's message may quote the piece it rejected.
    const char* urls[] = {
        "postgresql://vorn:segredo@/nao_existe?host=/tmp/none",
        "postgresql://vorn:se%zzgredo@/nao_existe?host=/tmp/none",
        "postgresql://vorn@/nao_existe?host=/tmp/none&password=segredo",
        "postgresql://vorn@/nao_existe?host=/tmp/none&password=se%zzgredo",
        "postgres://vorn:segredo@/nao_existe?host=/tmp/none&opcao=invalida",
    };
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        try {
            Conexao::Abrir(url);
            ADD_FAILURE() << "conectou";
        } catch (const EBancoDados& e) {
            // A URL that cannot be parsed is reported as the same kind of error as a server that
            // cannot be reached.
            EXPECT_EQ(e.Tipo(), TipoErroBanco::ConexaoPerdida);
            EXPECT_EQ(std::string(e.what()).find("segredo"), std::string::npos) << e.what();
            // The second search is for the tail that follows the bad escape: a message quoting the
            // broken URL would not contain the whole password, and the first check would miss it.
            EXPECT_EQ(std::string(e.what()).find("gredo"), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace fw
