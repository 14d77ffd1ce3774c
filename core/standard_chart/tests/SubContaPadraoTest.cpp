// Correlated sub-accounts of a standard account: the group a new row proposes, and the rules that keep one
// group per main account and a sub-account with one main account only.

#include "core/standard_chart/VornDMPlanoPadraoSubConta_U.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vorn {
namespace {

using fw::Variant;

// The tests enter sub-accounts through the data module's dataset over a fresh database. Nova fills
// a row and leaves it open, so the caller can read the proposed group, override it, post or
// cancel; Gravar posts the row and saves it, so that later rows are judged against it. The chart
// has two synthetic accounts, 1 and 2, and four analytic ones, 3 to 6, enough to break each tested
// rule separately. The module is created in SetUp, after the session members it works with.
class SubContaPadraoTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO) VALUES (1, 'Padrão')");
        for (const auto& [conta, tipo, classif] :
             std::vector<std::tuple<int, int, const char*>>{{1, 1, "1"},
                                                            {2, 1, "1.1"},
                                                            {3, 2, "1.1.01"},
                                                            {4, 2, "1.1.02"},
                                                            {5, 2, "1.1.03"},
                                                            {6, 2, "1.1.04"}})
            con.ExecuteDirect(
                "INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                "VALUES (1, :c, :t, :k, :d)",
                {Variant(conta), Variant(tipo), Variant(classif), Variant(std::string("Conta ") + classif)});
        // The cast is made on a reference, so a class registered under this name with another type
        // throws std::bad_cast instead of leaving a null pointer.
        dm = &dynamic_cast<TVornDMPlanoPadraoSubConta&>(fw::CriarDM("TVornDMPlanoPadraoSubConta"));
        dm->Abrir();
    }

    // A new row for the main account; the group is proposed once the account is set.
    fw::TnClientDataSet& Nova(int conta, int sub) {
        auto& ds = dm->CDS();
        ds.Append();
        ds.FieldByName("CODIGOPADRAO").SetValue(Variant(1));
        ds.FieldByName("CONTACTB").SetValue(Variant(conta));
        ds.FieldByName("CONTACTBSUB").SetValue(Variant(sub));
        // A valid nature is filled in so that a refused post can be put down to the rule under
        // test and not to an empty field.
        ds.FieldByName("NATUREZA").SetValue(Variant("01"));
        return ds;
    }

    // Post alone keeps the row in the dataset; Salvar writes it to the database.
    void Gravar(int conta, int sub) {
        Nova(conta, sub).Post();
        dm->Salvar();
    }

    // Declared in order of dependence: the connection reference comes from the session, which
    // comes from the database.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    TVornDMPlanoPadraoSubConta* dm = nullptr;
};

TEST_F(SubContaPadraoTest, GrupoPropostoAbreUmNovoOuSegueODaConta) {
    struct Caso {
        int conta;
        int sub;
        int grupo;
    };
    // The chart's first; another main account: highest + 1; the same account again: its group.
    const Caso casos[] = {{3, 4, 1}, {5, 6, 2}, {3, 5, 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("{} -> {}", c.conta, c.sub));
        // The proposal is read from a row that is then cancelled; Gravar enters the same pair
        // again with the proposed group left as it is.
        auto& ds = Nova(c.conta, c.sub);
        EXPECT_EQ(ds.FieldByName("CODIDENTGRUPO").AsInt64(), c.grupo);
        ds.Cancel();
        Gravar(c.conta, c.sub);
    }
}

TEST_F(SubContaPadraoTest, RegrasDaSubcontaCorrelata) {
    // This row is what the last two cases collide with: it ties sub-account 4 to main account 3
    // and gives account 3 group 1.
    Gravar(3, 4);
    struct Caso {
        const char* nome;
        int conta;
        int sub;
        // Without a value the proposed group stays, so a case can fail only on its accounts.
        std::optional<int> grupo;
        std::string campo; // empty: a plain error
        std::string mensagem;
    };
    // A main account that does not exist gets the same message as a synthetic one. The message
    // about a taken sub-account identifies its owner by code, classification and description, here
    // account 3. In the last case both accounts are fine and only the typed group 7 differs from
    // the account's group 1.
    const Caso casos[] = {
        {"conta principal sintética", 2, 4, std::nullopt, "",
         "Subcontas Correlatas somente poderão ser cadastradas para Contas Padrões Analíticas..."},
        {"conta principal que não existe", 99, 4, std::nullopt, "",
         "Subcontas Correlatas somente poderão ser cadastradas para Contas Padrões Analíticas..."},
        {"subconta sintética", 5, 1, std::nullopt, "CONTACTBSUB",
         "A Conta Correlata informada dever ser do tipo Analítica..."},
        {"subconta de outra conta principal", 5, 4, std::nullopt, "CONTACTBSUB",
         "A Conta Correlata informada já foi relacionada com a Conta Padrão \"3  |  1.1.01  |  Conta "
         "1.1.01\""},
        {"grupo diferente do da conta", 3, 6, 7, "CODIDENTGRUPO",
         "A \"Identificação Grupo Subconta\" não pode ser diferente do Grupo das demais Subcontas "
         "Correlatas..."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& ds = Nova(c.conta, c.sub);
        // This must come after Nova, because setting the account proposes a group that would
        // otherwise replace the typed one.
        if (c.grupo) ds.FieldByName("CODIDENTGRUPO").SetValue(Variant(*c.grupo));
        try {
            ds.Post();
            ADD_FAILURE() << "aceita";
        } catch (const fw::EnField& e) {
            // For a case with an empty campo this comparison fails if the error names a field, so
            // the two kinds of error cannot be confused.
            EXPECT_EQ(e.Campo(), c.campo);
            EXPECT_EQ(std::string(e.what()), c.mensagem);
        } catch (const fw::ENError& e) {
            // A case that expects a field must not end in a plain error, even if the text is
            // right.
            EXPECT_TRUE(c.campo.empty()) << e.what();
            EXPECT_EQ(std::string(e.what()), c.mensagem);
        }
        // The row is dropped whether or not the post was refused, so the next case starts from the
        // single saved row.
        ds.Cancel();
    }
}

} // namespace
} // namespace vorn
