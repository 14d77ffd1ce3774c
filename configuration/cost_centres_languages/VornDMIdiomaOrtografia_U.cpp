#include "configuration/cost_centres_languages/VornDMIdiomaOrtografia_U.h"

#include "configuration/cost_centres_languages/AcoesIdioma.h"
#include "configuration/cost_centres_languages/TradutorTermo.h"

namespace vorn {
namespace {

fw::CampoTela CampoTermo(std::string nome, std::string caption, std::string hint) {
    return {.nome = std::move(nome),
            .definicao = fw::TnFieldDefinicao{.caption = std::move(caption),
                                              .hint = std::move(hint),
                                              .tipo = fw::TipoCampo::String,
                                              .tamanho = 70},
            .required = true};
}

std::vector<fw::CampoTela> CamposOrtografia(std::string captionIdioma) {
    return {{.nome = "CODIGOIDIOMA",
             .dicionario = "CODIGOIDIOMA",
             .caption = std::move(captionIdioma),
             .required = true},
            CampoTermo("TERMOORIGINAL", "Termo Original",
                       "Informe o termo original, ou seja, o termo em português a ser traduzido."),
            CampoTermo("TERMOTRADUZIDO", "Termo Traduzido",
                       "Informe a tradução do termo original para o idioma selecionado")};
}

constexpr const char* kSqlOrtografia =
    "Select t_t.CODIGOIDIOMA,t_t.TERMOORIGINAL,t_t.TERMOTRADUZIDO from IDIOMAORTOGRAFIA t_t /*SELECAO*/ "
    "ORDER BY t_t.CODIGOIDIOMA,t_t.TERMOORIGINAL";

const fw::DeclaracaoTela kDeclOrtografia{
    .tabela = "IDIOMAORTOGRAFIA",
    .sql = kSqlOrtografia,
    .alias = "t_t",
    .chave = "CODIGOIDIOMA;TERMOORIGINAL",
    .campos = CamposOrtografia("Código Idioma"),
    .classeConsulta = "TVornDCIdiomaOrtografia",
};

const fw::DeclaracaoTela kDeclConsultaOrtografia{
    .tabela = "IDIOMAORTOGRAFIA",
    .sql = kSqlOrtografia,
    .alias = "t_t",
    .chave = "CODIGOIDIOMA;TERMOORIGINAL",
    .campos = CamposOrtografia("Código"),
};

constexpr const char* kCaptionDMIdiomaOrtografia = "Sintaxes Ortográficas";

std::vector<EntradaMenuIdioma> MenusCadastroDMIdiomaOrtografia() {
    return {{.modulos = {1},
             .categoria = "10 Cadastros\\140 Idiomas",
             .caption = kCaptionDMIdiomaOrtografia,
             .ordem = 20},
            {.modulos = {2},
             .categoria = "01 Cadastros\\180 Idiomas",
             .caption = kCaptionDMIdiomaOrtografia,
             .ordem = 10,
             .ausentes = {1}}};
}

std::vector<EntradaMenuIdioma> MenusConsultaDMIdiomaOrtografia() {
    return {{.modulos = {1, 2},
             .categoria = "Cadastros\\25 Idiomas\\000 Consulta",
             .caption = kCaptionDMIdiomaOrtografia,
             .controlaDireito = false}};
}

} // namespace

TVornDMIdiomaOrtografia::TVornDMIdiomaOrtografia(fw::Sessao& s) : TnDMClientDataSet(s, kDeclOrtografia) {}

void TVornDMIdiomaOrtografia::actTraduzirTermoOriginal() {
    auto traducao = TraduzirTermoOriginal(CDS().FieldByName("TERMOORIGINAL").AsString());
    if (!traducao) return;
    if (CDS().State() == fw::EstadoDataSet::Browse) CDS().Edit();
    CDS().FieldByName("TERMOTRADUZIDO").SetValue(fw::Variant(*traducao));
}

TVornDCIdiomaOrtografia::TVornDCIdiomaOrtografia(fw::Sessao& s)
    : TnDCClientDataSet(s, kDeclConsultaOrtografia) {}

static const fw::RegistrarClasse<TVornDMIdiomaOrtografia> regDMIdiomaOrtografia{
    "TVornDMIdiomaOrtografia", "TnDMClientDataSet",
    AcoesIdioma("TVornDMIdiomaOrtografia", MenusCadastroDMIdiomaOrtografia())};
static const fw::RegistrarClasse<TVornDCIdiomaOrtografia> regDCIdiomaOrtografia{
    "TVornDCIdiomaOrtografia", "TnDCClientDataSet",
    AcoesIdioma("TVornDCIdiomaOrtografia", MenusConsultaDMIdiomaOrtografia())};

} // namespace vorn
