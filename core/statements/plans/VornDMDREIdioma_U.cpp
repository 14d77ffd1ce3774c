/*
 * Keeps the description of a statement line in other languages and offers an action that fills it
 * by translation. The action takes the plan and line of the current row, reads the line's
 * description from the DRE table and hands it to the translator. The result goes into the row
 * being edited and is left there for the user to review and save.
 */
#include "core/statements/plans/VornDMDREIdioma_U.h"

#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TradutorTermo.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;
using fw::Variant;

// The language is part of the key, so a line has at most one description per language. The column
// holds 105 characters while the screen field takes 70, the same sizes the plan line itself uses
// for DESCRCONTADRE.
const fw::DeclaracaoTela kDeclDMDREIdioma{
    .tabela = "DREIDIOMA",
    .caption = "Idiomas (&2)",
    .chave = "CODIGODRE;CONTADRE;CODIGOIDIOMA",
    .campos = {{.nome = "CODIGODRE", .required = true, .visible = false},
               {.nome = "CONTADRE",
                .definicao = TnFieldDefinicao{.caption = "Conta Demonstração",
                                              .tipo = TipoCampo::Largeint,
                                              .tamanho = 10,
                                              .required = true,
                                              .visible = false}},
               {.nome = "CODIGOIDIOMA", .required = true},
               {.nome = "DESCRCONTADRE",
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 105, .notNull = false},
                .definicao =
                    TnFieldDefinicao{
                        .caption = "Descrição", .tipo = TipoCampo::String, .tamanho = 70, .required = true}}},
    .menus = {{.categoria = "Cadastros\\Idiomas", .caption = "DRE - Idiomas", .acaoPai = "actTVornDMCfgDRE"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCDREIdioma",
                                 .menus = {{.categoria = "Cadastros\\Idiomas\\000 Consulta",
                                            .caption = "DRE - Idiomas",
                                            .controlaDireito = false}}},
};

} // namespace

// The action is added after the base configuration and calls the public method, so the button and
// a direct call behave alike.
void TVornDMDREIdioma::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& traduzir = Acoes().AddAction("nActTraduzirDescricao", "Traduzir Campo Descrição",
                                       [this](fw::TnAction&) { nActTraduzirDescricaoExecute(); });
    traduzir.SetHint("Clique aqui para traduzir o campo Descrição");
    traduzir.SetAtalho("Ctrl+Shift+T");
}

void TVornDMDREIdioma::nActTraduzirDescricaoExecute() {
    auto& ds = CDS();
    if (!ds.Active() || ds.IsEmpty()) return;
    const auto& plano = ds.FieldByName("CODIGODRE");
    const auto& linha = ds.FieldByName("CONTADRE");
    // Zero counts as not filled in, just like null, so no lookup is made for a row whose keys are
    // still blank.
    if (plano.IsNull() || linha.IsNull() || plano.AsInt64() == 0 || linha.AsInt64() == 0) return;
    const auto descricao = GetSessao().SQL().PegarValorCampo(
        "DRE", "DESCRCONTADRE", "CODIGODRE = :pPlano AND CONTADRE = :pLinha", {plano.Value(), linha.Value()});
    const auto traducao =
        fw::TraduzirTermoOriginal(descricao.IsNull() ? std::string() : descricao.AsString());
    if (!traducao) return;
    // A row that is only being viewed has to enter edit mode before a field can be set. A row
    // already being inserted or edited is left in its state, which keeps what the user has typed.
    if (ds.State() == fw::EstadoDataSet::Browse) ds.Edit();
    ds.FieldByName("DESCRCONTADRE").SetValue(Variant(*traducao));
}

static const fw::RegistrarCadastro<TVornDMDREIdioma> regDMDREIdioma{"TVornDMDREIdioma", kDeclDMDREIdioma};

} // namespace vorn
