// "Recebimento" and "Antecipação": the imported card receipts and advances as registers, for checking and
// correcting what the platform sent. Receipts are keyed as their table is (bank, branch and account
// included), so one row of the grid is one stored row.

#include "framework/dm/RegistrarCadastro.h"
#include "reconciliation/open_finance_cards/CamposCfgEquals.h"

namespace vorn {
namespace {

// Shared by every amount in both registers, the fee included, so TAXA has the same format as the
// values beside it. The column has 18 digits in all with 2 after the point, which leaves 16 before
// it.
fw::CampoTela ValorTelaDadosEquals(const char* nome, const char* caption) {
    return {.nome = nome,
            .coluna = fw::ColunaDecimal(18, 2),
            .dicionario = "DICVALOR",
            .caption = caption,
            .hint = "Informe o valor"};
}

// Takes no arguments because both registers use the same column under the same caption. It is
// required since DATALCTOFIS is part of both keys.
fw::CampoTela DataTelaDadosEquals() {
    return {
        .nome = "DATALCTOFIS", .dicionario = "DICDATA", .caption = "Data", .hint = "Data", .required = true};
}

// For codes shown as bare numbers, with no lookup of a name; the caption is all that explains them
// to the user.
fw::CampoTela InteiroTelaDadosEquals(const char* nome, const char* caption, bool visivel = true) {
    return {.nome = nome,
            .definicao = fw::TnFieldDefinicao{.caption = caption, .tipo = fw::TipoCampo::Integer},
            .visible = visivel};
}

// Branch and account are text, so leading zeros and check letters are kept as sent. Both are in
// the receipts key, where "0012" and "12" are two different values.
fw::CampoTela TextoTelaDadosEquals(const char* nome, const char* caption) {
    return {.nome = nome,
            .definicao =
                fw::TnFieldDefinicao{.caption = caption, .tipo = fw::TipoCampo::String, .tamanho = 20}};
}

// Nine fields make the key. Two receipts of the same day, acquirer, brand and TIPOVENDA that
// reached different accounts are two rows, and with a shorter key a correction to one could hit
// both. Only the three amounts are outside it, so changing any other field changes the row's
// identity. The order stops at the brand, so rows that differ only in TIPOVENDA or bank data come
// in no fixed order.
const fw::DeclaracaoTela kDeclDMRecebimentoEquals{
    .tabela = "RECEBIMENTOEQUALS",
    .caption = "Recebimento",
    .sql =
        "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.DATALCTOFIS,t_t.CODIGOOPERADORA,t_t.CODIGOBANDEIRA,"
        "t_t.TIPOVENDA,t_t.CODIGOBANCO,t_t.AGENCIA,t_t.CONTACORRENTE,t_t.VALORBRUTO,t_t.TAXA,t_t."
        "VALORLIQUIDO "
        "from RECEBIMENTOEQUALS t_t /*SELECAO*/ ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOESTAB,T_T.DATALCTOFIS,"
        "T_T.CODIGOOPERADORA,T_T.CODIGOBANDEIRA",
    .alias = "t_t",
    .chave =
        "CODIGOEMPRESA;CODIGOESTAB;DATALCTOFIS;CODIGOOPERADORA;CODIGOBANDEIRA;TIPOVENDA;CODIGOBANCO;AGENCIA;"
        "CONTACORRENTE",
    .campos = {CampoEmpresaCfgEquals(), CampoEstabCfgEquals(), DataTelaDadosEquals(),
               CampoOperadoraCfgEquals(), CampoBandeiraCfgEquals(),
               InteiroTelaDadosEquals("TIPOVENDA", "Modalidade"),
               InteiroTelaDadosEquals("CODIGOBANCO", "Banco"), TextoTelaDadosEquals("AGENCIA", "Agência"),
               TextoTelaDadosEquals("CONTACORRENTE", "Conta Corrente"),
               ValorTelaDadosEquals("VALORBRUTO", "Valor Bruto"), ValorTelaDadosEquals("TAXA", "Taxa"),
               ValorTelaDadosEquals("VALORLIQUIDO", "Valor Líquido")},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .tabelaPropria = false,
    .menus = {{.categoria = "00 Áreas de Trabalho", .caption = "Recebimento", .controlaDireito = false}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCRecebimentoEquals",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "00 Áreas de Trabalho", .caption = "Recebimento"})}},
};

// The key has no brand, TIPOVENDA or bank account, so an establishment has one row for each
// acquirer and day: two advances from one acquirer on the same date must already be summed in it.
// The date is the last field on the screen but comes before the acquirer in the key and in the
// order.
const fw::DeclaracaoTela kDeclDMAntecipacaoEquals{
    .tabela = "ANTECIPACAOEQUALS",
    .caption = "Antecipação",
    .sql = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOOPERADORA,t_t.VALOR,t_t.TAXA,t_t.DATALCTOFIS "
           "from "
           "ANTECIPACAOEQUALS t_t /*SELECAO*/ ORDER BY T_T.CODIGOEMPRESA,T_T.CODIGOESTAB,T_T.DATALCTOFIS,"
           "T_T.CODIGOOPERADORA",
    .alias = "t_t",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;DATALCTOFIS;CODIGOOPERADORA",
    .campos = {CampoEmpresaCfgEquals(), CampoEstabCfgEquals(), CampoOperadoraCfgEquals(),
               ValorTelaDadosEquals("VALOR", "Valor"), ValorTelaDadosEquals("TAXA", "Taxa"),
               DataTelaDadosEquals()},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .tabelaPropria = false,
    .menus = {{.categoria = "00 Áreas de Trabalho", .caption = "Antecipação", .controlaDireito = false}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCAntecipacaoEquals",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "00 Áreas de Trabalho", .caption = "Antecipação"})}},
};

} // namespace

// Neither register names a screen class, so no rule compares the amounts: a corrected VALORBRUTO
// does not change VALORLIQUIDO.
static const fw::RegistrarCadastro<> regDMRecebimentoEquals{"TVornDMRecebimentoEquals",
                                                            kDeclDMRecebimentoEquals};
// Registered apart from the receipts, under its own name, so either screen can be opened without
// the other.
static const fw::RegistrarCadastro<> regDMAntecipacaoEquals{"TVornDMAntecipacaoEquals",
                                                            kDeclDMAntecipacaoEquals};

} // namespace vorn
