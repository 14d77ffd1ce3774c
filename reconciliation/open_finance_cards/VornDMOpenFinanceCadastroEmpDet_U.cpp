// The accounts the Open Finance service reported for a registered establishment (OPENFINANCECADASTROEMPDET)
// and their lookup; the consent read rewrites them, the earliest consent date bounds the imports.

#include "framework/dm/RegistrarCadastro.h"
#include "reconciliation/open_finance_cards/StatusOpenFinance.h"

namespace vorn {
namespace {

const fw::DeclaracaoTela kDeclDMOpenFinanceCadastroEmpDet{
    .tabela = "OPENFINANCECADASTROEMPDET",
    .caption = "Bancos Open Finance",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;SEQ",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CODIGOESTAB", .required = true},
               {.nome = "SEQ", .dicionario = "SEQSMALLINT"},
               {.nome = "CONTABANCO", .coluna = fw::ColunaTexto(21), .caption = "Conta Bancária"},
               {.nome = "BANCO", .coluna = fw::ColunaTexto(50), .caption = "Banco"},
               {.nome = "STATUSCADASTRO",
                .coluna = fw::ColunaDe(fw::TipoColuna::Smallint),
                .dicionario = kDicStatusContaOpenFinance},
               {.nome = "INSCRFEDERAL", .coluna = fw::ColunaTexto(18), .caption = "Inscrição Federal"},
               {.nome = "DATACONSENTIMENTO", .dicionario = "DICDATA", .caption = "Data Consentimento"}},
    .tabelaPropria = false,
    .menus = {{.categoria = "00 Áreas de Trabalho\\01 Conciliação Bancária",
               .caption = "Bancos Open Finance",
               .controlaDireito = false}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCOpenFinanceCadastroEmpDet",
                         .menus = {fw::EntradaConsulta({.categoria = "00 Áreas de Trabalho\\01 Conciliação "
                                                                     "Bancária",
                                                        .caption = "Bancos Open Finance",
                                                        .controlaDireito = false})}},
};

} // namespace

static const fw::RegistrarCadastro<> regDMOpenFinanceCadastroEmpDet{"TVornDMOpenFinanceCadastroEmpDet",
                                                                    kDeclDMOpenFinanceCadastroEmpDet};

} // namespace vorn
