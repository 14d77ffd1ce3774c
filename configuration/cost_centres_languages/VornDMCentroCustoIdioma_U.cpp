// Names of the company's cost centres per language (CENTROCUSTOIDIOMA), and their lookup; also the
// "Idiomas" page of the cost-centre screen, linked by company and cost centre.

#include "configuration/cost_centres_languages/CamposCentroCustoIdioma.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

const fw::DeclaracaoTela kDeclCentroCustoIdioma{
    .tabela = "CENTROCUSTOIDIOMA",
    .chave = "CODIGOEMPRESA;CODIGOCENTROCUSTO;CODIGOIDIOMA",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "CODIGOCENTROCUSTO", .required = true, .visible = false},
               {.nome = "CODIGOIDIOMA", .required = true},
               fw::CampoDefinido("DESCRCENTROCUSTO",
                                 {.caption = "Descrição",
                                  .hint = "Informe a descrição do Centro de Custo no idioma selecionado",
                                  .tipo = fw::TipoCampo::String,
                                  .tamanho = 50,
                                  .required = true})},
    .verificaSelecao = "CODIGOEMPRESA",
    // Names go with their cost centre.
    .chavesEstrangeiras = {{.nome = "FK_CENTROCUSTOIDIOMA_CC",
                            .colunas = {"CODIGOEMPRESA", "CODIGOCENTROCUSTO"},
                            .tabelaRef = "CENTROCUSTO",
                            .colunasRef = {"CODIGOEMPRESA", "CODIGOCENTROCUSTO"},
                            .cascata = true}},
    // Under the cost-centre register's action.
    .menus = {{.categoria = "01 Cadastros\\07 Centro de Custos",
               .caption = "Centro de Custo - Idiomas",
               .ordem = 10,
               .acaoPai = "actTVornDMCentroCusto",
               .verificaSelecao = "CodigoEmpresa"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCCentroCustoIdioma",
                                 .menus = {{.modulos = ModulosConsultaCentroCusto(),
                                            .categoria = "01 Cadastros\\07 Centro de Custos\\00 Consultas",
                                            .caption = "Centro de Custo - Idiomas",
                                            .ordem = 1,
                                            .verificaSelecao = ""}}},
};

// The lookup lists the names of every company.
class TVornDCCentroCustoIdioma : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;
    std::string PegarVerificaSelecao() const override { return {}; }
};

} // namespace

static const fw::RegistrarCadastro<fw::TnDMClientDataSet, TVornDCCentroCustoIdioma> regDMCentroCustoIdioma{
    "TVornDMCentroCustoIdioma", kDeclCentroCustoIdioma};

} // namespace vorn
