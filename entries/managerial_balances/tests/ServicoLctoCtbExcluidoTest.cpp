// The deleted-entry log on SQLite and, with VORN_TEST_DB, PostgreSQL: entries of company 1 copied with their
// cost-centre and activity lines under log ids, selected by the mass-deletion filter, and restored.

#include "entries/managerial_balances/TabelasAtividadeExclusao.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"
#include "framework/accounting/FiltrosConta.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/UsuarioTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using Chaves = std::vector<std::int64_t>;

// Checks that deleted entries can be logged with their lines, selected by filter and put back.
// Each test writes entries, cost-centre lines and activity lines straight into the source tables,
// sets the company on the service, and then counts what arrived in the three log tables.
// IDLCTOCTBEXCL ties a logged entry to its lines, and both restoring and deleting from the log go
// by it. Logging only copies: where a test needs the source rows gone, it deletes them itself. The
// last tests cover the helpers that turn a list of codes into an SQL condition.
fw::TabelaDef SoTabelaServicoLctoCtbExcluidoTest(const char* nome) {
    auto t = *fw::RegistroEsquema::Instancia().Achar(nome);
    t.gatilhos.clear();
    t.chavesEstrangeiras.clear();
    return t;
}

// One row of LCTOCTB with defaults, so a test names only the fields it is about. Designated
// initializers must follow the order of declaration, so a moved field breaks the tests that set
// it.
struct Lcto {
    std::int64_t chave;
    Data data;
    int estab = 1;
    std::int64_t deb = 10;
    std::int64_t cred = 20;
    int hist = 1;
    const char* compl_ = "";
    const char* dcto = "";
    int usuario = 1;
    const char* origem = "";
    int lote = 0;
    std::int64_t trans = 0;
    fw::DataHora alteracao;
};

class ServicoLctoCtbExcluidoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The three source tables, their three log tables and the configuration tables, all
        // without triggers and foreign keys, so entries can name accounts and histories that do
        // not exist here.
        std::vector<fw::TabelaDef> tabelas;
        for (const char* nome :
             {"LCTOCTB", "LCTOGER", "LCTOATIVDIFERENC", "LCTOCTBEXCLUIDO", "LCTOGEREXCLUIDO",
              "LCTOATIVDIFERENCEXCL", "CFGEMPRESACTB", "OPCAOIFRS", "CFGPLANOESPEC", "LOTECTB"})
            tabelas.push_back(SoTabelaServicoLctoCtbExcluidoTest(nome));
        fw::GarantirEsquema(con, tabelas);
        // The log stores the session's user as the one who deleted the entry. User 7 differs from
        // the default user 1 of the entries, so the two cannot be mistaken for each other.
        sessao.GetUsuario().codigo = 7;
        fw::teste::GarantirUsuarioTeste(con, 7);
    }

    // Each entry is worth 123.45. One without a change time gets 09:00 on its own date, so the
    // filter by change date has a value to compare.
    void Inserir(const Lcto& l) {
        con.ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                          "CONTACTBDEB, CONTACTBCRED, "
                          "VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST, NUMERODCTO, CODIGOUSUARIO, "
                          "CODIGOORIGLCTOCTB, CODIGOLOTECTB, "
                          "TRANSCTB, DATAHORALCTOCTB, TIPOLANCAMENTO) VALUES (1, :pChave, :pEstab, :pData, "
                          ":pDeb, :pCred, :pValor, "
                          ":pHist, :pCompl, :pDcto, :pUsuario, :pOrigem, :pLote, :pTrans, :pAlteracao, 'LN')",
                          {l.chave, l.estab, l.data, l.deb, l.cred, Decimal::Parse("123.45"), l.hist,
                           l.compl_, l.dcto, l.usuario, l.origem, l.lote, l.trans,
                           l.alteracao.IsNull() ? fw::DataHora(l.data, 9) : l.alteracao});
    }
    // Adds a cost-centre line, nature 1 for the debit side and -1 for the credit side. Account,
    // date and origin are fixed, as the tests only follow the key and the number of lines.
    void Gerencial(std::int64_t chave, int natureza, std::int64_t centro, const char* valor) {
        con.ExecuteDirect(
            "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
            "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (1, :pChave, :pNat, :pCentro, 10, "
            ":pData, :pValor, 1)",
            {chave, natureza, centro, Data(2024, 3, 1), Decimal::Parse(valor)});
    }
    // Adds an activity line, with the nature fixed at 1.
    void Atividade(std::int64_t chave, std::int64_t atividade, const char* valor) {
        con.ExecuteDirect(
            "INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, "
            "NATURLCTOCTB, DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) VALUES (1, :pChave, 10, :pAtiv, 1, "
            ":pData, :pValor, 1)",
            {chave, atividade, Data(2024, 3, 1), Decimal::Parse(valor)});
    }
    // A restored entry is posted again, so its date must lie in an open fiscal year.
    void Exercicio2024() {
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31')");
    }
    // Inserts a new configuration row for company 1 and does not update an existing one, so a test
    // that calls it repeatedly empties the table first.
    void UsaCentroCusto() {
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILCENTROCUSTO) VALUES (1, '1')");
    }

    // The condition goes into the SQL as text while the values are bound. The default condition
    // counts the whole table, and the table name may carry an alias for the condition to use.
    std::int64_t Contar(const std::string& tabela, const std::string& condicao = "1 = 1",
                        const fw::Valores& valores = {}) {
        return sessao.SQL().PegarQtdRegistro(tabela, condicao, valores);
    }
    // Sorted by key, so the result can be compared directly with an expected list in ascending
    // order.
    Chaves ChavesLogadas() {
        Chaves chaves;
        const auto rs =
            fw::ExecutarSQL(con, "SELECT CHAVELCTOCTB FROM LCTOCTBEXCLUIDO ORDER BY CHAVELCTOCTB");
        for (const auto& r : rs->Linhas())
            chaves.push_back(r[0].AsInt64());
        return chaves;
    }

    // Kept in this order because each member needs the one before it: the session connects through
    // banco, and con refers to the session's connection.
    fw::teste::BancoTeste banco;
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Needs no database, only the registered definitions. The check goes one way: a log table may have
// columns its source lacks, such as the id and the deletion data, but a source column missing from
// the log would be lost on deletion.
TEST(TabelasLctoCtbExcluido, EachLogTableHoldsEveryColumnOfItsSourceTable) {
    const auto& registro = fw::RegistroEsquema::Instancia();
    for (const auto& [origem, log] :
         std::vector<std::pair<const char*, const char*>>{{"LCTOCTB", "LCTOCTBEXCLUIDO"},
                                                          {"LCTOGER", "LCTOGEREXCLUIDO"},
                                                          {"LCTOATIVDIFERENC", "LCTOATIVDIFERENCEXCL"}}) {
        SCOPED_TRACE(origem);
        // An assertion and not an expectation, because the loop below dereferences the pointer.
        ASSERT_NE(registro.Achar(origem), nullptr);
        for (const auto& coluna : registro.Achar(origem)->colunas)
            EXPECT_TRUE(registro.ExisteColuna(log, coluna.nome)) << coluna.nome;
        EXPECT_TRUE(registro.ExisteColuna(log, "IDLCTOCTBEXCL"));
    }
    EXPECT_TRUE(registro.ExisteColuna("LCTOCTBEXCLUIDO", "DATAEXCLUSAO"));
    EXPECT_TRUE(registro.ExisteColuna("LCTOCTBEXCLUIDO", "USUARIOEXCLUSAO"));
}

TEST_F(ServicoLctoCtbExcluidoTest, LogsOneEntryWithItsLinesUnderOneId) {
    struct Caso {
        const char* nome;
        bool centroCusto;
        std::int64_t chave;
        int gerenciais;
        int atividades;
    };
    const std::vector<Caso> casos{
        {"with cost centres and activities", true, 1, 2, 1},
        {"with cost centres, entry without lines", true, 2, 0, 0},
        // Lines left from before the company stopped using cost centres go to the log too.
        {"without cost centres, old lines", false, 3, 1, 0},
    };
    // Collects the ids over all the cases, so an id handed out twice fails on insertion into the
    // set.
    std::set<std::int64_t> ids;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Clears the setting of the previous case. Without this the last case would still find
        // cost centres switched on.
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
        if (c.centroCusto) UsaCentroCusto();
        Inserir({.chave = c.chave, .data = Data(2024, 3, 1), .compl_ = "Aluguel de março", .dcto = "NF 1"});
        // The first line goes to the debit side and the second to the credit side, with centres
        // 100 and 101.
        for (int i = 0; i < c.gerenciais; ++i)
            Gerencial(c.chave, i == 0 ? 1 : -1, 100 + i, "123.45");
        for (int i = 0; i < c.atividades; ++i)
            Atividade(c.chave, 5 + i, "123.45");

        // A new service for each case, created after the configuration is written, so it cannot
        // carry options over from the case before.
        TnServicoLctoCtbExcluido servico(sessao);
        servico.SetCodigoEmpresa(1);
        EXPECT_EQ(servico.UsaCentroCusto(), c.centroCusto);
        const auto id = servico.InserirLctoCtbExclIndividual(c.chave);
        EXPECT_TRUE(ids.insert(id).second);

        // Reading by the returned id shows that the id belongs to this entry and that its values
        // were copied unchanged, accents included.
        const auto rs =
            fw::ExecutarSQL(con,
                            "SELECT CHAVELCTOCTB, VALORLCTOCTB, COMPLHIST, NUMERODCTO, DATALCTOCTB, "
                            "USUARIOEXCLUSAO, DATAEXCLUSAO FROM LCTOCTBEXCLUIDO WHERE IDLCTOCTBEXCL = :pId",
                            {id});
        ASSERT_EQ(rs->RecordCount(), 1u);
        EXPECT_EQ(rs->Valor(0, 0).AsInt64(), c.chave);
        EXPECT_EQ(rs->Valor(0, 1).AsDecimal(), Decimal::Parse("123.45"));
        EXPECT_EQ(rs->Valor(0, 2).AsString(), "Aluguel de março");
        EXPECT_EQ(rs->Valor(0, 3).AsString(), "NF 1");
        EXPECT_EQ(rs->Valor(0, 4).AsData(), Data(2024, 3, 1));
        // The user set on the session in SetUp, not the user 1 who posted the entry.
        EXPECT_EQ(rs->Valor(0, 5).AsInt64(), 7);
        EXPECT_FALSE(rs->Valor(0, 6).IsNull());
        // Id and key must both match, so a line logged under the right id but with another entry's
        // key is not counted.
        EXPECT_EQ(Contar("LCTOGEREXCLUIDO", "IDLCTOCTBEXCL = :pId AND CHAVELCTOCTB = :pChave", {id, c.chave}),
                  c.gerenciais);
        EXPECT_EQ(
            Contar("LCTOATIVDIFERENCEXCL", "IDLCTOCTBEXCL = :pId AND CHAVELCTOCTB = :pChave", {id, c.chave}),
            c.atividades);
    }
}

TEST_F(ServicoLctoCtbExcluidoTest, AMissingEntryIsAnErrorAndLogsNothing) {
    TnServicoLctoCtbExcluido servico(sessao);
    servico.SetCodigoEmpresa(1);
    // Nothing was inserted, so key 99 matches no row. The service must throw and not return an id
    // that stands for nothing.
    EXPECT_THROW(servico.InserirLctoCtbExclIndividual(99), fw::ENError);
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), 0);
}

TEST_F(ServicoLctoCtbExcluidoTest, TheOptionsFollowTheCompany) {
    UsaCentroCusto();
    // The two companies are opposites: company 1 uses only cost centres, company 2 only
    // activities.
    con.ExecuteDirect(
        "INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO, CTRLAATIVIDADE) VALUES (2, :pData, '1')",
        {Data(2020, 1, 1)});
    TnServicoLctoCtbExcluido servico(sessao);
    servico.SetCodigoEmpresa(1);
    EXPECT_TRUE(servico.UsaCentroCusto());
    EXPECT_FALSE(servico.UsaAtividades());
    // The same object changes company, so both options must be worked out again; one kept from
    // company 1 would fail here.
    servico.SetCodigoEmpresa(2);
    EXPECT_FALSE(servico.UsaCentroCusto());
    EXPECT_TRUE(servico.UsaAtividades());
}

TEST_F(ServicoLctoCtbExcluidoTest, TheCollectiveFilterSelectsTheEntries) {
    // The entries differ in each filtered field so that a filter can pick out a known set. Account
    // 10, for instance, is the debit of entries 1 and 4 and the credit of entry 2.
    Inserir({.chave = 1, .data = Data(2024, 1, 10), .compl_ = "Aluguel pago", .dcto = "123", .trans = 1});
    Inserir({.chave = 2,
             .data = Data(2024, 2, 10),
             .estab = 2,
             .deb = 30,
             .cred = 10,
             .hist = 5,
             .compl_ = "ALUGUEL 100% quitado",
             .dcto = "1'2",
             .usuario = 3,
             .origem = "CB",
             .lote = 4,
             .trans = 2});
    // Changed at 23:59 on 20/05/2024, to test whether an end date given as a day covers that day
    // to its end.
    Inserir({.chave = 3,
             .data = Data(2024, 3, 10),
             .estab = 3,
             .deb = 40,
             .cred = 50,
             .hist = 6,
             .compl_ = "Energia",
             .dcto = "1234",
             .origem = "IP",
             .trans = 3,
             .alteracao = fw::DataHora(Data(2024, 5, 20), 23, 59)});
    Inserir({.chave = 4, .data = Data(2024, 1, 10)}); // logged only without a filter
    // Same key and date as entry 1 but in company 2. If the company condition were dropped, the
    // case without a filter would log five rows instead of four.
    con.ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, DATALCTOCTB) VALUES (2, 1, :pData)",
                      {Data(2024, 1, 10)});

    struct Caso {
        const char* nome;
        TParansLctoCtbExcl filtro;
        Chaves esperadas;
    };
    // Fields left unset add no condition. Lists are split by semicolons, "10;40" meaning either
    // account, and "2..3" is a range of establishments. A range with only its start set is open at
    // the end, as with transactions from 3. Document "123" must not bring entry 3, whose number is
    // "1234", and filter texts with quotes are compared as plain text.
    const std::vector<Caso> casos{
        {"empty filter: the whole company", {}, {1, 2, 3, 4}},
        {"dates", {.DataInicial = Data(2024, 2, 1), .DataFinal = Data(2024, 2, 29)}, {2}},
        {"account on either side", {.ContaCtb = "10"}, {1, 2, 4}},
        {"account on the debit side",
         {.ContaCtb = "10;40", .DebiteCredite = fw::kDebiteCrediteDebito},
         {1, 3, 4}},
        {"account on the credit side", {.ContaCtb = "10", .DebiteCredite = fw::kDebiteCrediteCredito}, {2}},
        {"establishments", {.CodigoEstab = "2..3"}, {2, 3}},
        {"keys", {.ChaveInicial = 2, .ChaveFinal = 3}, {2, 3}},
        {"transactions", {.TransCtbInicial = 3}, {3}},
        {"histories", {.CodigoHistCtb = "5;6"}, {2, 3}},
        {"complement regardless of case", {.ComplementoHist = "aluguel"}, {1, 2}},
        {"complement wildcards are literal", {.ComplementoHist = "0%"}, {2}},
        {"complement with a quote", {.ComplementoHist = "x' or '1'='1"}, {}},
        {"document trimmed and equal", {.NumDocumento = " 123 "}, {1}},
        {"document with a quote is bound", {.NumDocumento = "1'2"}, {2}},
        {"users", {.CodigoUsuario = "3"}, {2}},
        {"origins as text", {.OrigemLcto = "CB;IP"}, {2, 3}},
        {"an origin with quotes is one literal", {.OrigemLcto = "CB' or '1'='1"}, {}},
        {"batches", {.Lote = "4"}, {2}},
        {"change dates take whole days",
         {.DataHoraAlteracaoInicial = "20/05/2024", .DataHoraAlteracaoFinal = "2024-05-20"},
         {3}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Only the log is emptied. The entries stay in LCTOCTB after being logged, so each case
        // selects from the same rows.
        con.ExecuteDirect("DELETE FROM LCTOCTBEXCLUIDO");
        TnServicoLctoCtbExcluido servico(sessao);
        servico.SetCodigoEmpresa(1);
        // The return value is the number of entries logged, and the keys checked next show that
        // they are the right ones.
        EXPECT_EQ(servico.InserirLctoCtbExclColetivo(c.filtro),
                  static_cast<std::int64_t>(c.esperadas.size()));
        EXPECT_EQ(ChavesLogadas(), c.esperadas);
    }
}

TEST_F(ServicoLctoCtbExcluidoTest, FilterTextsOutsideTheirGrammarAreRefused) {
    Inserir({.chave = 1, .data = Data(2024, 1, 10)});
    // A range is accepted for establishments but refused for accounts, hence "10..20" in this
    // list. The entry inserted above gives a filter that wrongly got through something to log.
    const std::vector<TParansLctoCtbExcl> filtros{
        {.CodigoEstab = "1) or (1=1"},
        {.ContaCtb = "10 or 1=1"},
        {.ContaCtb = "10..20"},
        {.DataHoraAlteracaoInicial = "ontem"},
    };
    for (const auto& filtro : filtros) {
        SCOPED_TRACE(filtro.CodigoEstab + filtro.ContaCtb + filtro.OrigemLcto);
        TnServicoLctoCtbExcluido servico(sessao);
        servico.SetCodigoEmpresa(1);
        EXPECT_THROW(servico.InserirLctoCtbExclColetivo(filtro), fw::ENError);
    }
    // The throw alone is not enough: no row may have been logged before it.
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), 0);
}

TEST_F(ServicoLctoCtbExcluidoTest, TheCollectiveLogGivesEachEntryItsIdAndItsLines) {
    UsaCentroCusto();
    for (std::int64_t chave = 1; chave <= 4; ++chave)
        Inserir({.chave = chave, .data = Data(2024, 3, 1)});
    // Entry 1 has two cost-centre lines, entry 3 one line of each kind, entry 4 only an activity
    // line and entry 2 none. Ids given to the wrong entry would therefore show up in the checks
    // below.
    Gerencial(1, 1, 100, "100");
    Gerencial(1, -1, 101, "23.45");
    Gerencial(3, 1, 100, "123.45");
    Atividade(3, 7, "123.45");
    Atividade(4, 8, "123.45");
    TnServicoLctoCtbExcluido servico(sessao);
    servico.SetCodigoEmpresa(1);
    // Counts entries, not lines: 4, although five lines are logged with them.
    EXPECT_EQ(servico.InserirLctoCtbExclColetivo({}), 4);

    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), 4);
    EXPECT_EQ(sessao.SQL().PegarValorCampo("LCTOCTBEXCLUIDO", "COUNT(DISTINCT IDLCTOCTBEXCL)").AsInt64(), 4);
    // Every line sits under the id of its own entry.
    EXPECT_EQ(Contar("LCTOGEREXCLUIDO"), 3);
    EXPECT_EQ(Contar("LCTOATIVDIFERENCEXCL"), 2);
    // Finds lines with no logged entry of the same id and key. X is the alias that the two calls
    // below put after the table name. Comparing the key as well catches a line placed under the id
    // of a different entry.
    const char* orfaos =
        "NOT EXISTS (SELECT 1 FROM LCTOCTBEXCLUIDO E WHERE E.IDLCTOCTBEXCL = X.IDLCTOCTBEXCL AND "
        "E.CHAVELCTOCTB = X.CHAVELCTOCTB)";
    EXPECT_EQ(Contar("LCTOGEREXCLUIDO X", orfaos), 0);
    EXPECT_EQ(Contar("LCTOATIVDIFERENCEXCL X", orfaos), 0);
}

TEST_F(ServicoLctoCtbExcluidoTest, RestoresUnderANewKeyWithItsLinesAndEmptiesTheLog) {
    Exercicio2024();
    Inserir({.chave = 1, .data = Data(2024, 3, 1), .compl_ = "Aluguel"});
    Gerencial(1, 1, 100, "100");
    Gerencial(1, -1, 101, "23.45");
    Atividade(1, 7, "123.45");
    TnServicoLctoCtbExcluido servico(sessao);
    servico.SetCodigoEmpresa(1);
    const auto id = servico.InserirLctoCtbExclIndividual(1);
    // Logging left the source rows in place, so they are deleted here as a real deletion would do.
    // Otherwise the counts after the restore would include them.
    for (const char* tabela : {"LCTOGER", "LCTOATIVDIFERENC", "LCTOCTB"})
        con.ExecuteDirect(std::string("DELETE FROM ") + tabela);

    // The entry comes back under key 900, not its old key 1. The two flags say that the
    // cost-centre and the activity lines are to be restored with it.
    servico.RestaurarLctoCtbExclIndividual(id, 900, true, true);
    EXPECT_EQ(Contar("LCTOCTB", "CHAVELCTOCTB = 900 AND COMPLHIST = 'Aluguel'"), 1);
    // With the count above, this shows that nothing came back under the old key.
    EXPECT_EQ(Contar("LCTOCTB"), 1);
    EXPECT_EQ(Contar("LCTOGER", "CHAVELCTOCTB = 900"), 2);
    EXPECT_EQ(Contar("LCTOATIVDIFERENC", "CHAVELCTOCTB = 900 AND CODIGOATIVDIF = 7"), 1);
    // A restored entry leaves the log along with its lines, so it cannot be restored a second
    // time.
    for (const char* tabela : {"LCTOCTBEXCLUIDO", "LCTOGEREXCLUIDO", "LCTOATIVDIFERENCEXCL"})
        EXPECT_EQ(Contar(tabela), 0) << tabela;
}

TEST_F(ServicoLctoCtbExcluidoTest, ARestoreThatWouldLeaveLinesBehindOrFindsNoLogIsRefused) {
    Exercicio2024();
    Inserir({.chave = 1, .data = Data(2024, 3, 1)});
    Gerencial(1, 1, 100, "123.45");
    Atividade(1, 7, "123.45");
    TnServicoLctoCtbExcluido servico(sessao);
    servico.SetCodigoEmpresa(1);
    const auto id = servico.InserirLctoCtbExclIndividual(1);
    // Only the entry is deleted, its lines stay in their tables. The checks below therefore look
    // at LCTOCTB and at the log.
    con.ExecuteDirect("DELETE FROM LCTOCTB");

    struct Caso {
        std::int64_t id;
        bool gerencial;
        bool atividades;
    };
    // The first two cases each switch off a kind of line that the log does hold, which would drop
    // it silently. The third asks for an id that was never given out.
    for (const auto& c : std::vector<Caso>{{id, false, true}, {id, true, false}, {id + 1000, true, true}}) {
        EXPECT_THROW(servico.RestaurarLctoCtbExclIndividual(c.id, 900, c.gerencial, c.atividades),
                     fw::ENError);
        // Checked after each refusal, since the next case needs the log still complete.
        EXPECT_EQ(Contar("LCTOCTB"), 0);
        EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), 1);
        EXPECT_EQ(Contar("LCTOGEREXCLUIDO"), 1);
        EXPECT_EQ(Contar("LCTOATIVDIFERENCEXCL"), 1);
    }
    // A key in use fails on the key and restores nothing.
    Inserir({.chave = 900, .data = Data(2024, 3, 1)});
    EXPECT_ANY_THROW(servico.RestaurarLctoCtbExclIndividual(id, 900, true, true));
    EXPECT_EQ(Contar("LCTOGER", "CHAVELCTOCTB = 900"), 0);
    // The log entry survives the failure, so the restore can be tried again with a free key.
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), 1);
}

TEST_F(ServicoLctoCtbExcluidoTest, DeletingALogEntryTakesItsLines) {
    for (std::int64_t chave : {1, 2}) {
        Inserir({.chave = chave, .data = Data(2024, 3, 1)});
        Gerencial(chave, 1, 100, "123.45");
        Atividade(chave, 7, "123.45");
    }
    TnServicoLctoCtbExcluido servico(sessao);
    servico.SetCodigoEmpresa(1);
    const auto id1 = servico.InserirLctoCtbExclIndividual(1);
    const auto id2 = servico.InserirLctoCtbExclIndividual(2);
    // Only the first id is deleted. The second entry has the same lines and must keep one row in
    // each log table, which shows that the deletion goes by id.
    servico.ExcluirLctoCtbExclIndividual(id1);
    for (const char* tabela : {"LCTOCTBEXCLUIDO", "LCTOGEREXCLUIDO", "LCTOATIVDIFERENCEXCL"}) {
        EXPECT_EQ(Contar(tabela, "IDLCTOCTBEXCL = :pId", {id1}), 0) << tabela;
        EXPECT_EQ(Contar(tabela, "IDLCTOCTBEXCL = :pId", {id2}), 1) << tabela;
    }
}

TEST_F(ServicoLctoCtbExcluidoTest, TheLogRunsInTheCallersTransaction) {
    Inserir({.chave = 1, .data = Data(2024, 3, 1)});
    Gerencial(1, 1, 100, "123.45");
    TnServicoLctoCtbExcluido servico(sessao);
    servico.SetCodigoEmpresa(1);
    con.StartTransaction();
    servico.InserirLctoCtbExclIndividual(1);
    // Seen from the same connection inside the open transaction, so the copy did take place before
    // it is rolled back.
    EXPECT_EQ(Contar("LCTOGEREXCLUIDO"), 1);
    con.RollBack();
    // Had the service committed on its own, these rows would remain after the caller gave up the
    // deletion.
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), 0);
    EXPECT_EQ(Contar("LCTOGEREXCLUIDO"), 0);
}

TEST_F(ServicoLctoCtbExcluidoTest, ASourceColumnTheLogLacksStopsTheLogInsteadOfLosingIt) {
    // The column is added straight in the database and the registered definition does not know it.
    // The service can notice it only by looking at the columns the table really has.
    con.ExecuteDirect("ALTER TABLE LCTOCTB ADD COLUMN NOVACOLUNA INTEGER");
    TnServicoLctoCtbExcluido servico(sessao);
    servico.SetCodigoEmpresa(1);
    Inserir({.chave = 1, .data = Data(2024, 3, 1)});
    // An error here is the wanted result: copying just the columns both tables share would drop
    // the value of NOVACOLUNA without notice.
    EXPECT_THROW(servico.InserirLctoCtbExclIndividual(1), fw::ENError);
}

// With 250 codes and at most 100 to a list, the filter becomes three IN lists joined by "or". The
// outer pair of parentheses keeps the alternatives together when the filter is combined with other
// conditions by AND.
TEST(CriarFiltroInLctoCtbExcluido, CutsTheCodesIntoChunksInOneOuterPair) {
    std::vector<std::string> codigos;
    for (int i = 1; i <= 250; ++i)
        codigos.push_back(std::to_string(i));
    const auto filtro = CriarFiltroIn("CONTACTB", Join(";", codigos), 100);
    ASSERT_TRUE(filtro.starts_with("(("));
    ASSERT_TRUE(filtro.ends_with("))"));
    // Drops only the first and last character, the outer pair, so each part keeps its own
    // parentheses when the text is split at " or ".
    const auto partes = fw::StrToStrArray(filtro.substr(1, filtro.size() - 2), " or ");
    // Stops the test if the number of parts is wrong, because the loop uses the same index for
    // faixas, which has three elements.
    ASSERT_EQ(partes.size(), 3u);
    const std::vector<std::pair<int, int>> faixas{{1, 100}, {101, 200}, {201, 250}};
    for (std::size_t i = 0; i < partes.size(); ++i) {
        std::string lista;
        // The comma goes before each code except the first of its range, giving 101,102 and so on
        // up to 200 for the second list.
        for (int c = faixas[i].first; c <= faixas[i].second; ++c)
            lista += (c == faixas[i].first ? "" : ",") + std::to_string(c);
        EXPECT_EQ(fw::Trim(partes[i]), "(CONTACTB in (" + lista + "))");
    }
    // No codes give an empty text, not a condition, so the caller has nothing to add to its query.
    EXPECT_EQ(CriarFiltroIn("CONTACTB", "", 100), "");
    // A single code is compared with "=" instead of a list of one, and still has both pairs of
    // parentheses.
    EXPECT_EQ(CriarFiltroIn("CONTACTB", "7", 100), "((CONTACTB = 7))");
    // One code that is not a number refuses the whole list; the valid 7 is not used alone.
    EXPECT_THROW(CriarFiltroIn("CONTACTB", "7;x", 100), fw::EFiltroInvalido);
}

TEST(CriarFiltroInLctoCtbExcluido, SplitAndJoin) {
    const std::vector<std::string> itens{"a", "b", "c", "d", "e"};
    // Five items in groups of two leave a shorter last group, and the order is kept.
    EXPECT_EQ(Split(itens, 2), (std::vector<std::vector<std::string>>{{"a", "b"}, {"c", "d"}, {"e"}}));
    // A size equal to the number of items gives one group, with no empty one after it.
    EXPECT_EQ(Split(itens, 5).size(), 1u);
    EXPECT_TRUE(Split({}, 3).empty());
    // A group size of zero could never use up the items, so it is refused.
    EXPECT_THROW(Split(itens, 0), fw::ENError);
    // An empty item still counts and gets its separator, while an empty list gives an empty text.
    EXPECT_EQ(Join(", ", {"", "b"}), ", b");
    EXPECT_EQ(Join(";", {}), "");
}

} // namespace
} // namespace vorn
