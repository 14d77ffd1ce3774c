// The DMPL account types (TIPOCONTADMPL) and their columns (TIPOCONTADMPLITEM), shared by every company,
// with their lookups and the standard list written at every schema upgrade.

#include "framework/data/UsosReferencia.h"
#include "framework/db/LinhasPadrao.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;
using fw::Variant;

constexpr const char* kCategoriaTipoContaDMPL = "10 Cadastros\\110 Demonstrações Contábeis\\20 Demonstrações";
constexpr const char* kCategoriaItemTipoContaDMPL =
    "01 Cadastros\\09 Demonstrações Contábeis\\02 Demonstrações\\";
constexpr const char* kCategoriaDCTipoContaDMPL =
    "01 Cadastros\\09 Demonstrações Contábeis\\02 Demonstrações\\000 Consulta";

// Builds the type code field as the column screen needs it, drawing on the dictionary entry
// CODIGOTIPOCONTADMPL instead of repeating the caption and range declared for the type itself. The
// caller chooses the visibility: the column screen passes false, because it is opened as a detail
// of a type and is linked to it by this same code.
fw::CampoTela CodigoTipoContaDMPL(bool visivel) {
    return {
        .nome = "CODIGOTIPOCONTA", .dicionario = "CODIGOTIPOCONTADMPL", .required = true, .visible = visivel};
}

// Master screen of the account types, with their columns as a detail. The detail is found by its
// registered class name and joined through CODIGOTIPOCONTA, so renaming either one here means
// renaming it in the detail's declaration and registration as well. The upper limit of 32767 is
// the largest value a signed 16-bit Smallint holds, and the lower limit of 1 keeps zero and
// negative codes out.
const fw::DeclaracaoTela kDeclDMTipoContaDMPL{
    .tabela = "TIPOCONTADMPL",
    .caption = "Tipo Conta DMPL",
    .chave = "CODIGOTIPOCONTA",
    .campos = {fw::CampoDefinido("CODIGOTIPOCONTA", {.caption = "Tipo Conta",
                                                     .tipo = TipoCampo::Smallint,
                                                     .required = true,
                                                     .minimo = Variant(1),
                                                     .maximo = Variant(32767),
                                                     .autoIncrementar = true}),
               fw::CampoDefinido(
                   "DESCRICAO",
                   {.caption = "Descrição", .tipo = TipoCampo::String, .tamanho = 100, .required = true})},
    .detalhes = {{.classe = "TVornDMTipoContaDMPLItem", .camposLigacao = "CODIGOTIPOCONTA"}},
    .menus = {{.categoria = kCategoriaTipoContaDMPL,
               .caption = "Cadastro de Contas e Colunas do DMPL",
               .ordem = 60}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCTipoContaDMPL",
                                 .menus = {{.categoria = kCategoriaDCTipoContaDMPL,
                                            .caption = "Tipo Conta DMPL",
                                            .controlaDireito = false}},
                                 .tipos = {"CODIGOTIPOCONTADMPL"},
                                 .campoResultado = "DESCRICAO",
                                 .camposChave = "CODIGOTIPOCONTA"},
};

// The standard list's own captions run to 53 characters: the column holds 60.
const fw::DeclaracaoTela kDeclDMTipoContaDMPLItem{
    .tabela = "TIPOCONTADMPLITEM",
    .caption = "Tipo Conta DMPL",
    .chave = "CODIGOTIPOCONTA;CODIGOITEMCONTA",
    .campos = {CodigoTipoContaDMPL(false),
               fw::CampoDefinido("CODIGOITEMCONTA", {.caption = "Coluna",
                                                     .tipo = TipoCampo::Smallint,
                                                     .required = true,
                                                     .minimo = Variant(1),
                                                     .maximo = Variant(32767),
                                                     .autoIncrementar = true}),
               fw::CampoDefinido("DESCRICAO", {.caption = "Coluna Demonstrativo",
                                               .tipo = TipoCampo::String,
                                               .tamanho = 60,
                                               .required = true})},
    .menus = {{.categoria = kCategoriaItemTipoContaDMPL,
               .caption = "Tipos de Conta DMPL - Item",
               .acaoPai = "actTVornDMTipoContaDMPL"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCTipoContaDMPLItem",
                                 .menus = {{.categoria = kCategoriaDCTipoContaDMPL,
                                            .caption = "Tipo Conta DMPL",
                                            .controlaDireito = false}},
                                 .tipos = {"CODIGOITEMCONTADMPL"},
                                 .campoResultado = "DESCRICAO",
                                 .camposChave = "CODIGOTIPOCONTA;CODIGOITEMCONTA"},
};

// One row of the standard column list. The pair of type and item is the key of TIPOCONTADMPLITEM,
// so a new entry must not repeat an existing pair.
struct ItemPadraoDMPL {
    // Must be one of the codes in TiposPadraoDMPL, since a column belongs to a type. Type 5 has no
    // standard column, so its list starts empty.
    int tipo;
    // The numbers do not restart within each type: 8 belongs to type 1 and 9 to type 2, and no
    // number occurs twice in the list. They are not sorted either; 29 comes after 37 inside type
    // 4.
    int item;
    // Points at a string literal, so the table owns no memory and can be constexpr. The text has
    // to fit the 60 characters declared for DESCRICAO.
    const char* descricao;
};

// Each standard column under the type whose accounts it usually holds, in the order the lists show them.
constexpr ItemPadraoDMPL kItensPadraoDMPL[] = {
    {1, 8, "Adto.P/Futuro Aumento de Capital"},
    {2, 9, "Reserv.Invest.Incentivos Fiscais"},
    {1, 10, "Capital Social"},
    {1, 11, "Capital a Realizar"},
    {1, 12, "Correção Monetária"},
    {2, 13, "Ágio Subscrição"},
    {2, 14, "Ações Tesouraria"},
    {2, 15, "Subvenções Investimento"},
    {2, 23, "Incentivos Fiscais"},
    {2, 30, "Alienação de Partes Beneficiárias"},
    {2, 31, "Alienação de Bonus de Subscrição"},
    {2, 32, "Prêmios na Emissão de Debêntures"},
    {3, 16, "Ativos Próprios"},
    {3, 17, "Controladas e Coligadas"},
    {4, 18, "Reserva Legal"},
    {4, 19, "Reserva Estatutária"},
    {4, 20, "Lucros a Realizar"},
    {4, 21, "Lucros para Expansão"},
    {4, 33, "Reserva Orçamentária"},
    {4, 34, "Reserva Especial p/Dividendos Obrig.não Distrib."},
    {4, 35, "Reservas de Lucros Doações Subvenções P/Invest."},
    {4, 36, "Reservas de Lucros Prêmios na Emissão de Debêntures"},
    {4, 37, "Reserva Para Aumento de Capital"},
    {4, 29, "Reserva para Contingência"},
    {6, 22, "Lucro Acumulado"},
    {6, 24, "Prejuízo Acumulado"},
    {7, 38, "Ajustes as Normas Internacionais de Contabilidade"},
    {7, 39, "Ajustes de Avaliação de Instrumentos Financeiros"},
    {7, 40, "Ajustes Vlr.de Merc.Incorporação, Fusão e Cisão"},
    {7, 41, "Imobilizado"},
    {7, 42, "(-) Ajustes as Normas Internacionais de Contabilidade"},
    {8, 43, "Superávit Acumulado"},
    {8, 44, "Déficit Acumulado"},
};

// The standard types, given in the order of the names in colunas: code first, then description.
// The chave value of 1 agrees with the single key column CODIGOTIPOCONTA. The codes are referred
// to by number in kItensPadraoDMPL, so renumbering a type here would move its standard columns to
// another type.
fw::LinhasPadraoDef TiposPadraoDMPL() {
    return {.tabela = "TIPOCONTADMPL",
            .colunas = {"CODIGOTIPOCONTA", "DESCRICAO"},
            .chave = 1,
            .linhas = {{1, "Capital"},
                       {2, "Reservas Capital"},
                       {3, "Reservas Reavaliação"},
                       {4, "Reservas Lucros"},
                       {5, "Outras Reservas"},
                       {6, "Lucros/Prejuízos Acumulados"},
                       {7, "Ajustes de Avaliação Patrimonial"},
                       {8, "Superávit/Déficit Acumulado"}}};
}

// Turns the constexpr table into the row form the upgrade takes. The chave value of 2 agrees with
// the two key columns, type and item, which therefore come first in colunas.
fw::LinhasPadraoDef ItensPadraoDMPL() {
    fw::LinhasPadraoDef def{.tabela = "TIPOCONTADMPLITEM",
                            .colunas = {"CODIGOTIPOCONTA", "CODIGOITEMCONTA", "DESCRICAO"},
                            .chave = 2};
    // The values follow the order of colunas. The first entry, for example, becomes type 1, item 8
    // and its caption; swapping the two numbers would compile and file the column under type 8.
    for (const auto& i : kItensPadraoDMPL)
        def.linhas.push_back({i.tipo, i.item, i.descricao});
    return def;
}

} // namespace

// These registrations are static objects whose constructors run when the program loads. The
// declarations they take are defined above them in the same translation unit, so they are
// initialised first.
static const fw::RegistrarCadastro<> regDMTipoContaDMPL{"TVornDMTipoContaDMPL", kDeclDMTipoContaDMPL};
// The name must stay equal to the detail class named in kDeclDMTipoContaDMPL, which refers to this
// screen only by that string.
static const fw::RegistrarCadastro<> regDMTipoContaDMPLItem{"TVornDMTipoContaDMPLItem",
                                                            kDeclDMTipoContaDMPLItem};
// After the tables: the upgrade writes the types before their columns.
static const fw::RegistrarLinhasPadrao linhasTipoContaDMPL{TiposPadraoDMPL()};
// Statics of one translation unit are initialised in the order they are defined, so moving this
// line above the types would register the columns first.
static const fw::RegistrarLinhasPadrao linhasItemTipoContaDMPL{ItensPadraoDMPL()};

// A type's columns belong to it; a type or column a company's DMPL uses is kept.
static const fw::RegistrarUso usoTipoContaDMPLItem{{.tipo = "CODIGOTIPOCONTADMPL",
                                                    .tabela = "TIPOCONTADMPLITEM",
                                                    .colunas = "CODIGOTIPOCONTA",
                                                    .acao = fw::AcaoUso::Excluir}};
// Names no action, unlike the use above, which asks for the dependent rows to be deleted. The
// description says in words where the type is in use.
static const fw::RegistrarUso usoTipoContaDMPLCfg{{.tipo = "CODIGOTIPOCONTADMPL",
                                                   .tabela = "CFGDMPL",
                                                   .colunas = "CODIGOTIPOCONTA",
                                                   .descricao = "configurações do DMPL das empresas"}};
// Matches on both columns, in the same order as the key of the column table, because a column is
// identified by its type together with its item number.
static const fw::RegistrarUso usoItemContaDMPLCfg{{.tipo = "CODIGOITEMCONTADMPL",
                                                   .tabela = "CFGDMPL",
                                                   .colunas = "CODIGOTIPOCONTA;CODIGOITEMCONTA",
                                                   .descricao = "configurações do DMPL das empresas"}};

} // namespace vorn
