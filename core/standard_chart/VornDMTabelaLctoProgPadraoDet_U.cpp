/*
 * Puts the lines of a standard chart's programmed entries on an editing screen, with accounts
 * taken from that same chart. The declaration describes table, fields, menus and lookup, and the
 * registration at the end hands it to the framework together with the class. The class adds two
 * things to the base: the shared account check on validation and the shared list of histories for
 * one field. Both shared routines are also used by the company's lines and tell the two cases
 * apart by the chart constant passed to them, so a change in either routine reaches both screens.
 */
#include "core/standard_chart/VornDMTabelaLctoProgPadraoDet_U.h"

#include "core/standard_chart/LinhasLctoProgramado.h"
#include "framework/base/Texto.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// Used for the hidden menu entry and for the lookup screen, so both show the same caption.
constexpr const char* kCaptionTabelaLctoProgPadraoDet = "Lançamentos Programados Detalhe";

// The value list of TIPOCODIGOESTAB stops at 2 and there is no establishment column: a line of a
// standard chart has no company whose establishment it could name. The account fields spell out
// their lookup, with key and link columns paired by position. A line of chart 3 with debit account
// 120 is looked up as CodigoPadrao 3, ContaCtb 120, and shows DescrConta. The credit field differs
// only in caption and in its own link column.
const fw::DeclaracaoTela kDeclTabelaLctoProgPadraoDet{
    .tabela = "TABLCTOCTBPROGPADRAODET",
    .chave = "CODIGOPADRAO;CODIGOLCTOPROG;SEQUENCIA",
    .campos = {{.nome = "CODIGOPADRAO", .required = true, .visible = false},
               {.nome = "CODIGOLCTOPROG",
                .definicao = fw::TnFieldDefinicao{.caption = "Lançamento Programado",
                                                  .tipo = fw::TipoCampo::Smallint,
                                                  .tamanho = 4,
                                                  .required = true,
                                                  .visible = false}},
               {.nome = "SEQUENCIA", .dicionario = "SEQSMALLINT", .required = true},
               fw::CampoDefinido("TIPOCODIGOESTAB", {.caption = "Tipo Codigo Filial",
                                                     .tipo = fw::TipoCampo::Integer,
                                                     .tamanho = 1,
                                                     .required = true,
                                                     .listaValores = "Informar=1;Conforme Seleção F7=2"}),
               {.nome = "CONTACTBDEB",
                .definicao = fw::TnFieldDefinicao{.caption = "Conta Débito",
                                                  .tipo = fw::TipoCampo::Largeint,
                                                  .tamanho = 10,
                                                  .classeConsulta = "VornDCPlanoPadrao",
                                                  .classeCadastro = "VornDMPlanoPadrao",
                                                  .camposChave = "CodigoPadrao;ContaCtb",
                                                  .camposLigacao = "CODIGOPADRAO;CONTACTBDEB",
                                                  .campoResultado = "DescrConta"}},
               {.nome = "CONTACTBCRED",
                .definicao = fw::TnFieldDefinicao{.caption = "Conta Crédito",
                                                  .tipo = fw::TipoCampo::Largeint,
                                                  .tamanho = 10,
                                                  .classeConsulta = "VornDCPlanoPadrao",
                                                  .classeCadastro = "VornDMPlanoPadrao",
                                                  .camposChave = "CodigoPadrao;ContaCtb",
                                                  .camposLigacao = "CODIGOPADRAO;CONTACTBCRED",
                                                  .campoResultado = "DescrConta"}},
               {.nome = "CODIGOHISTCTB", .dicionario = "CODIGOHISTCTBATIVO"},
               fw::CampoDefinido("COMPLHIST", {.caption = "Complemento",
                                               .hint = "Complemento do histórico contábil",
                                               .tipo = fw::TipoCampo::String,
                                               .tamanho = 300}),
               fw::CampoDefinido("VALORLCTOCTB", {.caption = "Valor",
                                                  .hint = "Valor do Lançamento Contábil",
                                                  .tipo = fw::TipoCampo::FMTBcd,
                                                  .precisao = 18,
                                                  .escala = 2,
                                                  .displayFormat = "#,##0.00"})},
    .tabelaPropria = false,
    .menus = {{.categoria = "01 Cadastros\\01 Plano de Contas Padrão",
               .caption = kCaptionTabelaLctoProgPadraoDet,
               .ordem = 41,
               .criarMenu = false,
               .acaoPai = "actTVornDMTabelaLctoProgPadrao"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCTabelaLctoProgPadraoDet",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "01 Cadastros\\01 Plano de Contas Padrão\\00 Consultas",
                                      .caption = kCaptionTabelaLctoProgPadraoDet})},
                                 .indices = {{.nome = "Sequência", .campos = "SEQUENCIA"}}},
};

} // namespace

// Unlike the company's lines, these get no check on the template code here, since the standard
// range is the very one their templates are numbered in; the header screen holds the upper limit.
void TVornDMTabelaLctoProgPadraoDet::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    // The whole data set is passed, not single values, because the rule compares the debit and
    // credit sides of the current line. The constant must be the same one the history lookup
    // passes, or the line would be checked against one chart and offered histories from another.
    ValidarContasLinhaLctoProg(GetSessao(), CDS(), kPlanoLinhaLctoProgPadrao);
}

std::vector<fw::Variant> TVornDMTabelaLctoProgPadraoDet::ValoresConsultaCampo(std::string_view campo) {
    // Fields other than the history code fall through to the base, so the lookups declared for the
    // two accounts go on working unchanged.
    if (!fw::MesmoTexto(campo, "CODIGOHISTCTB")) return TnDMClientDataSet::ValoresConsultaCampo(campo);
    // The list depends on the accounts in the current line, so it is built anew on each call and
    // not kept in the class.
    return HistoricosLinhaLctoProg(GetSessao(), CDS(), kPlanoLinhaLctoProgPadrao);
}

// Defined after the declaration it refers to, as initialisation inside a source file follows the
// order of definition. The registered name is also the one the header screen uses to open its
// details.
static const fw::RegistrarCadastro<TVornDMTabelaLctoProgPadraoDet> regDMTabelaLctoProgPadraoDet{
    "TVornDMTabelaLctoProgPadraoDet", kDeclTabelaLctoProgPadraoDet};

} // namespace vorn
