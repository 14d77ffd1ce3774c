/*
 * Declares and registers the screen for the lines of a group adjustment entry. The declaration
 * ties each line to its header by month, group and chart, and keeps those three columns hidden.
 * The debit and credit accounts share one field builder, and the class itself only decides when a
 * line still needs a number. The registrations at the end tell the framework which columns hold
 * group accounts.
 */
#include "core/closing_groups/holding/VornDMLctoAjusteHoldingDet_U.h"

#include "framework/data/UsosReferencia.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

constexpr const char* kCaptionLctoAjusteHoldingDet = "Lançamentos de Ajuste";

// Both accounts use the dictionary's CODIGOCONTAGRUPOEMP definition under their own column names,
// so each looks up its account within the line's chart.
fw::CampoTela ContaLctoAjusteHoldingDet(std::string campo, std::string caption) {
    // Built before campo is moved into .nome below, since reading it afterwards would give an
    // unspecified text. CODIGOCONTAGRUPOEMPDEB gives "CODIGOPLANOGRUPOEMP;CODIGOCONTAGRUPOEMPDEB".
    auto ligacao = "CODIGOPLANOGRUPOEMP;" + campo;
    return {.nome = std::move(campo),
            .dicionario = "CODIGOCONTAGRUPOEMP",
            .caption = std::move(caption),
            .required = true,
            .camposLigacao = std::move(ligacao)};
}

fw::DeclaracaoTela MontarDeclaracaoDMLctoAjusteHoldingDet() {
    // A copy of the dictionary's definition, so these changes stay within this screen.
    auto competencia = fw::GetDefinicao("DICDATAMESANO");
    competencia.caption = "Competência";
    competencia.required = true;
    competencia.visible = false;
    auto valor = fw::GetDefinicao("DICVALOR");
    valor.hint = "Informe o valor";
    valor.required = true;
    return {
        .tabela = "LCTOAJUSTEHOLDINGDET",
        .caption = kCaptionLctoAjusteHoldingDet,
        .chave = "COMPETENCIA;CODIGORELACAOEMP;CODIGOPLANOGRUPOEMP;SEQ",
        .campos = {fw::CampoDefinido("COMPETENCIA", std::move(competencia)),
                   {.nome = "CODIGORELACAOEMP", .required = true, .visible = false},
                   {.nome = "CODIGOPLANOGRUPOEMP", .required = true, .visible = false},
                   {.nome = "SEQ", .visible = false},
                   ContaLctoAjusteHoldingDet("CODIGOCONTAGRUPOEMPDEB", "Debite"),
                   ContaLctoAjusteHoldingDet("CODIGOCONTAGRUPOEMPCRE", "Credite"),
                   fw::CampoDefinido("DESCRICAO",
                                     {.caption = "Descrição", .tipo = fw::TipoCampo::String, .tamanho = 200}),
                   fw::CampoDefinido("VALOR", std::move(valor))},
        .menus = {{.categoria = "00 Áreas de Trabalho\\02 Grupo de Empresas - Holding",
                   .caption = kCaptionLctoAjusteHoldingDet,
                   .criarMenu = false,
                   .acaoPai = "actTVornDMLctoAjusteHolding"}},
        .consulta =
            fw::ConsultaTela{.classe = "TVornDCLctoAjusteHoldingDet",
                             .menus = {fw::EntradaConsulta(
                                 {.categoria = "01 Cadastros\\03 Grupo de Empresas - Holding\\000 Consulta",
                                  .caption = kCaptionLctoAjusteHoldingDet})}},
    };
}

} // namespace

// Null is tested first, so the number is read only when there is one. Null and 0 both ask for a
// number, while a line already numbered 7 keeps it.
bool TVornDMLctoAjusteHoldingDet::DMAutoIncrementarCheck(fw::TnField& campo) {
    return campo.IsNull() || campo.AsInt64() == 0;
}

static const fw::RegistrarCadastro<TVornDMLctoAjusteHoldingDet> regDMLctoAjusteHoldingDet{
    "TVornDMLctoAjusteHoldingDet", MontarDeclaracaoDMLctoAjusteHoldingDet()};

// A group account named by adjustment lines is kept.
static const fw::RegistrarUso usoLCTOAJUSTEHOLDINGDETDebito{
    {.tipo = "CODIGOCONTAGRUPOEMP",
     .tabela = "LCTOAJUSTEHOLDINGDET",
     .colunas = "CODIGOPLANOGRUPOEMP;CODIGOCONTAGRUPOEMPDEB",
     .descricao = "lançamentos de ajuste do grupo"}};
// The credit column needs its own registration, because an account may appear only on the credit
// side.
static const fw::RegistrarUso usoLCTOAJUSTEHOLDINGDETCredito{
    {.tipo = "CODIGOCONTAGRUPOEMP",
     .tabela = "LCTOAJUSTEHOLDINGDET",
     .colunas = "CODIGOPLANOGRUPOEMP;CODIGOCONTAGRUPOEMPCRE",
     .descricao = "lançamentos de ajuste do grupo"}};

} // namespace vorn
