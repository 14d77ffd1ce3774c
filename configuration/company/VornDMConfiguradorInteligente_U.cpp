/*
 * Turns the company accounting configuration screen into an ordered, grouped field list with cards
 * that open the related option screens. The declaration starts from the one of the base screen and
 * is then changed by field name: captions and check boxes, the order and groups, and for the
 * desktop the rule expressions. The desktop variant is built at registration and the web variant
 * on first use; the constructor hands both to the base class. Cards and the copy command are added
 * once the screen is configured, and the web client learns of them through PegarJsonConfigExtra.
 */
#include "configuration/company/VornDMConfiguradorInteligente_U.h"

#include "framework/base/Texto.h"
#include "framework/dm/CartoesTela.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vorn {
namespace {

constexpr const char* kClasseConfiguradorInteligente = "TVornDMConfiguradorInteligente";
constexpr const char* kAcaoCopiarCfgConfigurador = "nActCopiarCFG";
constexpr const char* kClasseCopiarCfgConfigurador = "TNurexDPCopiarCfg";
constexpr const char* kCategoriaCopiarCfgConfigurador = "Actions Morvane";
constexpr int kImagemCopiarCfgConfigurador = 316;
constexpr const char* kCssCopiarCfgConfigurador = "btn-grid-green";
// Moved to before a save outside the cloud, so its editor ends the typing of any other field first.
constexpr const char* kCampoFocoAoGravarConfigurador = "DATAFINALEXERC";
// These are rule texts for the framework to evaluate: a field carrying one is enabled while the
// named external function answers false for the company of the row.
constexpr const char* kSemPlanoEspecConfigurador = "NOT( EXTERNO(\"TEMPLANOESPEC\" , [CODIGOEMPRESA]) )";
constexpr const char* kSemLctoCtbConfigurador = "NOT( EXTERNO(\"TEMLCTOCTB\" , [CODIGOEMPRESA]) )";

// The field list, in order, with the group each field is shown under (empty: the first page).
struct CampoConfigurador {
    std::string_view nome;
    std::string_view grupo;
};
constexpr std::string_view kDigitacaoConfigurador = "Digitação do Lançamento Contábil";
constexpr std::string_view kConferenciaConfigurador = "Conferência dos Lançamentos Contábeis";
constexpr std::string_view kGeraisConfigurador = "Gerais da Empresa";
constexpr std::string_view kCentroCustoConfigurador = "Centro de Custo";
// The size is written out, so a new field means raising it too: too small a number does not
// compile, and too large a one leaves an empty name that makes CampoDoConfigurador throw. A field
// of the base declaration that is not listed here disappears from this screen.
constexpr std::array<CampoConfigurador, 19> kCamposConfigurador{{
    {"CODIGOEMPRESA", {}},
    {"CODIGOPADRAO", {}},
    {"FORMAGERACAOPLANOCONTA", {}},
    {"DATAINICIALEXERC", {}},
    {"DATAFINALEXERC", {}},
    {"EXIBEDESCTITDEBCRED", kDigitacaoConfigurador},
    {"INFORMACODIGOKAF", kDigitacaoConfigurador},
    {"NUMERODCTO", kDigitacaoConfigurador},
    {"INFORMAORIGEMLCTOCTB", kDigitacaoConfigurador},
    {"UTILLOTE", kDigitacaoConfigurador},
    {"UTILDIFERENCALCTOCTB", kConferenciaConfigurador},
    {"UTILLISTAULTIMOSLCTOCTB", kConferenciaConfigurador},
    {"CONTROLAFECHAM", kGeraisConfigurador},
    {"CONSOLIDACONTACAIXA", kGeraisConfigurador},
    {"CODIGOCONT", kGeraisConfigurador},
    {"DATAINICIALLCTOUSU", kGeraisConfigurador},
    {"DATAFINALLCTOUSU", kGeraisConfigurador},
    {"UTILCENTROCUSTO", kCentroCustoConfigurador},
    {"INICIOUTILCENTROCUSTO", kCentroCustoConfigurador},
}};

// The entry options read as what the entry screen shows; the yes/no ones are check boxes.
struct OpcaoConfigurador {
    std::string_view nome;
    // Empty keeps the caption of the base declaration, as for UTILCENTROCUSTO.
    std::string_view caption;
    // False leaves the control as the base declares it; it does not remove a check box.
    bool caixa;
};
constexpr std::array<OpcaoConfigurador, 8> kOpcoesConfigurador{{
    {"EXIBEDESCTITDEBCRED", "Exibir Saldos e/ou Contas Sintéticas", false},
    {"INFORMACODIGOKAF", "Exibir Código KAF", true},
    {"NUMERODCTO", "Exibir Número Documento", true},
    {"INFORMAORIGEMLCTOCTB", "Exibir Origem dos Lançamentos", true},
    {"UTILLOTE", "Exibir Lote dos Lançamento", true},
    {"UTILDIFERENCALCTOCTB", "Exibir Controle de Diferenças", true},
    {"UTILLISTAULTIMOSLCTOCTB", "Exibir Últimos Lançamentos", true},
    {"UTILCENTROCUSTO", {}, true},
}};

// Throws for a name the declaration lacks, so a wrong entry in the tables above stops the
// declaration from being built. On return the definition is always filled in. The reference points
// into d.campos and is lost once that vector is replaced or grows.
fw::CampoTela& CampoDoConfigurador(fw::DeclaracaoTela& d, std::string_view nome) {
    const auto it = std::find_if(d.campos.begin(), d.campos.end(),
                                 [&](const fw::CampoTela& c) { return fw::MesmoTexto(c.nome, nome); });
    if (it == d.campos.end()) throw fw::ENError(std::string(nome) + " não é um campo de CFGEMPRESACTB");
    // A field taken from the dictionary gets its definition written here, to be changed.
    if (!it->definicao) it->definicao = fw::ResolverDefinicao(*it);
    return *it;
}

// The definition can be dereferenced without a test because CampoDoConfigurador has just made sure
// it is there.
fw::TnFieldDefinicao& DefinicaoDoConfigurador(fw::DeclaracaoTela& d, std::string_view nome) {
    return *CampoDoConfigurador(d, nome).definicao;
}

// Rebuilds the list in the order of kCamposConfigurador and sets each field's group on the way.
void OrdenarCamposConfigurador(fw::DeclaracaoTela& d) {
    std::vector<fw::CampoTela> campos;
    for (const auto& [nome, grupo] : kCamposConfigurador) {
        auto& campo = CampoDoConfigurador(d, nome);
        campo.definicao->captionGrupo = std::string(grupo);
        // The old vector keeps its length during the loop, so the remaining names can still be
        // found in it. An entry already moved out may have lost its name, so a name may be listed
        // only once.
        campos.push_back(std::move(campo));
    }
    d.campos = std::move(campos);
}

// The desktop rules lock the chart fields once the company has accounts, and propose the calendar year.
void RegrasDesktopConfigurador(fw::DeclaracaoTela& d) {
    DefinicaoDoConfigurador(d, "CODIGOPADRAO").regras.habilitado = kSemPlanoEspecConfigurador;
    DefinicaoDoConfigurador(d, "FORMAGERACAOPLANOCONTA").regras.habilitado = kSemPlanoEspecConfigurador;
    // The start date is locked once the company has journal entries. The end date below gets a
    // proposed value but no enabling rule, so whatever the base declares for it stays.
    auto& inicio = DefinicaoDoConfigurador(d, "DATAINICIALEXERC");
    inicio.regras.habilitado = kSemLctoCtbConfigurador;
    inicio.regras.valorProposto = "EXTERNO(\"SUGERIRDATAINIFIMEXERC\" , [\"DATAINICIAL\"])";
    DefinicaoDoConfigurador(d, "DATAFINALEXERC").regras.valorProposto =
        "EXTERNO(\"SUGERIRDATAINIFIMEXERC\" , [\"DATAFINAL\"])";
}

fw::CartoesTela MontarCartoesConfigurador() {
    // Each card opens its class linked by the company. The action caption is left empty except for
    // the functional currency, whose action reads differently from the card's title.
    const auto cartao = [](const char* acao, const char* titulo, const char* classe,
                           const char* captionAcao = "") {
        return fw::CartaoTela{.acao = acao,
                              .titulo = titulo,
                              .classe = classe,
                              .camposLigacao = "CODIGOEMPRESA",
                              .captionAcao = captionAcao};
    };
    return {
        .itens = {cartao("nActAbrirPlanoRefer", "Plano de Contas Referencial", "TVornDMCfgEmpresaCtbPlRefer"),
                  cartao("nActAbrirOpcaoIFRSDetalhe", "Optante pelo IFRS", "TVornDMOpcaoIFRSDetalhe"),
                  cartao("nActAbrirStatusExercSocialCTB", "Status do Exercício Social",
                         "TVornDMSTatusExercSocialCTB"),
                  cartao("nActAbrirOpcaoMoedaFuncional", "Optante pela Moeda Funcional",
                         "TVornDMOpcaoMoedaFuncional", "Optante Moeda Funcional"),
                  cartao("nActAbrirCfgZeramentoCtb", "Configuração do Zeramento", "TVornDMCfgZeramentoCtb")},
        .alturaCampos = 100,
        .alturaCartoes = 60,
        .alturaMinimaCartoes = 50};
}

// Under the field list, each card opens one of the company's option screens.
const fw::CartoesTela& CartoesConfigurador() {
    // Built on the first call and then shared: the JSON for the web client and the cards added in
    // DepoisConfigurar come from this same list, so they cannot differ.
    static const fw::CartoesTela cartoes = MontarCartoesConfigurador();
    return cartoes;
}

fw::DeclaracaoTela DeclaracaoConfiguradorInteligente(bool web) {
    auto d = DeclaracaoCfgEmpresaCtb(web);
    // Every company's row, not the selected one's.
    d.verificaSelecao.clear();
    // Replaces the menus of the base screen instead of adding to them; the loop below then appends
    // one entry for each of two modules.
    d.menus = {{.categoria = "10 Configurações",
                .caption = "Configuração da Empresa",
                .ordem = 1,
                .controlaDireito = false,
                .atalho = "Ctrl+Shift+F12"}};
    for (const auto modulo : {fw::ModuloSistema::Nurex, fw::ModuloSistema::Prael})
        d.menus.push_back({.modulos = {modulo},
                           .categoria = "10 Configurações",
                           .caption = "Configurações da Contabilidade",
                           .ordem = 20});
    // The changes are made on the definitions themselves, which the reordering afterwards moves
    // along with their fields.
    for (const auto& [nome, caption, caixa] : kOpcoesConfigurador) {
        auto& def = DefinicaoDoConfigurador(d, nome);
        if (!caption.empty()) def.caption = std::string(caption);
        if (caixa) def.controle = fw::TipoControle::CheckBox;
    }
    OrdenarCamposConfigurador(d);
    // This works on the reordered list, so the four fields it names have to stay in
    // kCamposConfigurador; without them the lookup throws.
    if (!web) RegrasDesktopConfigurador(d);
    return d;
}

// Kept for the life of the program, so the reference given to the constructor stays valid for
// every screen opened.
const fw::DeclaracaoTela& DeclaracaoWebConfiguradorInteligente() {
    static const fw::DeclaracaoTela web = DeclaracaoConfiguradorInteligente(true);
    return web;
}

} // namespace

// The declaration received is passed on as the desktop one, and the base picks between it and the
// web variant by the session's mode.
TVornDMConfiguradorInteligente::TVornDMConfiguradorInteligente(fw::Sessao& s, const fw::DeclaracaoTela& d)
    : TVornDMCfgEmpresaCtb(s, d, DeclaracaoWebConfiguradorInteligente()) {}

nlohmann::json TVornDMConfiguradorInteligente::PegarJsonConfigExtra() const {
    auto json = TVornDMCfgEmpresaCtb::PegarJsonConfigExtra();
    json["usaNurex"] = true;
    // This value survives both early returns below, so a closed or empty screen, or a company code
    // of 0 or less, keeps the chart fields locked. Only a real company gets an answer from the
    // database.
    json["temPlanoEspec"] = true;
    json["cartoes"] = fw::CartoesJson(CartoesConfigurador());
    // The double braces make an object with one entry, {"nActCopiarCFG": "btn-grid-green"}, keyed
    // by the name of the action.
    json["classesAcoes"] = {{kAcaoCopiarCfgConfigurador, kCssCopiarCfgConfigurador}};
    // In the cloud the key is left out altogether, not sent empty.
    if (!GetSessao().EhCloud()) json["campoFocoAoGravar"] = kCampoFocoAoGravarConfigurador;
    // Reading the current row changes nothing.
    const auto& ds = const_cast<TVornDMConfiguradorInteligente*>(this)->CDS();
    if (!ds.Active() || ds.IsEmpty()) return json;
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    if (empresa.IsNull() || empresa.AsInt() <= 0) return json;
    // Asked of the database at each call, since TemPlanoEspec, which keeps its answer per company,
    // is not const.
    json["temPlanoEspec"] = GetSessao().SQL().PegarTemRegistro("PLANOESPEC", "CODIGOEMPRESA",
                                                               "CODIGOEMPRESA = :pEmpresa", {empresa});
    return json;
}

// A configuration row is never deleted from here; the refusal says nothing.
void TVornDMConfiguradorInteligente::RecusarExclusao() {
    fw::Abort();
}

// The desktop's rules propose the dates; the web mode has none, so the new row gets them here.
bool TVornDMConfiguradorInteligente::ProporDatasExercicio() const {
    return GetSessao().Modo() == fw::ModoExecucao::Web;
}

void TVornDMConfiguradorInteligente::DepoisConfigurar() {
    TVornDMCfgEmpresaCtb::DepoisConfigurar();
    // The action's name is also the key used in "classesAcoes" and is handed to CriarDM, which is
    // why all three take it from one constant.
    auto& copiar = Acoes().Add(fw::TnAction::DeAcaoMenu({.categoria = kCategoriaCopiarCfgConfigurador,
                                                         .caption = "Copiar Configurações",
                                                         .nome = kAcaoCopiarCfgConfigurador,
                                                         .controlaDireito = false},
                                                        [this](fw::TnAction&) { CopiarConfiguracoes(); }));
    copiar.SetImageIndex(kImagemCopiarCfgConfigurador);
    fw::AdicionarCartoes(*this, CartoesConfigurador());
}

// The company-management module copies the configuration; it is asked with the current row's company.
void TVornDMConfiguradorInteligente::CopiarConfiguracoes() {
    const auto& empresa = CDS().FieldByName("CODIGOEMPRESA");
    // Both the class and its method are reached by name, so this file needs no header of theirs,
    // but the compiler will not notice if either is renamed.
    auto& copia = fw::CriarDM(kClasseCopiarCfgConfigurador, this, kAcaoCopiarCfgConfigurador);
    // A row without a company passes 0.
    copia.ChamarMetodo("Executar", {{"CODIGOEMPRESA", empresa.IsNull() ? 0 : empresa.AsInteger()}});
}

// Only the desktop declaration is registered; the web one enters through the constructor.
static const fw::RegistrarCadastro<TVornDMConfiguradorInteligente> regDMConfiguradorInteligente{
    kClasseConfiguradorInteligente, DeclaracaoConfiguradorInteligente(false)};

} // namespace vorn
