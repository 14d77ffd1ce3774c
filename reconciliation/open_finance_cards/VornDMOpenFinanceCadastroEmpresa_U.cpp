// The establishments registered for Open Finance (OPENFINANCECADASTROEMPRESA) and their lookup: the
// registration screens and requests write the rows; here they are read and corrected.

#include "framework/dm/RegistrarCadastro.h"
#include "reconciliation/open_finance_cards/StatusOpenFinance.h"

namespace vorn {
namespace {

const fw::DeclaracaoTela kDeclDMOpenFinanceCadastroEmpresa{
    .tabela = "OPENFINANCECADASTROEMPRESA",
    .caption = "Cadastro Empresas",
    .chave = "CODIGOEMPRESA;CODIGOESTAB",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CODIGOESTAB", .required = true},
               {.nome = "INSCRFEDERAL", .coluna = fw::ColunaTexto(18), .caption = "Inscrição Federal"},
               {.nome = "EMAIL", .coluna = fw::ColunaTexto(200), .caption = "E-mail"},
               {.nome = "NOMERESPONSAVEL", .coluna = fw::ColunaTexto(200), .caption = "Responsável"},
               {.nome = "STATUSCADASTRO",
                .coluna = fw::ColunaDe(fw::TipoColuna::Smallint),
                .dicionario = kDicStatusCadastroEmpresa,
                .padrao = fw::Variant(kStatusEmpresaNaoCadastrada)},
               {.nome = "DATACONSENTIMENTO", .dicionario = "DICDATA", .caption = "Data Consentimento"},
               {.nome = "IDCONEXAOBANCARIA",
                .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
                .definicao =
                    fw::TnFieldDefinicao{.caption = "Conexão Bancária", .tipo = fw::TipoCampo::Integer}}},
    .tabelaPropria = false,
    .menus = {{.categoria = "00 Áreas de Trabalho\\01 Conciliação Bancária",
               .caption = "Cadastro Empresas",
               .controlaDireito = false}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCOpenFinanceCadastroEmpresa",
                         .menus = {fw::EntradaConsulta({.categoria = "00 Áreas de Trabalho\\01 Conciliação "
                                                                     "Bancária",
                                                        .caption = "Cadastro Empresas",
                                                        .controlaDireito = false})}},
};

} // namespace

static const fw::RegistrarCadastro<> regDMOpenFinanceCadastroEmpresa{"TVornDMOpenFinanceCadastroEmpresa",
                                                                     kDeclDMOpenFinanceCadastroEmpresa};

} // namespace vorn
