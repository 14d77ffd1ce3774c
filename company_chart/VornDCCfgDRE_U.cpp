#include "company_chart/VornDCCfgDRE_U.h"

#include "company_chart/ConsultasPlanoEmpresa.h"
#include "framework/data/Dicionario.h"
#include "framework/session/Personalizacao.h"

namespace fw {
namespace {

const DeclaracaoTela kDeclDCCfgDRE{
    .tabela = "CFGDRE",
    .sql = "SELECT T_T.CODIGODRE, T_T.DESCRDRE FROM CFGDRE T_T /*SELECAO*/ ORDER BY T_T.CODIGODRE",
    .alias = "T_T",
    .chave = "CODIGODRE",
    .campos = {{.nome = "CODIGODRE",
                .definicao = TnFieldDefinicao{.caption = "Demonstração",
                                              .tipo = TipoCampo::Smallint,
                                              .tamanho = 4,
                                              .required = true,
                                              .minimo = Variant(1),
                                              .maximo = Variant(9999),
                                              .mensagemErro = "Código da Demonstração inválida!",
                                              .autoIncrementar = true}},
               {.nome = "DESCRDRE",
                .definicao =
                    TnFieldDefinicao{
                        .caption = "Descrição", .tipo = TipoCampo::String, .tamanho = 50, .required = true}}},
    .indices = {{.nome = "Descrição", .campos = "DESCRDRE"}},
};

constexpr const char* kCaptionDCCfgDRE = "Configuração Demonstração Contábil";

std::vector<ItemMenu> MenuDCCfgDRE() {
    using enum ModuloSistema;
    return {
        {{static_cast<int>(Vorn)},
         "01 Cadastros\\09 Demonstrações Contábeis\\02 DRE / DOAR\\00 Consultas",
         kCaptionDCCfgDRE,
         2},
        {{static_cast<int>(Prael)}, "01 Cadastros\\00 Consultas", kCaptionDCCfgDRE, 1},
        {{static_cast<int>(Lomba)}, "01 Cadastros\\00 Consultas", kCaptionDCCfgDRE, 6},
    };
}

} // namespace

TVornDCCfgDRE::TVornDCCfgDRE(Sessao& sessao) : TnDCClientDataSet(sessao, kDeclDCCfgDRE) {}

static const RegistrarClasse<TVornDCCfgDRE> regDCCfgDRE{
    "TVornDCCfgDRE", "TnDMClientDataSet",
    AcoesPorModulo("TVornDCCfgDRE", MenuDCCfgDRE(), SelecaoAcao::Nenhuma)};

static const RegistroLigacao ligacaoDCCfgDRE{"CODIGODRE",
                                             {.classeConsulta = "VornDCCfgDRE",
                                              .classeCadastro = "VornDMCfgDRE",
                                              .camposChave = "CodigoDRE",
                                              .campoResultado = "DescrDRE"}};

} // namespace fw
