// The chart lookup grid's option "Sintética": the synthetic accounts above each account that passes the
// grid's filter are listed with it, paged in the database. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/db/Esquema.h"
#include "framework/dm/FiltroTela.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace vorn {
namespace {

using TextosFCPlanoEspec = std::vector<std::string>;

// Drives the chart grids by class name against one small chart of seven accounts, written twice,
// for companies 1 and 2. Pagina sets the option when the screen has it, filters by description,
// loads one page and returns its classifications with the total count. Because the two charts are
// identical, a row of company 2 would show up as a repeated classification and a larger total.
class FCPlanoEspecFiltrosTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int empresa : {1, 2}) {
            con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:pE, 'Empresa')",
                              {empresa});
            Conta(empresa, 1, "1", 1, "Ativo");
            Conta(empresa, 2, "1.1", 1, "Circulante");
            Conta(empresa, 3, "1.1.05", 2, "Banco Alfa");
            // "1.10" begins with the text "1.1" although it is its sibling, so ancestors cannot be
            // found by a plain text prefix.
            Conta(empresa, 4, "1.10", 1, "Investimentos");
            Conta(empresa, 5, "1.10.01", 2, "Aplicacao Reserva");
            Conta(empresa, 6, "2", 1, "Passivo");
            Conta(empresa, 7, "2.1", 2, "Fornecedores");
        }
        // No call below passes a company, so company 1 has to be selected in the session before a
        // screen is created.
        sessao.Selecao().SetParam("CodigoEmpresa", fw::Variant(1));
    }

    void Conta(int empresa, int conta, const char* classif, int tipo, const char* descr) {
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
            "TIPOCONTROLECONTABIL) VALUES (:pE, :pC, :pCl, :pT, :pD, 'LN')",
            {empresa, conta, classif, tipo, descr});
    }

    // The classifications of one page of the grid filtered by a description, and the count of every row.
    std::pair<TextosFCPlanoEspec, std::int64_t> Pagina(const char* classe, const char* descricao,
                                                       bool sintetica, std::int64_t limite = 100) {
        auto& tela = fw::CriarDMComo<fw::TnDMClientDataSet>(classe);
        // Screens without this method are read as they are, and the sintetica argument then has no
        // effect. Where it exists it is called for false as well, so a case does not inherit the
        // option from the one before.
        if (tela.TemMetodo("FiltrarTituloAjax")) {
            EXPECT_EQ(tela.ChamarMetodo("FiltrarTituloAjax", {{"filtrarTitulo", sintetica}}),
                      (nlohmann::json{{"filtrarTitulo", sintetica}}));
        }
        fw::FiltroTela filtro;
        // An empty description adds no condition, so LerPagina receives the filter as constructed
        // and lists the whole chart.
        if (*descricao)
            fw::AdicionarCondicao(sessao, tela, filtro, fw::CampoDeclarado(tela, "DESCRCONTA"),
                                  fw::OperadorFiltro::Contem, fw::Variant(descricao));
        // The return value counts every row of the query, while the dataset holds only the page,
        // here the first limite rows by classification.
        const auto total =
            tela.LerPagina(filtro.texto, filtro.valores, {{.campo = "CLASSIFCONTA"}}, 0, limite);
        TextosFCPlanoEspec classifs;
        auto& cds = tela.CDS();
        for (cds.First(); !cds.Eof(); cds.Next())
            classifs.push_back(cds.FieldByName("CLASSIFCONTA").AsString());
        return {classifs, total};
    }

    // Declaration order matters: the folder and the session are built from banco, the scope from
    // the session, and con refers to the session's connection.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::teste::PastaDadosTeste dados{banco.Pasta()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(FCPlanoEspecFiltrosTest, SinteticasAcimaDeCadaContaQuePassaNoFiltro) {
    const struct {
        const char* descricao;
        bool sintetica;
        TextosFCPlanoEspec classifs;
    } casos[] = {
        {"banco", true, {"1", "1.1", "1.1.05"}},
        {"banco", false, {"1.1.05"}},
        // 1.1 is not above 1.10.01: their second levels differ.
        {"reserva", true, {"1", "1.10", "1.10.01"}},
        // A synthetic match brings its own ancestors, not its descendants.
        {"circulante", true, {"1", "1.1"}},
        {"nada disso", true, {}},
        // Without a filter every account is listed, once.
        {"", true, {"1", "1.1", "1.1.05", "1.10", "1.10.01", "2", "2.1"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.descricao) + (c.sintetica ? " sim" : " não"));
        auto [classifs, total] = Pagina("TVornFCPlanoEspecFiltros", c.descricao, c.sintetica);
        // Only the set of accounts matters here. As text "1.1.05" sorts before "1.10", because '.'
        // precedes '0', and the expected lists follow that order.
        std::sort(classifs.begin(), classifs.end());
        EXPECT_EQ(classifs, c.classifs);
        EXPECT_EQ(total, static_cast<std::int64_t>(c.classifs.size()));
    }
}

TEST_F(FCPlanoEspecFiltrosTest, PaginaNoBancoContandoAsSinteticas) {
    const auto [classifs, total] = Pagina("TVornFCPlanoEspecFiltros", "a", true, 2);
    // "a" matches 1, 1.1, 1.1.05, 1.10.01 and 2; 1.10 comes as 1.10.01's ancestor.
    EXPECT_EQ(total, 6);
    // The limit applies after the ancestors are added: six rows are counted and the first two by
    // classification come back. 2.1 "Fornecedores" has no "a" and stays out.
    EXPECT_EQ(classifs, (TextosFCPlanoEspec{"1", "1.1"}));
}

TEST_F(FCPlanoEspecFiltrosTest, GradeSimplesNaoTemAOpcao) {
    const auto [classifs, total] = Pagina("TVornFCPlanoEspec", "banco", true);
    EXPECT_EQ(classifs, (TextosFCPlanoEspec{"1.1.05"}));
    auto& tela = fw::CriarDMComo<fw::TnDMClientDataSet>("TVornFCPlanoEspecFiltros");
    // The option takes a boolean; a text such as "sim" is refused instead of being converted.
    EXPECT_THROW(tela.ChamarMetodo("FiltrarTituloAjax", {{"filtrarTitulo", "sim"}}), fw::EnParam);
}

} // namespace
} // namespace vorn
