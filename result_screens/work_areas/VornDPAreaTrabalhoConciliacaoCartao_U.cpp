/*
 * Supplies the texts, the order number and the colour of the card reconciliation area and
 * registers its class, leaving the menu and the help link to the base.
 */
#include "result_screens/work_areas/VornDPAreaTrabalhoConciliacaoCartao_U.h"

#include "framework/dm/Registro.h"

namespace vorn {
namespace {

constexpr const char* kClasseAreaConcCartao = "TVornDPAreaTrabalhoConciliacaoCartao";

// The order numbers of the areas go in steps of ten (20 bank, 30 here, 40 loans), which leaves
// room to put another area between two without renumbering.
const fw::DeclaracaoProcesso kDeclAreaConcCartao =
    DeclaracaoAreaTrabalho("Conciliação de Cartão", "Conciliação de Cartão", 30);

const DadosAreaTrabalho kDadosAreaConcCartao{
    .descricao = "Neste ambiente, você poderá realizar a conciliação de cartões de crédito de "
                 "forma automatizada. Esse processo simplifica os lançamentos de vendas "
                 "realizadas por meio de cartão, registrando-os automaticamente, assim como os "
                 "recebimentos e antecipações, garantindo maior eficiência e precisão nas "
                 "operações financeiras.",
    .cor = kCorMenuAreaVorn};

} // namespace

TVornDPAreaTrabalhoConciliacaoCartao::TVornDPAreaTrabalhoConciliacaoCartao(fw::Sessao& s)
    : TVornDPAreaTrabalho(s, kDeclAreaConcCartao, kDadosAreaConcCartao) {}

static const fw::RegistrarClasse<TVornDPAreaTrabalhoConciliacaoCartao> regAreaConcCartao{
    kClasseAreaConcCartao, fw::kBaseAreaTrabalho,
    fw::AcoesDoProcesso(kDeclAreaConcCartao, kClasseAreaConcCartao)};

} // namespace vorn
