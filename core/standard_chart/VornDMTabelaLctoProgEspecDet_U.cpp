/*
 * Puts the lines of a company's programmed entries on an editing screen and refuses those that
 * break the account or numbering rules. A static declaration gives the framework the table, key,
 * fields, menus and lookup, and the registration below it ties that to the class. Validation runs
 * the base class, then the account check shared with the standard chart's lines, then the check on
 * the template code. The history lookup uses another shared routine; both get the company-chart
 * constant, which sets this screen apart from the standard one. The last two records declare the
 * account columns as uses of an account.
 */
#include "core/standard_chart/VornDMTabelaLctoProgEspecDet_U.h"

#include "core/standard_chart/LinhasLctoProgramado.h"
#include "core/standard_chart/MensagensLctoProgramado.h"
#include "framework/base/Texto.h"
#include "framework/data/UsosReferencia.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"

#include <string>

namespace vorn {
namespace {

constexpr const char* kCaptionTabelaLctoProgEspecDet = "Lançamentos Programados Detalhe";

fw::TnFieldDefinicao EstabelecimentoLctoProgEspecDet() {
    // Held by value, so the rules set below change this screen's field and not the dictionary
    // entry.
    auto estab = fw::GetDefinicao("CODIGOESTAB");
    estab.regras.habilitado = "IGUAL (TIPOCODIGOESTAB,3)";
    estab.regras.requerido = "IGUAL (TIPOCODIGOESTAB,3)";
    // Types 1 and 2 are the rest of the value list of TIPOCODIGOESTAB. Changing a line from 3 to 1
    // therefore empties the establishment instead of leaving one that no longer applies. A new
    // type in that list must be placed in these rules too.
    estab.regras.limpar = "IN( TIPOCODIGOESTAB , [1,2] )";
    return estab;
}

// Builds the debit and the credit field from one dictionary entry. Caption and link columns must
// be replaced for each: with CONTACTBDEB the link becomes "CODIGOEMPRESA;CONTACTBDEB", so the
// account is looked up within the line's own company.
fw::TnFieldDefinicao ContaLctoProgEspecDet(const char* caption, const char* campo) {
    auto conta = fw::GetDefinicao("CONTACTB");
    conta.caption = caption;
    conta.camposLigacao = std::string("CODIGOEMPRESA;") + campo;
    return conta;
}

// Company and template code are required but hidden, as the template screen links its lines
// through these two columns; SEQUENCIA completes the key.
const fw::DeclaracaoTela kDeclTabelaLctoProgEspecDet{
    .tabela = "TABLCTOCTBPROGESPECDET",
    .chave = "CODIGOEMPRESA;CODIGOLCTOPROG;SEQUENCIA",
    .campos =
        {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
         {.nome = "CODIGOLCTOPROG", .dicionario = "CODIGOLCTOPROGESPEC", .required = true, .visible = false},
         {.nome = "SEQUENCIA", .dicionario = "SEQSMALLINT", .required = true},
         fw::CampoDefinido("TIPOCODIGOESTAB",
                           {.caption = "Tipo Codigo Filial",
                            .tipo = fw::TipoCampo::Smallint,
                            .tamanho = 1,
                            .required = true,
                            .listaValores = "Informar=1;Conforme Seleção F7=2;Fixo Lançamento Programado=3"}),
         fw::CampoDefinido("CODIGOESTAB", EstabelecimentoLctoProgEspecDet()),
         fw::CampoDefinido("CONTACTBDEB", ContaLctoProgEspecDet("Conta Débito", "CONTACTBDEB")),
         fw::CampoDefinido("CONTACTBCRED", ContaLctoProgEspecDet("Conta Crédito", "CONTACTBCRED")),
         {.nome = "CODIGOHISTCTB", .dicionario = "CODIGOHISTCTBATIVO"},
         fw::CampoDefinido("COMPLHIST", {.caption = "Complemento",
                                         .hint = "Complemento do histórico contábil",
                                         .tipo = fw::TipoCampo::String,
                                         .tamanho = 300,
                                         .largura = 30}),
         fw::CampoDefinido("VALORLCTOCTB", {.caption = "Valor",
                                            .hint = "Valor do Lançamento Contábil",
                                            .tipo = fw::TipoCampo::FMTBcd,
                                            .precisao = 18,
                                            .escala = 2,
                                            .displayFormat = "#,##0.00"})},
    .verificaSelecao = "CODIGOEMPRESA",
    .tabelaPropria = false,
    .menus = {{.categoria = "01 Cadastros\\02 Plano de Contas Específico",
               .caption = kCaptionTabelaLctoProgEspecDet,
               .ordem = 41,
               .criarMenu = false,
               .acaoPai = "actTVornDMTabelaLctoProgEspec"}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCTabelaLctoProgEspecDet",
                         .menus = {fw::EntradaConsulta(
                             {.categoria = "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
                              .caption = kCaptionTabelaLctoProgEspecDet})},
                         .indices = {{.nome = "Sequência", .campos = "SEQUENCIA"}}},
};

} // namespace

void TVornDMTabelaLctoProgEspecDet::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    // Runs after the base validation, so an error raised there is the one the user sees first.
    ValidarContasLinhaLctoProg(GetSessao(), CDS(), kPlanoLinhaLctoProgEspec);
    const auto& codigo = CDS().FieldByName("CODIGOLCTOPROG");
    // The limit itself is refused: the last standard code throws and the next one up passes. A
    // null code is not compared; the declaration marks the field as required.
    if (!codigo.IsNull() && codigo.AsInt64() <= kUltimoCodigoLctoProgPadrao)
        throw fw::EnField("CODIGOLCTOPROG", std::string(msg::VornSCodigoLctoProgEspecReservado));
}

std::vector<fw::Variant> TVornDMTabelaLctoProgEspecDet::ValoresConsultaCampo(std::string_view campo) {
    // Only the history field has its own list; the other fields keep the base lookup.
    if (!fw::MesmoTexto(campo, "CODIGOHISTCTB")) return TnDMClientDataSet::ValoresConsultaCampo(campo);
    return HistoricosLinhaLctoProg(GetSessao(), CDS(), kPlanoLinhaLctoProgEspec);
}

// Must stay below the declaration: objects at namespace scope in one source file are initialised
// in the order they are defined.
static const fw::RegistrarCadastro<TVornDMTabelaLctoProgEspecDet> regDMTabelaLctoProgEspecDet{
    "TVornDMTabelaLctoProgEspecDet", kDeclTabelaLctoProgEspecDet};

// A template line names two accounts of the company chart and, fixed, one of its establishments.
static const fw::RegistrarUso usoLctoProgEspecDetDebito{{.tipo = "CONTACTB",
                                                         .tabela = "TABLCTOCTBPROGESPECDET",
                                                         .colunas = "CODIGOEMPRESA;CONTACTBDEB",
                                                         .descricao = "lançamentos programados"}};
// A record names one company-and-account pair of columns, so the credit side needs its own; an
// account used on that side alone is covered by this one.
static const fw::RegistrarUso usoLctoProgEspecDetCredito{{.tipo = "CONTACTB",
                                                          .tabela = "TABLCTOCTBPROGESPECDET",
                                                          .colunas = "CODIGOEMPRESA;CONTACTBCRED",
                                                          .descricao = "lançamentos programados"}};

} // namespace vorn
