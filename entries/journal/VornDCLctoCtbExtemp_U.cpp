// Lookup of the dates on which the facts of late (extemporaneous) entries occurred. Its register
// (TVornDMLctoCtbExtemp) belongs to the entry screens.

#include "entries/journal/CampoChaveLctoCtb.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

const fw::DeclaracaoTela kDeclDCLctoCtbExtemp{
    .tabela = "LCTOCTBEXTEMP",
    .chave = "CODIGOEMPRESA;CHAVELCTOCTB",
    .campos = {{.nome = "CODIGOEMPRESA", .caption = "Código Empresa", .visible = false},
               {.nome = "CHAVELCTOCTB", .definicao = DefinicaoChaveLctoCtbSatelite()},
               {.nome = "DATAEXTEMP", .dicionario = "DICDATA", .caption = "Data da Ocorrência"}},
    .ordem = "CODIGOEMPRESA;CHAVELCTOCTB",
    .tabelaPropria = false,
    .menus = {fw::EntradaConsulta({.categoria = "02 Movimentos\\00 Consultas",
                                   .caption = "Data da Ocorrência do Lançamento Extemporâneo",
                                   .ordem = 0})},
};

} // namespace

static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCLctoCtbExtemp{"TVornDCLctoCtbExtemp",
                                                                             kDeclDCLctoCtbExtemp};

} // namespace vorn
