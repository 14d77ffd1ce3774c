// Account and cost-centre pairs of a company: the cost centre must be the company's, a pair is stored
// once, and companies never collide. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/standard_chart/VornDMPlEspecCenCusRelac_U.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

TEST(ContaCentroCustoTest, RelacoesDaEmpresa) {
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    auto& con = sessao.GetConexao();
    // Company 2 has cost centres 10 (synthetic) and 11; company 3 has 20.
    for (const char* cc : {"(2, 10)", "(2, 11)", "(3, 20)"})
        con.ExecuteDirect(std::string("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO) VALUES ") +
                          cc);
    sessao.Selecao().SetParam("CodigoEmpresa", 2);
    auto dono = fw::CriarDMNovo("TVornDMPlEspecCenCusRelac");
    auto& dm = dynamic_cast<TVornDMPlEspecCenCusRelac&>(*dono);
    dm.Abrir();
    EXPECT_TRUE(dm.CDS().FieldByName("CODIGOCENTROCUSTO").Visible());

    struct Caso {
        int empresa;
        std::int64_t conta, centro;
        std::string esperado;
    };
    for (const auto& c : std::vector<Caso>{
             {2, 100, 10, "aceita"},
             {2, 100, 11, "aceita"},
             {2, 101, 10, "aceita"}, // the same cost centre with another account
             {2, 100, 10, "Conta Contábil 100 já relacionada ao Centro de custo 10!"},
             {2, 100, 20, "Centro de custo 20 não cadastrado!"}, // another company's
             {2, 100, 99, "Centro de custo 99 não cadastrado!"},
             {3, 100, 20, "aceita"}, // companies never collide
         }) {
        SCOPED_TRACE(std::to_string(c.empresa) + "/" + std::to_string(c.conta) + "/" +
                     std::to_string(c.centro));
        auto& cds = dm.CDS();
        cds.Append();
        cds.FieldByName("CODIGOEMPRESA").SetValue(c.empresa);
        cds.FieldByName("CONTACTB").SetValue(Variant(c.conta));
        cds.FieldByName("CODIGOCENTROCUSTO").SetValue(Variant(c.centro));
        try {
            cds.Post();
            dm.Salvar();
            EXPECT_EQ("aceita", c.esperado);
        } catch (const fw::ENError& e) {
            cds.Cancel();
            EXPECT_EQ(e.what(), c.esperado);
        }
    }
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("PLESPECCENCUSRELAC"), 4);
}

} // namespace
} // namespace vorn
