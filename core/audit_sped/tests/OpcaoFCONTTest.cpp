// The FCONT option: only with a SPED ECD option at its date, one per calendar year, the defaults its date
// fills on a new option and the quarters open only for a quarterly FCONT. SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "framework/accounting/TnUtilFCONT.h"
#include "framework/accounting/TnUtilSPEDContabil.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

class OpcaoFCONTTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
        dm = fw::CriarDMNovo("TVornDMOpcaoFCONT");
        tela().Abrir();
    }

    fw::TnDMClientDataSet& tela() { return dynamic_cast<fw::TnDMClientDataSet&>(*dm); }
    fw::TnClientDataSet& cds() { return tela().CDS(); }

    // A new option of the date with the required values the date does not fill.
    void Nova(Data data) {
        cds().Append();
        cds().FieldByName("DATAOPCAO").SetValue(Variant(data));
        for (const char* campo : {"CONTADORRESPFCONT", "SOCIORESPFCONT", "PERIODOFCONT", "INDSITESPECIAL"})
            cds().FieldByName(campo).SetValue(Variant(1));
        cds().FieldByName("INDINICIOPERIODO").SetValue(Variant(0));
        cds().FieldByName("CODIGOPLANOREFER").SetValue(Variant(3));
    }

    std::string Texto(const char* campo) {
        const auto& f = cds().FieldByName(campo);
        return f.IsNull() ? "null" : f.AsString();
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::PtrDM dm;
};

TEST_F(OpcaoFCONTTest, SoComOpcaoSpedEUmaPorAno) {
    // No SPED option: refused, new or changed.
    Nova(Data(2020, 5, 15));
    try {
        cds().Post();
        ADD_FAILURE() << "aceita sem opção do SPED";
    } catch (const fw::ENError& e) {
        EXPECT_STREQ(e.what(),
                     "Não é possível criar a opção pois a empresa não possui opção do SPED Contábil");
    }
    cds().Cancel();
    con.ExecuteDirect(
        "INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO, TIPOESCRITURACAO) VALUES (1, '2020-01-01', 1)");
    fw::TnUtilSPEDContabil::NotificarAlteracao(1);
    Nova(Data(2020, 5, 15));
    cds().Post();
    tela().Salvar();
    EXPECT_EQ(con.ExecuteQuery("SELECT COUNT(*) FROM OPCAOFCONT")->Valor(0, 0).AsInt(), 1);
    // A second one in 2020 is refused on insert; the saved one may change.
    Nova(Data(2020, 11, 1));
    try {
        cds().Post();
        ADD_FAILURE() << "segunda opção no ano aceita";
    } catch (const fw::EnField& e) {
        EXPECT_EQ(e.Campo(), "DATAOPCAO");
        EXPECT_STREQ(e.what(), "A empresa já possui uma opção no ano de 2020");
    }
    cds().Cancel();
    ASSERT_TRUE(cds().Locate("DATAOPCAO", {Variant(Data(2020, 5, 15))}));
    cds().Edit();
    cds().FieldByName("INDSITESPECIAL").SetValue(Variant(5));
    cds().Post();
    tela().Salvar();
    // The option of 2021 passes.
    Nova(Data(2021, 2, 1));
    cds().Post();
    tela().Salvar();
    EXPECT_EQ(con.ExecuteQuery("SELECT COUNT(*) FROM OPCAOFCONT")->Valor(0, 0).AsInt(), 2);
    // The saved option is seen by the cache the entry module asks.
    auto& cache = fw::UtilFCONT(sessao);
    cache.SetCodigoEmpresa(1);
    EXPECT_TRUE(cache.ProcurarOpcao(Data(2021, 12, 31)));
}

TEST_F(OpcaoFCONTTest, PadroesDaDataEQuadroDeTrimestres) {
    con.ExecuteDirect(
        "INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO, TIPOESCRITURACAO) VALUES (1, '2019-01-01', 1)");
    Nova(Data(2020, 5, 15));
    EXPECT_EQ(cds().FieldByName("DATAINICIAL").AsData(), Data(2020, 1, 1));
    EXPECT_EQ(cds().FieldByName("DATAFINAL").AsData(), Data(2020, 12, 31));
    EXPECT_EQ(Texto("FORMATRIBUTACAO"), "1");
    for (const char* campo : {"SALDOINICIALT1", "SALDOINICIALT4"})
        EXPECT_EQ(cds().FieldByName(campo).AsDecimal(), fw::Decimal()) << campo;
    for (const char* campo : {"FORMATRIBUTTRIM1", "LUCROARBITTRIM3"})
        EXPECT_EQ(Texto(campo), "0") << campo;
    EXPECT_EQ(Texto("PLANOREFER"), "10");
    EXPECT_EQ(Texto("UTILIZACENTCUSTO"), "0");
    // Annual: only the first quarter row is open; quarterly opens the others, annual closes them again
    // keeping their values.
    EXPECT_FALSE(cds().FieldByName("SALDOINICIALT1").ReadOnly());
    EXPECT_TRUE(cds().FieldByName("SALDOINICIALT2").ReadOnly());
    cds().FieldByName("PERIODOFCONT").SetValue(Variant(2));
    EXPECT_FALSE(cds().FieldByName("FORMATRIBUTTRIM4").ReadOnly());
    cds().FieldByName("SALDOINICIALT3").SetValue(Variant(fw::Decimal::Parse("12.50")));
    cds().FieldByName("PERIODOFCONT").SetValue(Variant(1));
    EXPECT_TRUE(cds().FieldByName("SALDOINICIALT3").ReadOnly());
    EXPECT_EQ(cds().FieldByName("SALDOINICIALT3").AsDecimal(), fw::Decimal::Parse("12.50"));
    // Dates and balances typed before the date keep their values.
    cds().Cancel();
    cds().Append();
    cds().FieldByName("DATAINICIAL").SetValue(Variant(Data(2020, 4, 1)));
    cds().FieldByName("SALDOINICIALT1").SetValue(Variant(fw::Decimal::Parse("7.00")));
    cds().FieldByName("DATAOPCAO").SetValue(Variant(Data(2020, 5, 15)));
    EXPECT_EQ(cds().FieldByName("DATAINICIAL").AsData(), Data(2020, 4, 1));
    EXPECT_EQ(cds().FieldByName("DATAFINAL").AsData(), Data(2020, 12, 31));
    EXPECT_EQ(cds().FieldByName("SALDOINICIALT1").AsDecimal(), fw::Decimal::Parse("7.00"));
    cds().Cancel();
}

} // namespace
} // namespace vorn
