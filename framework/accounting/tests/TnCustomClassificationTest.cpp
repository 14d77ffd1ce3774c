/*
 * Exercises the rules that keep a chart of dotted classifications consistent: which accounts may
 * be inserted, changed or deleted, and which message refuses the rest. The first tests fill a
 * checker in memory through SincroInserir, while the fixture at the end loads the same chart from
 * a real table. Checks only judge a change; the Sincro calls record it in the checker's list, so
 * later checks see it. Each company has its own list, chosen by the key values passed with every
 * call.
 */
#include "framework/accounting/TnCustomClassification.h"

#include "framework/db/Conexao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fw {
namespace {

using Msg = MensagemClassificacao;
constexpr bool T = false; // title
constexpr bool A = true;  // analytic

// Has neither connection nor accounts yet. The names match the table the database fixture creates,
// and the single foreign key column means that each call takes exactly one key value, the company.
TnClassification Configurado() {
    TnClassification c;
    c.SetTabela("PLANOCTB");
    c.SetCampoClassificacao("CLASSIFCTB");
    c.SetCampoTipo("TIPOCTB");
    c.SetCamposChaveEstrangeira({"CODIGOEMPRESA"});
    c.SetCamposChaveLocal({"CONTACTB"});
    return c;
}

// Company 1 has an empty title "1.1" next to "1.10", which has a subordinate: the prefix trap.
// Company 2 has a title "1.3" that company 1 lacks.
struct ContaTeste {
    int empresa;
    std::string classificacao;
    bool analitica;
};
// Nine accounts for company 1 and two for company 2. The expected counts below rest on these
// numbers, so a new row here changes them too.
const std::vector<ContaTeste> kPlano{
    {1, "1", T},      {1, "1.1", T}, {1, "1.10", T}, {1, "1.10.01", A}, {1, "1.2", T}, {1, "1.2.01", A},
    {1, "1.2.02", A}, {1, "2", T},   {1, "2.1", A},  {2, "1", T},       {2, "1.3", T},
};

// Needs no database: each account is recorded straight into the list of its company.
TnClassification PlanoEmMemoria() {
    TnClassification c = Configurado();
    for (const auto& conta : kPlano)
        c.SincroInserir(conta.classificacao, conta.analitica, {conta.empresa});
    return c;
}

// The message a check raised, or nullopt when it passed.
template <class F> std::optional<std::string> Mensagem(F&& checar) {
    // Only EClassificacaoInvalida counts as a refusal. Another exception, such as the one for a
    // wrong number of keys, leaves this helper and fails the test.
    try {
        checar();
    } catch (const EClassificacaoInvalida& e) {
        return e.what();
    }
    return std::nullopt;
}

// Takes the wording from the checker itself, so the case tables name a rule and not its text. No
// rule gives nullopt, which is also what Mensagem returns for a check that passed.
std::optional<std::string> Texto(const TnClassification& c, std::optional<Msg> m) {
    return m ? std::optional(c.Mensagem(*m)) : std::nullopt;
}

TEST(TnCustomClassification, MensagensPadrao) {
    // The default texts are there before any table or column is configured.
    const TnClassification c;
    const std::vector<std::pair<Msg, std::string>> esperadas{
        {Msg::ContaExistente, "Conta existente!"},
        {Msg::FaltaTituloNivelAnterior, "Falta conta título nível anterior!"},
        {Msg::PrimeiroNivelTitulo, "Contas c/ 1 nível devem ser Título!"},
        {Msg::FaltaContaTitulo, "Falta conta título!"},
        {Msg::ContaNaoEncontrada, "Conta não encontrada!"},
        {Msg::ClassificacaoDeTitulo, "Classificação já existe para conta título!"},
        {Msg::ContaComSubordinadas, "Conta com subordinadas no plano!"},
    };
    for (const auto& [indice, texto] : esperadas)
        EXPECT_EQ(c.Mensagem(indice), texto);
}

TEST(TnCustomClassification, CheckInsert) {
    const TnClassification c = PlanoEmMemoria();
    struct Caso {
        int empresa;
        std::string classificacao;
        bool analitica;
        std::optional<Msg> erro;
    };
    const std::vector<Caso> casos{
        {1, "1.2.03", A, std::nullopt},
        {1, "1.1.01", A, std::nullopt}, // under the empty title
        {1, "1.3", T, std::nullopt},
        {1, "4", T, std::nullopt},
        {1, "1.2.01", A, Msg::ContaExistente},
        {1, "1.2.01", T, Msg::ContaExistente},
        {1, "1.2", T, Msg::ContaExistente},
        {1, "1.2", A, Msg::ClassificacaoDeTitulo},
        {1, "1.3.01", A, Msg::FaltaTituloNivelAnterior}, // "1.3" belongs to company 2 only
        {1, "1.2.01.1", A, Msg::FaltaContaTitulo},
        {1, "2.1.01", T, Msg::FaltaContaTitulo},
        {1, "4", A, Msg::PrimeiroNivelTitulo},
        {2, "1.3.01", A, std::nullopt},
        {2, "1.2.01", A, Msg::FaltaTituloNivelAnterior},
        {2, "1.3", A, Msg::ClassificacaoDeTitulo},
        {3, "1", T, std::nullopt}, // a company with no accounts yet
        {3, "1.1", T, Msg::FaltaTituloNivelAnterior},
    };
    for (const auto& k : casos)
        EXPECT_EQ(Mensagem([&] { c.CheckInsert(k.classificacao, k.analitica, {k.empresa}); }),
                  Texto(c, k.erro))
            << k.empresa << " " << k.classificacao << " analitica=" << k.analitica;
}

TEST(TnCustomClassification, CheckUpdate) {
    const TnClassification c = PlanoEmMemoria();
    struct Caso {
        int empresa;
        std::string antiga;
        std::string nova;
        bool analitica;
        std::optional<Msg> erro;
    };
    // A title with subordinates can be neither moved nor made analytic, since the accounts below
    // would lose their title: "1.2" holds "1.2.01" and "1.2.02". Saving it unchanged passes. A
    // classification without subordinates may change type in place, as "1.1" and "1.2.01" do.
    const std::vector<Caso> casos{
        {1, "1.2.01", "1.2.05", A, std::nullopt},
        {1, "1.2.01", "1.2.01", A, std::nullopt}, // itself is not a clash
        {1, "1.2.01", "1.2.01", T, std::nullopt},
        {1, "1.2", "1.2", T, std::nullopt},
        {1, "1.1", "1.1", A, std::nullopt}, // "1.10.01" is not under "1.1"
        {1, "1.1", "1.5", T, std::nullopt},
        {1, "1.2.01", "1.2.02", A, Msg::ContaExistente},
        {1, "1.2.01", "1.2", A, Msg::ClassificacaoDeTitulo},
        {1, "1.9", "1.9", T, Msg::ContaNaoEncontrada},
        {1, "1.2", "1.5", T, Msg::ContaComSubordinadas},
        {1, "1.2", "1.2", A, Msg::ContaComSubordinadas},
        {1, "1.10", "1.11", T, Msg::ContaComSubordinadas},
        {1, "1.2.01", "1.2.01.01", A, Msg::FaltaTituloNivelAnterior}, // its parent would be itself
        {1, "1.2.01", "3.1", A, Msg::FaltaTituloNivelAnterior},
        {1, "1.2.01", "2.1.01", A, Msg::FaltaContaTitulo},
        {1, "1.2.01", "5", A, Msg::PrimeiroNivelTitulo},
        {2, "1.2", "1.2", T, Msg::ContaNaoEncontrada},
    };
    for (const auto& k : casos)
        EXPECT_EQ(Mensagem([&] { c.CheckUpdate(k.antiga, k.nova, k.analitica, {k.empresa}); }),
                  Texto(c, k.erro))
            << k.empresa << " " << k.antiga << " -> " << k.nova << " analitica=" << k.analitica;
}

TEST(TnCustomClassification, CheckDelete) {
    const TnClassification c = PlanoEmMemoria();
    struct Caso {
        int empresa;
        std::string classificacao;
        std::optional<Msg> erro;
    };
    // An account must exist in the company asked about and have nothing below it. "1.2" is missing
    // from company 2 although company 1 has it, and "1" is held there by "1.3" alone.
    const std::vector<Caso> casos{
        {1, "1.2.01", std::nullopt},
        {1, "1.1", std::nullopt}, // "1.10" and "1.10.01" are not under "1.1"
        {1, "2.1", std::nullopt},
        {1, "1.2", Msg::ContaComSubordinadas},
        {1, "1.10", Msg::ContaComSubordinadas},
        {1, "1", Msg::ContaComSubordinadas},
        {1, "1.9", Msg::ContaNaoEncontrada},
        {2, "1.2", Msg::ContaNaoEncontrada},
        {2, "1", Msg::ContaComSubordinadas},
        {2, "1.3", std::nullopt},
        {3, "1", Msg::ContaNaoEncontrada},
    };
    for (const auto& k : casos)
        EXPECT_EQ(Mensagem([&] { c.CheckDelete(k.classificacao, {k.empresa}); }), Texto(c, k.erro))
            << k.empresa << " " << k.classificacao;
}

TEST(TnCustomClassification, PrimeiroNivel) {
    struct Caso {
        bool primeiroNivel1;
        bool primeiroNivelAnalitico;
        bool recusa;
    };
    // An analytic account at the first level is refused only when the first setting is on and the
    // second off.
    for (const auto& k : std::vector<Caso>{{true, false, true}, {true, true, false}, {false, false, false}}) {
        TnClassification c = PlanoEmMemoria();
        c.SetPrimeiroNivel1(k.primeiroNivel1);
        c.SetPrimeiroNivelAnalitico(k.primeiroNivelAnalitico);
        const auto esperado = k.recusa ? std::optional(c.Mensagem(Msg::PrimeiroNivelTitulo)) : std::nullopt;
        EXPECT_EQ(Mensagem([&] { c.CheckInsert("4", A, {1}); }), esperado) << k.primeiroNivel1;
        // "2.1" has no subordinates and "4" is free, so only the first-level rule can refuse this
        // move.
        EXPECT_EQ(Mensagem([&] { c.CheckUpdate("2.1", "4", A, {1}); }), esperado) << k.primeiroNivel1;
        // A title passes at the first level under all three settings.
        EXPECT_EQ(Mensagem([&] { c.CheckInsert("4", T, {1}); }), std::nullopt);
    }
}

TEST(TnCustomClassification, MensagemConfigurada) {
    TnClassification c = PlanoEmMemoria();
    c.SetMensagem(Msg::ContaComSubordinadas, "Há contas abaixo desta.");
    EXPECT_EQ(Mensagem([&] { c.CheckDelete("1.2", {1}); }), "Há contas abaixo desta.");
    // Replacing one text leaves the others at their defaults.
    EXPECT_EQ(Mensagem([&] { c.CheckDelete("1.9", {1}); }), "Conta não encontrada!");
}

TEST(TnCustomClassification, InativoNaoChecaMasAcompanhaAsGravacoes) {
    TnClassification c = PlanoEmMemoria();
    c.SetAtivo(false);
    // All three calls would be refused with the checker active: a classification already taken, a
    // title with subordinates, and an account that does not exist.
    EXPECT_NO_THROW(c.CheckInsert("1.2.01", A, {1}));
    EXPECT_NO_THROW(c.CheckUpdate("1.2", "1.5", A, {1}));
    EXPECT_NO_THROW(c.CheckDelete("1.9", {1}));
    // Recorded even while the checks are off, so switching them on again needs no reload.
    c.SincroInserir("1.2.09", A, {1});
    c.SetAtivo(true);
    EXPECT_EQ(Mensagem([&] { c.CheckInsert("1.2.09", A, {1}); }), "Conta existente!");
}

// The steps build on one another, so their order matters: each check reads the list as the
// previous Sincro call left it.
TEST(TnCustomClassification, SincroMantemALista) {
    TnClassification c = PlanoEmMemoria();
    c.SincroInserir("1.1.01", A, {1});
    EXPECT_EQ(Mensagem([&] { c.CheckDelete("1.1", {1}); }), "Conta com subordinadas no plano!");
    EXPECT_EQ(Mensagem([&] { c.CheckInsert("1.1.01", A, {1}); }), "Conta existente!");

    // The old classification leaves the list and the new one enters, so the count stays the same.
    c.SincroAlterar("1.1.01", "1.1.02", A, {1});
    EXPECT_EQ(Mensagem([&] { c.CheckDelete("1.1.01", {1}); }), "Conta não encontrada!");
    EXPECT_EQ(Mensagem([&] { c.CheckDelete("1.1.02", {1}); }), std::nullopt);

    // CheckUpdate would refuse this change because of the subordinates, but SincroAlterar records
    // it without checking. The parent of "1.2.03" is then found, but as an analytic account.
    c.SincroAlterar("1.2", "1.2", A, {1}); // the type follows the save
    EXPECT_EQ(Mensagem([&] { c.CheckInsert("1.2.03", A, {1}); }), "Falta conta título!");

    c.SincroDeletar("1.1.02", {1});
    EXPECT_EQ(Mensagem([&] { c.CheckDelete("1.1", {1}); }), std::nullopt);
    // Nine at the start, plus one inserted and minus one deleted.
    EXPECT_EQ(c.Quantidade({1}), 9u);
    EXPECT_EQ(c.Quantidade({2}), 2u); // the other company is untouched
    // Deleting from a company that has no list is accepted quietly.
    EXPECT_NO_THROW(c.SincroDeletar("1.9", {7}));
}

TEST(TnCustomClassification, ChavesForaDaConfiguracao) {
    const TnClassification c = PlanoEmMemoria();
    // One foreign key column is configured, so no value or two values are a caller's mistake,
    // reported apart from the refusals of the chart rules.
    EXPECT_THROW(c.CheckInsert("1.3", T, {}), std::invalid_argument);
    EXPECT_THROW(c.CheckDelete("1.2", {1, 2}), std::invalid_argument);
    TnClassification semConexao = Configurado();
    // Refresh reads through the connection set beforehand, and none was set here.
    EXPECT_THROW(semConexao.Refresh(), std::logic_error);
}

class TnCustomClassificationBanco : public ::testing::Test {
protected:
    void SetUp() override {
        con->ExecuteDirect(
            "CREATE TABLE PLANOCTB (CODIGOEMPRESA INTEGER NOT NULL, CONTACTB INTEGER NOT NULL, "
            "CLASSIFCTB VARCHAR(30), TIPOCTB SMALLINT, PRIMARY KEY (CODIGOEMPRESA, CONTACTB))");
        int conta = 0;
        // Account numbers run from 1 to 11 across both companies, which keeps 50, 60 and 99 free
        // for rows added separately. TIPOCTB is stored as 2 for analytic and 1 for title.
        for (const auto& k : kPlano)
            Gravar(k.empresa, ++conta, k.classificacao, k.analitica ? 2 : 1);
        con->ExecuteDirect("INSERT INTO PLANOCTB VALUES (1, 99, NULL, 2)"); // half-typed account: skipped
    }
    void Gravar(int empresa, int conta, const std::string& classificacao, int tipo) {
        con->ExecuteDirect("INSERT INTO PLANOCTB (CODIGOEMPRESA, CONTACTB, CLASSIFCTB, TIPOCTB) "
                           "VALUES (:pEmpresa, :pConta, :pClassif, :pTipo)",
                           {empresa, conta, classificacao, tipo});
    }

    // Declared before con, which is opened from it and so is destroyed first.
    teste::BancoTeste banco;
    std::unique_ptr<Conexao> con = banco.Conectar();
};

TEST_F(TnCustomClassificationBanco, CarregaDaTabela) {
    TnClassification c = Configurado();
    c.SetConnection(con.get());
    c.Refresh();
    // The table holds ten rows for company 1, but the one with a null classification is left out.
    EXPECT_EQ(c.Quantidade({1}), 9u) << teste::NomeBancoTeste();
    EXPECT_EQ(c.Quantidade({2}), 2u);
    EXPECT_EQ(Mensagem([&] { c.CheckInsert("1.2", A, {1}); }), "Classificação já existe para conta título!");
    EXPECT_EQ(Mensagem([&] { c.CheckInsert("2.1.01", A, {1}); }), "Falta conta título!");
    EXPECT_EQ(Mensagem([&] { c.CheckDelete("1.1", {1}); }), std::nullopt);
    EXPECT_EQ(Mensagem([&] { c.CheckDelete("1.10", {1}); }), "Conta com subordinadas no plano!");
    EXPECT_EQ(Mensagem([&] { c.CheckInsert("1.3.01", A, {1}); }), "Falta conta título nível anterior!");
    EXPECT_EQ(Mensagem([&] { c.CheckInsert("1.3.01", A, {2}); }), std::nullopt);

    // Refresh replaces the list with what the table holds now.
    Gravar(1, 50, "1.1.01", 2);
    con->ExecuteDirect("DELETE FROM PLANOCTB WHERE CODIGOEMPRESA = 2");
    c.Refresh();
    EXPECT_EQ(Mensagem([&] { c.CheckDelete("1.1", {1}); }), "Conta com subordinadas no plano!");
    EXPECT_EQ(c.Quantidade({2}), 0u);
}

TEST_F(TnCustomClassificationBanco, CarregarUmaChaveSoTrocaASuaLista) {
    TnClassification c = Configurado();
    c.Carregar(*con, {2});
    // Asking for a count does not load a company, so this stays at zero although the table has its
    // rows.
    EXPECT_EQ(c.Quantidade({1}), 0u) << "only the company asked for";
    EXPECT_EQ(c.Quantidade({2}), 2u);
    c.Carregar(*con, {1});
    // Written after company 2 was loaded, so only another load of company 2 would bring it in.
    // Reloading company 1 leaves the count at 2.
    Gravar(2, 60, "3", 1);
    c.Carregar(*con, {1});
    EXPECT_EQ(c.Quantidade({1}), 9u);
    EXPECT_EQ(c.Quantidade({2}), 2u) << "the other company's list is kept as it was";
    // A company without rows loads as an empty list and raises nothing.
    c.Carregar(*con, {7});
    EXPECT_EQ(c.Quantidade({7}), 0u);
}

// Loaded for the selected company, the checker still checks a row of another company against that
// company's own chart, read when first met, and keeps it in step after a save there.
TEST_F(TnCustomClassificationBanco, ChecaCadaLinhaPelaSuaEmpresa) {
    TnClassification c = Configurado();
    // The connection reaches the checker only through this call, yet company 2 is read later,
    // during a check. The connection therefore has to outlive the checks.
    c.Carregar(*con, {1});
    struct Caso {
        const char* nome;
        std::function<void()> checar;
        std::optional<std::string> mensagem;
    };
    const Caso casos[] = {
        {"classificação tomada na outra empresa", [&] { c.CheckInsert("1.3", T, {2}); }, "Conta existente!"},
        {"título que só a outra empresa tem", [&] { c.CheckInsert("1.3.01", A, {2}); }, std::nullopt},
        {"a mesma na empresa carregada", [&] { c.CheckInsert("1.3.01", A, {1}); },
         "Falta conta título nível anterior!"},
        {"exclusão de título com subordinada na outra empresa", [&] { c.CheckDelete("1", {2}); },
         "Conta com subordinadas no plano!"},
        {"empresa sem plano", [&] { c.CheckInsert("1.1", A, {3}); }, "Falta conta título nível anterior!"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(Mensagem(caso.checar), caso.mensagem);
    }
    c.SincroInserir("1.3.01", A, {2});
    EXPECT_EQ(Mensagem([&] { c.CheckInsert("1.3.01", A, {2}); }), "Conta existente!");
    // Two accounts read from the table plus the one just recorded.
    EXPECT_EQ(c.Quantidade({2}), 3u);
}

TEST_F(TnCustomClassificationBanco, NomesQueNaoSaoIdentificadoresNaoChegamAoSQL) {
    for (const std::string nome : {"PLANOCTB; DROP TABLE PLANOCTB", "PLANOCTB --", ""}) {
        TnClassification c = Configurado();
        // The setter accepts the name as it is; the refusal comes from Carregar, before the name
        // becomes part of a statement. Table and column names cannot be bound as parameters the
        // way values are.
        c.SetTabela(nome);
        EXPECT_THROW(c.Carregar(*con), std::invalid_argument) << nome;
    }
    TnClassification c = Configurado();
    // Key column names go through the same check as the table name.
    c.SetCamposChaveEstrangeira({"CODIGOEMPRESA, 1 AS X"});
    EXPECT_THROW(c.Carregar(*con), std::invalid_argument);
    c.SetCamposChaveEstrangeira({"CODIGOEMPRESA"});
    // The same checker loads normally once its column name is corrected, so a refused load does
    // not spoil it.
    c.Carregar(*con); // the table is still there
    EXPECT_EQ(c.Quantidade({1}), 9u);
}

} // namespace
} // namespace fw
