/*
 * Declares a lookup of the standard chart configurations and registers it under its class name.
 * Unlike a lookup derived from a maintenance screen, it spells out its own table, query and
 * fields. A second registration ties the key field to this lookup, so that a code can be shown
 * with its description.
 */
#include "core/standard_chart/VornDCCfgPlanoPadrao_U.h"

#include "framework/data/Dicionario.h"

namespace vorn {
namespace {

constexpr const char* kClasseDCCfgPlanoPadrao = "TVornDCCfgPlanoPadrao";

// A local static is built on first call, so it is ready when the registration below asks for it
// during start-up.
const fw::DeclaracaoTela& DeclaracaoDCCfgPlanoPadrao() {
    static const fw::DeclaracaoTela declaracao{
        .tabela = "CFGPLANOPADRAO",
        .sql =
            "SELECT T.CODIGOPADRAO, T.DESCRPLANO FROM CFGPLANOPADRAO T /*SELECAO*/ ORDER BY T.CODIGOPADRAO",
        .alias = "T",
        .chave = "CODIGOPADRAO",
        .campos = {{.nome = "CODIGOPADRAO"},
                   {.nome = "DESCRPLANO",
                    .definicao = fw::TnFieldDefinicao{.caption = "Descrição",
                                                      .tipo = fw::TipoCampo::String,
                                                      .tamanho = 50}}},
        // A lookup is only named: no menu item and no right of its own.
        .menu = fw::AcaoMenu{.categoria = "10 Cadastros\\20 Plano de Contas Padrão",
                             .caption = "Configurações do Plano de Contas Padrão",
                             .ordem = 20,
                             .criarMenu = false,
                             .controlaDireito = false},
    };
    return declaracao;
}

} // namespace

TVornDCCfgPlanoPadrao::TVornDCCfgPlanoPadrao(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoDCCfgPlanoPadrao()) {}

static const fw::RegistrarClasse<TVornDCCfgPlanoPadrao> regDCCfgPlanoPadrao{
    kClasseDCCfgPlanoPadrao, "TnDCClientDataSet",
    fw::AcoesDaTela(DeclaracaoDCCfgPlanoPadrao(), kClasseDCCfgPlanoPadrao)};

// The class names here go without the leading "T" that kClasseDCCfgPlanoPadrao carries. The result
// field must be one the query returns, here DESCRPLANO.
static const fw::RegistroLigacao ligacaoDCCfgPlanoPadrao{"CODIGOPADRAO",
                                                         {.classeConsulta = "VornDCCfgPlanoPadrao",
                                                          .classeCadastro = "VornDMCfgPlanoPadrao",
                                                          .camposChave = "CodigoPadrao",
                                                          .campoResultado = "DescrPlano"}};

} // namespace vorn
