// The entry's currency rules, and the balances kept for the entry screen against the stored balances
// after inserts, changes and deletes. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "entries/journal/VornCacheSaldoLctoCtb_U.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornLctoCtbMap_U.h"
#include "entries/journal/VornLctoCtbMoeda_U.h"
#include "framework/accounting/ControleExercicioSocialCtb.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

// A null pointer stands for an empty field and gives nullopt, while "0" gives a real zero. The
// tables below depend on the difference: an empty quotation and a zero quotation are separate
// cases.
std::optional<Decimal> OpcionalCampos(const char* texto) {
    if (!texto) return std::nullopt;
    return Decimal::Parse(texto);
}

// ---- Currency rules ----

struct CasoMoeda {
    const char* nome;
    // A pointer to the rule under test, so a single table can drive the three field exits with the
    // same inputs and the same checks.
    TnEfeitoMoedaLctoCtb (*regra)(const TnValoresMoedaLctoCtb&);
    // The three inputs as they are on the screen when the field is left; null means that the field
    // is empty.
    const char* nacional;
    const char* cotacao;
    const char* moeda;
    // Expected effect: written national, written foreign, proposed national, mismatch.
    const char* escreveNacional;
    const char* escreveMoeda;
    const char* propoeNacional;
    bool divergente;
};

TEST(LctoCtbMoedaTest, SaidaDosCamposDeMoeda) {
    // Most cases turn on one cent of rounding. 100.00 / 3 gives 33.33, but 33.33 x 3 gives 99.99,
    // so 100.00 does not close with 33.33 and 99.99 does. Leaving the quotation or the foreign
    // value then proposes 99.99 without writing it; leaving the national value proposes nothing
    // and only reports the mismatch. An empty field is filled directly. A zero or missing
    // quotation produces no effect at all.
    const CasoMoeda casos[] = {
        // Leaving the quotation.
        {"cotação com valor nacional", SairCotacaoMoeda, "100.00", "3.00000000", nullptr, nullptr, "33.33",
         nullptr, false},
        {"cotação com valor em moeda", SairCotacaoMoeda, nullptr, "3.00000000", "33.33", "99.99", nullptr,
         nullptr, false},
        {"cotação com os dois que fecham", SairCotacaoMoeda, "99.99", "3.00000000", "33.33", nullptr, nullptr,
         nullptr, false},
        {"cotação que não fecha com o nacional digitado", SairCotacaoMoeda, "100.00", "3.00000000", "33.33",
         nullptr, nullptr, "99.99", false},
        {"cotação sem valores", SairCotacaoMoeda, nullptr, "3.00000000", nullptr, nullptr, nullptr, nullptr,
         false},
        {"cotação zero", SairCotacaoMoeda, "100.00", "0", nullptr, nullptr, nullptr, nullptr, false},
        // Leaving the foreign value.
        {"moeda sem nacional", SairValorLctoMoeda, nullptr, "3.00000000", "33.33", "99.99", nullptr, nullptr,
         false},
        {"moeda que não fecha com o nacional", SairValorLctoMoeda, "100.00", "3.00000000", "33.33", nullptr,
         nullptr, "99.99", false},
        {"moeda que fecha", SairValorLctoMoeda, "99.99", "3.00000000", "33.33", nullptr, nullptr, nullptr,
         false},
        {"moeda apagada não zera o lançamento", SairValorLctoMoeda, "100.00", "3.00000000", nullptr, nullptr,
         nullptr, nullptr, false},
        {"moeda sem cotação", SairValorLctoMoeda, "100.00", nullptr, "33.33", nullptr, nullptr, nullptr,
         false},
        // Leaving the national value.
        {"nacional sem moeda", SairValorLctoCtb, "100.00", "3.00000000", nullptr, nullptr, "33.33", nullptr,
         false},
        {"nacional que não fecha", SairValorLctoCtb, "100.00", "3.00000000", "33.33", nullptr, nullptr,
         nullptr, true},
        {"nacional que fecha", SairValorLctoCtb, "99.99", "3.00000000", "33.33", nullptr, nullptr, nullptr,
         false},
        {"nacional sem moeda nem cotação", SairValorLctoCtb, "100.00", nullptr, nullptr, nullptr, nullptr,
         nullptr, false},
        {"nacional apagado com moeda", SairValorLctoCtb, nullptr, "3.00000000", "33.33", nullptr, nullptr,
         nullptr, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const TnValoresMoedaLctoCtb v{OpcionalCampos(c.nacional), OpcionalCampos(c.cotacao),
                                      OpcionalCampos(c.moeda)};
        const auto efeito = c.regra(v);
        // All four outcomes are compared in every case. A null expectation becomes nullopt, so a
        // rule that writes or proposes something it should not also fails.
        EXPECT_EQ(efeito.ValorLctoCtb, OpcionalCampos(c.escreveNacional));
        EXPECT_EQ(efeito.ValorLctoMoeda, OpcionalCampos(c.escreveMoeda));
        EXPECT_EQ(efeito.ValorLctoCtbProposto, OpcionalCampos(c.propoeNacional));
        EXPECT_EQ(efeito.Divergente, c.divergente);
    }
}

TEST(LctoCtbMoedaTest, ConversaoArredondaADuasCasas) {
    // 33.335 at a rate of 1 goes up to 33.34, and 10.00 / 6 = 1.666... becomes 1.67. With a zero
    // rate there is no result, instead of a division by zero.
    EXPECT_EQ(ValorNacionalDaMoeda(Decimal::Parse("33.335"), Decimal::Parse("1.00000000")),
              Decimal::Parse("33.34"));
    EXPECT_EQ(ValorMoedaDoNacional(Decimal::Parse("10.00"), Decimal::Parse("6.00000000")),
              Decimal::Parse("1.67"));
    EXPECT_EQ(ValorMoedaDoNacional(Decimal::Parse("10.00"), Decimal()), std::nullopt);
}

// ---- Balances kept for the screen ----

// Company 1: accounts 11 (debit nature) and 21 (credit nature), both analytic, and 10, a title.
class CacheSaldoLctoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Account 10 is given type 1, a title, and the others type 2. The title serves to check
        // that such an account shows zero and is not kept, and as the new account in the change of
        // account.
        for (const auto& [conta, tipo, natureza, classif] :
             std::vector<std::tuple<int, int, int, const char*>>{
                 {10, 1, 1, "1"}, {11, 2, 1, "1.01"}, {21, 2, -1, "2.01"}})
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, NATURSALDO, "
                                  "CLASSIFCONTA, DESCRCONTA) VALUES (1, :c, :t, :n, :cl, 'Conta')",
                                  {conta, tipo, natureza, classif});
        // Foreign-currency accounts: 31 and 32 at the buying rate, 33 at the selling rate.
        for (const auto& [conta, cotacao] : std::vector<std::pair<int, int>>{{31, 2}, {32, 2}, {33, 3}})
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, NATURSALDO, "
                "CLASSIFCONTA, DESCRCONTA, TIPOCOTACAO) VALUES (1, :c, 2, 1, :cl, 'Moeda', :t)",
                {conta, fmt::format("3.{:02}", conta), cotacao});
    }

    static TnMapLctoCtb Lcto(std::int64_t chave, Data data, const char* valor, std::int64_t deb = 11,
                             std::int64_t cred = 21, const char* tipo = "LN", std::int64_t estab = 1) {
        // Builds the entry in memory only; Gravar stores it. The defaults give a plain 11 to 21
        // entry of establishment 1. An account passed as 0 leaves that side unset, which is how
        // the tests make an entry with a debit alone.
        TnMapLctoCtb l;
        l.CODIGOEMPRESA = 1;
        l.CHAVELCTOCTB = chave;
        l.CODIGOESTAB = estab;
        l.DATALCTOCTB = data;
        if (deb) l.CONTACTBDEB = deb;
        if (cred) l.CONTACTBCRED = cred;
        l.VALORLCTOCTB = Decimal::Parse(valor);
        l.TIPOLANCAMENTO = tipo;
        return l;
    }

    // Turns an absent side or establishment into a null parameter, so the column is stored as NULL
    // and not as account 0.
    static Variant Opcional(const std::optional<std::int64_t>& v) { return v ? Variant(*v) : Variant(); }

    // Writes straight to LCTOCTB and tells no cache, so each test decides when a cache learns of
    // the entry. Date and value are dereferenced and must be set, as Lcto does. SALDOCTB is not
    // written by this fixture, yet ConferirSaldosGravados expects it to follow.
    void Gravar(const TnMapLctoCtb& l) {
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
            "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (:e, :k, :s, :d, "
            ":cd, :cc, :v, :t)",
            {l.CODIGOEMPRESA, l.CHAVELCTOCTB, Opcional(l.CODIGOESTAB), *l.DATALCTOCTB,
             Opcional(l.CONTACTBDEB), Opcional(l.CONTACTBCRED), *l.VALORLCTOCTB, l.TIPOLANCAMENTO});
    }
    // Rewrites every column that Gravar stores except company and key, which identify the row.
    // Those two must therefore be equal in the old and the new entry.
    void Regravar(const TnMapLctoCtb& l) {
        fw::ExecutarSQLDireto(
            con,
            "UPDATE LCTOCTB SET CODIGOESTAB = :s, DATALCTOCTB = :d, CONTACTBDEB = :cd, "
            "CONTACTBCRED = :cc, VALORLCTOCTB = :v, TIPOLANCAMENTO = :t WHERE CODIGOEMPRESA = "
            ":e AND CHAVELCTOCTB = :k",
            {Opcional(l.CODIGOESTAB), *l.DATALCTOCTB, Opcional(l.CONTACTBDEB), Opcional(l.CONTACTBCRED),
             *l.VALORLCTOCTB, l.TIPOLANCAMENTO, l.CODIGOEMPRESA, l.CHAVELCTOCTB});
    }
    void Apagar(const TnMapLctoCtb& l) {
        fw::ExecutarSQLDireto(con, "DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND CHAVELCTOCTB = :k",
                              {l.CODIGOEMPRESA, l.CHAVELCTOCTB});
    }

    // The stored daily balances equal the sums of the entries they come from.
    void ConferirSaldosGravados() {
        // Turns each record into one line of text so the two queries can be compared as lists.
        // Rescale(2) makes 100 and 100.00 read the same, whichever scale the sum or the stored
        // column has.
        const auto linhas = [&](const char* sql) {
            std::vector<std::string> r;
            const auto rs = fw::ExecutarSQL(con, sql);
            for (std::size_t i = 0; i < rs->RecordCount(); ++i)
                r.push_back(fmt::format("{} {} {} {} {} {}", rs->Valor(i, 0).AsInt64(),
                                        rs->Valor(i, 1).AsInt64(), rs->Valor(i, 2).AsData().ToISO(),
                                        rs->Valor(i, 3).AsString(),
                                        rs->Valor(i, 4).AsDecimal().Rescale(2).ToString(),
                                        rs->Valor(i, 5).AsDecimal().Rescale(2).ToString()));
            return r;
        };
        // Each entry is split into a debit row and a credit row: 100.00 from 11 to 21 becomes 11
        // with 100 and 0, and 21 with 0 and 100. UNION ALL is needed, since a plain UNION would
        // merge two equal entries of the same day. HAVING leaves out groups that add up to zero on
        // both sides, so the stored table must not keep such rows. Both queries use the same sort,
        // which the list comparison needs.
        EXPECT_EQ(
            linhas("SELECT CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, VALORDEB, VALORCRED FROM "
                   "SALDOCTB ORDER BY 1, 2, 3, 4"),
            linhas("SELECT CODIGOESTAB, CONTA, DATALCTOCTB, TIPOLANCAMENTO, SUM(DEB), SUM(CRED) FROM ("
                   "SELECT CODIGOESTAB, CONTACTBDEB AS CONTA, DATALCTOCTB, TIPOLANCAMENTO, VALORLCTOCTB "
                   "AS DEB, 0 AS CRED FROM LCTOCTB WHERE CONTACTBDEB IS NOT NULL UNION ALL SELECT "
                   "CODIGOESTAB, CONTACTBCRED, DATALCTOCTB, TIPOLANCAMENTO, 0, VALORLCTOCTB FROM LCTOCTB "
                   "WHERE CONTACTBCRED IS NOT NULL) X GROUP BY CODIGOESTAB, CONTA, DATALCTOCTB, "
                   "TIPOLANCAMENTO HAVING SUM(DEB) <> 0 OR SUM(CRED) <> 0 ORDER BY 1, 2, 3, 4"));
    }

    // Every kept balance equals the one read again from the stored balances.
    void ConferirGuardados(TnCacheSaldoLctoCtb& cache,
                           const std::vector<std::tuple<int, std::int64_t, Data>>& chaves) {
        // The stored balances are checked first because they are the reference for the rest; if
        // they were wrong, agreeing with them would prove nothing.
        ConferirSaldosGravados();
        // A second cache with nothing kept yet, so what it returns comes from the database and not
        // from the adjustments under test.
        TnCacheSaldoLctoCtb lido(sessao);
        for (const auto& [estab, conta, data] : chaves) {
            SCOPED_TRACE(fmt::format("estab {} conta {} data {}", estab, conta, data.ToISO()));
            const auto guardado = cache.SaldoGuardado(1, estab, conta, data);
            // A balance no longer kept is accepted here, since it will be read again when needed.
            // Callers that care which ones were dropped check that themselves.
            if (!guardado) continue;
            // Called to load the balance; the text is not used. The comparison is between the kept
            // totals, which say more than the formatted net balance.
            lido.BuscarSaldo(1, estab, conta, data);
            EXPECT_EQ(guardado, lido.SaldoGuardado(1, estab, conta, data));
        }
    }

    // Declared in order of dependency: the session connects to the database, and the scope and the
    // connection reference come from the session. They are destroyed in reverse.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(CacheSaldoLctoCtbTest, SaldoFormatadoPelaNatureza) {
    Gravar(Lcto(1, Data(2024, 3, 5), "150.00"));
    Gravar(Lcto(2, Data(2024, 3, 6), "200.00", 21, 11));
    // A fiscal entry never counts; another establishment is apart.
    Gravar(Lcto(3, Data(2024, 3, 5), "999.00", 11, 21, "LF"));
    Gravar(Lcto(4, Data(2024, 3, 5), "7.00", 11, 21, "LN", 2));
    TnCacheSaldoLctoCtb cache(sessao);
    struct Caso {
        int estab;
        std::int64_t conta;
        Data data;
        const char* texto;
        bool guardado;
    };
    // Up to the 5th account 11 has 150.00 in debit. On the 6th it receives 200.00 in credit, so
    // 150 - 200 = -50 is shown as "(50,00) C": parentheses and the letter opposite to the
    // account's nature. Account 21 mirrors it with D. The 4th, before any entry, shows zero with
    // the nature's own letter and is still kept, unlike the title and the unknown account, which
    // show a zero without a letter.
    const Caso casos[] = {
        {1, 11, Data(2024, 3, 4), "0,00 D", true},
        {1, 11, Data(2024, 3, 5), "150,00 D", true},
        {1, 11, Data(2024, 3, 6), "(50,00) C", true},
        {1, 21, Data(2024, 3, 6), "(50,00) D", true},
        {1, 21, Data(2024, 3, 5), "150,00 C", true},
        {2, 11, Data(2024, 3, 31), "7,00 D", true},
        // A title and an account outside the chart show zero and are not kept.
        {1, 10, Data(2024, 3, 6), "0,00", false},
        {1, 99, Data(2024, 3, 6), "0,00", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("estab {} conta {} data {}", c.estab, c.conta, c.data.ToISO()));
        EXPECT_EQ(cache.BuscarSaldo(1, c.estab, c.conta, c.data), c.texto);
        // Asked after BuscarSaldo, which is what fills the cache; SaldoGuardado only tells whether
        // something is there.
        EXPECT_EQ(cache.SaldoGuardado(1, c.estab, c.conta, c.data).has_value(), c.guardado);
    }
    // Kept: read again from memory even after the database changed.
    Gravar(Lcto(5, Data(2024, 3, 5), "1.00"));
    EXPECT_EQ(cache.BuscarSaldo(1, 1, 11, Data(2024, 3, 5)), "150,00 D");
}

TEST_F(CacheSaldoLctoCtbTest, TipoDeCotacaoPelasContas) {
    using fw::TTipoCotacaoConta;
    struct Caso {
        std::optional<std::int64_t> deb, cred;
        TTipoCotacaoConta tipo;
    };
    // A type applies when the sides present agree on it. 31 and 32 are both at the buying rate,
    // and a single side decides alone. 31 with 33 mixes buying and selling, so none applies. The
    // same happens when one side is 11, which has no rate type, or 99, which is not in the chart:
    // the other side does not decide in its place.
    const Caso casos[] = {
        {31, 32, TTipoCotacaoConta::Compra},
        {31, 33, TTipoCotacaoConta::NaoSeAplica},
        {33, std::nullopt, TTipoCotacaoConta::Venda},
        {std::nullopt, 31, TTipoCotacaoConta::Compra},
        {11, 31, TTipoCotacaoConta::NaoSeAplica},
        {99, 31, TTipoCotacaoConta::NaoSeAplica},
        {std::nullopt, std::nullopt, TTipoCotacaoConta::NaoSeAplica},
    };
    auto& ctb = sessao.Servico<fw::TnUtilCtb>();
    // The company is set beforehand because the function under test receives account numbers only.
    ctb.SetCodigoEmpresa(1);
    for (const auto& c : casos) {
        // The zero stands for a missing side in the trace label alone; the call below passes the
        // optional as it is.
        SCOPED_TRACE(fmt::format("{} {}", c.deb.value_or(0), c.cred.value_or(0)));
        EXPECT_EQ(TipoCotacaoLctoCtb(ctb, c.deb, c.cred), c.tipo);
    }
}

// Balances are kept on the 10th and the 20th; each case posts one entry before, on or after them and
// checks which kept balances move, and that all of them still equal the stored balances.
TEST_F(CacheSaldoLctoCtbTest, InclusaoAlteracaoEExclusaoAjustamOsSaldosGuardados) {
    const Data dia10(2024, 3, 10), dia20(2024, 3, 20);
    enum class Op { Incluir, AlterarValor, AlterarData, AlterarConta, AlterarTipo, Excluir };
    struct Caso {
        const char* nome;
        Op op;
        Data data;     // the entry's date (before the change)
        Data dataNova; // after a date change
        // Expected debit totals of account 11 on the 10th and the 20th; nullopt: no longer kept.
        std::optional<const char*> no10;
        std::optional<const char*> no20;
    };
    // Two fixed entries of 100.00, on the 2nd and the 12th, give 100 on the 10th and 200 on the
    // 20th. An entry of 50.00 adds to the kept days on or after its date: on the 1st it gives 150
    // and 250, on the 15th only the 20th moves, on the 25th none does. Lowering it to 30.00 gives
    // 130 and 230. A change of date, account or type is not adjusted: the balances of account 11
    // are dropped.
    const Caso casos[] = {
        {"inclusão antes", Op::Incluir, Data(2024, 3, 1), {}, "150.00", "250.00"},
        {"inclusão no dia", Op::Incluir, dia10, {}, "150.00", "250.00"},
        {"inclusão entre", Op::Incluir, Data(2024, 3, 15), {}, "100.00", "250.00"},
        {"inclusão depois", Op::Incluir, Data(2024, 3, 25), {}, "100.00", "200.00"},
        {"valor alterado antes", Op::AlterarValor, Data(2024, 3, 1), {}, "130.00", "230.00"},
        {"valor alterado no dia", Op::AlterarValor, dia20, {}, "100.00", "230.00"},
        {"exclusão antes", Op::Excluir, Data(2024, 3, 1), {}, "100.00", "200.00"},
        {"exclusão no dia", Op::Excluir, dia10, {}, "100.00", "200.00"},
        {"exclusão depois", Op::Excluir, Data(2024, 3, 25), {}, "100.00", "200.00"},
        {"data alterada", Op::AlterarData, Data(2024, 3, 1), Data(2024, 3, 15), std::nullopt, std::nullopt},
        {"conta alterada", Op::AlterarConta, Data(2024, 3, 1), {}, std::nullopt, std::nullopt},
        {"tipo fiscal", Op::AlterarTipo, Data(2024, 3, 1), {}, std::nullopt, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case starts again from the same two entries; what the case before stored would
        // change all the totals.
        fw::ExecutarSQLDireto(con, "DELETE FROM LCTOCTB");
        Gravar(Lcto(1, Data(2024, 3, 2), "100.00"));
        Gravar(Lcto(2, Data(2024, 3, 12), "100.00"));
        const bool existente = c.op != Op::Incluir;
        const auto lcto = Lcto(9, c.data, "50.00");
        // For a change or a deletion the entry must be stored before the balances are read, so
        // that they already include its 50.00 and have something to lose.
        if (existente) Gravar(lcto);
        TnCacheSaldoLctoCtb cache(sessao);
        // Loads the four balances the case may move: both accounts on both days. A balance that
        // was never read would not be kept and could not be checked.
        for (const auto dia : {dia10, dia20})
            for (const std::int64_t conta : {11, 21})
                cache.BuscarSaldo(1, 1, conta, dia);
        auto novo = lcto;
        // Inclusion and deletion are done in full here. The other operations only prepare the new
        // version of the entry, which is stored and reported after the switch. In all of them the
        // database is changed before the cache is told.
        switch (c.op) {
        case Op::Incluir:
            Gravar(lcto);
            cache.Incluir(lcto);
            break;
        case Op::Excluir:
            Apagar(lcto);
            cache.Excluir(lcto);
            break;
        case Op::AlterarValor:
            novo.VALORLCTOCTB = Decimal::Parse("30.00");
            break;
        case Op::AlterarData:
            novo.DATALCTOCTB = c.dataNova;
            break;
        case Op::AlterarConta:
            novo.CONTACTBDEB = 10;
            break;
        case Op::AlterarTipo:
            novo.TIPOLANCAMENTO = "LF";
            break;
        }
        if (c.op != Op::Incluir && c.op != Op::Excluir) {
            Regravar(novo);
            // The cache needs both versions: the old one to take back its effect and the new one
            // to know what changed.
            cache.Alterar(lcto, novo);
        }
        // Looks at the debit total alone, because account 11 is on the debit side of all these
        // entries. Returns nullopt when the balance is no longer kept, so "dropped" and "zero" are
        // not confused.
        const auto debito = [&](Data dia) -> std::optional<std::string> {
            const auto s = cache.SaldoGuardado(1, 1, 11, dia);
            if (!s) return std::nullopt;
            return s->ValorDebito.Rescale(2).ToString();
        };
        EXPECT_EQ(debito(dia10), c.no10 ? std::optional<std::string>(*c.no10) : std::nullopt);
        EXPECT_EQ(debito(dia20), c.no20 ? std::optional<std::string>(*c.no20) : std::nullopt);
        // Account 21 is checked here as well, though the table lists expectations only for account
        // 11.
        ConferirGuardados(cache, {{1, 11, dia10}, {1, 11, dia20}, {1, 21, dia10}, {1, 21, dia20}});
    }
}

// An entry that is not counted, and sides that are missing, leave the kept balances alone.
TEST_F(CacheSaldoLctoCtbTest, LancamentoFiscalOuIncompletoNaoMove) {
    const Data dia(2024, 3, 10);
    TnCacheSaldoLctoCtb cache(sessao);
    // The balances are zero, but reading them makes the cache keep them. Without these calls there
    // would be nothing for an entry to move.
    cache.BuscarSaldo(1, 1, 11, dia);
    cache.BuscarSaldo(1, 1, 21, dia);
    const auto antes11 = cache.SaldoGuardado(1, 1, 11, dia), antes21 = cache.SaldoGuardado(1, 1, 21, dia);
    // Three entries dated before the kept day, so their date alone would let them move it. The
    // first is fiscal, the second has no credit side, and the third loses its establishment below.
    // They are handed to the cache and never stored.
    auto fiscal = Lcto(1, Data(2024, 3, 1), "10.00", 11, 21, "LF");
    auto soDebito = Lcto(2, Data(2024, 3, 1), "5.00", 11, 0);
    auto semEstab = Lcto(3, Data(2024, 3, 1), "5.00");
    semEstab.CODIGOESTAB.reset();
    for (const auto& l : {fiscal, semEstab}) {
        cache.Incluir(l);
        EXPECT_EQ(cache.SaldoGuardado(1, 1, 11, dia), antes11);
        EXPECT_EQ(cache.SaldoGuardado(1, 1, 21, dia), antes21);
    }
    // A missing side does not cancel the other: account 11 gains 5.00 in debit, and account 21
    // stays as it was.
    cache.Incluir(soDebito);
    EXPECT_EQ(cache.SaldoGuardado(1, 1, 11, dia)->ValorDebito, Decimal::Parse("5.00"));
    EXPECT_EQ(cache.SaldoGuardado(1, 1, 21, dia), antes21);
}

// ---- The entry module's field events, balances and difference panel ----

// Company 1 with March 2024 selected; its establishment 1 keeps its books also in currency 90 from
// 2024-01-01, whose rates are 2.50 (buying) and 2.60 (selling) from 2024-02-01, 3.00 and 3.10 from
// 2024-03-01.
class LctoCtbCamposTest : public CacheSaldoLctoCtbTest {
protected:
    void SetUp() override {
        // The accounts come from the base fixture and must exist before any entry here names them.
        CacheSaldoLctoCtbTest::SetUp();
        // An entry names an establishment its company has.
        con.ExecuteDirect(
            "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) SELECT 1, 'Empresa' WHERE NOT EXISTS "
            "(SELECT 1 FROM EMPRESA WHERE CODIGOEMPRESA = 1)");
        con.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 1), (1, 2)");
        con.ExecuteDirect("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (90, 'Teste', 0)");
        con.ExecuteDirect(
            "INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO, VALORCOTACAOVENDA) VALUES "
            "(90, '2024-02-01', 2.5, 2.6), (90, '2024-03-01', 3, 3.1)");
        con.ExecuteDirect(
            "INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, CODIGOMOEDA) "
            "VALUES (1, 1, '2024-01-01', 90)");
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                          "UTILDIFERENCALCTOCTB) VALUES (1, '2024-01-01', '2024-12-31', '0')");
        // Company and period are given twice, in the selection and in the session's globals. Keep
        // the two in step when changing either.
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 3, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 3, 31)));
        auto& globais = sessao.GetGlobais();
        globais.Gravar("gCodigoEmpresaAtiva", "1");
        globais.Gravar("gDATALCTOCTB_MAIORIGUAL", "2024-03-01");
        globais.Gravar("gDATALCTOCTB_MENORIGUAL", "2024-03-31");
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        // Taken before the move: the session owns the dialogs from then on, and the tests keep
        // this pointer to queue answers and count questions.
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    // Call it after the test has inserted its configuration, since the module is created and
    // opened here. Where a test changes options later, it has to clear what was already read. The
    // fixture does not hold the module; it only passes on the reference.
    TVornDMLctoCtb& Modulo() {
        auto& dm = fw::CriarDMComo<TVornDMLctoCtb>(fw::PegarNomeClasseLctoCtb());
        dm.Abrir();
        return dm;
    }

    // A new row of establishment 1 on `data`, left in insert state.
    static void Novo(TVornDMLctoCtb& dm, Data data, std::optional<std::int64_t> deb = 11,
                     std::optional<std::int64_t> cred = 21) {
        // An absent account is not touched, leaving that side empty. The type is written last as
        // LN, so a test that wants a fiscal entry must change it after this call. The value is
        // left to the caller.
        auto& ds = dm.CDS();
        ds.Append();
        ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
        ds.FieldByName("DATALCTOCTB").SetValue(Variant(data));
        if (deb) ds.FieldByName("CONTACTBDEB").SetValue(Variant(*deb));
        if (cred) ds.FieldByName("CONTACTBCRED").SetValue(Variant(*cred));
        ds.FieldByName("TIPOLANCAMENTO").SetValue(Variant(std::string("LN")));
    }

    // Written as the module's field events are driven here, past the rule that opens the currency fields
    // by a function of the standard-chart library, which this test does not load.
    static void Valor(fw::TnClientDataSet& ds, const char* campo, const char* valor) {
        // A null text clears the field, which is how the cases express an empty value.
        fw::GravarAutomatico(ds.FieldByName(campo), valor ? Variant(Decimal::Parse(valor)) : Variant());
    }
    static std::optional<std::string> Texto(fw::TnClientDataSet& ds, const char* campo) {
        const auto& f = ds.FieldByName(campo);
        if (f.IsNull()) return std::nullopt;
        // Quotations are compared with eight decimals and amounts with two, so 3 reads
        // "3.00000000" in one and 100 reads "100.00" in the other. The field name is compared
        // through std::string because two char pointers would compare addresses.
        return f.AsDecimal().Rescale(campo == std::string("COTACAOMOEDA") ? 8 : 2).ToString();
    }

    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(LctoCtbCamposTest, EventosDosCamposDeMoeda) {
    enum class Evento { EntrarCotacao, SairCotacao, SairMoeda, SairNacional };
    struct Caso {
        const char* nome;
        std::optional<std::int64_t> deb, cred;
        Data data;
        const char* nacional;
        const char* cotacao;
        const char* moeda;
        Evento evento;
        int resposta; // to the question of replacing the national value; -1: none asked
        // Expected afterwards.
        const char* nacionalDepois;
        const char* cotacaoDepois;
        const char* moedaDepois;
        bool mensagem; // the mismatch notice
    };
    const Data marco(2024, 3, 10);
    // Entering the quotation proposes a rate only when the field is empty and the accounts agree
    // on a type: 3.00 for buying and 3.10 for selling in March, 2.50 on February 10th. A typed 4
    // is left alone. On leaving, the one-cent difference returns: 33.33 x 3 = 99.99 replaces
    // 100.00 only if the answer is 0. In the last case the date is before the functional currency
    // starts, so the same figures that otherwise bring the notice bring none.
    const Caso casos[] = {
        {"cotação de compra proposta", 31, std::nullopt, marco, nullptr, nullptr, nullptr,
         Evento::EntrarCotacao, -1, nullptr, "3.00000000", nullptr, false},
        {"cotação de venda proposta", std::nullopt, 33, marco, nullptr, nullptr, nullptr,
         Evento::EntrarCotacao, -1, nullptr, "3.10000000", nullptr, false},
        {"cotação da data", 31, 32, Data(2024, 2, 10), nullptr, nullptr, nullptr, Evento::EntrarCotacao, -1,
         nullptr, "2.50000000", nullptr, false},
        {"tipos diferentes não propõem", 31, 33, marco, nullptr, nullptr, nullptr, Evento::EntrarCotacao, -1,
         nullptr, nullptr, nullptr, false},
        {"cotação digitada fica", 31, std::nullopt, marco, nullptr, "4", nullptr, Evento::EntrarCotacao, -1,
         nullptr, "4.00000000", nullptr, false},
        {"cotação converte o nacional", 31, 21, marco, "100", "3", nullptr, Evento::SairCotacao, -1, "100.00",
         "3.00000000", "33.33", false},
        {"moeda dá o nacional vazio", 31, 21, marco, nullptr, "3", "33.33", Evento::SairMoeda, -1, "99.99",
         "3.00000000", "33.33", false},
        {"moeda troca o nacional quando aceito", 31, 21, marco, "100", "3", "33.33", Evento::SairMoeda, 0,
         "99.99", "3.00000000", "33.33", false},
        {"moeda não troca o nacional recusado", 31, 21, marco, "100", "3", "33.33", Evento::SairMoeda, 1,
         "100.00", "3.00000000", "33.33", false},
        {"moeda apagada não zera", 31, 21, marco, "100", "3", nullptr, Evento::SairMoeda, -1, "100.00",
         "3.00000000", nullptr, false},
        {"nacional dá a moeda vazia", 31, 21, marco, "100", "3", nullptr, Evento::SairNacional, -1, "100.00",
         "3.00000000", "33.33", false},
        {"nacional que não fecha avisa", 31, 21, marco, "100", "3", "33.33", Evento::SairNacional, -1,
         "100.00", "3.00000000", "33.33", true},
        {"nacional que fecha", 31, 21, marco, "99.99", "3", "33.33", Evento::SairNacional, -1, "99.99",
         "3.00000000", "33.33", false},
        {"sem moeda funcional nada muda", 31, 21, Data(2023, 12, 31), "100", "3", "33.33",
         Evento::SairNacional, -1, "100.00", "3.00000000", "33.33", false},
    };
    // The module is shared by all the cases. Each appends a row, fires one event and cancels the
    // row, so nothing is posted or saved.
    auto& dm = Modulo();
    auto& ds = dm.CDS();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Novo(dm, c.data, c.deb, c.cred);
        // The three fields are filled before the event with Valor, empty ones included, so a
        // default of the new row cannot get into a case.
        Valor(ds, "VALORLCTOCTB", c.nacional);
        Valor(ds, "COTACAOMOEDA", c.cotacao);
        Valor(ds, "VALORLCTOMOEDA", c.moeda);
        // An answer is queued only where a question is expected. The count below then catches a
        // question too many as well as one missing.
        if (c.resposta >= 0) dialogos->Responder("TrocarValorLctoCtbPelaMoeda", c.resposta);
        // Dialogs pile up over the whole test, so both counts are taken just before the event and
        // compared with those after it.
        const auto mostradas = dialogos->Mostradas().size();
        const auto feitas = dialogos->Feitas().size();
        switch (c.evento) {
        case Evento::EntrarCotacao:
            dm.EntrarCotacaoMoeda();
            break;
        case Evento::SairCotacao:
            dm.SairCotacaoMoeda();
            break;
        case Evento::SairMoeda:
            dm.SairValorLctoMoeda();
            break;
        case Evento::SairNacional:
            dm.SairValorLctoCtb();
            break;
        }
        EXPECT_EQ(dialogos->Feitas().size() - feitas, c.resposta >= 0 ? 1u : 0u);
        EXPECT_EQ(Texto(ds, "VALORLCTOCTB"),
                  c.nacionalDepois ? std::optional<std::string>(c.nacionalDepois) : std::nullopt);
        EXPECT_EQ(Texto(ds, "COTACAOMOEDA"),
                  c.cotacaoDepois ? std::optional<std::string>(c.cotacaoDepois) : std::nullopt);
        EXPECT_EQ(Texto(ds, "VALORLCTOMOEDA"),
                  c.moedaDepois ? std::optional<std::string>(c.moedaDepois) : std::nullopt);
        // Two conditions are needed: a message was shown during this event, and the last one is
        // the mismatch text. The size is tested first, so back() is never called on an empty list
        // and an old notice does not count.
        const bool avisou = dialogos->Mostradas().size() > mostradas &&
                            dialogos->Mostradas().back() ==
                                "O valor em Real não esta fechando com o valor da moeda Estrangeira!";
        EXPECT_EQ(avisou, c.mensagem);
        ds.Cancel();
    }
}

TEST_F(LctoCtbCamposTest, TransacaoLancamentoProgramadoEOrigemIFRS) {
    auto& dm = Modulo();
    auto& ds = dm.CDS();
    Novo(dm, Data(2024, 3, 10));
    // A new row shows that its transaction is still to be numbered.
    EXPECT_EQ(ds.FieldByName("TRANSCTB").DisplayText(), "Nova...");
    // A number in the field replaces the placeholder, and leaving the field makes that number the
    // module's current transaction.
    ds.FieldByName("TRANSCTB").SetValue(Variant(std::int64_t{55}));
    EXPECT_EQ(ds.FieldByName("TRANSCTB").DisplayText(), "55");
    dm.SairTransCtb();
    EXPECT_EQ(dm.TransacaoAtual(), 55);
    // Leaving the programmed entry empty is refused even when it was never typed into.
    fw::teste::EsperarErroCampo([&] { dm.SairCodigoLctoProg(); }, "CODIGOLCTOPROG",
                                "O código do Lançamento Programado é Obrigatório");
    // The row was there for the field events only; it is dropped before the options change.
    ds.Cancel();

    // IFRS adopter from 2024-03-15, with a reworked period in February.
    con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-03-15')");
    con.ExecuteDirect(
        "INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO, "
        "CODIGOUSUARIO, DATAHORALCTO) VALUES (1, '2024-02-01', '2024-02-29', 4, 1, '2024-03-01 10:00:00')");
    // The options above were inserted by SQL while the module was already open. The company
    // configuration, the IFRS option and the fiscal periods are cleared so that the new rows are
    // read when the date field is left.
    dm.ConfigEmpresaLctoCtb().LimparChaveConfig();
    fw::ControleOpcaoIFRS(sessao).LimparChave();
    fw::ControleExercicioSocialCtb().Clear();
    struct Caso {
        Data data;
        const char* origem;
    };
    // February 10th lies in the reworked period and gives AA. March 15th is the very day of the
    // IFRS option and gives AI. March 20th is neither, so the origin already in the row stays.
    for (const auto& c :
         {Caso{Data(2024, 2, 10), "AA"}, Caso{Data(2024, 3, 15), "AI"}, Caso{Data(2024, 3, 20), "XY"}}) {
        SCOPED_TRACE(c.data.ToISO());
        Novo(dm, c.data);
        // A value that neither rule produces, so the check can tell a replaced origin from an
        // untouched one.
        ds.FieldByName("CODIGOORIGLCTOCTB").SetValue(Variant(std::string("XY")));
        dm.SairDataLctoCtb();
        EXPECT_EQ(ds.FieldByName("CODIGOORIGLCTOCTB").AsString(), c.origem);
        ds.Cancel();
    }
}

// Balances shown on the 10th and the 20th, then entries typed before, on and after them: the balances
// follow each post and delete, and equal the stored balances once saved.
TEST_F(LctoCtbCamposTest, SaldosExibidosAcompanhamOsLancamentosDaTela) {
    Gravar(Lcto(1, Data(2024, 3, 2), "100.00"));
    auto& dm = Modulo();
    auto& ds = dm.CDS();
    const Data dia10(2024, 3, 10), dia20(2024, 3, 20);
    // Two of the four balances are read here, and so kept, before anything is typed. The others
    // are read in the first round of the loop or, for account 21 on the 10th, not in it;
    // ConferirGuardados skips what is not kept.
    EXPECT_EQ(dm.BuscarSaldo(1, 1, 11, dia10), "100,00 D");
    EXPECT_EQ(dm.BuscarSaldo(1, 1, 21, dia20), "100,00 C");
    const std::vector<std::tuple<int, std::int64_t, Data>> chaves{
        {1, 11, dia10}, {1, 11, dia20}, {1, 21, dia10}, {1, 21, dia20}};
    struct Caso {
        const char* nome;
        Data data;
        const char* valor;
        const char* no10;
        const char* no20;
    };
    // The expected balances accumulate, because the entries stay. From 100.00: the 10.00 of the
    // 1st makes 110 on both days, and the 20.00 of the 10th makes 130 on both. The 30.00 of the
    // 15th moves only the 20th, to 160, and the 40.00 of the 25th moves neither.
    const Caso inclusoes[] = {{"antes", Data(2024, 3, 1), "10.00", "110,00 D", "110,00 D"},
                              {"no dia", dia10, "20.00", "130,00 D", "130,00 D"},
                              {"entre", Data(2024, 3, 15), "30.00", "130,00 D", "160,00 D"},
                              {"depois", Data(2024, 3, 25), "40.00", "130,00 D", "160,00 D"}};
    for (const auto& c : inclusoes) {
        SCOPED_TRACE(c.nome);
        Novo(dm, c.data);
        Valor(ds, "VALORLCTOCTB", c.valor);
        ds.Post();
        // Saved before the comparison, since ConferirGuardados reads the database and a row that
        // was only posted would not be there.
        dm.Salvar();
        EXPECT_EQ(dm.BuscarSaldo(1, 1, 11, dia10), c.no10);
        EXPECT_EQ(dm.BuscarSaldo(1, 1, 11, dia20), c.no20);
        ConferirGuardados(dm.CacheSaldo(), chaves);
    }
    // Changing the value of the entry of the 1st moves both; moving it to the 15th drops the account's
    // balances, computed again when shown.
    ASSERT_TRUE(ds.Locate("DATALCTOCTB", {Variant(Data(2024, 3, 1))}));
    ds.Edit();
    Valor(ds, "VALORLCTOCTB", "15.00");
    ds.Post();
    dm.Salvar();
    // From 10.00 to 15.00 is 5.00 more: 130 becomes 135 on the 10th, and 160 becomes 165 on the
    // 20th, seen here on the credit side of account 21.
    EXPECT_EQ(dm.BuscarSaldo(1, 1, 11, dia10), "135,00 D");
    EXPECT_EQ(dm.BuscarSaldo(1, 1, 21, dia20), "165,00 C");
    ConferirGuardados(dm.CacheSaldo(), chaves);
    ASSERT_TRUE(ds.Locate("DATALCTOCTB", {Variant(Data(2024, 3, 1))}));
    ds.Edit();
    ds.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 15)));
    ds.Post();
    // Checked between Post and Salvar: the balance is dropped as soon as the row is posted. It is
    // read again only after saving, when the database already has the new date.
    EXPECT_FALSE(dm.CacheSaldo().SaldoGuardado(1, 1, 11, dia10));
    dm.Salvar();
    // The 15.00 has left the 10th, 135 - 15 = 120, but still falls before the 20th, which stays at
    // 165.
    EXPECT_EQ(dm.BuscarSaldo(1, 1, 11, dia10), "120,00 D");
    EXPECT_EQ(dm.BuscarSaldo(1, 1, 11, dia20), "165,00 D");
    // Deleting the entry of the 10th lowers its own day and the later ones.
    ASSERT_TRUE(ds.Locate("DATALCTOCTB", {Variant(dia10)}));
    // Two questions come up on this deletion, and both answers must be queued before Delete. 0
    // confirms it.
    dialogos->Responder("TVornDMLctoCtb.ConfirmarExclusao", 0);
    // Only this entry, not its whole transaction.
    dialogos->Responder("ExcluirLancamentosTransacao", 1);
    ds.Delete();
    dm.Salvar();
    // The deleted entry was worth 20.00: 120 - 20 = 100 on the 10th and 165 - 20 = 145 on the
    // 20th.
    EXPECT_EQ(dm.BuscarSaldo(1, 1, 11, dia10), "100,00 D");
    EXPECT_EQ(dm.BuscarSaldo(1, 1, 11, dia20), "145,00 D");
    ConferirGuardados(dm.CacheSaldo(), chaves);
}

TEST_F(LctoCtbCamposTest, PainelDeDiferencaAcompanhaOsLancamentos) {
    // SetUp leaves the difference panel switched off. It is turned on by SQL, and the notification
    // tells the accounting settings of company 1 that they changed; both come before the module is
    // created.
    con.ExecuteDirect("UPDATE CFGEMPRESACTB SET UTILDIFERENCALCTOCTB = '1' WHERE CODIGOEMPRESA = 1");
    fw::TnUtilCtb::NotificarAlteracao(1);
    auto& dm = Modulo();
    auto& ds = dm.CDS();
    dm.CheckDifSaldo();
    // Fatal if null, because the helper below dereferences this dataset.
    ASSERT_NE(dm.CDSDiferenca(), nullptr);
    dm.SetControlarDiferenca(true);
    // Gives the debit, credit and difference of one day, or a dash when the panel has no row for
    // it. That separates a removed day from one with zeros.
    const auto dia = [&](Data data) -> std::string {
        auto& dif = *dm.CDSDiferenca();
        if (!dif.Locate("DATASALDO", {Variant(data)})) return "-";
        return fmt::format("{} {} {}", dif.FieldByName("VALORDEB").AsDecimal().Rescale(2).ToString(),
                           dif.FieldByName("VALORCRED").AsDecimal().Rescale(2).ToString(),
                           dif.FieldByName("DIFERENCA").AsDecimal().Rescale(2).ToString());
    };
    Novo(dm, Data(2024, 3, 10), 11, std::nullopt);
    Valor(ds, "VALORLCTOCTB", "100.00");
    ds.Post();
    EXPECT_EQ(dia(Data(2024, 3, 10)), "100.00 0.00 100.00");
    Novo(dm, Data(2024, 3, 10), std::nullopt, 21);
    Valor(ds, "VALORLCTOCTB", "60.00");
    ds.Post();
    // The day's credit joins the debit already there: 100.00 - 60.00 = 40.00.
    EXPECT_EQ(dia(Data(2024, 3, 10)), "100.00 60.00 40.00");
    // Post leaves the dataset on the credit row, so this edits the 60.00 entry. Its new date takes
    // it out of the 10th, where the difference is 100.00 again, and opens the 11th with 0 - 60.00
    // = -60.00.
    ds.Edit();
    ds.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 11)));
    ds.Post();
    EXPECT_EQ(dia(Data(2024, 3, 10)), "100.00 0.00 100.00");
    EXPECT_EQ(dia(Data(2024, 3, 11)), "0.00 60.00 -60.00");
    dialogos->Responder("TVornDMLctoCtb.ConfirmarExclusao", 0);
    // Only this entry, not its whole transaction.
    dialogos->Responder("ExcluirLancamentosTransacao", 1);
    ds.Delete();
    // The 11th had no other entry, so its row disappears instead of staying with zeros. Nothing is
    // saved in this test: the panel follows posts and deletions alone.
    EXPECT_EQ(dia(Data(2024, 3, 11)), "-");
}

// An IFRS adopter numbers its transactions: an imported row dated away from the transaction being built
// asks whether to start another one.
TEST_F(LctoCtbCamposTest, DataDiferenteDaTransacaoPergunta) {
    // Inserted before the module is created, so no option already read has to be cleared.
    con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-01-01')");
    auto& dm = Modulo();
    auto& ds = dm.CDS();
    // The cases below describe rows that are being imported, so the module is put in that state
    // once for all of them.
    dm.SetImportacao(true);
    struct Caso {
        const char* nome;
        Data transacao; // the date of the transaction being built; null: none
        int resposta;   // -1: nothing asked
        bool cancela;
        bool numera; // the row takes the current transaction
    };
    // The row is always dated the 12th. A transaction of the 10th brings the question, with 0 to
    // cancel and 1 to start another. A transaction of the same day asks nothing and leaves the row
    // unnumbered. With no transaction date nothing is asked either, but the row takes the current
    // number.
    const Caso casos[] = {{"cancelar", Data(2024, 3, 10), 0, true, false},
                          {"criar nova", Data(2024, 3, 10), 1, false, true},
                          {"mesma data", Data(2024, 3, 12), -1, false, false},
                          {"sem transação aberta", Data(), -1, false, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Date and number are both set again on each round, because the event may change them.
        dm.SetOldTransDate(c.transacao);
        dm.SetTransacaoAtual(7);
        Novo(dm, Data(2024, 3, 12));
        const auto feitas = dialogos->Feitas().size();
        if (c.resposta >= 0) dialogos->Responder("DataDiferenteDaTransacao", c.resposta);
        if (c.cancela) {
            // Cancelling aborts the event with EAbort and must leave no trace: the row has no
            // number, and the transaction being built keeps its date of the 10th.
            EXPECT_THROW(dm.SairDataLctoCtb(), fw::EAbort);
            EXPECT_TRUE(ds.FieldByName("TRANSCTB").IsNull());
            EXPECT_EQ(dm.OldTransDate(), c.transacao);
        } else {
            dm.SairDataLctoCtb();
            // Compared with the module's current number and not with 7, since starting another
            // transaction may change it.
            if (c.numera)
                EXPECT_EQ(ds.FieldByName("TRANSCTB").AsInt64(), dm.TransacaoAtual());
            else
                EXPECT_TRUE(ds.FieldByName("TRANSCTB").IsNull());
            // A null date stays null. Otherwise the date is the 12th: it moves there when a new
            // transaction starts, and it was already there in the same-day case.
            EXPECT_EQ(dm.OldTransDate(), c.transacao.IsNull() ? Data() : Data(2024, 3, 12));
        }
        EXPECT_EQ(dialogos->Feitas().size() - feitas, c.resposta >= 0 ? 1u : 0u);
        ds.Cancel();
    }
}

// For an IFRS adopter fiscal entries stay out of the panel, and the totals of a transaction are kept per
// transaction number.
TEST_F(LctoCtbCamposTest, DiferencaDeAdotanteIFRS) {
    con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-01-01')");
    // An adopter posts only inside a period of an adoption model.
    con.ExecuteDirect(
        "INSERT INTO OPCAOIFRSMODELO (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, MODELOADOCAO) VALUES "
        "(1, '2024-01-01', '2024-12-31', 1)");
    auto& dm = Modulo();
    auto& ds = dm.CDS();
    dm.CheckDifSaldo();
    dm.SetControlarDiferenca(true);
    // Fatal if null: the transaction helper further down dereferences it.
    ASSERT_NE(dm.CDSDifTransacao(), nullptr);
    const auto dia = [&](Data data) -> std::string {
        auto& dif = *dm.CDSDiferenca();
        if (!dif.Locate("DATASALDO", {Variant(data)})) return "-";
        return fmt::format("{} {}", dif.FieldByName("VALORDEB").AsDecimal().Rescale(2).ToString(),
                           dif.FieldByName("VALORCRED").AsDecimal().Rescale(2).ToString());
    };
    Novo(dm, Data(2024, 3, 10), 11, std::nullopt);
    // Replaces the LN that Novo has just written, which turns the row into a fiscal one before it
    // is posted.
    ds.FieldByName("TIPOLANCAMENTO").SetValue(Variant(std::string("LF")));
    Valor(ds, "VALORLCTOCTB", "100.00");
    ds.Post();
    // The dash means that no row was created for the day, not a row with zeros.
    EXPECT_EQ(dia(Data(2024, 3, 10)), "-");
    // The fiscal row's difference keeps its transaction open; the next row starts its own.
    dm.CloseTransacao(false, false);
    Novo(dm, Data(2024, 3, 10), std::nullopt, 21);
    Valor(ds, "VALORLCTOCTB", "60.00");
    ds.Post();
    // Only the 60.00 of the second row is there. Had the fiscal 100.00 been counted, the debit
    // would not be zero.
    EXPECT_EQ(dia(Data(2024, 3, 10)), "0.00 60.00");

    // Same idea as the helper for days, but searched by transaction number and with the date
    // included in the text.
    const auto transacao = [&](std::int64_t numero) -> std::string {
        auto& t = *dm.CDSDifTransacao();
        if (!t.Locate("TRANSCTB", {Variant(numero)})) return "-";
        return fmt::format("{} {} {} {}", t.FieldByName("DATASALDO").AsData().ToISO(),
                           t.FieldByName("VALORDEB").AsDecimal().Rescale(2).ToString(),
                           t.FieldByName("VALORCRED").AsDecimal().Rescale(2).ToString(),
                           t.FieldByName("DIFERENCA").AsDecimal().Rescale(2).ToString());
    };
    struct Caso {
        const char *deb, *cred, *dif;
        std::string esperado;
    };
    // The three calls hit the same transaction, 7. The first creates its row, the second must
    // replace the totals rather than add to them, and the third has no difference left, so the row
    // goes away. The call receives no date; the expected one is that of the rows just posted.
    const Caso casos[] = {{"100", "60", "40", "2024-03-10 100.00 60.00 40.00"},
                          {"100", "90", "10", "2024-03-10 100.00 90.00 10.00"},
                          {"100", "100", "0", "-"}};
    for (const auto& c : casos) {
        dm.AtualizarCdsDifTransacao(7, Decimal::Parse(c.deb), Decimal::Parse(c.cred), Decimal::Parse(c.dif));
        EXPECT_EQ(transacao(7), c.esperado);
    }
}

} // namespace
} // namespace vorn
