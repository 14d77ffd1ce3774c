// Lookup of the client and supplier groups (GRUPESSOA); the register lives with the standard chart.

#include "framework/data/Dicionario.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// Both fields are required. The code accepts 1 to 9999, in step with its size of four digits and
// within what a Smallint holds; a code of 0 is outside the range and has the error text given
// here. The index on the description allows ordering by name besides the key. The two menu entries
// share category, caption and position 50 and differ in their modules: the first names none, the
// second names Nurex and Lomba. A change of title or place has to be made in both.
const fw::DeclaracaoTela kDeclDCGruPessoa{
    .tabela = "GRUPESSOA",
    .chave = "CODIGOGRUPESSOA",
    .campos = {{.nome = "CODIGOGRUPESSOA",
                .definicao = fw::TnFieldDefinicao{.caption = "Grupo de Clientes/Fornecedores",
                                                  .tipo = fw::TipoCampo::Smallint,
                                                  .tamanho = 4,
                                                  .required = true,
                                                  .minimo = fw::Variant(1),
                                                  .maximo = fw::Variant(9999),
                                                  .mensagemErro =
                                                      "Código do grupo de clientes e fornecedores inválido!",
                                                  .autoIncrementar = true}},
               {.nome = "DESCRGRUPESSOA",
                .definicao = fw::TnFieldDefinicao{.caption = "Descrição Grupo",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 50,
                                                  .required = true}}},
    .indices = {{.nome = "Descrição", .campos = "DESCRGRUPESSOA"}},
    .tabelaPropria = false,
    .menus = {fw::EntradaConsulta({.categoria = "01 Cadastros\\01 Plano de Contas Padrão\\00 Consultas",
                                   .caption = "Grupo de Clientes/Fornecedores",
                                   .ordem = 50}),
              fw::EntradaConsulta({.modulos = {fw::ModuloSistema::Nurex, fw::ModuloSistema::Lomba},
                                   .categoria = "01 Cadastros\\01 Plano de Contas Padrão\\00 Consultas",
                                   .caption = "Grupo de Clientes/Fornecedores",
                                   .ordem = 50})},
};

} // namespace

// No derived class is needed, since the lookup only shows two stored columns and computes nothing.
// The registered name starts with "T", while the link below writes the same lookup without it;
// keep each form when renaming. The declaration above has to be initialised first, which its
// position in the file ensures.
static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCGruPessoa{"TVornDCGruPessoa",
                                                                         kDeclDCGruPessoa};

// The register (TVornDMGruPessoa) belongs to the standard chart, which names this lookup.
static const fw::RegistroLigacao ligacaoDCGruPessoa{"CODIGOGRUPESSOA",
                                                    {.classeConsulta = "VornDCGruPessoa",
                                                     .classeCadastro = "VornDMGruPessoa",
                                                     .camposChave = "CodigoGruPessoa",
                                                     .campoResultado = ""}};

} // namespace vorn
