/*
 * Describes and registers the holding area, whose menu is the inherited one put in order
 * afterwards. It takes the framework's standard menu colour, not the one its sibling areas share.
 */
#include "result_screens/work_areas/VornDPAreaTrabalhoMoedaFuncional_U.h"

#include "framework/dm/Registro.h"

namespace vorn {
namespace {

// The class name is the registry key, and it differs from the title the user sees; a search by
// either text alone misses the other.
constexpr const char* kClasseAreaHolding = "TVornDPAreaTrabalhoMoedaFuncional";

const fw::DeclaracaoProcesso kDeclAreaHolding =
    DeclaracaoAreaTrabalho("Grupo de Empresas - Holding", "Grupo de Empresas - Holding", 50);

const DadosAreaTrabalho kDadosAreaHolding{
    .descricao = "Nesta área de trabalho, você pode cadastrar um Plano de Contas, um Grupo "
                 "Empresarial, Relacionar Plano Padrão ou Plano Específico, configurar as "
                 "demonstrações e efetuar a Definição das Contas. Além dessas opções, também é "
                 "possível realizar o cadastro de Valores de Eliminação e Eventos Societários.",
    .cor = fw::kCorMenuAreaPadrao};

} // namespace

TVornDPAreaTrabalhoMoedaFuncional::TVornDPAreaTrabalhoMoedaFuncional(fw::Sessao& s)
    : TVornDPAreaTrabalho(s, kDeclAreaHolding, kDadosAreaHolding) {}

void TVornDPAreaTrabalhoMoedaFuncional::CreateMenuItems(fw::TnMenu& raiz) {
    // The base has to fill the menu before the sort: sorting first would order an empty root and
    // leave the entries as they came.
    TVornDPAreaTrabalho::CreateMenuItems(raiz);
    raiz.OrdenarItens();
}

static const fw::RegistrarClasse<TVornDPAreaTrabalhoMoedaFuncional> regAreaHolding{
    kClasseAreaHolding, fw::kBaseAreaTrabalho, fw::AcoesDoProcesso(kDeclAreaHolding, kClasseAreaHolding)};

} // namespace vorn
