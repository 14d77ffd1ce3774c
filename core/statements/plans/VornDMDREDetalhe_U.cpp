/*
 * Declares and checks the items from which a result line of a statement plan is calculated. A row
 * ties the result line to another line of the same plan and says whether that line is added or
 * subtracted. Before a row is accepted, the validation reads both lines from the DRE table, first
 * requiring a result kind for the line that owns the formula and then comparing the two
 * classifications. A refusal is raised against the field the user has to correct.
 */
#include "core/statements/plans/VornDMDREDetalhe_U.h"

#include "core/statements/plans/PlanosDemonstracao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;
using fw::Variant;

constexpr const char* kCategoriaDMDREDetalhe = "01 Cadastros\\09 Demonstrações Contábeis\\02 Demonstrações";
constexpr const char* kCategoriaDCDREDetalhe =
    "01 Cadastros\\09 Demonstrações Contábeis\\02 DRE / DOAR\\00 Consultas";

// Builds a required field that stays hidden. The user doesn't type the owning line here, because
// the plan line screen links this one as a detail through CODIGODRE and CONTADRE.
fw::CampoTela LinhaOcultaDMDREDetalhe(const char* nome, const char* caption) {
    return {.nome = nome,
            .definicao = TnFieldDefinicao{.caption = caption,
                                          .tipo = TipoCampo::Largeint,
                                          .tamanho = 10,
                                          .required = true,
                                          .visible = false}};
}

// The key holds plan, result line and calculated line, so a line can enter the same formula only
// once, either added (1) or subtracted (2). The lookup of CONTADRECALC pairs
// CODIGODRE;CONTADRECALC here with CODIGODRE;CONTADRE there, which keeps the choice inside the
// current plan.
const fw::DeclaracaoTela kDeclDMDREDetalhe{
    .tabela = "DREDETALHE",
    .caption = "Fórmula de Cálculo (&1)",
    .chave = "CODIGODRE;CONTADRE;CONTADRECALC",
    .campos = {{.nome = "CODIGODRE", .required = true, .visible = false},
               LinhaOcultaDMDREDetalhe("CONTADRE", "Conta Demonstração - Resultado"),
               {.nome = "CONTADRECALC",
                .definicao = TnFieldDefinicao{.caption = "Conta Demonstração - Cálculo",
                                              .tipo = TipoCampo::Largeint,
                                              .tamanho = 10,
                                              .required = true,
                                              .classeConsulta = "VornDCDRE",
                                              .classeCadastro = "VornDMDRE",
                                              .camposChave = "CODIGODRE;CONTADRE",
                                              .camposLigacao = "CODIGODRE;CONTADRECALC",
                                              .campoResultado = "DESCRCONTADRE"}},
               {.nome = "OPERACAO",
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Smallint, .notNull = false},
                .definicao = TnFieldDefinicao{.caption = "Operação",
                                              .tipo = TipoCampo::Smallint,
                                              .required = true,
                                              .padrao = Variant(1),
                                              .listaValores = "Somar=1;Subtrair=2"}}},
    .ordem = "CODIGODRE;CONTADRE;CONTADRECALC",
    .menus = {{.categoria = kCategoriaDMDREDetalhe,
               .caption = "Demonstrações Fórmula de Cálculo",
               .ordem = 2,
               .acaoPai = "actTVornDMCfgDRE"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCDREDetalhe",
                                 .menus = {{.categoria = kCategoriaDCDREDetalhe,
                                            .caption = "Demonstrações Detalhe",
                                            .ordem = 6,
                                            .controlaDireito = false}},
                                 .indices = {{.nome = "Conta DRE / DOAR", .campos = "CODIGODRE;CONTADRE"},
                                             {.nome = "Conta DRE / DOAR Cálculo",
                                              .campos = "CODIGODRE;CONTADRE;CONTADRECALC"}}},
};

// The line's type and classification; type 0 and no classification when the line is missing.
struct LinhaDREDetalhe {
    int tipo = 0;
    std::string classificacao;
};

// Both columns come from one query, in the order they are named, so valores[0] is the type and
// valores[1] the classification. Changing the column list means changing these indexes.
LinhaDREDetalhe LerLinhaDREDetalhe(fw::Sessao& sessao, const Variant& plano, const Variant& linha) {
    const auto valores = sessao.SQL().PegarValoresCampo(
        "DRE", "TIPOCONTADRE, CLASSIFCONTADRE", "CODIGODRE = :pPlano AND CONTADRE = :pLinha", {plano, linha});
    if (valores.empty()) return {};
    return {.tipo = valores[0].IsNull() ? 0 : valores[0].AsInt(),
            .classificacao = valores[1].IsNull() ? std::string() : valores[1].AsString()};
}

} // namespace

// The base validation runs first, so required fields are dealt with before the lines are looked
// up. The owning line is checked before the calculated one, and the user sees the first refusal
// only.
void TVornDMDREDetalhe::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto plano = ds.FieldByName("CODIGODRE").Value();
    const auto resultado = LerLinhaDREDetalhe(GetSessao(), plano, ds.FieldByName("CONTADRE").Value());
    if (!EhLinhaDeResultado(resultado.tipo))
        throw fw::EnField("CONTADRE",
                          "A conta da demonstração deve ser do tipo Resultado, Resultado Líquido ou "
                          "Resultado Agrupado para ter fórmula de cálculo!");
    const auto calculo = LerLinhaDREDetalhe(GetSessao(), plano, ds.FieldByName("CONTADRECALC").Value());
    // Classifications are compared as text, character by character. With a result line at 3.01, an
    // item at 2.05 is accepted and one at 3.02 is refused. An empty classification sorts before
    // any other text, so a missing line has to be refused explicitly or it would pass the
    // comparison.
    if (calculo.classificacao.empty() || resultado.classificacao.empty() ||
        calculo.classificacao > resultado.classificacao)
        throw fw::EnField("CONTADRECALC",
                          "A conta de cálculo deve existir na demonstração e vir antes da conta "
                          "de resultado (classificação menor ou igual)!");
}

// Must follow the declaration it uses, because initialization within a source file goes from top
// to bottom.
static const fw::RegistrarCadastro<TVornDMDREDetalhe> regDMDREDetalhe{"TVornDMDREDetalhe", kDeclDMDREDetalhe};

} // namespace vorn
