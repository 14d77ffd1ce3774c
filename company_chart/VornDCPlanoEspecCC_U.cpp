/*
 * Narrows the company chart to the accounts tied to cost centres and the accounts beneath them.
 * The query does the narrowing inside a derived table, so a user's filter can only reduce that set
 * further. The declaration describes the resulting columns, and DepoisConfigurar links the merged
 * classification text to the account type for display.
 */
#include "company_chart/VornDCPlanoEspecCC_U.h"

#include "framework/accounting/TextoClassificado.h"
#include "framework/dm/RegistrarCadastro.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kCaptionDCPlanoEspecCC = "Plano de Contas Específico";
// Goes into both the SQL expression and the field size, which have to agree.
constexpr int kTamanhoTextoDCPlanoEspecCC = 90;

// An account qualifies when it, or an account above it in the classification, has a row in
// PLESPECCENCUS of the same company. EXISTS is used where a join would repeat an account once for
// each matching cost-centre row.
std::string SqlDCPlanoEspecCC() {
    // The point before the percent sign keeps the match on whole levels: a linked "3.1" brings in
    // "3.1" and "3.1.2" but not "3.10". The first placeholder receives the merged text and the
    // second the selection marker, so the arguments have to keep this order. A literal brace added
    // to this SQL would have to be doubled for fmt.
    return fmt::format(
        "SELECT * FROM (SELECT PE.CODIGOEMPRESA, PE.CONTACTB, PE.TIPOCONTA, {} AS DESCRCONTA, "
        "PE.APELIDOCONTA, "
        "PE.CLASSIFCONTA, PE.CONTAIMOB, PE.TIPOCONTROLECONTABIL FROM PLANOESPEC PE WHERE EXISTS (SELECT 1 "
        "FROM "
        "PLESPECCENCUS PEC JOIN PLANOESPEC PD ON PD.CODIGOEMPRESA = PEC.CODIGOEMPRESA AND PD.CONTACTB = "
        "PEC.CONTACTB WHERE PEC.CODIGOEMPRESA = PE.CODIGOEMPRESA AND (PE.CLASSIFCONTA = PD.CLASSIFCONTA OR "
        "PE.CLASSIFCONTA LIKE PD.CLASSIFCONTA || '.%'))) T_T {} ORDER BY T_T.CODIGOEMPRESA, T_T.CONTACTB",
        fw::ExpressaoTextoClassificado("PE.CLASSIFCONTA", "PE.TIPOCONTA", "PE.DESCRCONTA",
                                       kTamanhoTextoDCPlanoEspecCC),
        fw::kMarcadorSelecao);
}

// CLASSIFCONTA is declared but hidden, as the merged text already shows it. The extra index on
// CONTACTB allows ordering by account code alone.
fw::DeclaracaoTela DeclaracaoDCPlanoEspecCC() {
    using fw::CampoDefinido;
    using fw::TipoCampo;
    return {
        .tabela = "PLANOESPEC",
        .caption = kCaptionDCPlanoEspecCC,
        .sql = SqlDCPlanoEspecCC(),
        .alias = "T_T",
        .chave = "CODIGOEMPRESA;CONTACTB",
        .campos =
            {{.nome = "CODIGOEMPRESA", .required = true},
             CampoDefinido("CONTACTB", {.caption = "Código da Conta",
                                        .tipo = TipoCampo::Largeint,
                                        .tamanho = 14,
                                        .required = true,
                                        .mensagemErro = "Conta contábil inválida!"}),
             CampoDefinido("TIPOCONTA", {.caption = "S/A",
                                         .tipo = TipoCampo::Smallint,
                                         .required = true,
                                         .listaValores = "S=1; =2"}),
             CampoDefinido("DESCRCONTA", {.caption = "Classificação / Descrição",
                                          .tipo = TipoCampo::String,
                                          .tamanho = kTamanhoTextoDCPlanoEspecCC}),
             CampoDefinido(
                 "APELIDOCONTA",
                 {.caption = "Apelido Conta", .tipo = TipoCampo::String, .tamanho = 30, .upperCase = true}),
             CampoDefinido(
                 "CLASSIFCONTA",
                 {.caption = "Classificação", .tipo = TipoCampo::String, .tamanho = 30, .visible = false}),
             CampoDefinido("CONTAIMOB", {.caption = "Controle Patrimonial",
                                         .tipo = TipoCampo::String,
                                         .tamanho = 1,
                                         .listaValores = "Sim=1;Não=0;Ativo Biológico=2",
                                         .visible = false}),
             CampoDefinido("TIPOCONTROLECONTABIL", {.caption = "Tipo de Controle Contábil",
                                                    .tipo = TipoCampo::String,
                                                    .tamanho = 2,
                                                    .listaValores = "Ambos=LN;Societário=LS;Fiscal=LF"})},
        .indices = {{.nome = "Classificação / Descrição", .campos = "CODIGOEMPRESA;DESCRCONTA"},
                    {.nome = "Conta Contábil", .campos = "CONTACTB"}},
        .ordem = "CODIGOEMPRESA;CONTACTB",
        .tabelaPropria = false,
        .menus = {fw::EntradaConsulta(
            {.categoria = "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
             .caption = kCaptionDCPlanoEspecCC,
             .ordem = 6})},
    };
}

} // namespace

// Both fields are found by name, so they have to remain in the query and in the declaration.
void TVornDCPlanoEspecCC::DepoisConfigurar() {
    TnDCClientDataSet::DepoisConfigurar();
    fw::LigarExibicaoClassificada(CDS().FieldByName("DESCRCONTA"), CDS().FieldByName("TIPOCONTA"));
}

// The declaration is built in the call itself, so no separate object has to be initialised
// beforehand.
static const fw::RegistrarCadastro<TVornDCPlanoEspecCC> regDCPlanoEspecCC{"TVornDCPlanoEspecCC",
                                                                          DeclaracaoDCPlanoEspecCC()};

} // namespace vorn
