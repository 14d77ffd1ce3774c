// The structure of an income-statement plan: each line's level, upper level and parent classification, by
// the calculation items first and the classification after, analytic lines one segment further down.

#include "framework/accounting/NiveisContaDRE.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using Linhas = std::vector<std::string>;

// Plan 7 (mask 9.99): 40 "Lucro" (net result) takes 30; 30 "Receita Líquida" (result) takes 10 and 20;
// 11 sits under 10 by its classification and 12 is the analytic line of 11. Plan 8's two results take
// each other.
class ConsultaNiveisDRETest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES "
                          "(7, 'DRE', '9.99', 1), (8, 'Circular', '9', 1)");
        con.ExecuteDirect(
            "INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, "
            "TIPOCONTADRE) VALUES (7, 10, 1, '1', 'Receita Bruta', 1), (7, 11, 1, '1.01', 'Vendas', 1), "
            "(7, 12, 2, '1.01', 'Vendas', 1), (7, 20, 1, '2', 'Deduções', 1), (7, 30, 1, '3', 'Receita "
            "Líquida', 2), (7, 40, 1, '4', 'Lucro', 4), (8, 1, 1, '1', 'A', 2), (8, 2, 1, '2', 'B', 2)");
        con.ExecuteDirect("INSERT INTO DREDETALHE (CODIGODRE, CONTADRE, CONTADRECALC, OPERACAO) VALUES "
                          "(7, 30, 10, 1), (7, 30, 20, 2), (7, 40, 30, 1), (8, 1, 2, 1), (8, 2, 1, 1)");
    }

    // Runs the process in a new module on each call and flattens every result row to one text, so
    // a comparison covers row order as well as values. The plan is passed as text to let a test
    // send padding or a word.
    Linhas Estrutura(const std::string& plano) {
        auto dm = fw::CriarDMNovo("TVornDPConsultaNiveisDRE");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.Param("pCodigoDRE").SetValue(plano);
        p.Executar();
        auto& ds = p.Resultado("nClientDataSet");
        Linhas linhas;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            std::string l;
            for (const char* campo : {"CODIGODRE", "CONTACTB", "TIPOCLASSIFDRE", "CLASSIFDESCRICAO",
                                      "DESCRTIPOCONTADRE", "NIVEL", "NIVELCONTASUPERIOR", "CLASSIFCONTAPAI"})
                l += (l.empty() ? "" : "|") + ds.FieldByName(campo).AsString();
            linhas.push_back(l);
        }
        return linhas;
    }

    // Members are built in this order and destroyed in reverse: the session needs the database's
    // connection, and the scope and con refer to the session.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(ConsultaNiveisDRETest, NiveisPelosItensDepoisPelaClassificacao) {
    const Linhas esperadas{
        "7|10|S|1-Receita Bruta|Normal|3|2|3",      "7|11|S|1.01-Vendas|Normal|4|3|1",
        "7|12|A|1.01-Vendas|Normal|5|4|1.01",       "7|20|S|2-Deduções|Normal|3|2|3",
        "7|30|S|3-Receita Líquida|Resultado|2|1|4", "7|40|S|4-Lucro|Resultado Líquido|1|0|",
    };
    EXPECT_EQ(Estrutura("7"), esperadas);
    EXPECT_EQ(Estrutura(" 7 "), esperadas) << "a second run gives the same rows";
    EXPECT_TRUE(Estrutura("sete").empty()) << "not a number reads plan 0";
}

TEST_F(ConsultaNiveisDRETest, ItensQueVoltamALinhaNaoPrendemONivel) {
    const auto linhas = Estrutura("8");
    ASSERT_EQ(linhas.size(), 2U);
    EXPECT_EQ(linhas[0], "8|1|S|1-A|Resultado|2|1|2");
    EXPECT_EQ(linhas[1], "8|2|S|2-B|Resultado|1|0|");
}

// A plan without lines is told as such; a plan that cannot be read is an error, never an empty success.
TEST_F(ConsultaNiveisDRETest, VazioAvisaEErroDeLeituraEErro) {
    auto dm = fw::CriarDMNovo("TVornDPConsultaNiveisDRE");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.Param("pCodigoDRE").SetValue("99");
    p.Executar();
    std::vector<std::string> avisos;
    for (const int no : p.ControleMensagem().Filhos())
        if (p.ControleMensagem().GetNo(no).tipo == fw::TipoMensagem::Aviso)
            avisos.push_back(p.ControleMensagem().GetNo(no).texto);
    EXPECT_EQ(avisos, (std::vector<std::string>{"A demonstração 99 não possui linhas cadastradas."}));

    con.ExecuteDirect("DROP TABLE DREDETALHE");
    // Plan 7 has lines, so this run differs from the empty case only by the dropped table.
    p.Param("pCodigoDRE").SetValue("7");
    EXPECT_ANY_THROW(p.Executar());
}

TEST(ClassificacaoAnaliticaDRETest, UmSegmentoAMaisPelaMascara) {
    struct Caso {
        const char* mascara;
        const char* classificacao;
        const char* esperada;
    };
    // The added segment takes its width from the mask: 9999 gives 0001, and 99 gives 01. Where the
    // mask has no further segment, or is empty, three digits are used, so 3.01 under 9.99 becomes
    // 3.01.001.
    for (const auto& c : {Caso{"9.99", "3.01", "3.01.001"}, Caso{"9.99.9999", "3.01", "3.01.0001"},
                          Caso{"9.99.9", "3", "3.01"}, Caso{"", "3", "3.001"}})
        EXPECT_EQ(fw::ClassificacaoAnaliticaDRE(c.mascara, c.classificacao), c.esperada) << c.mascara;
}

} // namespace
} // namespace vorn
