// The banks of each establishment (OPENFINANCECADASTROEMPBCO) and their lookup: ticked for the next
// permission request, flagged once it was sent.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

const fw::DeclaracaoTela kDeclDMOpenFinanceCadastroEmpBco{
    .tabela = "OPENFINANCECADASTROEMPBCO",
    .caption = "Relacionar Bancos Open Finance",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;BANCOPLUGGY",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CODIGOESTAB", .required = true},
               // Several banks may be chosen at once on a new row: one row each.
               fw::CampoDefinido("BANCOPLUGGY", {.caption = "Banco",
                                                 .hint = "Informe o banco do Open Finance",
                                                 .tipo = fw::TipoCampo::Integer,
                                                 .tamanho = 9,
                                                 .required = true,
                                                 .camposLigacao = "BANCOPLUGGY",
                                                 .multiSelecao = true}),
               {.nome = "SELECIONADO",
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Smallint, .padrao = "0"},
                .dicionario = "DICSELECIONADO",
                .padrao = fw::Variant(0)},
               {.nome = "ENVIADO",
                .coluna =
                    fw::ColunaCampo{
                        .tipo = fw::TipoColuna::Texto, .tamanho = 1, .notNull = false, .padrao = "'0'"},
                .definicao = fw::DefinicaoSimNao("Banco já enviado para consentimento")}},
    .tabelaPropria = false,
    .menus = {{.caption = "Relacionar Bancos Open Finance", .controlaDireito = false, .criarMenu = false}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCOpenFinanceCadastroEmpBco",
                                 .menus = {fw::EntradaConsulta({.caption = "Relacionar Bancos Open Finance",
                                                                .controlaDireito = false,
                                                                .criarMenu = false})}},
};

} // namespace

static const fw::RegistrarCadastro<> regDMOpenFinanceCadastroEmpBco{"TVornDMOpenFinanceCadastroEmpBco",
                                                                    kDeclDMOpenFinanceCadastroEmpBco};

} // namespace vorn
