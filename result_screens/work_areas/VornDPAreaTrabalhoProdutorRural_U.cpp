/*
 * Supplies the texts, the order number 60 and the colour of the rural producer area and registers
 * its class, with menu and help link inherited.
 */
#include "result_screens/work_areas/VornDPAreaTrabalhoProdutorRural_U.h"

#include "framework/dm/Registro.h"

namespace vorn {
namespace {

constexpr const char* kClasseAreaRural = "TVornDPAreaTrabalhoProdutorRural";

const fw::DeclaracaoProcesso kDeclAreaRural = DeclaracaoAreaTrabalho("Produtor Rural", "Produtor Rural", 60);

const DadosAreaTrabalho kDadosAreaRural{
    .descricao = "Faça aqui os lançamentos das escriturações e conferência do Livro de Produtor "
                 "Rural Digital - LCDPR, além da transmissão dos dados para a Receita Federal.",
    .cor = kCorMenuAreaVorn};

} // namespace

TVornDPAreaTrabalhoProdutorRural::TVornDPAreaTrabalhoProdutorRural(fw::Sessao& s)
    : TVornDPAreaTrabalho(s, kDeclAreaRural, kDadosAreaRural) {}

// Reads the declaration while the program starts, so it must stay below it in this source file.
static const fw::RegistrarClasse<TVornDPAreaTrabalhoProdutorRural> regAreaRural{
    kClasseAreaRural, fw::kBaseAreaTrabalho, fw::AcoesDoProcesso(kDeclAreaRural, kClasseAreaRural)};

} // namespace vorn
