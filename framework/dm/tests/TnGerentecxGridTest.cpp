// The grid managers over an in-memory dataset: columns from the fields, bands, footer totals, rows as
// JSON with paging and a style per row, double-click, detail levels and the user's layout.

#include "framework/dm/TnGerentecxGrid.h"
#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnGerenteDBGrid.h"
#include "framework/dm/nDMcxStyles.h"
#include "framework/session/ModuloCfg.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Builds a four-row dataset in memory with a grid manager over it, and drives the grid as a client
// would. Columns come from the dataset's fields, while rows and totals are read through its
// current filter, order and cursor. The tests therefore change the dataset and look at the grid's
// JSON. The layout test adds a temporary data folder and a current session, because layouts are
// stored per user.
class TnGerentecxGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        ds.AddField("CONTA", TipoCampo::String, 20).SetDisplayLabel("Conta");
        ds.AddField("NATUREZA", TipoCampo::String, 1).SetDisplayLabel("Natureza");
        ds.AddField("VALOR", TipoCampo::FMTBcd, 18, 2).SetDisplayLabel("Valor");
        // Hidden as a column, yet its value is still part of the row JSON.
        ds.AddField("CHAVE", TipoCampo::Integer).SetVisible(false);
        ds.FieldByName("CONTA").SetRequired(true);
        ds.CreateDataSet();
        int chave = 0;
        for (const auto& [conta, natureza, valor] :
             std::vector<std::tuple<const char*, const char*, const char*>>{
                 {"1.1", "D", "10.00"}, {"1.2", "D", "-4.50"}, {"2.1", "C", nullptr}, {"2.2", "C", "7.25"}}) {
            ds.Append();
            ds.FieldByName("CONTA").SetValue(conta);
            ds.FieldByName("NATUREZA").SetValue(natureza);
            // Account 2.1 is posted without a value, leaving the one null VALOR that the totals,
            // styles and sorting below depend on.
            if (valor) ds.FieldByName("VALOR").SetValue(Decimal::Parse(valor));
            ds.FieldByName("CHAVE").SetValue(++chave);
            ds.Post();
        }
        ds.MergeChangeLog();
        // The first flag rebuilds the columns from the fields; false keeps the user's order and
        // widths. The second makes the columns follow the fields' visibility; false shows them
        // all.
        grid.ConfigurarGridFields(true, true);
    }

    std::vector<std::string> ContasDasLinhas(const nlohmann::json& pagina) {
        std::vector<std::string> contas;
        for (const auto& linha : pagina["linhas"])
            contas.push_back(linha["valores"]["CONTA"]);
        return contas;
    }

    // The grid is built on ds, so ds must be declared first and outlive it.
    TnClientDataSet ds{"cdsSaldos"};
    TnGerentecxGrid grid{"grdSaldos", ds};
};

TEST_F(TnGerentecxGridTest, ColunasDosCamposEBandas) {
    const auto& colunas = grid.Colunas().Todas();
    ASSERT_EQ(colunas.size(), 4u);
    EXPECT_EQ(colunas[0].caption, "Conta");
    EXPECT_TRUE(colunas[0].requerido);
    EXPECT_FALSE(colunas[3].visivel);
    grid.ConfigurarGridFields(true, false); // every column visible
    EXPECT_TRUE(grid.Colunas().Coluna("chave").visivel);
    grid.ConfigurarGridFields(true, true);

    // Refreshing keeps the user's order and widths, takes captions again.
    grid.MoverColuna("VALOR", 0);
    grid.SetColunaLargura("valor", 90);
    ds.FieldByName("VALOR").SetDisplayLabel("Saldo");
    grid.ConfigurarGridFields(false, true);
    EXPECT_EQ(grid.Colunas().Todas()[0].caption, "Saldo");
    EXPECT_EQ(grid.Colunas().Todas()[0].largura, 90);
    grid.MoverColuna("VALOR", 99); // clamped to the end
    EXPECT_EQ(grid.Colunas().Todas().back().campo, "VALOR");
    EXPECT_THROW(grid.SetColunaCaption("NADA", "x"), ENError);
    // A column must name an existing field, and only once: NADA is no field, CONTA already has its
    // column.
    EXPECT_THROW(grid.Colunas().Adicionar("NADA"), ENError);
    EXPECT_THROW(grid.Colunas().Adicionar("CONTA"), ENError);

    grid.SetarBandaField("Identificação", "CONTA");
    grid.SetarBandaField("Identificação", "NATUREZA");
    grid.SetarBandaField("Valores", "VALOR");
    // CHAVE is already hidden through its field, so this band ends up hidden although
    // OcultarColunas does not name the column.
    grid.SetarBandaField("Interno", "CHAVE");
    grid.SetarBandaNegrito("valores", true);
    EXPECT_THROW(grid.SetarBandaNegrito("Nada", true), ENError);
    // Hides both columns of "Identificação", which leaves the band with nothing to show. "Valores"
    // keeps VALOR and stays.
    grid.OcultarColunas("CONTA;NATUREZA");
    grid.OcultarBandasSemColunasVisiveis();
    std::vector<std::pair<std::string, bool>> bandas;
    for (const auto& b : grid.Bandas())
        bandas.emplace_back(b.nome, b.visivel);
    EXPECT_EQ(bandas, (std::vector<std::pair<std::string, bool>>{
                          {"Identificação", false}, {"Valores", true}, {"Interno", false}}));
    EXPECT_TRUE(grid.AcharBanda("VALORES")->negrito);

    // Clearing the bands also detaches the columns, so none is left pointing at a band that no
    // longer exists.
    grid.LimparBandas();
    EXPECT_FALSE(grid.Banded());
    EXPECT_EQ(grid.Colunas().Coluna("VALOR").banda, "");
}

TEST_F(TnGerentecxGridTest, RodapeTotalizaAsLinhasVisiveis) {
    grid.CriarColunasSomatorias("VALOR");
    EXPECT_TRUE(grid.RodapeVisivel());
    grid.ConfigurarTotalizadorRodape("CONTA", TipoTotalizador::Contagem);
    // 10.00 - 4.50 + 7.25 = 12.75, with the null adding nothing. The count covers rows, not
    // values, so it is 4.
    EXPECT_EQ(grid.RodapeJson(), (nlohmann::json{{"VALOR", 12.75}, {"CONTA", 4}}));

    struct Caso {
        TipoTotalizador tipo;
        nlohmann::json esperado;
    };
    // The mean divides by the three values present: 12.75 / 3 = 4.25, where counting the null row
    // would give 3.1875. Configuring a column again replaces its earlier total.
    for (const auto& c : {Caso{TipoTotalizador::Media, 4.25}, Caso{TipoTotalizador::Maximo, 10},
                          Caso{TipoTotalizador::Minimo, -4.5}}) {
        grid.ConfigurarTotalizadorRodape("VALOR", c.tipo);
        EXPECT_EQ(grid.RodapeJson()["VALOR"], c.esperado) << NomeTotalizador(c.tipo);
    }

    // Totals follow the dataset's filter; a mean over no value is null.
    ds.SetFilter("NATUREZA = 'C' AND VALOR IS NULL");
    ds.SetFiltered(true);
    grid.ConfigurarTotalizadorRodape("VALOR", TipoTotalizador::Media);
    EXPECT_EQ(grid.RodapeJson(), (nlohmann::json{{"VALOR", nullptr}, {"CONTA", 1}}));
    grid.ConfigurarTotalizadorRodape("CONTA", TipoTotalizador::Nenhum);
    EXPECT_FALSE(grid.RodapeJson().contains("CONTA"));
}

TEST_F(TnGerentecxGridTest, LinhasPaginadasComEstiloPorLinha) {
    std::vector<std::string> avaliadas;
    // The handler runs with the dataset standing on the row being rendered and returns a style
    // name, or an empty text for none. It notes the account so the test can tell which rows were
    // visited.
    grid.SetDoOnGetContentStyle([&](TnClientDataSet& d) -> std::string {
        avaliadas.push_back(d.FieldByName("CONTA").AsString());
        // Null is tested before the comparison, so the row without a value gets Alerta instead of
        // being judged as a number.
        if (d.FieldByName("VALOR").IsNull()) return std::string(nDMcxStyles::Alerta);
        return d.FieldByName("VALOR").AsDecimal() < Decimal(0) ? std::string(nDMcxStyles::Destaque) : "";
    });
    ds.First();
    ds.Next(); // the cursor comes back here

    // The offset counts from 0 while recNo counts from 1: offset 1 starts at record 2, account
    // 1.2.
    const auto pagina = grid.LinhasJson(1, 2);
    EXPECT_EQ(pagina["offset"], 1);
    EXPECT_EQ(pagina["total"], 4);
    ASSERT_EQ(pagina["linhas"].size(), 2u);
    EXPECT_EQ(
        pagina["linhas"][0],
        (nlohmann::json{{"recNo", 2},
                        {"valores", {{"CONTA", "1.2"}, {"NATUREZA", "D"}, {"VALOR", -4.5}, {"CHAVE", 2}}},
                        {"estilo", "Destaque"}}));
    EXPECT_EQ(pagina["linhas"][1]["estilo"], "Alerta");
    EXPECT_EQ(pagina["linhas"][1]["valores"]["VALOR"], nullptr);
    // Only the rows of the page were styled.
    EXPECT_EQ(avaliadas, (std::vector<std::string>{"1.2", "2.1"}));
    EXPECT_EQ(ds.RecNo(), 2);

    struct Caso {
        std::size_t offset, quantidade;
        std::vector<std::string> contas;
    };
    // A page that runs past the end returns the rows that remain. An offset equal to the row
    // count, or a size of zero, gives an empty list, not an error.
    for (const auto& c :
         {Caso{0, 10, {"1.1", "1.2", "2.1", "2.2"}}, Caso{3, 5, {"2.2"}}, Caso{4, 5, {}}, Caso{0, 0, {}}}) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(ContasDasLinhas(grid.LinhasJson(c.offset, c.quantidade)), c.contas);
    }
    // The view's order and filter.
    ds.SetIndexFieldNames("VALOR");
    EXPECT_EQ(ContasDasLinhas(grid.LinhasJson(0, 2)), (std::vector<std::string>{"2.1", "1.2"}));

    // The plain grid renders with the same column logic.
    TnGerenteDBGrid simples("dbgSaldos", ds);
    simples.ConfigurarGridFields(true, true);
    simples.SetDoOnGetContentStyle([](TnClientDataSet&) { return std::string(nDMcxStyles::Total); });
    EXPECT_EQ(simples.LinhasJson(0, 2)["linhas"][1]["estilo"], "Total");
    EXPECT_EQ(ContasDasLinhas(simples.LinhasJson(0, 9)), ContasDasLinhas(grid.LinhasJson(0, 9)));

    // Walking the rows would post or drop an edit.
    ds.Edit();
    // The call is refused while the edit is pending, and Cancel is needed before going on.
    EXPECT_THROW(grid.LinhasJson(0, 1), ENError);
    ds.Cancel();
    // A closed dataset renders as an empty page with a total of 0, so a client can ask for rows
    // before the data is opened.
    ds.Close();
    EXPECT_EQ(grid.LinhasJson(0, 5),
              (nlohmann::json{{"offset", 0}, {"total", 0}, {"linhas", nlohmann::json::array()}}));
}

TEST_F(TnGerentecxGridTest, DuploCliqueVaiParaALinhaENiveisDeDetalhe) {
    EXPECT_FALSE(grid.DuploCliqueCelula(1, "CONTA")); // no handler
    std::string clicado;
    grid.SetDoubleClickCelulaGrid([&](TnClientDataSet& d, const std::string& campo) {
        clicado = d.FieldByName("CONTA").AsString() + ":" + campo;
    });
    // Row numbers count from 1. The click moves the cursor to record 3 and leaves it there, and
    // the handler gets the field in the dataset's spelling, VALOR.
    EXPECT_TRUE(grid.DuploCliqueCelula(3, "valor"));
    EXPECT_EQ(clicado, "2.1:VALOR");
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_THROW(grid.DuploCliqueCelula(5, "VALOR"), ENError);
    EXPECT_THROW(grid.DuploCliqueCelula(1, "NADA"), ENError);

    TnClientDataSet lctos("cdsLctos");
    lctos.AddField("CONTA", TipoCampo::String, 20);
    lctos.AddField("HISTORICO", TipoCampo::String, 60);
    lctos.CreateDataSet();
    // Master and detail fields are paired by position, so two names against one are refused.
    EXPECT_THROW(grid.CriarDetalheBanded("grdLctos", lctos, "CONTA;NATUREZA", "CONTA"), ENError);
    auto& nivel = grid.CriarDetalheBanded("grdLctos", lctos, "CONTA", "CONTA");
    EXPECT_EQ(grid.GetDetalhes(), (std::vector<TnGerentecxGrid*>{&nivel}));
    // The new level already has a column per field of lctos, without a call to
    // ConfigurarGridFields.
    EXPECT_EQ(nivel.Colunas().Quantidade(), 2u);
    EXPECT_EQ(grid.ParaJson()["filhos"][0]["ligacao"],
              (nlohmann::json{{"mestre", {"CONTA"}}, {"detalhe", {"CONTA"}}}));

    grid.CriarTabSheet("tabSaldos", "Saldos");
    grid.CriarTabSheetBanded("tabBandas", "Por natureza");
    EXPECT_THROW(grid.CriarTabSheet("TABSALDOS", "x"), ENError);
    // Index 1 is the banded tab, because tabs keep their order of creation.
    EXPECT_TRUE(grid.Tabs()[1].banded);
}

TEST_F(TnGerentecxGridTest, LayoutDoUsuarioGravadoERestaurado) {
    teste::PastaTemporaria pasta;
    // The data folder is redirected before anything is stored, so the layout file lands in the
    // temporary folder.
    teste::PastaDadosTeste dados{pasta.Caminho()};
    auto sessao = teste::NovaSessao();
    // The user's code becomes part of the path, usuarios/7, which keeps one user's layouts apart
    // from another's.
    sessao->GetUsuario().codigo = 7;
    EscopoSessao escopo(*sessao);

    EXPECT_FALSE(grid.RestaurarLayout("TnFrmSaldos")); // nothing stored
    grid.MoverColuna("VALOR", 0);
    grid.SetColunaLargura("CONTA", 140);
    grid.SetColunaVisivel("NATUREZA", false);
    grid.MostrarOcultarRodape(true);
    grid.AgruparPor({"NATUREZA"});
    grid.SalvarLayout("TnFrmSaldos");
    EXPECT_TRUE(std::filesystem::exists(pasta.Caminho() / "usuarios" / "7" / "Vorn.ini"));

    TnGerentecxGrid outro("grdSaldos", ds);
    // Starts from the default columns, so the order, widths and visibility compared below can only
    // come from the stored layout.
    outro.ConfigurarGridFields(true, true);
    // The form name is matched without regard to case: it was saved as TnFrmSaldos.
    ASSERT_TRUE(outro.RestaurarLayout("tnfrmsaldos"));
    EXPECT_EQ(outro.Colunas().LayoutJson(), grid.Colunas().LayoutJson());
    EXPECT_TRUE(outro.RodapeVisivel());
    EXPECT_EQ(outro.Agrupamento(), (std::vector<std::string>{"NATUREZA"}));

    // Another grid name is another key; a layout naming columns that are gone applies to the rest.
    TnGerentecxGrid semLayout("grdOutro", ds);
    EXPECT_FALSE(semLayout.RestaurarLayout("TnFrmSaldos"));
    // SUMIU is skipped and CHAVE, the first column that still exists, moves to the front and
    // becomes visible. Its width of -3 is stored as 0.
    GravarParamModulo(
        "TnFrmSaldos", "grdSaldos",
        R"({"colunas":[{"campo":"SUMIU","visivel":false},{"campo":"CHAVE","visivel":true,"largura":-3}]})");
    ASSERT_TRUE(outro.RestaurarLayout("TnFrmSaldos"));
    EXPECT_EQ(outro.Colunas().Todas()[0].campo, "CHAVE");
    EXPECT_TRUE(outro.Colunas().Todas()[0].visivel);
    EXPECT_EQ(outro.Colunas().Todas()[0].largura, 0);

    // A damaged text is ignored.
    for (const std::string texto : {"{nao e json", "[1,2]", "\"x\""}) {
        GravarParamModulo("TnFrmSaldos", "grdSaldos", texto);
        EXPECT_FALSE(outro.RestaurarLayout("TnFrmSaldos")) << texto;
    }
}

TEST(nDMcxStylesTest, SeteEstilosPorNome) {
    EXPECT_EQ(nDMcxStyles::Todos().size(), 7u);
    for (const auto nome :
         {nDMcxStyles::Alterado, nDMcxStyles::Destaque, nDMcxStyles::Rotulo, nDMcxStyles::Total,
          nDMcxStyles::Alerta, nDMcxStyles::Enfase, nDMcxStyles::AlertaSintetico})
        EXPECT_NE(nDMcxStyles::Achar(nome), nullptr) << nome;
    // Names are matched without regard to case, and an unknown one gives a null pointer, not a
    // default style.
    EXPECT_EQ(nDMcxStyles::Achar("ALERTASINTETICO")->corFonte, 0xC00000u);
    EXPECT_EQ(nDMcxStyles::Achar("Nada"), nullptr);
}

} // namespace
} // namespace fw
