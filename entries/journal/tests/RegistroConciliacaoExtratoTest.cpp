// The one writer of an entry side's reconciliation flag: a statement line taken with its entries, and the
// flags marked or opened one by one, by keys, by a selection or by (entry, account) pairs, each only while
// the flag holds what the caller read, and only in a company the session's user may see. SQLite, or
// PostgreSQL with VORN_TEST_DB.

#include "entries/journal/RegistroConciliacaoExtrato.h"

#include "framework/accounting/tests/LctoCtbTeste.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::ColunaDef;
using fw::Conexao;
using fw::Data;
using fw::ExecutarSQLDireto;
using fw::GarantirEsquema;
using fw::Sessao;
using fw::TabelaDef;
using fw::TipoColuna;
using fw::Variant;

// The entries with their flags, and the least statement lines and relation rows of the bank kind.
std::vector<TabelaDef> TabelasRegistroConciliacaoTeste() {
    auto lctos = fw::teste::TabelaLctoCtbTeste();
    // Both flags accept null, because an entry never marked is stored that way and the tests tell
    // null from '0'.
    lctos.colunas.push_back({.nome = "LCTOCONCILDEB", .tipo = TipoColuna::Texto, .tamanho = 1});
    lctos.colunas.push_back({.nome = "LCTOCONCILCRED", .tipo = TipoColuna::Texto, .tamanho = 1});
    const auto chave = [](const char* nome, TipoColuna tipo) {
        return ColunaDef{.nome = nome, .tipo = tipo, .notNull = true};
    };
    // The five columns that identify a statement line, shared by the line table and the relation
    // table so that a relation row can name its line.
    const std::vector<ColunaDef> linha{
        chave("CODIGOEMPRESA", TipoColuna::Smallint), chave("CODIGOESTAB", TipoColuna::Smallint),
        chave("CONTACTB", TipoColuna::Bigint), chave("DATALCTOBANC", TipoColuna::Date),
        chave("SEQLCTOBANC", TipoColuna::Bigint)};
    TabelaDef linhas{
        .nome = "CONCBANCLCTO",
        .colunas = linha,
        .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "DATALCTOBANC", "SEQLCTOBANC"}};
    // Added after the key columns are copied in, so these two belong to the line table alone: the
    // line's own flag, and the entry it names, null until one is given.
    linhas.colunas.push_back({.nome = "CONCILLCTOCTB", .tipo = TipoColuna::Texto, .tamanho = 1});
    linhas.colunas.push_back({.nome = "CHAVELCTOCTB", .tipo = TipoColuna::Bigint});
    TabelaDef relacoes{.nome = "CONCBANCLCTOBANC", .colunas = linha};
    relacoes.colunas.push_back(chave("CHAVELCTOCTB", TipoColuna::Bigint));
    // The entry's key completes the primary key: one line may be tied to several entries, but not
    // twice to the same one.
    relacoes.chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB",
                              "DATALCTOBANC",  "SEQLCTOBANC", "CHAVELCTOCTB"};
    return {lctos, linhas, relacoes};
}

// An entry: key, debit and credit accounts (0 for none), its flags (nullopt: never set).
struct LctoRegistroTeste {
    std::int64_t chave;
    std::int64_t deb;
    std::int64_t cred;
    // Both sides start open, so a case spells out only the flag it is about.
    std::optional<std::string> flagDeb = "0";
    std::optional<std::string> flagCred = "0";
    int empresa = 1;
    int dia = 10;
};

// A test fills the tables with Lancar and Linha, calls the writer on the session, then compares
// the stored state as text through Flags, Linhas and Relacoes. These read the tables by SQL of
// their own, so a write is judged by what was stored as well as by what the writer returned.
class RegistroConciliacaoExtratoTest : public ::testing::Test {
protected:
    // The members, con among them, are built before this body runs, although they are declared
    // further down.
    RegistroConciliacaoExtratoTest() { GarantirEsquema(con, TabelasRegistroConciliacaoTeste()); }

    // Empties the three tables before inserting, so the cases of one loop can share a database and
    // reuse the same keys. It must come before Linha, whose rows it would delete.
    void Lancar(const std::vector<LctoRegistroTeste>& lctos) {
        ExecutarSQLDireto(con, "DELETE FROM CONCBANCLCTOBANC");
        ExecutarSQLDireto(con, "DELETE FROM CONCBANCLCTO");
        ExecutarSQLDireto(con, "DELETE FROM LCTOCTB");
        const auto opcional = [](const std::optional<std::string>& v) { return v ? Variant(*v) : Variant(); };
        // Account 0 becomes NULL, which leaves that side of the entry without an account.
        const auto conta = [](std::int64_t c) { return c ? Variant(c) : Variant(); };
        for (const auto& l : lctos)
            ExecutarSQLDireto(
                con,
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED) VALUES "
                "(:e, :k, 1, :d, :deb, :cred, 100, :fd, :fc)",
                {l.empresa, l.chave, Data(2026, 3, l.dia), conta(l.deb), conta(l.cred), opcional(l.flagDeb),
                 opcional(l.flagCred)});
    }
    // Company 1, establishment 1 and 10 March 2026 are fixed, so conta and seq alone tell one line
    // from another. CHAVELCTOCTB is left out of the insert and starts as null.
    void Linha(std::int64_t conta, std::int64_t seq, const char* concil = "0") {
        ExecutarSQLDireto(con,
                          "INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                          "SEQLCTOBANC, CONCILLCTOCTB) VALUES (1, 1, :c, :d, :s, :f)",
                          {conta, Data(2026, 3, 10), seq, std::string(concil)});
    }
    // Must repeat the fixed company, establishment and date of Linha: with any of them different,
    // the key would match no inserted line.
    static LinhaRegistroConciliacao ChaveLinha(std::int64_t conta, std::int64_t seq) {
        return {1, 1, conta, Data(2026, 3, 10), seq};
    }
    // "key:debit/credit" of every entry, "-" for a flag never set.
    std::string Flags() {
        std::string t;
        // Rows sort by company first, but the company is not printed. In "1:2/0 2:0/2 3:0/0 1:2/0"
        // the last item is entry 1 of company 2.
        const auto rs = con.ExecuteQuery("SELECT CHAVELCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED FROM LCTOCTB "
                                         "ORDER BY CODIGOEMPRESA, CHAVELCTOCTB");
        // Null and the empty string stay distinct in the text: an entry 1 with a null debit flag
        // reads "1:-/0", with an empty one "1:/0".
        const auto texto = [](const Variant& v) { return v.IsNull() ? std::string("-") : v.AsString(); };
        for (const auto& l : rs->Linhas())
            t += fmt::format("{}{}:{}/{}", t.empty() ? "" : " ", l[0].AsString(), texto(l[1]), texto(l[2]));
        return t;
    }
    std::string Linhas() {
        std::string t;
        const auto rs = con.ExecuteQuery("SELECT SEQLCTOBANC, CONCILLCTOCTB, CHAVELCTOCTB FROM CONCBANCLCTO "
                                         "ORDER BY SEQLCTOBANC");
        for (const auto& l : rs->Linhas())
            t += fmt::format("{}{}:{}:{}", t.empty() ? "" : " ", l[0].AsString(), l[1].AsString(),
                             l[2].IsNull() ? std::string("-") : l[2].AsString());
        return t;
    }
    std::int64_t Relacoes() {
        return con.ExecuteQuery("SELECT COUNT(*) FROM CONCBANCLCTOBANC")->Valor(0, 0).AsInt64();
    }

    // Created without the schema option; the constructor adds just the tables these tests use. The
    // session is built on this database and con refers into the session, so the three must stay in
    // this order.
    fw::teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    Conexao& con = sessao.GetConexao();
};

// A side's flag set by value, only while it holds what the caller read; the other side stays as it is.
TEST_F(RegistroConciliacaoExtratoTest, MarcarLctoPeloValorLido) {
    struct Caso {
        const char* nome;
        std::optional<std::string> guardada;
        LadoConciliacao lado;
        FlagConciliacao flag;
        FlagLidaConciliacao lida;
        bool gravou;
        const char* flags;
    };
    const auto igual = FlagLidaConciliacao::Igual;
    // The expected texts show the stored values: Aberta writes 0, Conciliada 1 and ComExtrato 2.
    // With 2 stored and 0 read, nothing is written and the call returns false. Igual("0") does not
    // match null, which needs Nula or Aberta; Aberta also takes the empty string but refuses 1.
    // Qualquer writes over whatever is there, and Igual accepts a value outside the usual ones,
    // such as 7.
    for (const auto& c :
         std::vector<Caso>{{"aberta marcada", "0", LadoConciliacao::Debito, FlagConciliacao::Conciliada,
                            igual("0"), true, "1:1/0"},
                           {"a crédito", "0", LadoConciliacao::Credito, FlagConciliacao::Conciliada,
                            igual("0"), true, "1:0/1"},
                           {"outra sessão marcou antes", "2", LadoConciliacao::Debito,
                            FlagConciliacao::Conciliada, igual("0"), false, "1:2/0"},
                           {"nunca marcada lida como nula", std::nullopt, LadoConciliacao::Debito,
                            FlagConciliacao::Conciliada, FlagLidaConciliacao::Nula(), true, "1:1/0"},
                           {"nula não é o 0 lido", std::nullopt, LadoConciliacao::Debito,
                            FlagConciliacao::Conciliada, igual("0"), false, "1:-/0"},
                           {"nula está aberta", std::nullopt, LadoConciliacao::Debito,
                            FlagConciliacao::ComExtrato, FlagLidaConciliacao::Aberta(), true, "1:2/0"},
                           {"vazia está aberta", "", LadoConciliacao::Debito, FlagConciliacao::ComExtrato,
                            FlagLidaConciliacao::Aberta(), true, "1:2/0"},
                           {"1 não está aberta", "1", LadoConciliacao::Debito, FlagConciliacao::ComExtrato,
                            FlagLidaConciliacao::Aberta(), false, "1:1/0"},
                           {"desmarcar sem olhar", "2", LadoConciliacao::Debito, FlagConciliacao::Aberta,
                            FlagLidaConciliacao::Qualquer(), true, "1:0/0"},
                           {"valor fora dos da tela", "7", LadoConciliacao::Debito, FlagConciliacao::Aberta,
                            igual("7"), true, "1:0/0"}}) {
        SCOPED_TRACE(c.nome);
        // The credit flag keeps its default 0, so the half of the text after the slash shows
        // whether the side not asked for was touched.
        Lancar({{.chave = 1, .deb = 10, .cred = 20, .flagDeb = c.guardada}});
        RegistroConciliacaoExtrato registro(sessao);
        EXPECT_EQ(registro.MarcarLcto({1, 1}, c.lado, c.flag, c.lida), c.gravou);
        EXPECT_EQ(Flags(), c.flags);
    }
    // The last case left entry 1 alone in the table, so key 99 matches nothing: a missing entry
    // gives false, not an exception.
    RegistroConciliacaoExtrato registro(sessao);
    EXPECT_FALSE(registro.MarcarLcto({1, 99}, LadoConciliacao::Debito, FlagConciliacao::Conciliada));
}

// Many keys of one side, by blocks of keys per statement: only the company's sides that still hold the
// value read are written, and counted.
TEST_F(RegistroConciliacaoExtratoTest, MarcarLctosPorBlocos) {
    std::vector<LctoRegistroTeste> lctos;
    std::vector<std::int64_t> chaves;
    // Keys 100, 200 and so on up to 1200 hold 2 instead of 0, which makes 12 entries that must be
    // passed over and 1203 - 12 = 1191 to write. As 1203 is no multiple of 10, blocks of a round
    // size end in a partial one.
    for (std::int64_t k = 1; k <= 1203; ++k) {
        lctos.push_back({.chave = k, .deb = 10, .cred = 20, .flagDeb = k % 100 == 0 ? "2" : "0"});
        // The keys run from 1203 down to 1, the reverse of insertion order, so the result cannot
        // lean on a sorted list.
        chaves.push_back(1204 - k);
    }
    // Key 5 is also in the list, so a statement that matched on the key without the company would
    // mark this entry too and raise the count to 1192.
    lctos.push_back({.chave = 5, .deb = 10, .cred = 20, .empresa = 2});
    Lancar(lctos);
    RegistroConciliacaoExtrato registro(sessao);
    EXPECT_EQ(registro.MarcarLctos(1, LadoConciliacao::Debito, chaves, FlagConciliacao::Conciliada,
                                   FlagLidaConciliacao::Igual("0")),
              1203 - 12);
    const auto contar = [&](const char* condicao) {
        return con.ExecuteQuery(fmt::format("SELECT COUNT(*) FROM LCTOCTB WHERE {}", condicao))
            ->Valor(0, 0)
            .AsInt64();
    };
    EXPECT_EQ(contar("CODIGOEMPRESA = 1 AND LCTOCONCILDEB = '1'"), 1203 - 12);
    EXPECT_EQ(contar("CODIGOEMPRESA = 1 AND LCTOCONCILDEB = '2'"), 12);
    // One count covers two rules: no credit flag changed while debits were marked, and the entry
    // of company 2 kept its 0.
    EXPECT_EQ(contar("LCTOCONCILCRED <> '0' OR (CODIGOEMPRESA = 2 AND LCTOCONCILDEB <> '0')"), 0);
    // An empty list is a valid call that writes nothing and returns 0.
    EXPECT_EQ(registro.MarcarLctos(1, LadoConciliacao::Credito, {}, FlagConciliacao::Conciliada,
                                   FlagLidaConciliacao::Igual("0")),
              0);
}

// A selection of the caller's code with its own values, whatever their names: the side's flag of the
// company's entries that meet it.
TEST_F(RegistroConciliacaoExtratoTest, MarcarSelecaoComOsValoresDoChamador) {
    struct Caso {
        const char* nome;
        SelecaoLctosConciliacao selecao;
        LadoConciliacao lado;
        std::int64_t gravados;
        const char* flags;
    };
    // Up to 10 March the condition meets entries 1, 2 and 4, but 4 holds 2 instead of the 0 read,
    // so two are written. In the third case :empresa stands for account 10, not for a company, and
    // its one value serves both places; entries 1, 2 and 3 are written. That condition also has an
    // "or": joined to the company test without parentheses, it would reach entry 9 of company 2.
    // In the last, no entry has establishment 7.
    for (const auto& c :
         std::vector<Caso>{{"até a data",
                            {1, "DATALCTOCTB <= :pDataBase", {Variant(Data(2026, 3, 10))}},
                            LadoConciliacao::Debito,
                            2,
                            "1:1/0 2:1/0 3:0/0 4:2/0 9:0/0"},
                           {"até a data, só a conta",
                            {1,
                             "DATALCTOCTB <= :pDataBase and CONTACTBCRED in (:pConta0)",
                             {Variant(Data(2026, 3, 31)), 21}},
                            LadoConciliacao::Credito,
                            1,
                            "1:0/0 2:0/1 3:0/0 4:2/0 9:0/0"},
                           {"um nome repetido liga um valor",
                            {1, "CONTACTBDEB = :empresa or CONTACTBCRED = :empresa", {Variant(10)}},
                            LadoConciliacao::Debito,
                            3,
                            "1:1/0 2:1/0 3:1/0 4:2/0 9:0/0"},
                           {"nenhum",
                            {1, "CODIGOESTAB = :pEstab", {Variant(7)}},
                            LadoConciliacao::Debito,
                            0,
                            "1:0/0 2:0/0 3:0/0 4:2/0 9:0/0"}}) {
        SCOPED_TRACE(c.nome);
        // Entry 4 meets conditions but is no longer open, and entry 9 meets them from another
        // company; between them they show that the flag read and the company still apply on top of
        // the caller's condition.
        Lancar({{.chave = 1, .deb = 10, .cred = 20, .dia = 5},
                {.chave = 2, .deb = 10, .cred = 21, .dia = 10},
                {.chave = 3, .deb = 10, .cred = 20, .dia = 20},
                {.chave = 4, .deb = 10, .cred = 20, .flagDeb = "2", .dia = 5},
                {.chave = 9, .deb = 10, .cred = 21, .empresa = 2, .dia = 5}});
        RegistroConciliacaoExtrato registro(sessao);
        EXPECT_EQ(registro.MarcarSelecao(c.selecao, c.lado, FlagConciliacao::Conciliada,
                                         FlagLidaConciliacao::Igual("0")),
                  c.gravados);
        EXPECT_EQ(Flags(), c.flags);
    }
}

// Each pair's entry opened on its side on the pair's account, grouped by entry: a transfer between two of
// the accounts is opened on both sides, an entry whose two sides carry the account only on the debit, an
// entry already open there is not written.
TEST_F(RegistroConciliacaoExtratoTest, AbrirPelaContaDosPares) {
    struct Caso {
        const char* nome;
        const char* pares;
        std::int64_t gravados;
        const char* flags;
    };
    // Each pair is "entry:account", and the count is of entries, not of sides or pairs. "2:10
    // 2:11" opens the debit on 10 and the credit on 11 of entry 2 and counts 1. "3:10" finds 10 on
    // both sides and opens the debit alone, giving 3:0/2. "1:10 1:10 1:20" names entry 1 three
    // times and still counts 1. Entry 4 is already open and account 30 is on neither side of entry
    // 1, so those cases count 0.
    for (const auto& c : std::vector<Caso>{
             {"débito na conta", "1:10", 1, "1:0/2 2:2/2 3:2/2 4:0/0 5:2/2"},
             {"crédito na conta", "1:20", 1, "1:2/0 2:2/2 3:2/2 4:0/0 5:2/2"},
             {"transferência entre duas contas", "2:10 2:11", 1, "1:2/2 2:0/0 3:2/2 4:0/0 5:2/2"},
             {"a mesma conta nos dois lados", "3:10", 1, "1:2/2 2:2/2 3:0/2 4:0/0 5:2/2"},
             {"já aberto", "4:10", 0, "1:2/2 2:2/2 3:2/2 4:0/0 5:2/2"},
             {"conta fora do lançamento", "1:30", 0, "1:2/2 2:2/2 3:2/2 4:0/0 5:2/2"},
             {"par repetido", "1:10 1:10 1:20", 1, "1:0/0 2:2/2 3:2/2 4:0/0 5:2/2"}}) {
        SCOPED_TRACE(c.nome);
        Lancar({{.chave = 1, .deb = 10, .cred = 20, .flagDeb = "2", .flagCred = "2"},
                {.chave = 2, .deb = 10, .cred = 11, .flagDeb = "2", .flagCred = "2"},
                {.chave = 3, .deb = 10, .cred = 10, .flagDeb = "2", .flagCred = "2"},
                {.chave = 4, .deb = 10, .cred = 20},
                {.chave = 5, .deb = 10, .cred = 20, .flagDeb = "2", .flagCred = "2", .empresa = 2}});
        // The pairs as relation rows of lines on their accounts; company 2's entry 5 has the same pairs.
        const std::string pares = c.pares;
        // A new sequence for each pair keeps a repeated one, such as "1:10 1:10", from breaking
        // the relation table's primary key.
        int seq = 0;
        for (std::size_t inicio = 0; inicio < pares.size(); inicio = pares.find(' ', inicio) + 1) {
            // For the last pair find returns npos, and the length that results is far past the
            // end; substr then stops at the end of the string.
            const auto item = pares.substr(inicio, pares.find(' ', inicio) - inicio);
            const auto dois = item.find(':');
            ++seq;
            // The rows of company 2 carry the same accounts but point to its entry 5, which must
            // stay 2/2 in each case.
            for (const int empresa : {1, 2})
                ExecutarSQLDireto(
                    con,
                    "INSERT INTO CONCBANCLCTOBANC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                    "SEQLCTOBANC, CHAVELCTOCTB) VALUES (:e, 1, :c, :d, :s, :k)",
                    {empresa, std::stoll(item.substr(dois + 1)), Data(2026, 3, 10), seq,
                     empresa == 1 ? std::stoll(item.substr(0, dois)) : 5LL});
            // Has to leave the loop here: after the last pair the step would add 1 to npos, which
            // wraps to 0 and starts again from the first pair.
            if (pares.find(' ', inicio) == std::string::npos) break;
        }
        RegistroConciliacaoExtrato registro(sessao);
        // The query gives the entry's key and the account, in that order, and its values bind to
        // its own names. It uses :empresa as well, so it has to limit the company of the relation
        // rows itself.
        EXPECT_EQ(registro.AbrirPelaConta({1,
                                           "select R.CHAVELCTOCTB, R.CONTACTB from CONCBANCLCTOBANC R where "
                                           "R.CODIGOEMPRESA = :empresa and R.DATALCTOBANC = :data",
                                           {Variant(1), Variant(Data(2026, 3, 10))}}),
                  c.gravados);
        EXPECT_EQ(Flags(), c.flags);
    }
}

// A statement line and its entry taken together, each only while open; the line opened again keeps naming
// its entry.
TEST_F(RegistroConciliacaoExtratoTest, TomarLinhaELctoSoAbertos) {
    struct Caso {
        const char* nome;
        LctoRegistroTeste lcto;
        LadoConciliacao lado;
        bool tomou;
        const char* flags;
    };
    // The account asked for is 10. PelaConta takes the side that carries it: the debit for 10/20,
    // the credit for 20/10, and the debit when both do. With 30/20 neither side matches, so the
    // call returns false and the flags stay 0/0. Null and empty flags count as open, while a 1 is
    // refused and left as it is.
    for (const auto& c : std::vector<Caso>{{"débito pela conta",
                                            {.chave = 1, .deb = 10, .cred = 20},
                                            LadoConciliacao::PelaConta,
                                            true,
                                            "1:2/0"},
                                           {"crédito pela conta",
                                            {.chave = 1, .deb = 20, .cred = 10},
                                            LadoConciliacao::PelaConta,
                                            true,
                                            "1:0/2"},
                                           {"a conta nos dois lados: o débito",
                                            {.chave = 1, .deb = 10, .cred = 10},
                                            LadoConciliacao::PelaConta,
                                            true,
                                            "1:2/0"},
                                           {"nunca marcada",
                                            {.chave = 1, .deb = 10, .cred = 20, .flagDeb = std::nullopt},
                                            LadoConciliacao::Debito,
                                            true,
                                            "1:2/0"},
                                           {"vazia",
                                            {.chave = 1, .deb = 10, .cred = 20, .flagDeb = ""},
                                            LadoConciliacao::Debito,
                                            true,
                                            "1:2/0"},
                                           {"já conciliada",
                                            {.chave = 1, .deb = 10, .cred = 20, .flagDeb = "1"},
                                            LadoConciliacao::Debito,
                                            false,
                                            "1:1/0"},
                                           {"fora da conta",
                                            {.chave = 1, .deb = 30, .cred = 20},
                                            LadoConciliacao::PelaConta,
                                            false,
                                            "1:0/0"}}) {
        SCOPED_TRACE(c.nome);
        Lancar({c.lcto});
        Linha(10, 1);
        RegistroConciliacaoExtrato registro(sessao);
        // The first call takes the line and records entry 1 on it; the second finds it no longer
        // open and returns false. That answer is how a caller learns that someone else was first.
        EXPECT_TRUE(registro.TomarLinha(ChaveLinha(10, 1), 1));
        EXPECT_FALSE(registro.TomarLinha(ChaveLinha(10, 1), 1));
        // Taking the entry is a separate call with its own answer. In the cases where it returns
        // false the line stays taken, as the AbrirLinha below still finds something to open, so a
        // caller has to check both results.
        EXPECT_EQ(registro.TomarLcto({1, 1}, 10, c.lado), c.tomou);
        EXPECT_EQ(Flags(), c.flags);
        EXPECT_TRUE(registro.AbrirLinha(ChaveLinha(10, 1)));
        // Opening is conditional too: a line already open is not written again, and the call
        // returns false.
        EXPECT_FALSE(registro.AbrirLinha(ChaveLinha(10, 1)));
        // The flag is back to 0 but the entry given to TomarLinha is still there; the named entry
        // alone does not mean that the line is taken.
        EXPECT_EQ(Linhas(), "1:0:1");
    }
}

// A block of pairs: every line, side and relation row, or false when one of them was no longer open. An
// entry of another company under the same key is that company's alone.
TEST_F(RegistroConciliacaoExtratoTest, TomarParesEmBloco) {
    // Entry 2 has account 10 on its credit and the others on their debit, so the block has to pick
    // the side pair by pair. Key 1 exists in both companies.
    Lancar({{.chave = 1, .deb = 10, .cred = 20},
            {.chave = 2, .deb = 20, .cred = 10},
            {.chave = 3, .deb = 10, .cred = 20},
            {.chave = 1, .deb = 10, .cred = 20, .empresa = 2}});
    for (const int seq : {1, 2, 3, 4})
        Linha(10, seq);
    RegistroConciliacaoExtrato registro(sessao);
    EXPECT_TRUE(registro.TomarPares(
        {{ChaveLinha(10, 1), {1, 1}}, {ChaveLinha(10, 2), {1, 2}}, {ChaveLinha(10, 4), {2, 1}}}));
    EXPECT_EQ(Flags(), "1:2/0 2:0/2 3:0/0 1:2/0");
    EXPECT_EQ(Linhas(), "1:1:- 2:1:- 3:0:- 4:1:-");
    EXPECT_EQ(Relacoes(), 3);
    EXPECT_FALSE(registro.TomarPares({{ChaveLinha(10, 3), {1, 1}}}));
}

// With the user's session, every write first requires the company: refused before anything is written.
TEST_F(RegistroConciliacaoExtratoTest, EmpresaQueOUsuarioNaoVeRecusada) {
    struct Caso {
        const char* nome;
        std::function<void(RegistroConciliacaoExtrato&)> gravar;
    };
    const auto aberta = FlagLidaConciliacao::Aberta();
    // One call for each way of writing, with the result dropped, since what matters here is
    // whether it throws. A new writing method needs a case of its own, or nothing in this test
    // would notice a missing company check.
    for (const auto& c : std::vector<Caso>{
             {"MarcarLcto",
              [](auto& r) {
                  r.MarcarLcto({1, 1}, LadoConciliacao::Debito, FlagConciliacao::Conciliada);
              }},
             {"MarcarLctos",
              [&](auto& r) {
                  r.MarcarLctos(1, LadoConciliacao::Debito, {1}, FlagConciliacao::Conciliada, aberta);
              }},
             {"MarcarSelecao",
              [&](auto& r) {
                  r.MarcarSelecao({1, "CHAVELCTOCTB = :k", {Variant(1)}}, LadoConciliacao::Debito,
                                  FlagConciliacao::Conciliada, aberta);
              }},
             {"AbrirPelaConta",
              [](auto& r) {
                  // The alias gives the account the name CONTACTB, the column name that the
                  // relation table's query also yields.
                  r.AbrirPelaConta({1, "select CHAVELCTOCTB, CONTACTBDEB CONTACTB from LCTOCTB", {}});
              }},
             {"TomarLinha", [](auto& r) { r.TomarLinha(ChaveLinha(10, 1)); }},
             {"TomarLcto",
              [](auto& r) {
                  r.TomarLcto({1, 1}, 10, LadoConciliacao::PelaConta);
              }},
             {"TomarPares",
              [](auto& r) {
                  r.TomarPares({{ChaveLinha(10, 1), {1, 1}}});
              }},
             {"AbrirLinha", [](auto& r) { r.AbrirLinha(ChaveLinha(10, 1)); }}}) {
        SCOPED_TRACE(c.nome);
        // The flags start at 2 and the line at 1, so a call that opens, such as AbrirPelaConta or
        // AbrirLinha, would leave a visible change if it wrote before checking the company.
        Lancar({{.chave = 1, .deb = 10, .cred = 20, .flagDeb = "2", .flagCred = "2"}});
        Linha(10, 1, "1");
        // The user may see company 2 alone, while the rows and keys used by the cases are of
        // company 1.
        sessao.GetUsuario().empresas = {{2}};
        RegistroConciliacaoExtrato registro(sessao);
        EXPECT_THROW(c.gravar(registro), fw::ESemAcessoEmpresa);
        EXPECT_EQ(Flags(), "1:2/2");
        EXPECT_EQ(Linhas(), "1:1:-");
        // A user who may see the company: the same write goes.
        sessao.GetUsuario().empresas.reset();
        // With the list of companies reset there is no limit on the user. A second writer is built
        // after the change, so the test does not depend on when a writer looks at the user. Some
        // calls still find nothing to write, as TomarLinha does with a line at 1, but that is an
        // ordinary false and not a refusal.
        RegistroConciliacaoExtrato comAcesso(sessao);
        EXPECT_NO_THROW(c.gravar(comAcesso));
    }
}

} // namespace
} // namespace vorn
