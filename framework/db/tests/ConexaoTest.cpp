// Behaviour every driver must share; runs on SQLite and, with VORN_TEST_DB, on PostgreSQL.

#include "framework/db/Conexao.h"
#include "framework/base/Texto.h"
#include "framework/db/ConexaoSQLite.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/EscapesSQL.h"
#include "framework/db/NumeracaoSequencia.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <tuple>

namespace fw {
namespace {

class ConexaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        con = banco.Conectar();
        con->ExecuteDirect("CREATE TABLE LCTO (CHAVE BIGINT NOT NULL, CONTA INTEGER, VALOR NUMERIC(18,2), "
                           "TAXA NUMERIC(18,8), DATA DATE, MOMENTO TIMESTAMP, HIST VARCHAR(200), OBS TEXT, "
                           "CONSTRAINT PKLCTO PRIMARY KEY (CHAVE))");
    }
    std::int64_t Contar(const std::string& tabela = "LCTO") {
        auto rs = con->ExecuteQuery("SELECT COUNT(*) AS QTD FROM " + tabela);
        return rs->Valor(0, 0).AsInt64();
    }
    void Inserir(std::int64_t chave, const Variant& valor = Decimal(0)) {
        con->ExecuteDirect("INSERT INTO LCTO (CHAVE, VALOR) VALUES (:pChave, :pValor)",
                           {static_cast<long long>(chave), valor});
    }

    teste::BancoTeste banco;
    std::unique_ptr<Conexao> con;
};

TEST_F(ConexaoTest, ValoresVoltamExatosComSeusTipos) {
    const bool pg = banco.EhPostgres();
    // The embedded database keeps 15 significant digits; the server keeps the column's full precision.
    Decimal valor = Decimal::Parse(pg ? "9999999999999999.99" : "9999999999999.99");
    Decimal taxa = Decimal::Parse(pg ? "1234567890.12345678" : "1234567.12345678");
    Data data(2024, 2, 29);
    DataHora momento(Data(2024, 12, 31), 23, 59, 58, 125);
    std::string hist = "Pagto O'Brien; -- \"ção\" /* x */ \\n";
    con->ExecuteDirect("INSERT INTO LCTO (CHAVE, CONTA, VALOR, TAXA, DATA, MOMENTO, HIST) VALUES (:pChave, "
                       ":pConta, :pValor, :pTaxa, :pData, :pMomento, :pHist)",
                       {static_cast<long long>(INT64_MAX), 7, valor, taxa, data, momento, hist});
    con->ExecuteDirect("INSERT INTO LCTO (CHAVE) VALUES (:pChave)", {1});

    auto rs = con->ExecuteQuery("SELECT * FROM LCTO ORDER BY CHAVE");
    ASSERT_EQ(rs->RecordCount(), 2u);
    rs->First();
    for (const char* campo : {"CONTA", "VALOR", "TAXA", "DATA", "MOMENTO", "HIST", "OBS"})
        EXPECT_TRUE(rs->FieldByName(campo).IsNull()) << campo;
    rs->Next();
    EXPECT_EQ(rs->FieldByName("CHAVE").AsInt64(), INT64_MAX);
    EXPECT_EQ(rs->FieldByName("CONTA").AsInt64(), 7);
    EXPECT_EQ(rs->FieldByName("VALOR").AsDecimal().ToString(), valor.ToString());
    EXPECT_EQ(rs->FieldByName("TAXA").AsDecimal().ToString(), taxa.ToString());
    EXPECT_EQ(rs->FieldByName("DATA").Tipo(), TipoValor::Data);
    EXPECT_EQ(rs->FieldByName("DATA").AsData(), data);
    EXPECT_EQ(rs->FieldByName("MOMENTO").AsDataHora(), momento);
    EXPECT_EQ(rs->FieldByName("HIST").AsString(), hist);
}

TEST_F(ConexaoTest, ValorAlemDaPrecisaoDoBancoEmbutidoEhRecusado) {
    if (banco.EhPostgres()) GTEST_SKIP() << "the server keeps the full precision";
    EXPECT_THROW(Inserir(1, Decimal::Parse("1234567890123456.78")), EBancoDados);
    EXPECT_EQ(Contar(), 0);
}

TEST_F(ConexaoTest, SomaDeUmMilhaoDeValoresEhExata) {
    std::mt19937_64 rng(20261213);
    std::uniform_int_distribution<long long> centavos(-1'000'000'000'000'000LL, 1'000'000'000'000'000LL);
    Decimal esperado;
    constexpr int kLinhas = 1'000'000, kPorComando = 500;
    std::string sql = "INSERT INTO LCTO (CHAVE, VALOR) VALUES ";
    for (int i = 0; i < kPorComando; ++i)
        sql += fmt::format("{}(:pC{}, :pV{})", i ? ", " : "", i, i);
    con->StartTransaction(1);
    auto cmd = con->Preparar(sql);
    std::vector<Variant> valores(2 * kPorComando);
    for (int linha = 0; linha < kLinhas;) {
        for (int i = 0; i < kPorComando; ++i, ++linha) {
            Decimal v = Decimal::FromRaw(centavos(rng), 2);
            esperado += v;
            valores[2 * i] = linha + 1;
            valores[2 * i + 1] = v;
        }
        cmd->BindTodos(valores);
        cmd->Executar();
    }
    con->Commit(1);
    auto rs = con->ExecuteQuery("SELECT SUM(VALOR) AS S, COUNT(*) AS N FROM LCTO");
    EXPECT_EQ(rs->Valor(0, 1).AsInt64(), kLinhas);
    EXPECT_EQ(rs->Valor(0, 0).AsDecimal().Rescale(2).ToString(), esperado.Rescale(2).ToString());
    // Grouped sums add up to the same total.
    Decimal porGrupo;
    auto grupos =
        con->ExecuteQuery("SELECT (CHAVE % 7) AS G, SUM(VALOR) AS S FROM LCTO GROUP BY (CHAVE % 7)");
    for (grupos->First(); !grupos->Eof(); grupos->Next())
        porGrupo += grupos->FieldByName("S").AsDecimal();
    EXPECT_EQ(porGrupo, esperado);
}

TEST_F(ConexaoTest, SomasPequenasContinuamNumericas) {
    for (int i = 1; i <= 10; ++i)
        Inserir(i, Decimal::Parse("0.10"));
    auto rs =
        con->ExecuteQuery("SELECT SUM(VALOR) AS S FROM LCTO HAVING SUM(VALOR) > 0.99 AND SUM(VALOR) < 1.01");
    ASSERT_EQ(rs->RecordCount(), 1u);
    EXPECT_EQ(rs->Valor(0, 0).AsDecimal(), Decimal(1));
    auto vazio = con->ExecuteQuery("SELECT SUM(VALOR) AS S FROM LCTO WHERE CHAVE < 0");
    EXPECT_TRUE(vazio->Valor(0, 0).IsNull());
    auto media = con->ExecuteQuery("SELECT {ROUND(AVG(VALOR), 2)} AS M FROM LCTO");
    EXPECT_EQ(media->Valor(0, 0).AsDecimal(), Decimal::Parse("0.1"));
}

TEST_F(ConexaoTest, ArredondamentoNoSqlEhMeioParaLongeDoZero) {
    Inserir(1, Decimal::Parse("2.675"));
    Inserir(2, Decimal::Parse("-2.675"));
    Inserir(3, Decimal::Parse("1.005"));
    auto rs = con->ExecuteQuery("SELECT CHAVE, {ROUND(VALOR * 1, 2)} AS R FROM LCTO ORDER BY CHAVE");
    // VALOR is NUMERIC(18,2): the stored values are already 2.68, -2.68 and 1.01 on the server; the
    // embedded database keeps what it was given and rounds in the query.
    std::vector<std::string> esperado = {"2.68", "-2.68", "1.01"};
    for (std::size_t i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(rs->Valor(i, 1).AsDecimal().Rescale(2).ToString(), esperado[i]) << i;
}

TEST_F(ConexaoTest, CommitInternoNaoConfirmaOTrabalhoDeFora) {
    con->StartTransaction(1);
    Inserir(1);
    con->StartTransaction(1);
    Inserir(2);
    con->Commit(1);
    EXPECT_TRUE(con->InTransaction());
    con->RollBack(1);
    EXPECT_FALSE(con->InTransaction());
    EXPECT_EQ(Contar(), 0);
    // A second connection never saw anything either.
    EXPECT_EQ(banco.Conectar()->ExecuteQuery("SELECT COUNT(*) FROM LCTO")->Valor(0, 0).AsInt64(), 0);
}

TEST_F(ConexaoTest, RollbackInternoVoltaSoAoSavepoint) {
    con->StartTransaction(1);
    Inserir(1);
    con->StartTransaction(1);
    Inserir(2);
    con->RollBack(1);
    Inserir(3);
    con->Commit(1);
    auto rs = con->ExecuteQuery("SELECT CHAVE FROM LCTO ORDER BY CHAVE");
    ASSERT_EQ(rs->RecordCount(), 2u);
    EXPECT_EQ(rs->Valor(0, 0).AsInt64(), 1);
    EXPECT_EQ(rs->Valor(1, 0).AsInt64(), 3);
}

// Work that waits for the commit runs only when the outermost transaction commits, and goes with the
// transaction or savepoint that rolls back.
TEST_F(ConexaoTest, DepoisConfirmarSoQuandoAMudancaEhConfirmada) {
    std::string feitas;
    const auto marcar = [&](char c) { return [&feitas, c] { feitas += c; }; };
    struct Caso {
        const char* nome;
        std::function<void()> roteiro;
        const char* esperado;
    };
    const Caso casos[] = {
        {"sem transação: na hora", [&] { con->DepoisConfirmar(marcar('a')); }, "a"},
        {"confirmada",
         [&] {
             con->StartTransaction();
             con->DepoisConfirmar(marcar('a'));
             EXPECT_EQ(feitas, "") << "not before the commit";
             con->Commit();
         },
         "a"},
        {"desfeita",
         [&] {
             con->StartTransaction();
             con->DepoisConfirmar(marcar('a'));
             con->RollBack();
         },
         ""},
        {"savepoint confirmado espera a transação de fora",
         [&] {
             con->StartTransaction();
             con->StartTransaction();
             con->DepoisConfirmar(marcar('b'));
             con->Commit();
             EXPECT_EQ(feitas, "");
             con->DepoisConfirmar(marcar('c'));
             con->Commit();
         },
         "bc"},
        {"savepoint desfeito leva só o que é dele",
         [&] {
             con->StartTransaction();
             con->DepoisConfirmar(marcar('a'));
             con->StartTransaction();
             con->DepoisConfirmar(marcar('b'));
             con->RollBack();
             con->Commit();
         },
         "a"},
        {"savepoint confirmado e transação desfeita",
         [&] {
             con->StartTransaction();
             con->StartTransaction();
             con->DepoisConfirmar(marcar('b'));
             con->Commit();
             con->RollBack();
         },
         ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        feitas.clear();
        c.roteiro();
        EXPECT_EQ(feitas, c.esperado);
        EXPECT_FALSE(con->InTransaction());
    }
}

// Work given with an owner is dropped when the owner ends before the commit (a screen closed inside an
// outer transaction), and runs as any other while the owner lives.
TEST_F(ConexaoTest, DepoisConfirmarComDonoQueTerminaAntesDoCommit) {
    std::string feitas;
    const auto marcar = [&](char c) { return [&feitas, c] { feitas += c; }; };
    struct Caso {
        const char* nome;
        std::function<void()> roteiro;
        const char* esperado;
    };
    const Caso casos[] = {
        {"dono vivo no commit",
         [&] {
             DonoDepoisConfirmar dono;
             con->StartTransaction();
             con->DepoisConfirmar(dono, marcar('a'));
             con->Commit();
         },
         "a"},
        {"sem transação: na hora",
         [&] {
             DonoDepoisConfirmar dono;
             con->DepoisConfirmar(dono, marcar('a'));
         },
         "a"},
        {"dono termina antes do commit",
         [&] {
             con->StartTransaction();
             {
                 DonoDepoisConfirmar dono;
                 con->DepoisConfirmar(dono, marcar('a'));
             }
             con->DepoisConfirmar(marcar('b'));
             con->Commit();
         },
         "b"},
        {"dono de um savepoint confirmado termina antes do commit de fora",
         [&] {
             auto dono = std::make_unique<DonoDepoisConfirmar>();
             DonoDepoisConfirmar outro;
             con->StartTransaction();
             con->StartTransaction();
             con->DepoisConfirmar(*dono, marcar('a'));
             con->DepoisConfirmar(outro, marcar('b'));
             con->Commit();
             dono.reset();
             con->Commit();
         },
         "b"},
        {"uma ação termina o dono da seguinte",
         [&] {
             auto dono = std::make_unique<DonoDepoisConfirmar>();
             con->StartTransaction();
             con->DepoisConfirmar([&] {
                 feitas += 'a';
                 dono.reset();
             });
             con->DepoisConfirmar(*dono, marcar('b'));
             con->Commit();
         },
         "a"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        feitas.clear();
        c.roteiro();
        EXPECT_EQ(feitas, c.esperado);
        EXPECT_FALSE(con->InTransaction());
    }
}

TEST_F(ConexaoTest, ItemQueFalhaEhDesfeitoSemPerderOsOutros) {
    // One outer transaction per unit of work, a savepoint per item: a key violation skips only its item.
    con->StartTransaction(1);
    for (std::int64_t chave : {1, 2, 2, 3}) {
        try {
            Transacao item(*con);
            Inserir(chave);
        } catch (const EBancoDados& e) {
            EXPECT_EQ(ErroBanco(e), 1);
        }
    }
    con->Commit(1);
    EXPECT_EQ(Contar(), 3);
}

TEST_F(ConexaoTest, LeituraSeJuntaATransacaoAberta) {
    con->StartTransaction(1);
    Inserir(1);
    con->StartTransactionRO(1);
    EXPECT_EQ(Contar(), 1);
    con->CommitRO(1);
    EXPECT_EQ(con->Profundidade(), 1);
    EXPECT_THROW(con->CommitRO(1), EBancoDados); // the writer's level is not the reader's to close
    con->RollBack(1);
    EXPECT_EQ(Contar(), 0);
    // Alone, the read-only pair opens and closes a transaction of its own.
    con->StartTransactionRO(1);
    Inserir(5);
    con->CommitRO(1);
    EXPECT_EQ(Contar(), 1);
}

TEST_F(ConexaoTest, CommitAllSoParaODonoDaTransacao) {
    con->StartTransaction(1);
    con->StartTransaction(1);
    EXPECT_THROW(con->CommitAll(), EBancoDados);
    con->Commit(1);
    Inserir(1);
    con->CommitAll();
    EXPECT_FALSE(con->InTransaction());
    EXPECT_EQ(Contar(), 1);
    EXPECT_THROW(con->Commit(1), EBancoDados);
    EXPECT_NO_THROW(con->RollBack(1));
}

TEST_F(ConexaoTest, TransacaoDeEscopoDesfazComExcecao) {
    try {
        Transacao t(*con);
        Inserir(1);
        throw std::runtime_error("falha no meio");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(con->InTransaction());
    EXPECT_EQ(Contar(), 0);
    {
        Transacao t(*con);
        Inserir(2);
    }
    EXPECT_EQ(Contar(), 1);
}

TEST_F(ConexaoTest, ConexaoFechadaDesfazOQueNaoFoiConfirmado) {
    {
        auto outra = banco.Conectar();
        outra->StartTransaction(1);
        outra->ExecuteDirect("INSERT INTO LCTO (CHAVE) VALUES (1)");
    }
    EXPECT_EQ(Contar(), 0);
}

TEST_F(ConexaoTest, EsperaPorOutraSessaoEsgotadaEhBloqueio) {
    Inserir(1);
    auto outra = banco.Conectar();
    outra->StartTransaction(1);
    outra->ExecuteDirect("UPDATE LCTO SET CONTA = 1 WHERE CHAVE = 1");
    con->DefinirEsperaBloqueio(100);
    try {
        Transacao t(*con);
        con->ExecuteDirect("UPDATE LCTO SET CONTA = 2 WHERE CHAVE = 1");
        ADD_FAILURE() << "wrote over another session's lock";
    } catch (const EBancoDados& e) {
        EXPECT_EQ(e.Tipo(), TipoErroBanco::Bloqueio) << e.what();
    }
    EXPECT_FALSE(con->InTransaction());
    outra->Commit(1);
    Inserir(2); // the connection is still usable
    EXPECT_EQ(Contar(), 2);
}

// The process-wide lock wait, put back at the end of the test.
class EsperaBloqueioPadraoTeste {
public:
    explicit EsperaBloqueioPadraoTeste(int milissegundos) {
        Conexao::DefinirEsperaBloqueioPadrao(milissegundos);
    }
    ~EsperaBloqueioPadraoTeste() { Conexao::DefinirEsperaBloqueioPadrao(anterior_); }
    EsperaBloqueioPadraoTeste(const EsperaBloqueioPadraoTeste&) = delete;
    EsperaBloqueioPadraoTeste& operator=(const EsperaBloqueioPadraoTeste&) = delete;

private:
    int anterior_ = Conexao::EsperaBloqueioPadrao();
};

TEST_F(ConexaoTest, LeituraNaoEsperaPorQuemGravaEGravacaoBloqueadaAvisaLogo) {
    Inserir(1);
    auto escritor = banco.Conectar();
    escritor->StartTransaction(1);
    escritor->ExecuteDirect("UPDATE LCTO SET CONTA = 1 WHERE CHAVE = 1");
    // A connection opened now waits only the configured time for a lock.
    const EsperaBloqueioPadraoTeste espera(100);
    auto leitor = banco.Conectar();

    // Reads, in a read transaction or not, see the last committed state without waiting for the writer.
    EXPECT_TRUE(ExecutarSQLRO(*leitor, "SELECT CONTA FROM LCTO WHERE CHAVE = 1")->Valor(0, 0).IsNull());
    leitor->StartTransactionRO(1);
    EXPECT_TRUE(leitor->ExecuteQuery("SELECT CONTA FROM LCTO WHERE CHAVE = 1")->Valor(0, 0).IsNull());
    leitor->CommitRO(1);

    // A write is refused once the wait is over, with a message the user can act on.
    const std::string esperado =
        banco.EhPostgres() ? "Registro bloqueado por outro usuário. Tente novamente."
                           : "O banco de dados está ocupado com outra gravação; tente de novo em instantes.";
    try {
        Transacao t(*leitor);
        leitor->ExecuteDirect("UPDATE LCTO SET CONTA = 2 WHERE CHAVE = 1");
        ADD_FAILURE() << "wrote over another session's lock";
    } catch (const EBancoDados& e) {
        EXPECT_EQ(e.Tipo(), TipoErroBanco::Bloqueio) << e.what();
        EXPECT_EQ(TraduzirErroBD(e), esperado) << e.what();
        EXPECT_NE(std::string(e.what()).find(esperado), std::string::npos) << e.what();
    }
    EXPECT_FALSE(leitor->InTransaction());

    escritor->Commit(1);
    leitor->ExecuteDirect("UPDATE LCTO SET CONTA = 2 WHERE CHAVE = 1");
    EXPECT_EQ(ExecutarSQLRO(*con, "SELECT CONTA FROM LCTO WHERE CHAVE = 1")->Valor(0, 0).AsInt64(), 2);
}

// The process-wide SQLite page cache, put back at the end of the test.
struct CachePaginasPadraoTeste {
    CachePaginasPadraoTeste() = default;
    ~CachePaginasPadraoTeste() { ConexaoSQLite::DefinirCachePaginasPadraoMb(anterior); }
    CachePaginasPadraoTeste(const CachePaginasPadraoTeste&) = delete;
    CachePaginasPadraoTeste& operator=(const CachePaginasPadraoTeste&) = delete;
    const int anterior = ConexaoSQLite::CachePaginasPadraoMb();
};

TEST_F(ConexaoTest, CacheDePaginasDoSQLiteSegueAConfiguracao) {
    if (banco.EhPostgres()) GTEST_SKIP() << "SQLite's page cache";
    const CachePaginasPadraoTeste volta;
    struct Caso {
        int pedidoMb;
        int esperadoMb;
    };
    // Below SQLite's own 2 MiB the setting is raised to it; a size SQLite cannot take is cut to the largest.
    for (const auto& caso : {Caso{kCachePaginasSQLitePadraoMb, 64}, Caso{256, 256}, Caso{0, 2}, Caso{-5, 2},
                             Caso{std::numeric_limits<int>::max(), kCachePaginasSQLiteMaximoMb}}) {
        ConexaoSQLite::DefinirCachePaginasPadraoMb(caso.pedidoMb);
        auto nova = banco.Conectar();
        // A negative cache_size is in KiB.
        EXPECT_EQ(nova->ExecuteQuery("PRAGMA cache_size")->Valor(0, 0).AsInt64(), -caso.esperadoMb * 1024)
            << caso.pedidoMb;
    }
    // A connection opened before keeps its own.
    EXPECT_EQ(con->ExecuteQuery("PRAGMA cache_size")->Valor(0, 0).AsInt64(), -volta.anterior * 1024);
}

// While the scope lives the connection reads through the file's map, then through its cache again; mapped
// while the file was small, it still reads every page the other connection wrote and checkpointed past it,
// and its own writes and undos are seen by the other. On the server databases the scope does nothing.
// While the scope lives its connection's inserts leave the triggers out, a statement compiled before it
// included; other connections keep theirs, and the triggers are back once it ends (on an error too).
TEST_F(ConexaoTest, EscopoSemGatilhosDeixaOsGatilhosSoNaSuaConexao) {
    if (banco.EhPostgres()) GTEST_SKIP() << "SQLite's per-connection switch; nothing on the server";
    con->ExecuteDirect("CREATE TABLE LCTOLOG (CHAVE BIGINT)");
    con->ExecuteDirect("CREATE TRIGGER TG_LCTO_LOG AFTER INSERT ON LCTO BEGIN INSERT INTO LCTOLOG (CHAVE) "
                       "VALUES (NEW.CHAVE); END");
    const auto registradas = [&] {
        std::vector<std::int64_t> r;
        auto rs = con->ExecuteQuery("SELECT CHAVE FROM LCTOLOG ORDER BY CHAVE");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(rs->Valor(i, 0).AsInt64());
        return r;
    };
    auto outra = banco.Conectar();
    auto mantida = con->Preparar("INSERT INTO LCTO (CHAVE) VALUES (:pChave)");
    const auto inserir = [&](std::int64_t chave) {
        mantida->Bind(0, Variant(static_cast<long long>(chave)));
        mantida->Executar();
    };
    inserir(1);
    {
        const EscopoSemGatilhosSQLite semGatilhos(*con);
        inserir(2);
        con->ExecuteDirect("INSERT INTO LCTO (CHAVE) VALUES (3)");
        outra->ExecuteDirect("INSERT INTO LCTO (CHAVE) VALUES (4)");
        EXPECT_THROW(inserir(2), EBancoDados);
    }
    inserir(5);
    EXPECT_EQ(Contar(), 5);
    EXPECT_EQ(registradas(), (std::vector<std::int64_t>{1, 4, 5}));
    // Nested, the inner scope leaves the switch as the outer one set it.
    {
        const EscopoSemGatilhosSQLite fora(*con);
        { const EscopoSemGatilhosSQLite dentro(*con); }
        inserir(6);
    }
    EXPECT_EQ(registradas(), (std::vector<std::int64_t>{1, 4, 5}));
}

TEST_F(ConexaoTest, LeituraPeloMapaDoArquivoVeOQueOutraConexaoGravou) {
    Inserir(1);
    auto leitor = banco.Conectar();
    const auto mapa = [&leitor] { return leitor->ExecuteQuery("PRAGMA mmap_size")->Valor(0, 0).AsInt64(); };
    {
        const EscopoMapaArquivoSQLite escopo(*leitor);
        if (banco.EhPostgres()) return;
        EXPECT_EQ(mapa(), kMapaArquivoSQLiteBytes);
        EXPECT_EQ(ExecutarSQLRO(*leitor, "SELECT COUNT(*) FROM LCTO")->Valor(0, 0).AsInt64(), 1);
        {
            Transacao t(*con);
            for (int chave = 2; chave <= 3000; ++chave)
                con->ExecuteDirect("INSERT INTO LCTO (CHAVE, HIST) VALUES (:pChave, :pHist)",
                                   {static_cast<long long>(chave), std::string(150, 'h')});
        }
        con->ExecuteDirect("PRAGMA wal_checkpoint(TRUNCATE)");
        EXPECT_EQ(ExecutarSQLRO(*leitor, "SELECT SUM(LENGTH(HIST)) FROM LCTO")->Valor(0, 0).AsInt64(),
                  2999 * 150);
        {
            Transacao t(*leitor);
            leitor->ExecuteDirect("DELETE FROM LCTO WHERE CHAVE > 10");
            t.Desfazer();
        }
        EXPECT_EQ(Contar(), 3000);
        leitor->ExecuteDirect("DELETE FROM LCTO WHERE CHAVE > 10");
        EXPECT_EQ(Contar(), 10);
    }
    EXPECT_EQ(mapa(), 0);
    EXPECT_EQ(ExecutarSQLRO(*leitor, "SELECT COUNT(*) FROM LCTO")->Valor(0, 0).AsInt64(), 10);
}

// A statement inside a savepoint keeps every page it changes in SQLite's statement journal. SQLite 3.40.1
// fails such a statement with "database or disk is full" when the journal was configured to stay in memory
// past 64 KiB and then has to spill to its file; the library's default spill must stay.
TEST_F(ConexaoTest, ExclusaoGrandeDentroDeSavepointCompleta) {
    if (banco.EhPostgres()) GTEST_SKIP() << "SQLite's statement journal";
    con->ExecuteDirect("CREATE TABLE GRANDE (E INTEGER NOT NULL, A INTEGER NOT NULL, B VARCHAR(60), "
                       "C VARCHAR(90), PRIMARY KEY (E, A))");
    // Some 25 MB of rows, more than any in-memory journal setting tried.
    con->ExecuteDirect("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 160000) "
                       "INSERT INTO GRANDE SELECT I % 200, I, printf('%050d', I), printf('%080d', I) FROM N");
    con->StartTransaction(1);
    con->ExecuteDirect("INSERT INTO LCTO (CHAVE) VALUES (1)");
    {
        Transacao interna(*con);
        con->ExecuteDirect("DELETE FROM GRANDE");
        interna.Confirmar();
    }
    con->Commit(1);
    EXPECT_EQ(con->ExecuteQuery("SELECT COUNT(*) FROM GRANDE")->Valor(0, 0).AsInt64(), 0);
    EXPECT_EQ(con->ExecuteQuery("SELECT COUNT(*) FROM LCTO")->Valor(0, 0).AsInt64(), 1);
}

TEST_F(ConexaoTest, DiscoCheioOuBancoSomenteLeituraNaoDeixamNadaGravadoPelaMetade) {
    const bool pg = banco.EhPostgres();
    const std::string caminho = pg ? "" : banco.Url().substr(7);
    struct Caso {
        const char* nome;
        // The connection the unit of work runs on, and the write that fails at its end.
        std::function<std::unique_ptr<Conexao>()> conectar;
        std::string falha;
        TipoErroBanco tipo;
        const char* texto;
    };
    const std::string textoLongo(64 * 1024, 'x');
    const std::vector<Caso> casos = {
        // No room for one more page of the file, as on a full disk.
        {"disco cheio",
         [&] {
             auto c = banco.Conectar();
             if (!pg) {
                 const auto paginas = c->ExecuteQuery("PRAGMA page_count")->Valor(0, 0).AsInt64();
                 c->ExecuteDirect(fmt::format("PRAGMA max_page_count = {}", paginas));
             }
             return c;
         },
         pg ? "DO $$ BEGIN RAISE EXCEPTION 'sem espaço' USING ERRCODE = 'disk_full'; END $$"
            : "INSERT INTO LCTO (CHAVE, OBS) VALUES (99, '" + textoLongo + "')",
         TipoErroBanco::DiscoCheio, "Não há espaço em disco para o banco de dados"},
        {"somente leitura",
         [&] {
             if (pg) {
                 auto c = banco.Conectar();
                 c->ExecuteDirect("SET default_transaction_read_only = on");
                 return c;
             }
             return Conexao::Abrir("sqlite:file:" + caminho + "?mode=ro");
         },
         "INSERT INTO LCTO (CHAVE) VALUES (99)", TipoErroBanco::SomenteLeitura,
         "O banco de dados está disponível só para leitura"},
    };
    for (const auto& c : casos) {
        auto outra = c.conectar();
        try {
            Transacao t(*outra);
            if (c.tipo == TipoErroBanco::DiscoCheio) // the read-only database refuses the first row already
                for (long long chave : {1, 2})
                    outra->ExecuteDirect("INSERT INTO LCTO (CHAVE) VALUES (:pChave)", {chave});
            outra->ExecuteDirect(c.falha);
            ADD_FAILURE() << c.nome << ": the write went through";
        } catch (const EBancoDados& e) {
            EXPECT_EQ(e.Tipo(), c.tipo) << c.nome << ": " << e.what();
            EXPECT_NE(TraduzirErroBD(e).find(c.texto), std::string::npos)
                << c.nome << ": " << TraduzirErroBD(e);
            EXPECT_NE(std::string(e.what()).find(c.texto), std::string::npos) << c.nome << ": " << e.what();
        }
        EXPECT_FALSE(outra->InTransaction()) << c.nome;
        EXPECT_EQ(Contar(), 0) << c.nome;
    }
}

// After some errors the database undoes the whole transaction (SQLite on a full disk, when the statement
// had no journal of its own) or keeps it failed (PostgreSQL). A caller that goes on, as the provider does
// with a row that failed in its savepoint, must not get the rest committed on its own.
TEST_F(ConexaoTest, TransacaoDesfeitaPeloBancoNaoGravaOQueVemDepois) {
    const bool pg = banco.EhPostgres();
    con->ExecuteDirect("CREATE TABLE NOTA (TEXTO TEXT)"); // no index: a failed insert undoes everything
    auto outra = banco.Conectar();
    if (!pg) {
        const auto paginas = outra->ExecuteQuery("PRAGMA page_count")->Valor(0, 0).AsInt64();
        outra->ExecuteDirect(fmt::format("PRAGMA max_page_count = {}", paginas + 2));
    }
    outra->StartTransaction(1);
    auto inserir = outra->Preparar("INSERT INTO LCTO (CHAVE) VALUES (:pChave)");
    inserir->BindTodos({1});
    inserir->Executar();
    try {
        if (pg) {
            // Without a savepoint: the transaction stays failed.
            outra->ExecuteDirect(
                "DO $$ BEGIN RAISE EXCEPTION 'sem espaço' USING ERRCODE = 'disk_full'; END $$");
        } else {
            Transacao item(*outra);
            outra->ExecuteDirect("INSERT INTO NOTA (TEXTO) VALUES (:pTexto)", {std::string(64 * 1024, 'x')});
        }
        ADD_FAILURE() << "the write went through";
    } catch (const EBancoDados& e) {
        EXPECT_EQ(e.Tipo(), TipoErroBanco::DiscoCheio) << e.what();
    }
    if (!pg) {
        // The statements after it, new or prepared before, raise instead of committing alone.
        EXPECT_THROW(outra->ExecuteDirect("INSERT INTO LCTO (CHAVE) VALUES (2)"), EBancoDados);
        inserir->BindTodos({4});
        EXPECT_THROW(inserir->Executar(), EBancoDados);
    }
    try {
        outra->Commit(1);
        ADD_FAILURE() << "a transaction the database undid was committed";
    } catch (const EBancoDados& e) {
        EXPECT_NE(std::string(e.what()).find("nada foi gravado"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(outra->InTransaction());
    EXPECT_EQ(Contar(), 0);
    // The connection goes on working.
    outra->ExecuteDirect("INSERT INTO LCTO (CHAVE) VALUES (3)");
    EXPECT_EQ(Contar(), 1);
}

TEST_F(ConexaoTest, ErrosSaoClassificadosPeloCodigoDoBanco) {
    con->ExecuteDirect("CREATE TABLE CONTA (COD INTEGER NOT NULL, NOME VARCHAR(20) NOT NULL, "
                       "CONSTRAINT PKCONTA PRIMARY KEY (COD), CONSTRAINT CK_CONTA CHECK (COD > 0))");
    con->ExecuteDirect("CREATE UNIQUE INDEX UQ_CONTA_NOME ON CONTA (NOME)");
    con->ExecuteDirect("CREATE TABLE MOV (ID INTEGER NOT NULL, COD INTEGER REFERENCES CONTA (COD), "
                       "CONSTRAINT PKMOV PRIMARY KEY (ID))");
    con->ExecuteDirect("INSERT INTO CONTA VALUES (1, 'Caixa')");
    struct Caso {
        const char* sql;
        TipoErroBanco tipo;
        const char* coluna; // the column the driver names; nullptr where one of them does not
    };
    const Caso casos[] = {
        {"INSERT INTO CONTA VALUES (1, 'Bancos')", TipoErroBanco::ChaveDuplicada, "COD"},
        {"INSERT INTO CONTA VALUES (2, 'Caixa')", TipoErroBanco::IndiceUnico, "NOME"},
        {"INSERT INTO MOV VALUES (1, 99)", TipoErroBanco::ChaveEstrangeira, nullptr},
        {"INSERT INTO CONTA (COD) VALUES (3)", TipoErroBanco::NaoNuloOuCheck, "NOME"},
        {"INSERT INTO CONTA VALUES (-1, 'Negativa')", TipoErroBanco::NaoNuloOuCheck, nullptr},
        {"SELECT * FROM TABELA_QUE_NAO_EXISTE", TipoErroBanco::Outro, nullptr},
    };
    for (const auto& c : casos) {
        try {
            con->ExecuteDirect(c.sql);
            ADD_FAILURE() << "no error: " << c.sql;
        } catch (const EBancoDados& e) {
            EXPECT_EQ(e.Tipo(), c.tipo) << c.sql << ": " << e.what();
            EXPECT_EQ(ErroBanco(e), static_cast<int>(c.tipo));
            EXPECT_FALSE(TraduzirErroBD(e).empty());
            if (c.coluna) {
                ASSERT_EQ(e.Colunas().size(), 1u) << c.sql;
                EXPECT_TRUE(MesmoTexto(e.Colunas()[0], c.coluna)) << c.sql << ": " << e.Colunas()[0];
            }
            if (!RecusaDeRestricao(e.Tipo())) continue;
            // The statement and the driver's words stay in the log's text.
            EXPECT_NE(e.TextoDriver().find("INSERT"), std::string::npos) << e.TextoDriver();
            for (const char* banido : {"constraint", "INSERT", "violates", "UNIQUE", "CONTA"})
                EXPECT_EQ(std::string(e.what()).find(banido), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(ErroBanco(std::runtime_error("x")), 0);
    // A referenced row cannot be deleted.
    con->ExecuteDirect("INSERT INTO MOV VALUES (1, 1)");
    try {
        con->ExecuteDirect("DELETE FROM CONTA WHERE COD = 1");
        ADD_FAILURE() << "delete of a referenced row succeeded";
    } catch (const EBancoDados& e) {
        EXPECT_EQ(e.Tipo(), TipoErroBanco::ChaveEstrangeira);
    }
}

TEST_F(ConexaoTest, ParametrosHostisNuncaMudamOComando) {
    const std::vector<std::string> hostis = {
        "'",
        "''",
        "'; DROP TABLE LCTO; --",
        "1' OR '1'='1",
        "/* comentario",
        "-- fim",
        "a;b;c",
        "\\'; SELECT 1; --",
        "ção ÁÉÍ 🚀 \u202e",
        ":pChave",
        "{LIMIT(1)}",
        std::string(100000, 'x'),
    };
    std::int64_t chave = 1;
    for (const auto& h : hostis) {
        con->ExecuteDirect("INSERT INTO LCTO (CHAVE, OBS) VALUES (:pChave, :pObs)",
                           {static_cast<long long>(chave), h});
        auto rs = con->ExecuteQuery("SELECT OBS FROM LCTO WHERE OBS = :pObs", {h});
        ASSERT_EQ(rs->RecordCount(), 1u) << h.substr(0, 40);
        EXPECT_EQ(rs->Valor(0, 0).AsString(), h);
        ++chave;
    }
    EXPECT_EQ(Contar(), static_cast<std::int64_t>(hostis.size()));
}

TEST_F(ConexaoTest, ParametroRepetidoEDesconhecido) {
    Inserir(10, Decimal(5));
    auto cmd = con->Preparar("SELECT CHAVE FROM LCTO WHERE CHAVE >= :pChave AND CHAVE <= :PCHAVE");
    EXPECT_EQ(cmd->NomesParametros().size(), 1u);
    cmd->Bind("pchave", 10);
    cmd->Abrir();
    ASSERT_TRUE(cmd->Proximo());
    EXPECT_EQ(cmd->GetInt64(0), 10);
    EXPECT_FALSE(cmd->Proximo());
    EXPECT_THROW(cmd->Bind("pOutro", 1), EBancoDados);
    EXPECT_THROW(con->ExecuteDirect("DELETE FROM LCTO WHERE CHAVE = :pChave", {}), EBancoDados);
}

TEST_F(ConexaoTest, EscapesSaoExpandidosParaOBancoDaConexao) {
    for (int i = 1; i <= 5; ++i)
        Inserir(i);
    con->ExecuteDirect("UPDATE LCTO SET HIST = 'H', DATA = '2024-03-15'");
    auto rs =
        con->ExecuteQuery("SELECT {CONCAT(HIST, '-', 'X')} AS T, {MONTH(DATA)} AS M, {YEAR(DATA)} AS A, "
                          "{iif(SQLITE, 'lite', PG, 'pg', FIREBIRD, 'fb')} AS D "
                          "FROM LCTO ORDER BY CHAVE {LIMIT(2)}");
    ASSERT_EQ(rs->RecordCount(), 2u);
    EXPECT_EQ(rs->Valor(0, 0).AsString(), "H-X");
    EXPECT_EQ(rs->Valor(0, 1).AsInt64(), 3);
    EXPECT_EQ(rs->Valor(0, 2).AsInt64(), 2024);
    EXPECT_EQ(rs->Valor(0, 3).AsString(), banco.EhPostgres() ? "pg" : "lite");
    EXPECT_EQ(con->PegarTipoCon(), banco.EhPostgres() ? 3 : 4);
    auto busca = con->ExecuteQuery("SELECT {SEMACENTO(:pTexto)} AS T", {"Ação Útil çÃ"});
    EXPECT_EQ(busca->Valor(0, 0).AsString(), "Acao Util cA");
}

// A text is worked out once per connection: run again it binds and expands as the first time, and a text
// that cannot be prepared is refused every time, never kept.
TEST_F(ConexaoTest, TextoRepetidoSePreparaComoDaPrimeiraVez) {
    const std::string insercao = "INSERT INTO LCTO (CHAVE, HIST) VALUES (:pChave, {CONCAT(:pHist, '!')})";
    for (int i = 1; i <= 3; ++i)
        con->ExecuteDirect(insercao, {i, fmt::format("h{}", i)});
    const std::string leitura = "SELECT HIST FROM LCTO WHERE CHAVE >= :pDe AND CHAVE <= :PDE ORDER BY CHAVE";
    for (int i = 1; i <= 3; ++i) {
        auto rs = con->ExecuteQuery(leitura, {i});
        ASSERT_EQ(rs->RecordCount(), 1u);
        EXPECT_EQ(rs->Valor(0, 0).AsString(), fmt::format("h{}!", i));
    }
    for (int vez = 0; vez < 2; ++vez)
        EXPECT_THROW(con->ExecuteQuery("SELECT {CONCAT(HIST FROM LCTO"), ESQLTexto) << vez;
}

TEST_F(ConexaoTest, SequenciaCriadaNoPrimeiroUsoNuncaRepete) {
    const std::string nome = NomeSequenciaDinamica("DYN_GENCHAVELCTOCTB", 12);
    EXPECT_EQ(nome, "DYN_GENCHAVELCTOCTB_12");
    EXPECT_EQ(con->PegarProximaSequence(nome), 1);
    EXPECT_EQ(con->PegarProximaSequence(nome), 2);
    con->AtualizarSequence(nome, 100);
    EXPECT_EQ(con->PegarProximaSequence(nome), 101);
    EXPECT_EQ(con->PegarProximaSequence("gen_idlctoctbexcl"), 1);
    for (const char* ruim : {"", "X; DROP TABLE LCTO", "1ABC", "A-B", "A'B"})
        EXPECT_THROW(con->PegarProximaSequence(ruim), EBancoDados) << ruim;
}

// A block of values in one draw: ascending, after the single draws before it and before the ones after it,
// and the sequence created on first use as a single draw would.
TEST_F(ConexaoTest, VariosValoresDaSequenciaNumaSoRetirada) {
    const std::string nome = "GEN_BLOCO_TESTE";
    EXPECT_TRUE(con->PegarProximasSequence(nome, 0).empty());
    EXPECT_EQ(con->PegarProximasSequence(nome, 3), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(con->PegarProximaSequence(nome), 4);
    {
        Transacao transacao(*con);
        EXPECT_EQ(con->PegarProximasSequence(nome, 2), (std::vector<std::int64_t>{5, 6}));
        transacao.Confirmar();
    }
    EXPECT_EQ(con->PegarProximaSequence(nome), 7);
    EXPECT_THROW(con->PegarProximasSequence("X; DROP TABLE LCTO", 2), EBancoDados);
}

TEST_F(ConexaoTest, LinhasNumeradasPelaSequenciaNumSoComando) {
    const std::string nome = "GEN_NUMERAR_TESTE";
    EXPECT_EQ(con->PegarProximaSequence(nome), 1);
    con->ExecuteDirect("CREATE TABLE NUMERAR (CHAVE BIGINT NOT NULL, ID BIGINT)");
    for (long long chave : {30, 10, 20})
        con->ExecuteDirect("INSERT INTO NUMERAR (CHAVE) VALUES (:c)", {chave});
    con->ExecuteDirect("INSERT INTO NUMERAR (CHAVE, ID) VALUES (40, 7)");
    {
        Transacao transacao(*con);
        EXPECT_EQ(NumerarComSequencia(*con, nome, "NUMERAR", "ID", "CHAVE"), 3);
        // Only the rows still without a value.
        EXPECT_EQ(NumerarComSequencia(*con, nome, "NUMERAR", "ID", "CHAVE"), 0);
    }
    const auto proxima = con->PegarProximaSequence(nome);
    auto rs = con->ExecuteQuery("SELECT CHAVE, ID FROM NUMERAR ORDER BY CHAVE");
    std::set<std::int64_t> ids;
    for (const auto& linha : rs->Linhas())
        if (linha[0].AsInt64() != 40) ids.insert(linha[1].AsInt64());
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_GT(*ids.begin(), 1);
    EXPECT_LT(*ids.rbegin(), proxima);
    // SQLite numbers in the order asked from one block.
    if (!banco.EhPostgres()) {
        EXPECT_EQ(rs->Valor(0, 1).AsInt64(), 2);
        EXPECT_EQ(rs->Valor(2, 1).AsInt64(), 4);
    }
    for (const auto& [tabela, coluna, ordem] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"NUMERAR; DROP TABLE LCTO", "ID", "CHAVE"},
             {"NUMERAR", "ID = 1 --", "CHAVE"},
             {"NUMERAR", "ID", "CHAVE)"},
             {"", "ID", "CHAVE"}})
        EXPECT_THROW(NumerarComSequencia(*con, nome, tabela, coluna, ordem), EBancoDados)
            << tabela << coluna << ordem;
    EXPECT_EQ(Contar(), 0);
}

TEST_F(ConexaoTest, DuasConexoesSimultaneasNaoRepetemChaves) {
    constexpr int kPorThread = 10000;
    const std::string nome = "DYN_GENCHAVELCTOCTB_1";
    std::vector<std::int64_t> a, b;
    std::string erro;
    std::mutex m;
    auto tirar = [&](std::vector<std::int64_t>& destino) {
        try {
            auto c = banco.Conectar();
            destino.reserve(kPorThread);
            for (int i = 0; i < kPorThread; ++i)
                destino.push_back(c->PegarProximaSequence(nome));
        } catch (const std::exception& e) {
            std::lock_guard lock(m);
            erro = e.what();
        }
    };
    std::thread t1(tirar, std::ref(a)), t2(tirar, std::ref(b));
    t1.join();
    t2.join();
    ASSERT_TRUE(erro.empty()) << erro;
    std::set<std::int64_t> todas(a.begin(), a.end());
    todas.insert(b.begin(), b.end());
    EXPECT_EQ(todas.size(), 2u * kPorThread);
}

TEST_F(ConexaoTest, EnderecoInvalido) {
    // An address of no database this program speaks is the user's typing, told as it stands; a path that
    // cannot be opened is the database's refusal.
    try {
        Conexao::Abrir("mysql://localhost/x");
        ADD_FAILURE() << "an unknown address was opened";
    } catch (const EBancoDados& e) {
        ADD_FAILURE() << "told as a database's refusal: " << e.what();
    } catch (const ENError& e) {
        EXPECT_NE(std::string(e.what()).find("sqlite:CAMINHO ou postgresql://"), std::string::npos)
            << e.what();
    }
    EXPECT_THROW(Conexao::Abrir("sqlite:/pasta/que/nao/existe/banco.db"), EBancoDados);
}

} // namespace
} // namespace fw

namespace fw {
namespace {

TEST(UrlSemSenha, EscondeASenha) {
    struct Caso {
        const char* url;
        const char* esperado;
    };
    const Caso casos[] = {
        {"postgresql://vorn:segredo@servidor/banco", "postgresql://vorn:***@servidor/banco"},
        {"postgresql://vorn@/banco?host=/tmp&password=segredo&port=5",
         "postgresql://vorn@/banco?host=/tmp&password=***&port=5"},
        {"postgresql://vorn@servidor:5432/banco", "postgresql://vorn@servidor:5432/banco"},
        {"sqlite:./data/vorn.db", "sqlite:./data/vorn.db"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(UrlSemSenha(c.url), c.esperado);
}

// A statement run again comes from the connection's kept ones: it still sees the table as it is now, after
// another connection changed its columns or its triggers.
TEST_F(ConexaoTest, ComandoRepetidoVeOEsquemaAtual) {
    auto outra = banco.Conectar();
    con->ExecuteDirect("CREATE TABLE REPETIDO (A INTEGER)");
    con->ExecuteDirect("CREATE TABLE CONTAGEM (N INTEGER)");
    const auto inserir = [&](int a) { con->ExecuteDirect("INSERT INTO REPETIDO (A) VALUES (:a)", {a}); };
    const auto colunas = [&] { return con->ExecuteQuery("SELECT * FROM REPETIDO")->QtdColunas(); };
    inserir(1);
    EXPECT_EQ(colunas(), 1u);

    outra->ExecuteDirect("ALTER TABLE REPETIDO ADD COLUMN B INTEGER DEFAULT 7");
    EXPECT_EQ(colunas(), 2u) << teste::NomeBancoTeste();
    const auto rs = con->ExecuteQuery("SELECT * FROM REPETIDO ORDER BY A");
    ASSERT_EQ(rs->QtdColunas(), 2u);
    EXPECT_EQ(rs->Valor(0, 1).AsInt64(), 7);

    if (banco.EhPostgres()) {
        outra->ExecuteDirect("CREATE FUNCTION FN_CONTAGEM() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                             "INSERT INTO CONTAGEM (N) VALUES (NEW.A); RETURN NULL; END $$");
        outra->ExecuteDirect("CREATE TRIGGER TG_CONTAGEM AFTER INSERT ON REPETIDO FOR EACH ROW EXECUTE "
                             "FUNCTION FN_CONTAGEM()");
    } else {
        outra->ExecuteDirect("CREATE TRIGGER TG_CONTAGEM AFTER INSERT ON REPETIDO BEGIN INSERT INTO CONTAGEM "
                             "(N) VALUES (NEW.A); END");
    }
    inserir(2);
    EXPECT_EQ(Contar("CONTAGEM"), 1) << "the trigger created meanwhile ran";
    EXPECT_EQ(Contar("REPETIDO"), 2);
}

// A schema change undone by a rollback, of a savepoint or of the whole transaction, leaves no kept
// statement behind that still expects the changed columns.
TEST_F(ConexaoTest, ComandoGuardadoNaoSobreviveAMudancaDesfeita) {
    struct Caso {
        const char* nome;
        bool savepoint;
    };
    const Caso casos[] = {{"savepoint desfeito", true}, {"transação desfeita", false}};
    con->ExecuteDirect("CREATE TABLE DESFEITA (A INTEGER)");
    con->ExecuteDirect("INSERT INTO DESFEITA (A) VALUES (1)");
    const auto colunas = [&] { return con->ExecuteQuery("SELECT * FROM DESFEITA")->QtdColunas(); };
    for (const auto& c : casos) {
        EXPECT_EQ(colunas(), 1u) << c.nome;
        con->StartTransaction();
        if (c.savepoint) con->StartTransaction();
        con->ExecuteDirect("ALTER TABLE DESFEITA ADD COLUMN B INTEGER");
        EXPECT_EQ(colunas(), 2u) << c.nome;
        con->RollBack();
        if (c.savepoint) {
            EXPECT_EQ(colunas(), 1u) << c.nome;
            con->Commit();
        }
        const auto rs = con->ExecuteQuery("SELECT * FROM DESFEITA");
        ASSERT_EQ(rs->QtdColunas(), 1u) << c.nome << " " << teste::NomeBancoTeste();
        EXPECT_EQ(rs->Valor(0, 0).AsInt64(), 1) << c.nome;
    }
}

// Two statements of the same text open at once each keep their own values and rows.
TEST_F(ConexaoTest, ComandosDeMesmoTextoAbertosJuntos) {
    for (int i = 1; i <= 3; ++i)
        Inserir(i);
    const std::string sql = "SELECT CHAVE FROM LCTO WHERE CHAVE >= :pDe ORDER BY CHAVE";
    con->ExecuteQuery(sql, {1}); // leaves an idle statement of the text behind
    auto a = con->Preparar(sql);
    auto b = con->Preparar(sql);
    a->Bind("pDe", 2);
    b->Bind("pDe", 3);
    a->Abrir();
    b->Abrir();
    ASSERT_TRUE(a->Proximo());
    ASSERT_TRUE(b->Proximo());
    EXPECT_EQ(a->GetInt64(0), 2);
    EXPECT_EQ(b->GetInt64(0), 3);
    ASSERT_TRUE(a->Proximo());
    EXPECT_EQ(a->GetInt64(0), 3);
    EXPECT_FALSE(b->Proximo());
    EXPECT_FALSE(a->Proximo());
    a.reset();
    b.reset();
    EXPECT_EQ(con->ExecuteQuery(sql, {2})->RecordCount(), 2u);
}

} // namespace
} // namespace fw
