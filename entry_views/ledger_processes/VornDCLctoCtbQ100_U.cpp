// Lookup of the entries' Q100 records (rural producer's cash book); the register is TVornDMLctoCtbQ100.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// The key is company plus entry, so one entry has at most one Q100 record. CODIGOEMPRESA is hidden
// but has to stay in the list, because it is half of the key and half of the link from
// CHAVELCTOCTB to the entry lookup. That link pairs CodigoEmpresa;ChaveLctoCtb with
// CODIGOEMPRESA;CHAVELCTOCTB, so both lists keep the same order.
const fw::DeclaracaoTela kDeclDCLctoCtbQ100{
    .tabela = "LCTOCTBQ100",
    .chave = "CODIGOEMPRESA;CHAVELCTOCTB",
    .campos = {{.nome = "CODIGOEMPRESA", .visible = false},
               {.nome = "CHAVELCTOCTB",
                .definicao = fw::TnFieldDefinicao{.caption = "Sequência",
                                                  .hint = "Sequência do lançamento contábil",
                                                  .tipo = fw::TipoCampo::Largeint,
                                                  .tamanho = 10,
                                                  .classeConsulta = "VornDCLctoCtb",
                                                  .classeCadastro = "VornDMLctoCtb",
                                                  .camposChave = "CodigoEmpresa;ChaveLctoCtb",
                                                  .camposLigacao = "CODIGOEMPRESA;CHAVELCTOCTB"}},
               {.nome = "CODIGOIMOVEL", .dicionario = "CODIGOIMOVELRURAL"},
               {.nome = "CODIGOCONTABANCARIA", .dicionario = "CODIGOCONTABANCARIA"},
               {.nome = "TIPODOCUMENTO", .dicionario = "TIPODOCUMENTOQ100"},
               {.nome = "TIPOLANCAMENTO", .dicionario = "TIPOLANCAMENTOQ100"}},
    .ordem = "CODIGOEMPRESA;CHAVELCTOCTB",
    .tabelaPropria = false,
    .menus = {fw::EntradaConsulta(
        {.categoria = "Consultas", .caption = "Lançamento Contábil - Registro Q100"})},
};

} // namespace

// Registered as the plain TnDCClientDataSet, since the declaration alone describes the lookup. The
// declaration stands above it in the same source, which guarantees that it is built first during
// static initialization.
static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCLctoCtbQ100{"TVornDCLctoCtbQ100",
                                                                           kDeclDCLctoCtbQ100};

} // namespace vorn
