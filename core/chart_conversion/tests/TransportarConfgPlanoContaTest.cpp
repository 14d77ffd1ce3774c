// Transport and synchronisation of chart configurations between standard charts and companies: the
// statement links by group and statement code, and the sections with their existence tests. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Textos = std::vector<std::string>;
using Parametros = std::vector<std::pair<std::string, std::string>>;

// Runs the data module TVornDPTransportarConfgPlanoConta against a real schema and compares the
// tables and messages it leaves behind. SetUp seeds chart 5 as the source and charts 6, 7 and 8 as
// destinations or bystanders. Executar scripts the confirmation answer, fills the parameters as
// text, runs the module and returns its messages; Linhas and Dre then read the tables back through
// the session's own connection. The seeded rows are chosen together, so changing one code or line
// number moves the expectations of several tests.
class TransportarConfgPlanoContaTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        // The session takes ownership two lines below, so the raw pointer is taken first; it stays
        // usable only while the session keeps this object.
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        // Group 1 assets, group 3 results: the DRE takes only the results.
        for (auto [padrao, dre] : std::vector<std::pair<int, int>>{{5, 1}, {6, 1}, {7, 2}, {8, 1}})
            Exec("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CODIGODRE, TIPOGRUPO1, TIPOGRUPO3) "
                 "VALUES "
                 "(:p, 'Plano', :d, 1, 3)",
                 {padrao, dre});
        // Charts 5 and 6 are built to differ account by account: 300 is empty in 6 and can be
        // filled with 10, 310 already holds 99 against the source's 20, 100 has a source line but
        // belongs to group 1, and 999 exists only in 5. Chart 7 has the same account 300 but
        // another DRE in its configuration.
        for (auto [padrao, conta, classif, linha] :
             std::vector<std::tuple<int, int, const char*, Variant>>{{5, 300, "3.01", Variant(10)},
                                                                     {5, 310, "3.02", Variant(20)},
                                                                     {5, 100, "1.01", Variant(30)},
                                                                     {5, 999, "3.09", Variant(40)},
                                                                     {6, 300, "3.01", Variant()},
                                                                     {6, 310, "3.02", Variant(99)},
                                                                     {6, 100, "1.01", Variant()},
                                                                     {7, 300, "3.01", Variant()},
                                                                     {8, 300, "3.01", Variant()}})
            Exec("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                 "CODIGODRE, "
                 "CONTADRE) VALUES (:p, :c, 2, :k, 'Conta', 1, :l)",
                 {padrao, conta, classif, linha});
        // Chart 8 holds the same rule code 1 as the source, so a row search or a delete that
        // forgot the chart code would show up as a missing copy or a lost 'Outra'.
        Exec("INSERT INTO PLPADREGRAAUDCTB (CODIGOPADRAO, CODIGOREGRAAUDCTB, DESCRREGRAAUDCTB) VALUES (5, 1, "
             "'Caixa "
             "negativo'), (8, 1, 'Outra')");
        // The second line names account 999, which chart 6 does not have, so only sequence 1 can
        // arrive there.
        Exec("INSERT INTO PLPADREGRAAUDCTBSEQ (CODIGOPADRAO, CODIGOREGRAAUDCTB, SEQ, CONTACTB) VALUES (5, 1, "
             "1, 300), "
             "(5, 1, 2, 999)");
        Exec("INSERT INTO PLPADGRHISTCTB (CODIGOPADRAO, CONTACTB, CODIGOGRUPOHISTCTB) VALUES (5, 300, 2)");
    }

    void Exec(std::string_view sql, const std::vector<Variant>& v = {}) { con.ExecuteDirect(sql, v); }

    // Turns each row into one text with values parted by a space and null shown as "-", so (100,
    // 1, null) becomes "100 1 -". Row order is kept, which is why queries that may return several
    // rows carry an ORDER BY.
    Textos Linhas(const std::string& sql) {
        Textos r;
        const auto rs = con.ExecuteQuery(sql);
        for (const auto& l : rs->Linhas()) {
            std::string s;
            for (const auto& v : l)
                s += (s.empty() ? "" : " ") + (v.IsNull() ? std::string("-") : v.AsString());
            r.push_back(s);
        }
        return r;
    }

    // Answer 0 accepts the confirmation; the cancellation test uses 1. The result holds the direct
    // children of the message root, each as its numeric type, a space and its text, such as "5 DRE
    // concluída! ...".
    Textos Executar(const Parametros& parametros) {
        dialogos_->Responder("TransportarConfgPlanoConta.Confirma", 0);
        auto& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPTransportarConfgPlanoConta");
        for (const auto& [alias, valor] : parametros)
            p.Param(alias).SetValue(valor);
        p.Executar();
        Textos r;
        // m refers into the module, so the texts are copied into r before DestruirDM ends its
        // life.
        const auto& m = p.ControleMensagem();
        for (int n : m.Filhos())
            r.push_back(fmt::format("{} {}", static_cast<int>(m.GetNo(n).tipo), m.GetNo(n).texto));
        fw::DestruirDM("TVornDPTransportarConfgPlanoConta");
        return r;
    }

    // Shows account, DRE code and DRE line of a chart by account code; the last value is the only
    // one the seed varies within a chart.
    Textos Dre(int padrao) {
        return Linhas(fmt::format(
            "SELECT CONTACTB, CODIGODRE, CONTADRE FROM PLANOPADRAO WHERE CODIGOPADRAO = {} ORDER BY 1",
            padrao));
    }

    // These members are initialised in the order declared and each of the first four needs the one
    // before it: the session connects through banco, escopo takes the session, and con refers to
    // the session's connection. Reordering them would use an object before it exists.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // Not owned; the session holds the object.
    fw::DialogosRoteirizados* dialogos_ = nullptr;
};

// Transport fills only empty lines of accounts whose group takes part; synchronisation overwrites and clears;
// a destination on another DRE gets nothing; an account the destination lacks is passed over.
TEST_F(TransportarConfgPlanoContaTest, VinculosDaDRE) {
    struct Caso {
        const char* nome;
        const char* tipo;
        const char* destino;
        Textos dre;
        std::string mensagem;
    };
    // Transport writes 10 to account 300 and leaves the 99 of account 310, so one account changes.
    // Synchronisation writes 10 and also replaces 99 by 20, so two change. In the third case the
    // charts' DRE codes are 1 and 2, and account 300 of chart 7 stays null.
    const std::vector<Caso> casos{
        {"transporte",
         "1",
         "6",
         {"100 1 -", "300 1 10", "310 1 99"},
         "5 DRE concluída! 1 conta(s) alterada(s)."},
        {"sincronismo",
         "2",
         "6",
         {"100 1 -", "300 1 10", "310 1 20"},
         "5 DRE concluída! 2 conta(s) alterada(s)."},
        {"DRE diferente",
         "1",
         "7",
         {"300 1 -"},
         "0 A DRE do plano de destino é diferente da do plano de origem: nada foi transportado."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The module runs inside this outer transaction, on the same connection, and the rows are
        // read before it is undone.
        fw::Transacao caso(con);
        const auto m = Executar({{"pTipoProcesso", c.tipo},
                                 {"pOpcoesConfiguracoes", "1"},
                                 {"pOrigem", "5"},
                                 {"pDestino", c.destino}});
        EXPECT_EQ(Dre(std::stoi(c.destino)), c.dre);
        // Looks for the exact text, type number included, anywhere in the list; other messages may
        // stand beside it, and a failure prints them.
        EXPECT_NE(std::find(m.begin(), m.end(), c.mensagem), m.end())
            << fmt::format("{}", fmt::join(m, "\n"));
        // Puts chart 6 back to its seed. Without it the synchronisation case would start with
        // account 300 already at 10 from the transport case.
        caso.Desfazer();
    }
}

// Sections: audit rules with their lines (those of an account the destination lacks left out), added once;
// synchronising touches only the destination chart's rows; a second transport adds nothing and fails nothing
// (history groups and account definitions included).
TEST_F(TransportarConfgPlanoContaTest, Secoes) {
    // Two definitions of one account differ only in TIPOCONTA, so an existence test by account
    // alone would take the second for a duplicate of the first.
    Exec("INSERT INTO DEFPLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA) VALUES (5, 300, 1), (5, 300, 2)");
    // The options are a semicolon-separated list; these three cover the sections whose messages
    // are checked after the second run.
    const Parametros transporte{
        {"pTipoProcesso", "1"}, {"pOpcoesConfiguracoes", "7;8;11"}, {"pOrigem", "5"}, {"pDestino", "6"}};
    Executar(transporte);
    const Textos definicoes{"300 1", "300 2"};
    // Reads the table anew on each call, so the same expectation serves after both runs.
    const auto lerDefinicoes = [&] {
        return Linhas("SELECT CONTACTB, TIPOCONTA FROM DEFPLANOPADRAO WHERE CODIGOPADRAO = 6 ORDER BY 1, 2");
    };
    EXPECT_EQ(lerDefinicoes(), definicoes);
    // The source chart is filtered out of the query, while chart 8's row is expected as seeded:
    // the copy for chart 6 must appear and the bystander must not change.
    const Textos regras{"6 1 Caixa negativo", "8 1 Outra"};
    const auto lerRegras = [&] {
        return Linhas("SELECT CODIGOPADRAO, CODIGOREGRAAUDCTB, DESCRREGRAAUDCTB FROM PLPADREGRAAUDCTB WHERE "
                      "CODIGOPADRAO <> 5 ORDER BY 1, 2");
    };
    EXPECT_EQ(lerRegras(), regras);
    EXPECT_EQ(Linhas("SELECT SEQ, CONTACTB FROM PLPADREGRAAUDCTBSEQ WHERE CODIGOPADRAO = 6"),
              Textos{"1 300"});
    EXPECT_EQ(Linhas("SELECT CONTACTB, CODIGOGRUPOHISTCTB FROM PLPADGRHISTCTB WHERE CODIGOPADRAO = 6"),
              Textos{"300 2"});

    // Repeats the transport over rows that now exist. The tables must stay equal and the three
    // sections must report 0 rows added, as a type 1 message.
    const auto m = Executar(transporte);
    EXPECT_EQ(lerRegras(), regras);
    EXPECT_EQ(lerDefinicoes(), definicoes);
    EXPECT_EQ(Linhas("SELECT CONTACTB, CODIGOGRUPOHISTCTB FROM PLPADGRHISTCTB WHERE CODIGOPADRAO = 6"),
              Textos{"300 2"});
    for (const char* secao :
         {"Grupos de Históricos Contábeis", "Regras de Auditoria", "Definições de Contas Contábeis"})
        EXPECT_NE(std::find(m.begin(), m.end(),
                            fmt::format("1 Transporte de {} concluído! 0 registro(s) incluído(s).", secao)),
                  m.end())
            << secao << "\n"
            << fmt::format("{}", fmt::join(m, "\n"));

    // Creates a difference that only overwriting can remove, since the transport leaves existing
    // rules alone.
    Exec("UPDATE PLPADREGRAAUDCTB SET DESCRREGRAAUDCTB = 'Mudada' WHERE CODIGOPADRAO = 6");
    // Process type 2 with section 8 alone must bring 'Caixa negativo' back to chart 6 and still
    // leave 'Outra' in chart 8.
    Executar({{"pTipoProcesso", "2"}, {"pOpcoesConfiguracoes", "8"}, {"pOrigem", "5"}, {"pDestino", "6"}});
    EXPECT_EQ(lerRegras(), regras);
}

// Source and destination may not be the same; a cancelled confirmation writes nothing.
TEST_F(TransportarConfgPlanoContaTest, RecusasECancelamento) {
    // Validar is called by itself, so no dialogue answer has to be scripted for this refusal.
    auto& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPTransportarConfgPlanoConta");
    p.Param("pOpcoesConfiguracoes").SetValue("1");
    p.Param("pOrigem").SetValue("5");
    p.Param("pDestino").SetValue("5");
    EXPECT_THROW(p.Validar(), fw::EnParam);
    // Released before q is created below under the same class name, so the refused parameters are
    // not carried over.
    fw::DestruirDM("TVornDPTransportarConfgPlanoConta");

    // Answer 1 declines. The Executar helper cannot serve here, because it scripts the accepting
    // answer 0.
    dialogos_->Responder("TransportarConfgPlanoConta.Confirma", 1);
    auto& q = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPTransportarConfgPlanoConta");
    // Synchronisation is the stronger check: had it run, account 300 would hold 10 and account 310
    // would hold 20, so the unchanged "-" and 99 prove that nothing was written.
    for (const auto& [alias, valor] : Parametros{
             {"pOpcoesConfiguracoes", "1"}, {"pOrigem", "5"}, {"pDestino", "6"}, {"pTipoProcesso", "2"}})
        q.Param(alias).SetValue(valor);
    q.Executar();
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(Dre(6), (Textos{"100 1 -", "300 1 -", "310 1 99"}));
    EXPECT_EQ(q.ControleMensagem().GetNo(q.ControleMensagem().Filhos().at(0)).texto, "Operação cancelada!");
}

} // namespace
} // namespace vorn
