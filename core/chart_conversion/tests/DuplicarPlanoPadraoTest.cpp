// Standard chart duplication: the statement kinds left out, kept or copied, the options, and the run undone
// on an error. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/chart_conversion/VornDPDuplicarPlanoPadrao_U.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Chart 5 points at four statement structures, 1 to 4, one for each kind of statement. Each test
// runs the duplication through Executar and checks both its messages and the rows under the new
// codes.
class DuplicarPlanoPadraoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Exec("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAFINAL, CODIGODRE, CODIGODOAR, "
             "CODIGODVA, "
             "CODIGODLPA) VALUES (5, 'Padrão', 99999, 1, 2, 3, 4)");
        // The four kinds share the same tables and thus one run of codes, which is why the first
        // new structure gets 5.
        for (int d : {1, 2, 3, 4}) {
            Exec("INSERT INTO CFGDRE (CODIGODRE, DESCRDRE) VALUES (:d, :n)",
                 {d, fmt::format("Estrutura {}", d)});
            // The name :d stands twice in the statement but takes a single value from the list.
            Exec("INSERT INTO DRE (CODIGODRE, CONTADRE, CLASSIFCONTADRE, DESCRCONTADRE) VALUES (:d, 10, '1', "
                 "'Receita'), (:d, 20, '2', 'Custo')",
                 {d});
            Exec(
                "INSERT INTO DREDETALHE (CODIGODRE, CONTADRE, CONTADRECALC, OPERACAO) VALUES (:d, 20, 10, 1)",
                {d});
        }
        Exec("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
             "CODIGODRE, "
             "CONTADRE, CODIGODOAR, CONTADOAR, CODIGODVA, CONTADVA, CODIGODLPA, CONTADLPA) VALUES (5, 100, "
             "2, '1.01', "
             "'CAIXA', 1, 10, 2, 10, 3, 20, 4, 10), (5, 200, 2, '3.01', 'VENDAS', 1, 20, 2, 20, 3, 10, 4, "
             "20)");
        Exec("INSERT INTO PLPADINDICE (CODIGOPADRAO, CODIGOINDICE, DESCRINDICE) VALUES (5, 1, 'Liquidez')");
        // Like the index above, this row is copied only when its option is chosen.
        Exec("INSERT INTO PLANOPADRAOIDIOMA (CODIGOPADRAO, CONTACTB, CODIGOIDIOMA, DESCRCONTA) VALUES (5, "
             "100, 1, "
             "'CASH')");
    }

    void Exec(std::string_view sql, const std::vector<Variant>& v = {}) { con.ExecuteDirect(sql, v); }

    // Gives one line of text per row, with "-" for null, so that a cleared link can be told from a
    // kept one.
    std::vector<std::string> Linhas(const std::string& sql) {
        std::vector<std::string> r;
        const auto rs = con.ExecuteQuery(sql);
        for (const auto& l : rs->Linhas()) {
            std::string s;
            for (const auto& v : l)
                s += (s.empty() ? "" : " ") + (v.IsNull() ? std::string("-") : v.AsString());
            r.push_back(s);
        }
        return r;
    }

    // Always duplicates chart 5, and parameters not listed in textos keep the module's own values.
    // An earlier instance must be destroyed before a second call in the same test.
    fw::TnDMPowerParam& Executar(std::vector<std::pair<std::string, std::string>> textos) {
        auto& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPDuplicarPlanoPadrao");
        p.Param("pCodigoPadrao").SetValue("5");
        for (const auto& [alias, valor] : textos)
            p.Param(alias).SetValue(valor);
        p.Executar();
        return p;
    }

    // Reads the top level of the messages only and puts the numeric type first, so a test checks
    // the kind of message along with its text.
    std::vector<std::string> Mensagens(fw::TnDMPowerParam& p) {
        std::vector<std::string> r;
        const auto& m = p.ControleMensagem();
        for (int n : m.Filhos())
            r.push_back(fmt::format("{} {}", static_cast<int>(m.GetNo(n).tipo), m.GetNo(n).texto));
        return r;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// DRE left out, DOAR kept, DVA and DLPA copied under two new codes; only the chart without options.
TEST_F(DuplicarPlanoPadraoTest, TiposPorDemonstracao) {
    auto& p = Executar({{"pDRE", "0"}, {"pDOAR", "1"}, {"pDVA", "2"}, {"pDLPA", "2"}});
    // The chart and the structures are numbered apart: 6 follows chart 5, while DVA takes 5 and
    // DLPA takes 6 after structure 4. The two sixes are unrelated.
    EXPECT_EQ(Mensagens(p),
              (std::vector<std::string>{"4 Código do novo Plano Padrão: 6", "4 Código da nova DVA: 5",
                                        "4 Código da nova DLPA: 6", "5 Operação concluída!"}));
    EXPECT_EQ(
        Linhas(
            "SELECT DESCRPLANO, CONTAFINAL, CODIGODRE, CODIGODOAR, CODIGODVA, CODIGODLPA FROM CFGPLANOPADRAO "
            "WHERE CODIGOPADRAO = 6"),
        std::vector<std::string>{"Padrão 99999 - 2 5 6"});
    EXPECT_EQ(
        Linhas(
            "SELECT CONTACTB, CODIGODRE, CONTADRE, CODIGODOAR, CONTADOAR, CODIGODVA, CONTADVA, CODIGODLPA, "
            "CONTADLPA FROM PLANOPADRAO WHERE CODIGOPADRAO = 6 ORDER BY 1"),
        (std::vector<std::string>{"100 - - 2 10 5 20 6 10", "200 - - 2 20 5 10 6 20"}));
    // Two lines under each of the codes 5 and 6, and no code beyond them, show that DRE and DOAR
    // were not copied.
    EXPECT_EQ(Linhas("SELECT CODIGODRE, COUNT(*) FROM DRE GROUP BY CODIGODRE ORDER BY 1"),
              (std::vector<std::string>{"1 2", "2 2", "3 2", "4 2", "5 2", "6 2"}));
    // The description shows that structure 5 was made from 3, the DVA of the original chart.
    EXPECT_EQ(Linhas("SELECT DESCRDRE FROM CFGDRE WHERE CODIGODRE = 5"),
              std::vector<std::string>{"Estrutura 3"});
    EXPECT_EQ(Linhas("SELECT CONTADRECALC FROM DREDETALHE WHERE CODIGODRE = 6"),
              std::vector<std::string>{"10"});
    // No option ticked: neither indices nor languages.
    EXPECT_TRUE(Linhas("SELECT 1 FROM PLPADINDICE WHERE CODIGOPADRAO = 6").empty());
    EXPECT_TRUE(Linhas("SELECT 1 FROM PLANOPADRAOIDIOMA WHERE CODIGOPADRAO = 6").empty());
}

// Options copy their tables; a failing copy leaves nothing of the new chart and says why.
TEST_F(DuplicarPlanoPadraoTest, OpcoesEFalha) {
    // Option 0 brings the indices and option 6 the languages.
    auto& p = Executar({{"pListaDuplicar", "0;6"}, {"pDRE", "1"}});
    EXPECT_EQ(Linhas("SELECT DESCRINDICE FROM PLPADINDICE WHERE CODIGOPADRAO = 6"),
              std::vector<std::string>{"Liquidez"});
    EXPECT_EQ(Linhas("SELECT DESCRCONTA FROM PLANOPADRAOIDIOMA WHERE CODIGOPADRAO = 6"),
              std::vector<std::string>{"CASH"});
    // With "1" the new chart shares the original DRE instead of getting a copy.
    EXPECT_EQ(Linhas("SELECT CODIGODRE FROM PLANOPADRAO WHERE CODIGOPADRAO = 6 AND CONTACTB = 100"),
              std::vector<std::string>{"1"});
    // The reference p must not be used after this, and the next Executar needs the name free.
    fw::DestruirDM("TVornDPDuplicarPlanoPadrao");
    (void)p;

    // A language row already under the next code (7) makes its copy fail: nothing of the run stays.
    Exec(
        "INSERT INTO PLANOPADRAOIDIOMA (CODIGOPADRAO, CONTACTB, CODIGOIDIOMA, DESCRCONTA) VALUES (7, 100, 1, "
        "'EXISTE')");
    // Taken after the first run, so the comparison below covers only what the failing run would
    // leave behind.
    const auto dres = Linhas("SELECT CODIGODRE FROM CFGDRE ORDER BY 1");
    // Asking for a DVA copy gives the run a new structure to create, so the undo is checked on the
    // structures as well as on the chart.
    auto& falha = Executar({{"pListaDuplicar", "6"}, {"pDVA", "2"}});
    const auto m = Mensagens(falha);
    // Guards the call to back() below, which is undefined on an empty list.
    ASSERT_FALSE(m.empty());
    // The failure arrives as the last message, with type 0, and not as an exception. Only the
    // start of the text is compared, and the whole of it is printed if the check fails.
    EXPECT_EQ(m.back().rfind("0 Ocorreu um erro durante a execução!", 0), 0u) << m.back();
    EXPECT_EQ(Linhas("SELECT CODIGODRE FROM CFGDRE ORDER BY 1"), dres);
    EXPECT_TRUE(Linhas("SELECT 1 FROM PLANOPADRAO WHERE CODIGOPADRAO = 7").empty());
    // The row planted under code 7 survives alone: it was neither overwritten by the copy nor
    // removed by the undo.
    EXPECT_EQ(Linhas("SELECT DESCRCONTA FROM PLANOPADRAOIDIOMA WHERE CODIGOPADRAO = 7"),
              std::vector<std::string>{"EXISTE"});
}

} // namespace
} // namespace vorn
