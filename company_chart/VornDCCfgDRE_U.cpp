// Lookup of the statement plans (CFGDRE).

#include "framework/data/Dicionario.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// Shared by the three menu entries, so the lookup carries one title in every module.
constexpr const char* kCaptionDCCfgDRE = "Configuração Demonstração Contábil";

// The code runs from 1 to 9999, which agrees with the size of four digits and fits a Smallint,
// whose limit is 32767; raising the maximum means checking both. The description is required as
// well and has an index of its own, so the list can also be ordered by name. The first menu entry
// names no module, while Prael and Lomba have entries of their own because their category is a
// different one and their positions differ, 1 and 6.
const fw::DeclaracaoTela kDeclDCCfgDRE{
    .tabela = "CFGDRE",
    .chave = "CODIGODRE",
    .campos = {{.nome = "CODIGODRE",
                .definicao = fw::TnFieldDefinicao{.caption = "Demonstração",
                                                  .tipo = fw::TipoCampo::Smallint,
                                                  .tamanho = 4,
                                                  .required = true,
                                                  .minimo = fw::Variant(1),
                                                  .maximo = fw::Variant(9999),
                                                  .mensagemErro = "Código da Demonstração inválida!",
                                                  .autoIncrementar = true}},
               {.nome = "DESCRDRE",
                .definicao = fw::TnFieldDefinicao{.caption = "Descrição",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 50,
                                                  .required = true}}},
    .indices = {{.nome = "Descrição", .campos = "DESCRDRE"}},
    .tabelaPropria = false,
    .menus = {fw::EntradaConsulta({.categoria = "01 Cadastros\\09 Demonstrações Contábeis\\02 DRE / DOAR\\00 "
                                                "Consultas",
                                   .caption = kCaptionDCCfgDRE,
                                   .ordem = 2}),
              fw::EntradaConsulta({.modulos = {fw::ModuloSistema::Prael},
                                   .categoria = "01 Cadastros\\00 Consultas",
                                   .caption = kCaptionDCCfgDRE,
                                   .ordem = 1}),
              fw::EntradaConsulta({.modulos = {fw::ModuloSistema::Lomba},
                                   .categoria = "01 Cadastros\\00 Consultas",
                                   .caption = kCaptionDCCfgDRE,
                                   .ordem = 6})},
};

} // namespace

// The framework's lookup class is registered directly, as this lookup overrides no behaviour and
// the declaration says everything. The declaration has to stay above this line: objects of one
// source file are initialised in the order they are written, and the registration reads it while
// being constructed.
static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCCfgDRE{"TVornDCCfgDRE", kDeclDCCfgDRE};

// The register named here is no part of this program: the lookup links the type itself.
static const fw::RegistroLigacao ligacaoDCCfgDRE{"CODIGODRE",
                                                 {.classeConsulta = "VornDCCfgDRE",
                                                  .classeCadastro = "VornDMCfgDRE",
                                                  .camposChave = "CodigoDRE",
                                                  .campoResultado = "DescrDRE"}};

} // namespace vorn
