// The card conference's result screen over a small process of the test publishing the conference's two
// grids: the card columns of each kind of movement, the boxes and their values (negatives in parentheses),
// the grids named for the user's settings and the double click on an entry. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/ConferenciaDadosEquals.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/TelasResultado.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using Textos = std::vector<std::string>;

// Visiveis() reports columns in the grid's order, and the expected lists below follow the order of
// these ten.
const Textos kColunasCartaoTeste{"DATALCTOFIS", "NOMEBANDEIRA",  "VALORBRUTO", "TAXA",    "VALORLIQUIDO",
                                 "DIFERENCA",   "DESCTIPOVENDA", "BANCO",      "AGENCIA", "CONTACORRENTE"};

// Builds a result with text fields of size 20. The tests look at columns and boxes, not at rows,
// so the real types of the fields do not matter.
fw::ResultadoProcesso ResultadoConferenciaTeste(std::string nome, const Textos& campos) {
    fw::ResultadoProcesso resultado{.nome = std::move(nome)};
    for (const auto& campo : campos)
        resultado.campos.push_back({.nome = campo, .tipo = fw::TipoCampo::String, .tamanho = 20});
    return resultado;
}

// Initialised after kColunasCartaoTeste because it copies that list: within one source file such
// constants are built from top to bottom. The result names are the keys the tests use to fetch the
// grids.
const fw::DeclaracaoProcesso kDeclConferenciaTeste{
    .caption = "Conferência de teste",
    .resultados = {ResultadoConferenciaTeste("CdsDadosEquals", kColunasCartaoTeste),
                   ResultadoConferenciaTeste("CdsLctosContabeis", {"CHAVELCTOCTB", "VALORLCTOCTB"})}};

class TVornDPConferenciaTeste : public fw::TnDMPowerParam {
public:
    // The action does nothing when run. It exists so that the second panel's double click has a
    // process action of that name to point to.
    explicit TVornDPConferenciaTeste(fw::Sessao& s) : TnDMPowerParam(s, kDeclConferenciaTeste) {
        AddAction("nActAbrirLctoContabil", "Abrir lançamento", [](fw::TnAction&) {});
    }
    // Names the form whose screen SetUp expects to answer the conference interface; another name
    // would change which screen is prepared.
    std::string GetFormClass() const override { return "TVornFPConferenciaEquals"; }
};

class ConferenciaEqualsTelaTest : public ::testing::Test {
protected:
    // The process is created in full before its screen is prepared from it. A fatal failure here
    // keeps the test body from running with null pointers.
    void SetUp() override {
        processo.DataModuleCreate();
        tela = fw::PrepararTelaResultado(processo);
        ASSERT_NE(tela, nullptr);
        conferencia = dynamic_cast<fw::IFPConferenciaDadosEquals*>(tela);
        ASSERT_NE(conferencia, nullptr);
    }

    // Reads the declaration afresh and returns a copy: a panel taken before a setter keeps the old
    // values, so the tests ask again after each change. Panel 0 is the card grid, 1 the accounting
    // entries.
    nlohmann::json Painel(std::size_t i) const { return tela->Declaracao()["paineis"][i]; }

    Textos Visiveis() const {
        Textos visiveis;
        for (const auto& coluna : tela->Grade("CdsDadosEquals")->Colunas().Todas())
            if (coluna.visivel) visiveis.push_back(coluna.campo);
        return visiveis;
    }

    // Hidden boxes are left out, so a change of visibility shows as a shorter list.
    static Textos Caixas(const nlohmann::json& painel) {
        Textos caixas;
        for (const auto& caixa : painel["caixas"])
            if (caixa["visivel"].get<bool>())
                caixas.push_back(caixa["caption"].get<std::string>() + " " +
                                 caixa["valor"].get<std::string>());
        return caixas;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    TVornDPConferenciaTeste processo{sessao};
    // Both pointers refer to the same screen, seen as the general type and as the conference's
    // interface. The fixture borrows them and deletes neither.
    fw::TnTelaResultado* tela = nullptr;
    fw::IFPConferenciaDadosEquals* conferencia = nullptr;
};

TEST_F(ConferenciaEqualsTelaTest, ColunasDoCartaoPorTipoDeMovimento) {
    struct Caso {
        int tipo;
        Textos visiveis;
    };
    const std::vector<Caso> casos{
        {0, {"DATALCTOFIS", "NOMEBANDEIRA", "VALORBRUTO", "TAXA", "DIFERENCA", "DESCTIPOVENDA"}},
        {1,
         {"DATALCTOFIS", "NOMEBANDEIRA", "VALORLIQUIDO", "DESCTIPOVENDA", "BANCO", "AGENCIA",
          "CONTACORRENTE"}},
        {2, {"DATALCTOFIS", "VALORBRUTO", "TAXA", "VALORLIQUIDO"}},
    };
    // One screen goes through the three kinds in turn, so a call must also undo the one before:
    // VALORBRUTO is hidden by kind 1 and back for kind 2, while BANCO goes the other way.
    for (const auto& caso : casos) {
        conferencia->ConfigurarColunasTipoMovimento(caso.tipo);
        EXPECT_EQ(Visiveis(), caso.visiveis) << caso.tipo;
    }
}

TEST_F(ConferenciaEqualsTelaTest, CaixasComValoresENegativosEntreParenteses) {
    const auto painel = Painel(0);
    EXPECT_EQ(painel["titulo"], "Vendas / Recebimentos / Antecipações");
    EXPECT_EQ(painel["resultado"], "CdsDadosEquals");
    // Every box starts at zero.
    EXPECT_EQ(Caixas(painel), (Textos{"Valor Bruto 0,00", "Valor Taxa 0,00", "Valor Líquido 0,00"}));

    // Each setter feeds one box, three per panel. The values cover a thousands separator, a third
    // decimal that is cut to two (1234567.891 to 1.234.567,89), a zero, and a negative below one.
    conferencia->SetValorBrutoEquals(fw::Decimal::Parse("1234.5"));
    conferencia->SetValorTaxaEquals(fw::Decimal::Parse("-2.5"));
    conferencia->SetValorLiquidoEquals(fw::Decimal::Parse("1232"));
    conferencia->SetValorTotalLctosContabeis(fw::Decimal::Parse("-1234567.891"));
    conferencia->SetValorTaxaLctosContabeis(fw::Decimal::Parse("0"));
    conferencia->SetValorLiquidoLctosContabeis(fw::Decimal::Parse("-0.4"));
    EXPECT_EQ(Caixas(Painel(0)),
              (Textos{"Valor Bruto 1.234,50", "Valor Taxa (2,50)", "Valor Líquido 1.232,00"}));
    const auto lctos = Painel(1);
    EXPECT_EQ(lctos["titulo"], "Lançamentos Contábeis");
    EXPECT_EQ(Caixas(lctos),
              (Textos{"Vendas Total (1.234.567,89)", "Valor Taxa 0,00", "Vendas Líquido (0,40)"}));

    // Off (receipts): only the middle boxes, named for the receipts' total.
    conferencia->MostrarValoresBrutoLiquido(false);
    // The middle box changes its caption but keeps its value: the -2.5 set as the tax still reads
    // (2,50).
    EXPECT_EQ(Caixas(Painel(0)), (Textos{"Total Recebimentos (2,50)"}));
    EXPECT_EQ(Caixas(Painel(1)), (Textos{"Total Recebimentos 0,00"}));
    conferencia->MostrarValoresBrutoLiquido(true);
    EXPECT_EQ(Caixas(Painel(1)).size(), 3u);
}

TEST_F(ConferenciaEqualsTelaTest, GradesNomeadasPeloProcessoEDuploCliqueAbreOLancamento) {
    // The keys of the user's settings of each grid.
    EXPECT_EQ(tela->Grade("CdsDadosEquals")->Nome(), processo.NomeClasse() + "DadosEquals");
    const auto* lctos = tela->Grade("CdsLctosContabeis");
    ASSERT_NE(lctos, nullptr);
    EXPECT_EQ(lctos->Nome(), processo.NomeClasse() + "LctosContabeis");
    // The panel carries the action's name, while the grid's own JSON, checked at the end, carries
    // just a flag that a double click is wanted.
    EXPECT_EQ(Painel(1)["duploClique"], "nActAbrirLctoContabil");
    // A name the process does not publish gives null and no exception.
    EXPECT_EQ(tela->Grade("Outro"), nullptr);

    EXPECT_EQ(lctos->ParaJson().value("duploClique", false), true);
}

} // namespace
} // namespace vorn
