/*
 * Registers the screen and the lookup for translated terms, both described by a single
 * declaration. The lookup class changes only a label, while the maintenance class adds an action
 * that fills in the translation of the current row. That action writes into the data set and
 * leaves posting to the user's normal save.
 */
#include "configuration/cost_centres_languages/VornDMIdiomaOrtografia_U.h"

#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TradutorTermo.h"

namespace vorn {
namespace {

// Both term fields share this definition, so they keep the same length of 70 and are both
// required; only name, caption and hint differ.
fw::CampoTela CampoTermoDMIdiomaOrtografia(std::string nome, std::string caption, std::string hint) {
    return fw::CampoDefinido(std::move(nome), {.caption = std::move(caption),
                                               .hint = std::move(hint),
                                               .tipo = fw::TipoCampo::String,
                                               .tamanho = 70,
                                               .required = true});
}

constexpr const char* kCaptionDMIdiomaOrtografia = "Sintaxes Ortográficas";

// Language and original term form the key, so a term has at most one translation per language.
// This object must stay above the registration below, which reads it during static initialisation.
const fw::DeclaracaoTela kDeclIdiomaOrtografia{
    .tabela = "IDIOMAORTOGRAFIA",
    .chave = "CODIGOIDIOMA;TERMOORIGINAL",
    .campos = {{.nome = "CODIGOIDIOMA", .caption = "Código Idioma", .required = true},
               CampoTermoDMIdiomaOrtografia(
                   "TERMOORIGINAL", "Termo Original",
                   "Informe o termo original, ou seja, o termo em português a ser traduzido."),
               CampoTermoDMIdiomaOrtografia(
                   "TERMOTRADUZIDO", "Termo Traduzido",
                   "Informe a tradução do termo original para o idioma selecionado")},
    .menus = {{.categoria = "10 Cadastros\\140 Idiomas", .caption = kCaptionDMIdiomaOrtografia, .ordem = 20},
              {.modulos = {fw::ModuloSistema::Tirun},
               .ausentes = {fw::ModuloSistema::Vorn},
               .categoria = "01 Cadastros\\180 Idiomas",
               .caption = kCaptionDMIdiomaOrtografia,
               .ordem = 10}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCIdiomaOrtografia",
                                 .menus = {{.modulos = {fw::ModuloSistema::Vorn, fw::ModuloSistema::Tirun},
                                            .categoria = "Cadastros\\25 Idiomas\\000 Consulta",
                                            .caption = kCaptionDMIdiomaOrtografia,
                                            .controlaDireito = false}}},
};

// The lookup names the language field shorter.
class TVornDCIdiomaOrtografia : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

protected:
    void DepoisConfigurar() override {
        // The base configuration runs first, so the label set afterwards is the one that stays;
        // the maintenance screen keeps "Código Idioma".
        TnDCClientDataSet::DepoisConfigurar();
        CDS().FieldByName("CODIGOIDIOMA").SetDisplayLabel("Código");
    }
};

} // namespace

void TVornDMIdiomaOrtografia::actTraduzirTermoOriginal() {
    auto traducao = fw::TraduzirTermoOriginal(CDS().FieldByName("TERMOORIGINAL").AsString());
    // Leaving before Edit keeps a browsed row out of edit mode when there is no translation.
    if (!traducao) return;
    // A row already being inserted or edited is written to directly; only a browsed one has to be
    // opened first.
    if (CDS().State() == fw::EstadoDataSet::Browse) CDS().Edit();
    CDS().FieldByName("TERMOTRADUZIDO").SetValue(fw::Variant(*traducao));
}

static const fw::RegistrarCadastro<TVornDMIdiomaOrtografia, TVornDCIdiomaOrtografia> regDMIdiomaOrtografia{
    "TVornDMIdiomaOrtografia", kDeclIdiomaOrtografia};

} // namespace vorn
