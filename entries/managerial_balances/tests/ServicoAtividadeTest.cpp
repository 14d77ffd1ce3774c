// Activity lines of an entry side on a small chart, SQLite and, with VORN_TEST_DB, PostgreSQL.
//
// Chart of company 1: 1 "1" S, 2 "1.1" S, 3 "1.1.01" S, 10 "1.1.01.001" A, 11 "1.1.01.002" A,
// 12 "1.1.01.003" A, 20 "2" S, 21 "2.1" A.
// Distributions: "1" activity 9 100 %; "1.1" activities 1 60 % (open-ended) and 2 40 % (ended 31/12/2023);
// 11 itself activity 3 100 %; 12 itself activities 4, 5, 6 at 33.33 % and 7 at 0 %.

#include "entries/managerial_balances/VornServicoAtividade_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using LinhasAtividade = std::map<std::int64_t, std::string>; // activity -> value

// The registered table without triggers and foreign keys: these tests write only what they read.
fw::TabelaDef SoTabelaServicoAtividadeTest(const char* nome) {
    // The definition is copied out of the registry, so clearing its lists leaves the shared one as
    // it was. The name must be registered, because the result of Achar is dereferenced at once.
    auto t = *fw::RegistroEsquema::Instancia().Achar(nome);
    t.gatilhos.clear();
    t.chavesEstrangeiras.clear();
    return t;
}

// Each test starts from the same chart and distributions, and reaches the service only through the
// session. What differs between tests is the entry side built by Lado and the lines already stored
// for it.
class ServicoAtividadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<fw::TabelaDef> tabelas;
        for (const char* nome :
             {"PLANOESPEC", "LCTOATIVDIFERENC", "ATIVDIFERENC", "ATIVDIFERENCPLESPECRATEIO"})
            tabelas.push_back(SoTabelaServicoAtividadeTest(nome));
        // The tables must exist before the inserts below, and only these four are created.
        fw::GarantirEsquema(con, tabelas);
        for (const auto& [conta, classif, tipo] :
             std::vector<std::tuple<int, const char*, int>>{{1, "1", 1},
                                                            {2, "1.1", 1},
                                                            {3, "1.1.01", 1},
                                                            {10, "1.1.01.001", 2},
                                                            {11, "1.1.01.002", 2},
                                                            {12, "1.1.01.003", 2},
                                                            {20, "2", 1},
                                                            {21, "2.1", 2}})
            con.ExecuteDirect(
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) "
                "VALUES (1, :pConta, :pClassif, :pTipo, 'Conta')",
                {conta, classif, tipo});
        Atividade(1, Data(2020, 1, 1), std::nullopt);
        Atividade(2, Data(2020, 1, 1), Data(2023, 12, 31));
        // These activities run from 2020 to 2030, so they are in force on the 2023 and 2024 dates
        // used below, but not on 31/12/2019.
        for (int a : {3, 4, 5, 6, 7, 9})
            Atividade(a, Data(2020, 1, 1), Data(2030, 12, 31));
        Rateio(1, 9, "100");
        Rateio(2, 1, "60");
        Rateio(2, 2, "40");
        Rateio(11, 3, "100");
        // Three times 33.33 is 99.99, so this account's shares do not add up to 100. The rounding
        // cases below rely on that gap.
        for (int a : {4, 5, 6})
            Rateio(12, a, "33.33");
        Rateio(12, 7, "0");
    }

    // Without an end date a null is bound to DATAFINAL, which is how an open-ended activity is
    // stored.
    void Atividade(int codigo, Data inicio, std::optional<Data> fim) {
        con.ExecuteDirect(
            "INSERT INTO ATIVDIFERENC (CODIGOEMPRESA, CODIGOATIVDIF, DESCRATIVDIF, DATAINICIAL, "
            "DATAFINAL) VALUES (1, :pCodigo, 'Atividade', :pInicio, :pFim)",
            {codigo, inicio, fim ? fw::Variant(*fim) : fw::Variant()});
    }
    // The percentage comes as text and is parsed to a decimal, so 33.33 is stored exactly and not
    // as the nearest binary fraction.
    void Rateio(int conta, int atividade, const char* percentual) {
        con.ExecuteDirect("INSERT INTO ATIVDIFERENCPLESPECRATEIO (CODIGOEMPRESA, CONTACTB, CODIGOATIVDIF, "
                          "PERCENTUAL) VALUES (1, :pConta, :pAtiv, :pPerc)",
                          {conta, atividade, Decimal::Parse(percentual)});
    }

    // Builds one side of an entry. By default it is the debit side, nature 1, of entry 500 with
    // 100.00 on 10/03/2024; nature -1 is the credit side. Key and nature match the defaults of
    // Linhas, so a test can leave both out.
    static TInfoLctoCtb Lado(std::int64_t conta, const char* classif, const char* valor = "100",
                             Data data = Data(2024, 3, 10), int natureza = 1, std::int64_t chave = 500) {
        return {.CodigoEmpresa = 1,
                .ChaveLctoCtb = chave,
                .DataLctoCtb = data,
                .ContaCtb = conta,
                .ClassifConta = classif,
                .NaturezaLctoCtb = natureza,
                .ValorLcto = Decimal::Parse(valor)};
    }

    // Reads the lines of one side into a map ordered by activity, so the query needs no ORDER BY.
    // Values are rounded to two places and turned into text, which makes 60 compare equal to
    // "60.00" whatever scale the database returns.
    LinhasAtividade Linhas(std::int64_t chave = 500, int natureza = 1) {
        LinhasAtividade linhas;
        const auto rs =
            fw::ExecutarSQL(con,
                            "SELECT CODIGOATIVDIF, VALORLCTOATIV FROM LCTOATIVDIFERENC WHERE "
                            "CODIGOEMPRESA = 1 AND CHAVELCTOCTB = :pChave AND NATURLCTOCTB = :pNat",
                            {chave, natureza});
        for (const auto& r : rs->Linhas())
            linhas[r[0].AsInt64()] = fw::RoundValor(r[1].AsDecimal(), 2).ToString();
        return linhas;
    }

    // Writes a line as if typed by a user: ORIGEMDADO is 2 here, while the generated lines carry
    // 1. The account is fixed at 10.
    void LinhaDigitada(int atividade, const char* valor, int natureza = 1, std::int64_t chave = 500) {
        con.ExecuteDirect(
            "INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, "
            "NATURLCTOCTB, DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) VALUES (1, :pChave, 10, :pAtiv, "
            ":pNat, :pData, :pValor, 2)",
            {chave, atividade, natureza, Data(2024, 3, 10), Decimal::Parse(valor)});
    }

    // Declared in order of dependence: the session connects through banco, escopo uses the
    // session, and con is a reference into it.
    fw::teste::BancoTeste banco;
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(ServicoAtividadeTest, TheAccountsOwnDistributionElseTheNearestSyntheticAncestors) {
    struct Caso {
        std::int64_t conta;
        const char* classif;
        bool acha;
        std::vector<std::int64_t> atividades;
    };
    // The last two cases find nothing. Account 10 with an empty classification is one of them,
    // although the same account is found in the first case: its ancestors come from the
    // classification passed in, not from a lookup of the account in the chart.
    const std::vector<Caso> casos{
        {10, "1.1.01.001", true, {1, 2}}, // its parent "1.1.01" has none; the grandparent "1.1" wins over "1"
        {11, "1.1.01.002", true, {3}},    // its own rows come first
        {12, "1.1.01.003", true, {4, 5, 6, 7}}, {21, "2.1", false, {}}, {10, "", false, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classif);
        // The search leaves its result in the session and GetAtividades reads it from there, so
        // the two calls go in this order. Account 21 runs right after account 12, which has four
        // activities, so its empty list also shows that a failed search clears the earlier result.
        EXPECT_EQ(TServicoAtividade::ProcurarClassif(sessao, Lado(c.conta, c.classif)), c.acha);
        std::vector<std::int64_t> atividades;
        for (const auto& linha : TServicoAtividade::GetAtividades(sessao))
            atividades.push_back(linha.CodigoAtivDif);
        EXPECT_EQ(atividades, c.atividades);
    }
}

TEST_F(ServicoAtividadeTest, GeneratesOneRoundedLinePerActivityInForceWithoutPlacingTheRemainder) {
    struct Caso {
        const char* nome;
        std::int64_t conta;
        const char* classif;
        const char* valor;
        Data data;
        LinhasAtividade esperadas;
    };
    // Both ends of an activity's period are compared with the entry's date, and the end date still
    // counts: on 31/12/2023 activity 2 gets its 40.00, in 2024 it does not. Shares are not scaled
    // up when an activity drops out, so activity 1 keeps 60.00 of 100.
    const std::vector<Caso> casos{
        // The open-ended activity 1 runs on; activity 2 ended before the entry.
        {"open-ended and ended", 10, "1.1.01.001", "100", Data(2024, 3, 10), {{1, "60.00"}}},
        {"both in force", 10, "1.1.01.001", "100", Data(2023, 12, 31), {{1, "60.00"}, {2, "40.00"}}},
        {"before every start", 10, "1.1.01.001", "100", Data(2019, 12, 31), {}},
        // Three thirds of 100.00 leave 0.01 unassigned; the 0 % activity gets no line.
        {"thirds", 12, "1.1.01.003", "100", Data(2024, 3, 10), {{4, "33.33"}, {5, "33.33"}, {6, "33.33"}}},
        // 33.33 % of 0.15 is 0.049995.
        {"rounded to cents",
         12,
         "1.1.01.003",
         "0.15",
         Data(2024, 3, 10),
         {{4, "0.05"}, {5, "0.05"}, {6, "0.05"}}},
        {"no distribution", 21, "2.1", "100", Data(2024, 3, 10), {}},
    };
    // A new key for each case, from 1001 on, keeps the lines of one case out of the next one's
    // result.
    std::int64_t chave = 1000;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ++chave;
        TServicoAtividade::GerarLancamentosAutomaticos(sessao,
                                                       Lado(c.conta, c.classif, c.valor, c.data, 1, chave));
        EXPECT_EQ(Linhas(chave), c.esperadas);
        const auto origens = fw::ExecutarSQL(
            con, "SELECT DISTINCT ORIGEMDADO, CONTACTB FROM LCTOATIVDIFERENC WHERE CHAVELCTOCTB = :pChave",
            {chave});
        // Lines carry the account of the entry, not the one that holds the percentages: for
        // account 10 they say 10, although the shares come from account 2. A case without lines
        // skips this loop.
        for (const auto& r : origens->Linhas()) {
            EXPECT_EQ(r[0].AsInt(), 1);
            EXPECT_EQ(r[1].AsInt64(), c.conta);
        }
    }
}

TEST_F(ServicoAtividadeTest, GeneratingTwiceWithoutDeletingFailsOnTheKey) {
    const auto lado = Lado(10, "1.1.01.001");
    TServicoAtividade::GerarLancamentosAutomaticos(sessao, lado);
    // The second call meets the line the first one wrote, so an entry side must have its lines
    // deleted before they are generated again.
    EXPECT_ANY_THROW(TServicoAtividade::GerarLancamentosAutomaticos(sessao, lado));
    // The failed call left nothing half-written.
    EXPECT_EQ(Linhas(), (LinhasAtividade{{1, "60.00"}}));
}

TEST_F(ServicoAtividadeTest, DeletesTheDistributedActivitiesOfTheSideOrEveryLineOfIt) {
    // On this date activities 1 and 2 are both in force, so each side gets two lines.
    const auto debito = Lado(10, "1.1.01.001", "100", Data(2023, 6, 1));
    auto credito = debito;
    credito.NaturezaLctoCtb = -1;
    TServicoAtividade::GerarLancamentosAutomaticos(sessao, debito);
    TServicoAtividade::GerarLancamentosAutomaticos(sessao, credito);
    LinhaDigitada(3, "5"); // an activity the account's distribution does not name

    // Activities 1 and 2 go, since the distribution names them. The typed line of activity 3
    // stays, and so do the two lines of the credit side.
    TServicoAtividade::ExcluirLancamentosAutomaticos(sessao, debito);
    EXPECT_EQ(Linhas(500, 1), (LinhasAtividade{{3, "5.00"}}));
    EXPECT_EQ(Linhas(500, -1).size(), 2u);

    // This one does not look at the distribution, so the typed line goes too, but still only on
    // the side passed in.
    TServicoAtividade::ExcluirLancamentos(sessao, debito);
    EXPECT_TRUE(Linhas(500, 1).empty());
    EXPECT_EQ(Linhas(500, -1).size(), 2u);
}

TEST_F(ServicoAtividadeTest, RedatesTheLinesOfBothSides) {
    auto lado = Lado(10, "1.1.01.001", "100", Data(2023, 6, 1));
    TServicoAtividade::GerarLancamentosAutomaticos(sessao, lado);
    lado.NaturezaLctoCtb = -1;
    TServicoAtividade::GerarLancamentosAutomaticos(sessao, lado);
    lado.DataLctoCtb = Data(2023, 7, 15);
    // The side passed in is the credit one by now, yet the debit lines must take the new date as
    // well.
    TServicoAtividade::AlterarDataLcto(sessao, lado);
    const auto rs = fw::ExecutarSQL(con, "SELECT DISTINCT DATALCTOCTB FROM LCTOATIVDIFERENC");
    // Four lines are stored, two for each side. DISTINCT gives a single row only if all four have
    // the same date.
    ASSERT_EQ(rs->RecordCount(), 1u);
    EXPECT_EQ(rs->Valor(0, 0).AsData(), Data(2023, 7, 15));
}

TEST_F(ServicoAtividadeTest, TheLinesBelongToTheCallersTransaction) {
    con.StartTransaction();
    TServicoAtividade::GerarLancamentosAutomaticos(sessao, Lado(10, "1.1.01.001"));
    // The line can be seen inside the open transaction. If the service committed by itself, it
    // would survive the rollback that follows.
    EXPECT_EQ(Linhas().size(), 1u);
    con.RollBack();
    EXPECT_TRUE(Linhas().empty());
}

TEST_F(ServicoAtividadeTest, TheCacheFollowsTheCompanyAndIsReadAgainAfterLimparDados) {
    // The first search reads the distributions of company 1 into the cache; the row added next
    // goes straight to the table and the cache does not know of it.
    EXPECT_TRUE(TServicoAtividade::ProcurarClassif(sessao, Lado(11, "1.1.01.002")));
    Rateio(10, 3, "100");
    // Still the cached distribution: 10 takes its ancestor's.
    ASSERT_TRUE(TServicoAtividade::ProcurarClassif(sessao, Lado(10, "1.1.01.001")));
    EXPECT_EQ(TServicoAtividade::GetAtividades(sessao).front().CodigoAtivDif, 1);
    TServicoAtividade::LimparDados(sessao);
    ASSERT_TRUE(TServicoAtividade::ProcurarClassif(sessao, Lado(10, "1.1.01.001")));
    // Once the cache is read again, account 10 has a row of its own, activity 3, and that wins
    // over the ancestor's.
    EXPECT_EQ(TServicoAtividade::GetAtividades(sessao).front().CodigoAtivDif, 3);
    // Another company has no distribution.
    auto outra = Lado(10, "1.1.01.001");
    outra.CodigoEmpresa = 2;
    // No LimparDados is called between the two companies: the change of company alone must keep
    // the rows of company 1 from being used.
    EXPECT_FALSE(TServicoAtividade::ProcurarClassif(sessao, outra));
}

} // namespace
} // namespace vorn
