// Which card line a journal entry reconciled (OPENFINANCECONCCARLCTORELAC), and its lookup: written by the
// reconciliation, read here.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

const fw::DeclaracaoTela kDeclDMOpenFinanceConcCarLctoRelac{
    .tabela = "OPENFINANCECONCCARLCTORELAC",
    .caption = "Relacionamento Cartão/Lançamento Contábil",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CONTACTB;DATALCTO;SEQLCTO;CHAVELCTOCTB",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CHAVELCTOCTB",
                .coluna = fw::ColunaDe(fw::TipoColuna::Bigint),
                .definicao =
                    fw::TnFieldDefinicao{.caption = "Lançamento Contábil", .tipo = fw::TipoCampo::Largeint},
                .required = true},
               {.nome = "CODIGOESTAB", .required = true},
               {.nome = "CONTACTB", .required = true},
               {.nome = "DATALCTO", .dicionario = "DICDATA", .caption = "Data", .required = true},
               {.nome = "SEQLCTO",
                .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
                .definicao = fw::TnFieldDefinicao{.caption = "Sequência", .tipo = fw::TipoCampo::Integer},
                .required = true}},
    .ordem = "CODIGOEMPRESA;CHAVELCTOCTB",
    .tabelaPropria = false,
    .menus = {{.caption = "Relacionamento Cartão/Lançamento Contábil",
               .controlaDireito = false,
               .criarMenu = false}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCOpenFinanceConcCarLctoRelac",
                                 .menus = {fw::EntradaConsulta(
                                     {.caption = "Relacionamento Cartão/Lançamento Contábil",
                                      .controlaDireito = false,
                                      .criarMenu = false})}},
};

} // namespace

static const fw::RegistrarCadastro<> regDMOpenFinanceConcCarLctoRelac{"TVornDMOpenFinanceConcCarLctoRelac",
                                                                      kDeclDMOpenFinanceConcCarLctoRelac};

} // namespace vorn
