/*
 * Lists the lines of the statement plans with classification and description merged into one
 * searchable text. The declaration is assembled by a function because its SQL includes an
 * expression generated by the framework, and it is stored before the registration uses it. Once
 * the data set is configured, DepoisConfigurar ties the merged text to the line's type so that the
 * display can depend on it. The SQL, the field list and that link refer to the columns by the same
 * names and have to change together.
 */
#include "company_chart/VornDCDRE_U.h"

#include "framework/accounting/TextoClassificado.h"
#include "framework/data/Dicionario.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// Used both in the SQL expression and as the size of the DESCRCONTADRE field, so the text the
// query builds and the field that receives it keep one width.
constexpr int kTamanhoTextoDCDRE = 110;
constexpr const char* kCaptionDCDRE = "Plano Demonstrações Contábeis";

// Inside the derived table the merged text takes over the name DESCRCONTADRE, which hides the
// plain description from the outer query. That is why the field is marked as not from the table
// although DRE has a column of that name. The selection marker stands after T_T and before ORDER
// BY, so a filter put there sees the merged text and not the stored one.
fw::DeclaracaoTela DeclaracaoDCDRE() {
    // The key needs both columns, as a line code is identified within its statement plan. CONTADRE
    // is a Largeint because its maximum of 9999999999 is beyond the 32-bit limit of 2147483647.
    // TIPOCLASSIFDRE displays 1 as "S" and 2 as a blank. CLASSIFCONTADRE stays hidden, its content
    // being already part of the merged text.
    return {
        .tabela = "DRE",
        // A derived table, so that a filter on DESCRCONTADRE reads the joined text.
        .sql = "SELECT * FROM (SELECT D.CODIGODRE, D.CONTADRE, D.TIPOCLASSIFDRE, " +
               fw::ExpressaoTextoClassificado("D.CLASSIFCONTADRE", "D.TIPOCLASSIFDRE", "D.DESCRCONTADRE",
                                              kTamanhoTextoDCDRE) +
               " AS DESCRCONTADRE, D.TIPOCONTADRE, D.CLASSIFCONTADRE FROM DRE D) T_T /*SELECAO*/ ORDER BY "
               "T_T.CODIGODRE, T_T.CONTADRE",
        .alias = "T_T",
        .chave = "CODIGODRE;CONTADRE",
        .campos = {{.nome = "CODIGODRE", .caption = "Demonstração", .required = true},
                   {.nome = "CONTADRE",
                    .definicao = fw::TnFieldDefinicao{.caption = "Conta Demonstração",
                                                      .tipo = fw::TipoCampo::Largeint,
                                                      .tamanho = 10,
                                                      .required = true,
                                                      .minimo = fw::Variant(1),
                                                      .maximo = fw::Variant(9999999999LL),
                                                      .mensagemErro = "Conta do DRE / DOAR inválida!",
                                                      .autoIncrementar = true}},
                   {.nome = "TIPOCLASSIFDRE",
                    .definicao =
                        fw::TnFieldDefinicao{.caption = "S/A",
                                             .hint = "Use valor fixo 01 (um)",
                                             .tipo = fw::TipoCampo::Smallint,
                                             .required = true,
                                             .mensagemErro =
                                                 "Tipo classificação DRE / DOAR inválido, use fixo 1 (um)!",
                                             .listaValores = "S=1; =2",
                                             .naoImportar = true}},
                   {.nome = "DESCRCONTADRE",
                    .definicao = fw::TnFieldDefinicao{.caption = "Classificação / Descrição",
                                                      .tipo = fw::TipoCampo::String,
                                                      .tamanho = kTamanhoTextoDCDRE},
                    .daTabela = false},
                   {.nome = "TIPOCONTADRE",
                    .definicao =
                        fw::TnFieldDefinicao{
                            .caption = "Tipo",
                            .tipo = fw::TipoCampo::Smallint,
                            .required = true,
                            .padrao = fw::Variant(1),
                            .listaValores =
                                "Normal=1;Resultado=2;Fórmula=3;Resultado Líquido=4;Resultado Agrupado=5"}},
                   {.nome = "CLASSIFCONTADRE",
                    .definicao = fw::TnFieldDefinicao{.caption = "Classificação",
                                                      .tipo = fw::TipoCampo::String,
                                                      .tamanho = 30,
                                                      .required = true,
                                                      .visible = false}}},
        .indices = {{.nome = "Classificação / Descrição", .campos = "CODIGODRE;DESCRCONTADRE"}},
        .tabelaPropria = false,
        .menus = {fw::EntradaConsulta({.categoria =
                                           "01 Cadastros\\09 Demonstrações Contábeis\\02 DRE / DOAR\\00 "
                                           "Consultas",
                                       .caption = kCaptionDCDRE,
                                       .ordem = 6}),
                  fw::EntradaConsulta(
                      {.modulos = {fw::ModuloSistema::Prael},
                       .categoria = "01 Cadastros\\07 Tabelas Contábeis\\00 Consultas\\00 Contabilidade",
                       .caption = kCaptionDCDRE}),
                  fw::EntradaConsulta(
                      {.modulos = {fw::ModuloSistema::Lomba},
                       .categoria = "01 Cadastros\\06 Plano de Contas\\00 Consultas\\00 Contabilidade",
                       .caption = kCaptionDCDRE})},
    };
}

// Built once during static initialisation; it has to precede the registration below, which reads
// it at that same stage.
const fw::DeclaracaoTela kDeclDCDRE = DeclaracaoDCDRE();

} // namespace

// Adds the display link to the framework's own configuration step instead of replacing it, so the
// base call has to stay.
void TVornDCDRE::DepoisConfigurar() {
    TnDCClientDataSet::DepoisConfigurar();
    // The type field decides how the text is shown, so TIPOCLASSIFDRE has to remain in the query
    // and in the field list even if its column is no longer wanted on screen.
    fw::LigarExibicaoClassificada(CDS().FieldByName("DESCRCONTADRE"), CDS().FieldByName("TIPOCLASSIFDRE"));
}

// Registers the derived class, not the framework's plain one; otherwise the display link would not
// be made.
static const fw::RegistrarCadastro<TVornDCDRE> regDCDRE{"TVornDCDRE", kDeclDCDRE};

// The register named here is no part of this program: the lookup links the type itself.
static const fw::RegistroLigacao ligacaoDCDRE{"CONTADRE",
                                              {.classeConsulta = "VornDCDRE",
                                               .classeCadastro = "VornDMDRE",
                                               .camposChave = "CodigoDRE;ContaDRE",
                                               .campoResultado = ""}};

} // namespace vorn
