// The journal-entry module over a real database, created by name as its callers create it.

#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornLctoCtbDesktop_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

// The demonstration companies, with company 1 and a period selected.
class DMLctoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::GarantirEsquema(con);
        fw::PreencherDemoIrmaos(con);
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 3, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 3, 31)));
    }

    fw::teste::BancoTeste banco;
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(DMLctoCtbTest, CriadoPeloNomeAbreNaSelecao) {
    auto& dm = fw::CriarDMComo<TVornDMLctoCtb>(fw::PegarNomeClasseLctoCtb());
    dm.Abrir();
    EXPECT_TRUE(dm.CDS().Active());
    EXPECT_EQ(dm.PegarVerificaSelecao(), "CodigoEmpresa;DataLctoCtb_MAIORIGUAL;DataLctoCtb_MENORIGUAL");
    EXPECT_EQ(dm.ChavePrimaria(), "CODIGOEMPRESA;CHAVELCTOCTB");
    // Outside the HTTP server the desktop strategy drives the screen.
    EXPECT_NE(dynamic_cast<TnLctoCtbDesktop*>(&dm.ControleEventosLctoCtb()), nullptr);
}

// The defaults a new row gets, and those a post gives it, by the module's flags and the company's
// configuration. Company 2 uses neither batches nor document numbers.
TEST_F(DMLctoCtbTest, PadroesDaLinhaPorSelecaoEFlags) {
    con.ExecuteDirect(
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, NUMERODCTO, "
        "UTILLOTE) VALUES (1, '2024-01-01', '2024-12-31', '1', '1'), "
        "(2, '2024-01-01', '2024-12-31', '0', '0')");
    struct Caso {
        const char* nome;
        int empresa;
        Data inicio, fim;
        bool automatico, importacao, analitico;
        std::optional<int> origemDigitada;
        // Expected:
        std::optional<Data> data;
        int origem;
        bool loteMantido, documentoMantido;
    };
    const Data marco1(2024, 3, 1), marco31(2024, 3, 31);
    const std::vector<Caso> casos = {
        {"período de um dia", 1, marco1, marco1, false, false, false, {}, marco1, 2, true, true},
        {"período do mês", 1, marco1, marco31, false, false, false, {}, {}, 2, true, true},
        {"automático", 1, marco1, marco31, true, false, false, {}, {}, 1, true, true},
        {"importação", 1, marco1, marco31, false, true, false, {}, {}, 3, true, true},
        {"analista contábil", 1, marco1, marco31, false, false, false, 8, {}, 3, true, true},
        {"analítico", 1, marco1, marco31, false, false, true, {}, {}, 5, true, true},
        {"sem lotes nem documentos", 2, marco1, marco31, false, false, false, {}, {}, 2, false, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(caso.empresa));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(caso.inicio));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(caso.fim));
        auto dm = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb());
        auto& lcto = dynamic_cast<TVornDMLctoCtb&>(*dm);
        lcto.SetAutomatico(caso.automatico);
        lcto.SetImportacao(caso.importacao);
        lcto.SetModoAnalitico(caso.analitico);
        lcto.Abrir();
        auto& ds = lcto.CDS();
        ds.Append();
        // A row holding only its defaults is no change.
        EXPECT_FALSE(ds.Modified());
        EXPECT_EQ(ds.FieldByName("LCTOCONCILDEB").AsString(), "0");
        EXPECT_EQ(ds.FieldByName("LCTOCONCILCRED").AsString(), "0");
        EXPECT_EQ(ds.FieldByName("TIPOLANCAMENTO").AsString(), "LN");
        if (caso.data)
            EXPECT_EQ(ds.FieldByName("DATALCTOCTB").AsData(), *caso.data);
        else
            EXPECT_TRUE(ds.FieldByName("DATALCTOCTB").IsNull());
        if (caso.origemDigitada) ds.FieldByName("ORIGEMDADO").SetValue(Variant(*caso.origemDigitada));
        ds.FieldByName("CODIGOLOTECTB").SetValue(Variant(5));
        ds.FieldByName("NUMERODCTO").SetValue(Variant("NF 10"));
        ds.FieldByName("COTACAOMOEDA").SetValue(Variant(fw::Decimal::Parse("5.1")));
        ds.FieldByName("VALORLCTOMOEDA").SetValue(Variant(fw::Decimal::Parse("10")));
        lcto.LimparCamposMoedaFuncional();
        // No company of the demonstration keeps a functional currency.
        EXPECT_TRUE(ds.FieldByName("COTACAOMOEDA").IsNull());
        EXPECT_TRUE(ds.FieldByName("VALORLCTOMOEDA").IsNull());
        ds.FieldByName("DATALCTOCTB").SetValue(Variant(marco1));
        ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
        ds.FieldByName("CONTACTBDEB").SetValue(Variant(1));
        ds.FieldByName("CONTACTBCRED").SetValue(Variant(2));
        ds.FieldByName("CODIGOHISTCTB").SetValue(Variant(1));
        ds.FieldByName("VALORLCTOCTB").SetValue(Variant(fw::Decimal::Parse("10")));
        ds.Post();
        EXPECT_EQ(ds.FieldByName("ORIGEMDADO").AsInt64(), caso.origem);
        EXPECT_EQ(ds.FieldByName("CODIGOLOTECTB").IsNull(), !caso.loteMantido);
        EXPECT_EQ(ds.FieldByName("NUMERODCTO").IsNull(), !caso.documentoMantido);
        EXPECT_EQ(ds.FieldByName("CODIGOUSUARIO").AsInt64(), sessao.GetUsuario().codigo);
        EXPECT_FALSE(ds.FieldByName("DATAHORALCTOCTB").IsNull());
        EXPECT_EQ(ds.FieldByName("CODIGOORIGLCTOCTB").AsString(), caso.importacao ? "IP" : "CB");
        fw::DestruirDMDefinitivo(dm);
    }
}

} // namespace
} // namespace vorn
