// The standard chart lookup's description search: the matching accounts, case and accents aside, with the
// titles above them level by level, within the chart the other conditions name. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/FiltroTela.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::teste {
namespace {

using TextosDCPlanoPadrao = std::vector<std::string>;

class DCPlanoPadraoTest : public ::testing::Test {
protected:
    void SetUp() override {
        GarantirEsquema(con);
        const struct {
            int padrao;
            std::int64_t conta;
            int tipo;
            const char* classif;
            const char* descr;
        } contas[] = {{1, 1, 1, "1", "Ativo"},
                      {1, 2, 1, "1.1", "Disponível"},
                      {1, 3, 2, "1.1.01", "CAIXA Geral"},
                      {1, 4, 2, "1.1.02", "Bancos"},
                      {1, 5, 1, "1.10", "Outros"},
                      {1, 6, 2, "1.10.01", "Cáixa de terceiros"},
                      {1, 7, 1, "2", "Passivo"},
                      {1, 8, 2, "2.1", "Fornecedores"},
                      {2, 1, 1, "1", "Ativo"},
                      {2, 2, 2, "1.1", "Caixa"}};
        for (const auto& c : contas)
            ExecutarSQLDireto(
                con,
                "INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                "VALUES (:pP, :pC, :pT, :pCl, :pD)",
                {Variant(c.padrao), Variant(c.conta), Variant(c.tipo), Variant(c.classif), Variant(c.descr)});
    }

    // The classifications of chart 1 the lookup lists for the description search.
    TextosDCPlanoPadrao Buscar(const std::string& termo) {
        auto& tela = CriarDMComo<TnDMClientDataSet>("TVornDCPlanoPadrao");
        FiltroTela filtro;
        AdicionarCondicao(sessao, tela, filtro, CampoDeclarado(tela, "CODIGOPADRAO"), OperadorFiltro::Igual,
                          Variant(1));
        AdicionarCondicao(sessao, tela, filtro, CampoDeclarado(tela, "DESCRCONTA"), OperadorFiltro::Contem,
                          Variant(termo));
        tela.LerPagina(filtro.texto, filtro.valores, {{.campo = "CLASSIFCONTA"}}, 0, 50);
        TextosDCPlanoPadrao r;
        tela.CDS().ForEach(
            [&](TnClientDataSet& ds) { r.push_back(ds.FieldByName("CLASSIFCONTA").AsString()); });
        return r;
    }

    BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
};

TEST_F(DCPlanoPadraoTest, BuscaPelaDescricaoComOsTitulosAcima) {
    struct Caso {
        const char* termo;
        TextosDCPlanoPadrao esperado;
    };
    const Caso casos[] = {
        // Accent- and case-free; 1.10 is above 1.10.01, not 1.1.01; chart 2's "Caixa" stays out.
        {"caixa", {"1", "1.1", "1.1.01", "1.10", "1.10.01"}},
        {"CÁIXA", {"1", "1.1", "1.1.01", "1.10", "1.10.01"}},
        // A title that matches lists itself and its own titles.
        {"disponivel", {"1", "1.1"}},
        {"forn", {"2", "2.1"}},
        {"caixa' OR '1'='1", {}},
        {"100%", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.termo);
        EXPECT_EQ(Buscar(c.termo), c.esperado);
    }
}

} // namespace
} // namespace fw::teste
