// The lookup of managerial lines over a real database: the selected company's lines of the working period,
// read-only, with the order by cost centre.

#include "framework/base/Data.h"
#include "framework/base/Erros.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// The members are built before SetUp runs, so the rows go in through a connection whose session is
// already in scope. Each test starts from these five rows.
class ConsultaLctoGerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rows sit on the edges the lookup must respect: entry 7 has two lines, centre 103
        // inserted before 101; entry 8 falls on the last day of March and entry 9 on the first of
        // April; company 2 reuses key 7.
        con.ExecuteDirect(
            "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
            "DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (1, 7, 1, 103, 11, '2024-03-10', 60, 1), "
            "(1, 7, 1, 101, 11, '2024-03-10', 40, 2), (1, 8, -1, 102, 12, '2024-03-31', 10, 3), "
            "(1, 9, 1, 101, 11, '2024-04-01', 10, 1), (2, 7, 1, 101, 11, '2024-03-10', 10, 1)");
    }

    // Declaration order matters: the session needs the database, the scope and the connection
    // reference need the session, and destruction runs the other way round.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(ConsultaLctoGerTest, LinhasDaEmpresaNoPeriodoSoLeitura) {
    struct Caso {
        int empresa;
        const char* inicio;
        const char* fim;
        // A set, so row order plays no part in these cases; the order is checked separately below.
        std::set<std::tuple<std::int64_t, int, std::int64_t>> linhas; // entry, side, cost centre
    };
    const Caso casos[] = {
        {1, "2024-03-01", "2024-03-31", {{7, 1, 101}, {7, 1, 103}, {8, -1, 102}}},
        {1, "2024-04-01", "2024-04-30", {{9, 1, 101}}},
        {2, "2024-03-01", "2024-03-31", {{7, 1, 101}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.empresa);
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(c.empresa));
        sessao.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", Variant(fw::Data::Parse(c.inicio)));
        sessao.Selecao().SetParam("DataLctoCtb_MENORIGUAL", Variant(fw::Data::Parse(c.fim)));
        // Dropping the instance under key "1" first makes each case open a module created after
        // its own selection was written.
        fw::DestruirDM("TVornDCLctoGer", "1");
        auto& dc = dynamic_cast<fw::TnDMClientDataSet&>(fw::CriarDM("TVornDCLctoGer", nullptr, "1"));
        dc.Abrir();
        EXPECT_EQ(dc.PegarTipoObjeto(), 2);
        auto& ds = dc.CDS();
        std::set<std::tuple<std::int64_t, int, std::int64_t>> lidas;
        for (ds.First(); !ds.Eof(); ds.Next())
            lidas.emplace(ds.FieldByName("CHAVELCTOCTB").AsInt64(),
                          static_cast<int>(ds.FieldByName("NATURLCTOCTB").AsInt64()),
                          ds.FieldByName("CODIGOCENTROCUSTO").AsInt64());
        EXPECT_EQ(lidas, c.linhas);
        EXPECT_THROW(ds.Insert(), fw::ENError);
    }
    // The order by cost centre.
    auto& dc = dynamic_cast<fw::TnDMClientDataSet&>(fw::CriarDM("TVornDCLctoGer", nullptr, "2"));
    // The module was created while the selection still held company 2, whose March has centre 101
    // alone. Three centres can only come out if Abrir reads the selection, not the creation.
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    sessao.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", Variant(fw::Data(2024, 3, 1)));
    sessao.Selecao().SetParam("DataLctoCtb_MENORIGUAL", Variant(fw::Data(2024, 3, 31)));
    dc.Abrir();
    dc.CDS().SetIndexName("Centro de Custo");
    // A vector keeps the reading order: 103 was inserted first and must come last.
    std::vector<std::int64_t> centros;
    for (dc.CDS().First(); !dc.CDS().Eof(); dc.CDS().Next())
        centros.push_back(dc.CDS().FieldByName("CODIGOCENTROCUSTO").AsInt64());
    EXPECT_EQ(centros, (std::vector<std::int64_t>{101, 102, 103}));
}

} // namespace
} // namespace vorn
