// Lookup of the entry origins (ORIGEMLCTOCTB); its register (TVornDMOrigemLctoCtb) belongs to the company
// chart. The origin filters of the process panels name it.

#include "framework/data/Dicionario.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

constexpr const char* kCaptionDCOrigemLctoCtb = "Origem de Lançamento";

fw::DeclaracaoTela DeclaracaoDCOrigemLctoCtb() {
    using fw::ModuloSistema;
    return {
        .tabela = "ORIGEMLCTOCTB",
        .chave = "CODIGOORIGLCTOCTB",
        .campos = {{.nome = "CODIGOORIGLCTOCTB", .required = true},
                   {.nome = "DESCRORIGLCTOCTB",
                    .definicao =
                        fw::TnFieldDefinicao{.caption = "Descrição",
                                             .hint = "Informe uma descrição que identifica a origem dos "
                                                     "lançamentos contábeis",
                                             .tipo = fw::TipoCampo::String,
                                             .tamanho = 100,
                                             .required = true}}},
        .indices = {{.nome = "Descrição", .campos = "DESCRORIGLCTOCTB"}},
        .tabelaPropria = false,
        .menus = {fw::EntradaConsulta({.categoria = "01 Cadastros\\00 Consultas",
                                       .caption = kCaptionDCOrigemLctoCtb,
                                       .ordem = 4}),
                  fw::EntradaConsulta(
                      {.modulos = {ModuloSistema::Prael},
                       .categoria = "01 Cadastros\\07 Tabelas Contábeis\\00 Consultas\\00 Contabilidade",
                       .caption = kCaptionDCOrigemLctoCtb}),
                  fw::EntradaConsulta(
                      {.modulos = {ModuloSistema::Mesto, ModuloSistema::Ispor, ModuloSistema::Fendo},
                       .categoria = "01 Cadastros\\00 Consultas\\05 Contabilidade",
                       .caption = kCaptionDCOrigemLctoCtb}),
                  fw::EntradaConsulta(
                      {.modulos = {ModuloSistema::Nurex, ModuloSistema::Tirun, ModuloSistema::Dulmo,
                                   ModuloSistema::Veska, ModuloSistema::Drub, ModuloSistema::Lomba},
                       .categoria = "01 Cadastros\\00 Consultas",
                       .caption = kCaptionDCOrigemLctoCtb})},
    };
}

const fw::DeclaracaoTela kDeclDCOrigemLctoCtb = DeclaracaoDCOrigemLctoCtb();

} // namespace

static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCOrigemLctoCtb{"TVornDCOrigemLctoCtb",
                                                                             kDeclDCOrigemLctoCtb};

// The register is no part of this program: the lookup links the type itself.
static const fw::RegistroLigacao ligacaoDCOrigemLctoCtb{"CODIGOORIGLCTOCTB",
                                                        {.classeConsulta = "VornDCOrigemLctoCtb",
                                                         .classeCadastro = "VornDMOrigemLctoCtb",
                                                         .camposChave = "CodigoOrigLctoCtb",
                                                         .campoResultado = "DescrOrigLctoCtb"}};

} // namespace vorn
