/*
 * Maintains the accounts of a referential chart and keeps their classification consistent through
 * a shared checker. Typed classifications are laid out under the mask of the row's chart, the
 * previous classification is remembered when an edit opens, and the checker is consulted before
 * the post and told of the result after it. Deletion is checked twice, once when the user asks for
 * it and once while the change is being saved. The lookup twin composes the referential code and
 * the description into one column. Other tables that point to an account are registered at the
 * end, and both deletion checks depend on those registrations.
 */
#include "company_chart/VornDMPlanoReferContas_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/base/Texto.h"
#include "framework/data/UsosReferencia.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kCaptionDMPlanoReferContas = "Contas do Plano Referencial";
constexpr const char* kPlanoDMPlanoReferContas = "CODIGOPLANOREFER";
constexpr const char* kContaDMPlanoReferContas = "CODIGOCONTA";
constexpr const char* kClassifDMPlanoReferContas = "CLASSIFCONTA";
// The key the links to a referential account are registered under (no dictionary type names one alone).
constexpr const char* kUsoDMPlanoReferContas = "PLANOREFERCONTAS";

// One entry per module, because the modules differ: Vorn has order 30 and the others 0, and Lomba
// has neither rights control nor a parent action.
std::vector<fw::EntradaMenu> MenusDMPlanoReferContas() {
    using enum fw::ModuloSistema;
    std::vector<fw::EntradaMenu> menus;
    for (const auto modulo : {Vorn, Prael, Lomba})
        menus.push_back({.modulos = {modulo},
                         .categoria = "01 Cadastros\\03 Plano de Contas Outros",
                         .caption = kCaptionDMPlanoReferContas,
                         .ordem = modulo == Vorn ? 30 : 0,
                         .controlaDireito = modulo != Lomba,
                         .criarMenu = false,
                         .criarHTTP = false,
                         .acaoPai = modulo == Lomba ? "" : "actTVornDMPlanoReferencial"});
    return menus;
}

std::vector<fw::EntradaMenu> MenusDCPlanoReferContas() {
    using enum fw::ModuloSistema;
    std::vector<fw::EntradaMenu> menus;
    for (const auto modulo : {Vorn, Prael, Lomba})
        menus.push_back(
            fw::EntradaConsulta({.modulos = {modulo},
                                 .categoria = "01 Cadastros\\03 Plano de Contas Outros\\000 Consulta",
                                 .caption = kCaptionDMPlanoReferContas}));
    return menus;
}

// The account code is proposed automatically, but it remains a required field and is the second
// half of the key, after the chart.
fw::CampoTela CodigoContaDMPlanoReferContas() {
    return fw::CampoDefinido(kContaDMPlanoReferContas,
                             {.caption = "Código da Conta",
                              .hint = "Informe o código da conta do plano referencial",
                              .tipo = fw::TipoCampo::Largeint,
                              .tamanho = 10,
                              .required = true,
                              .autoIncrementar = true});
}

// Two classifications live side by side: CLASSIFCONTAREFER is free text of up to 30 characters,
// while CLASSIFCONTA accepts digits and dots and drives order and totals. In the lookup,
// DESCRCONTA starts with the referential code, so the index on it sorts by that code first. The
// composed text needs at most 30 + 4 + 100 = 134 characters, which fits the cast to 190.
const fw::DeclaracaoTela kDeclDMPlanoReferContas{
    .tabela = "PLANOREFERCONTAS",
    .caption = kCaptionDMPlanoReferContas,
    .chave = "CODIGOPLANOREFER;CODIGOCONTA",
    .campos = {{.nome = kPlanoDMPlanoReferContas, .required = true, .visible = false},
               CodigoContaDMPlanoReferContas(),
               fw::CampoDefinido("CLASSIFCONTAREFER",
                                 {.caption = "Classificação Referencial",
                                  .hint = "Informe a classificação da conta do plano referencial",
                                  .tipo = fw::TipoCampo::String,
                                  .tamanho = 30,
                                  .required = true}),
               fw::CampoDefinido(
                   "DESCRCONTA",
                   {.caption = "Descrição", .tipo = fw::TipoCampo::String, .tamanho = 100, .required = true}),
               fw::CampoDefinido(
                   "DATAINICIAL",
                   {.caption = "Data Inicial Validade", .tipo = fw::TipoCampo::Date, .required = true}),
               fw::CampoDefinido("DATAFINAL",
                                 {.caption = "Data Final Validade", .tipo = fw::TipoCampo::Date}),
               fw::CampoDefinido("TIPOCONTA", {.caption = "Tipo",
                                               .hint = "Informe o tipo da conta",
                                               .tipo = fw::TipoCampo::Smallint,
                                               .required = true,
                                               .listaValores = "Sintética=1;Analítica=2",
                                               .captionGrupo = "Ordenação / Totalização"}),
               fw::CampoDefinido(
                   kClassifDMPlanoReferContas,
                   {.caption = "Classificação",
                    .hint = "Informe a classificação da conta para ordenação e totalização do plano",
                    .tipo = fw::TipoCampo::String,
                    .tamanho = 30,
                    .required = true,
                    .caracteresAceitos = "0123456789.",
                    .captionGrupo = "Ordenação / Totalização"})},
    .tabelaPropria = false,
    .menus = MenusDMPlanoReferContas(),
    .consulta =
        fw::ConsultaTela{
            .classe = "TVornDCPlanoReferContas",
            .menus = MenusDCPlanoReferContas(),
            .indices = {{.nome = "Classificação / Descrição", .campos = "CODIGOPLANOREFER;DESCRCONTA"},
                        {.nome = "Conta Referencial", .campos = "CODIGOCONTA"}},
            // A derived table: a filter on the description reads the composed text.
            .sql = "SELECT * FROM (SELECT P.CODIGOPLANOREFER, P.CODIGOCONTA, P.CLASSIFCONTAREFER, "
                   "CAST(P.CLASSIFCONTAREFER || '    ' || P.DESCRCONTA AS VARCHAR(190)) AS DESCRCONTA, "
                   "P.DATAINICIAL, P.DATAFINAL, P.TIPOCONTA, P.CLASSIFCONTA FROM PLANOREFERCONTAS P) T_T "
                   "/*SELECAO*/ ORDER BY T_T.CODIGOPLANOREFER, T_T.CODIGOCONTA"},
};

} // namespace

// Tells the checker which fields carry the hierarchy. The chart is the outer key, so the same
// classification may exist in two charts; the checks below pass the chart as a one-element list to
// match this setting.
TVornDMPlanoReferContas::TVornDMPlanoReferContas(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao)
    : TnDMClientDataSet(sessao, declaracao) {
    classificacao_.SetCampoClassificacao(kClassifDMPlanoReferContas);
    classificacao_.SetCampoTipo("TIPOCONTA");
    classificacao_.SetCamposChaveEstrangeira({kPlanoDMPlanoReferContas});
    classificacao_.SetCamposChaveLocal({kContaDMPlanoReferContas});
    classificacao_.SetTabela("PLANOREFERCONTAS");
    classificacao_.SetPrimeiroNivel1(true);
    classificacao_.SetPrimeiroNivelAnalitico(false);
}

// Wires the life of one edit. Insert and cancel clear the remembered classification, edit stores
// it, the check before the post reads it, and the step after the post uses it and then clears it.
// A value left over from another row would make the checker compare against the wrong old
// classification.
void TVornDMPlanoReferContas::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& ds = CDS();
    ds.FieldByName(kClassifDMPlanoReferContas)
        .SetOnSetText([this](fw::TnField& campo, const std::string& texto) {
            // Read at each change rather than when the handler is set, since the current row may
            // belong to another chart by then.
            const auto mascara = MascaraDoPlano();
            try {
                // Without a mask the text is stored as typed. With one, text that does not fit
                // raises an error, which is turned into a field error so that the screen can point
                // to the classification.
                campo.SetValue(
                    fw::Variant(mascara.empty() ? texto : fw::FormatarClassificacaoDigitada(mascara, texto)));
            } catch (const fw::EClassificacaoInvalida& e) {
                throw fw::EnField(kClassifDMPlanoReferContas, e.what());
            }
        });
    fw::DepoisDoEvento(ds, fw::Evento::AfterInsert, [this] { classifAntesEdicao_.reset(); });
    // The value must be taken as the edit opens, because by the time of the post the field already
    // holds the new text.
    fw::DepoisDoEvento(ds, fw::Evento::AfterEdit, [this] {
        classifAntesEdicao_ = CDS().FieldByName(kClassifDMPlanoReferContas).AsString();
    });
    fw::DepoisDoEvento(ds, fw::Evento::BeforePost, [this] { ChecarAoPostar(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterPost, [this] { SincronizarAposPostar(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterCancel, [this] { classifAntesEdicao_.reset(); });
    fw::DepoisDoEvento(ds, fw::Evento::BeforeDelete, [this] { ChecarExclusao(); });
}

// A new fetch also reloads the checker and forgets the cached masks. Without that, a mask changed
// since the last fetch would go on being applied to typed classifications.
void TVornDMPlanoReferContas::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                             const std::vector<fw::Variant>& valores) {
    TnDMClientDataSet::FetchRegistros(filtro, ordem, valores);
    classificacao_.Carregar(GetSessao().GetConexao());
    mascaras_.clear();
}

// The mask of the chart of the current row, read once per chart.
std::string TVornDMPlanoReferContas::MascaraDoPlano() {
    const auto& plano = CDS().FieldByName(kPlanoDMPlanoReferContas);
    // A row without a chart yet gets no mask, and nothing is cached for it, so the mask is looked
    // up once the chart is filled in.
    if (plano.IsNull()) return {};
    const auto codigo = plano.AsInt64();
    if (const auto it = mascaras_.find(codigo); it != mascaras_.end()) return it->second;
    const auto mascara = GetSessao().SQL().PegarValorCampo("PLANOREFERENCIAL", "MASCCLASSIF",
                                                           "CODIGOPLANOREFER = :pPlano", {plano.Value()});
    // A null mask is cached as an empty string, so a chart without one is also queried just once
    // until the next fetch.
    return mascaras_[codigo] = mascara.IsNull() ? std::string() : mascara.AsString();
}

// Returns the new editor text and does not touch the field. A comma is handled as a dot, so either
// key can separate levels, and a letter or control key gives the text back unchanged.
std::string TVornDMPlanoReferContas::ClassifContaDoKeyUp(char32_t tecla, std::string_view texto) {
    const bool digito = tecla >= U'0' && tecla <= U'9';
    if (!digito && tecla != U'.' && tecla != U',') return std::string(texto);
    return fw::ControlarDigitoClassificacao(tecla == U',' ? U'.' : tecla, texto, MascaraDoPlano());
}

// Runs before the post with the old and new classification, the insert flag and the account type.
// The flag matters because a new account has no earlier position in the tree to compare with.
void TVornDMPlanoReferContas::ChecarAoPostar() {
    auto& ds = CDS();
    const auto& classif = ds.FieldByName(kClassifDMPlanoReferContas);
    fw::ChecarClassificacaoAoPostar(
        classificacao_, kClassifDMPlanoReferContas, ds.State() == fw::EstadoDataSet::Insert,
        classifAntesEdicao_.value_or(classif.OldValue().AsString()), classif.AsString(),
        ds.FieldByName("TIPOCONTA").AsInteger() == fw::TnClassification::kTipoAnalitica,
        {ds.FieldByName(kPlanoDMPlanoReferContas).Value()});
}

// Brings the checker up to date with the row just posted, so that the next check sees it before a
// new fetch. The optional is passed as it is: empty after an insert, holding the former
// classification after an edit.
void TVornDMPlanoReferContas::SincronizarAposPostar() {
    auto& ds = CDS();
    fw::SincronizarClassificacaoAposPostar(classificacao_, kClassifDMPlanoReferContas, classifAntesEdicao_,
                                           ds.FieldByName(kClassifDMPlanoReferContas).AsString(),
                                           ds.FieldByName("TIPOCONTA").AsInteger() ==
                                               fw::TnClassification::kTipoAnalitica,
                                           {ds.FieldByName(kPlanoDMPlanoReferContas).Value()});
    // Cleared last, since the call above still needs it.
    classifAntesEdicao_.reset();
}

// Checks the hierarchy first and the links second, so a title with subordinates is refused on its
// classification even when it is also linked. Both refusals are field errors, the first on the
// classification and the second on the account code.
void TVornDMPlanoReferContas::ChecarExclusao() {
    auto& ds = CDS();
    const auto plano = ds.FieldByName(kPlanoDMPlanoReferContas).Value();
    try {
        classificacao_.CheckDelete(ds.FieldByName(kClassifDMPlanoReferContas).AsString(), {plano});
    } catch (const fw::EClassificacaoInvalida& e) {
        throw fw::EnField(kClassifDMPlanoReferContas, e.what());
    }
    // The chart and account values must follow the column order given in the registrations below,
    // because they are matched by position.
    if (const auto uso = fw::AcharUso(GetSessao().GetConexao(), kUsoDMPlanoReferContas,
                                      {plano, ds.FieldByName(kContaDMPlanoReferContas).Value()}))
        throw fw::EnField(kContaDMPlanoReferContas, fw::MensagemUso(*uso));
}

void TVornDMPlanoReferContas::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    // Again inside the saving transaction: a link saved since the row was chosen keeps the account.
    const auto plano = Provider().PegarValorDelta(alteracao, kPlanoDMPlanoReferContas, true);
    // Chart, account and classification all come from the change being saved, not from the row the
    // dataset currently stands on.
    const auto conta = Provider().PegarValorDelta(alteracao, kContaDMPlanoReferContas, true);
    try {
        fw::LiberarReferencia(GetSessao().GetConexao(), kUsoDMPlanoReferContas, {plano, conta});
    } catch (const fw::EReferenciaEmUso& e) {
        throw fw::EnField(kContaDMPlanoReferContas, e.what());
    }
    // Reached only when the reference check above has not thrown, so the checker is not told of a
    // deletion that a link has refused.
    classificacao_.SincroDeletar(
        Provider().PegarValorDelta(alteracao, kClassifDMPlanoReferContas, true).AsString(), {plano});
}

// The base setup runs first, so that these labels prevail. The referential code is hidden because
// the description column already begins with it.
void TVornDCPlanoReferContas::ConfigurarCampo(fw::TnField& campo) {
    TnDCClientDataSet::ConfigurarCampo(campo);
    if (fw::MesmoTexto(campo.Nome(), "DESCRCONTA")) campo.SetDisplayLabel("Classificação / Descrição");
    if (fw::MesmoTexto(campo.Nome(), "CLASSIFCONTAREFER")) campo.SetVisible(false);
    if (fw::MesmoTexto(campo.Nome(), "TIPOCONTA")) campo.SetDisplayLabel("S/A");
}

// Registered under a key of its own because an account is identified by chart and code together.
// The deletion checks above find this table and the next one through that key, so another table
// linking to these accounts needs a registration like these.
static const fw::RegistrarUso usoPlanoEspecDMPlanoReferContas{
    {.tipo = kUsoDMPlanoReferContas,
     .tabela = "PLANOESPECPLANOREFER",
     .colunas = "CODIGOPLANOREFER;CODIGOCONTA",
     .descricao = "relações do plano de contas específico"}};
static const fw::RegistrarUso usoPlanoPadraoDMPlanoReferContas{
    {.tipo = kUsoDMPlanoReferContas,
     .tabela = "PLANOPADRAOPLANOREFER",
     .colunas = "CODIGOPLANOREFER;CODIGOCONTA",
     .descricao = "relações do plano de contas padrão"}};

// Pairs the screen with its lookup class. The chart screen names this class as its detail, so the
// registered name has to stay equal to the one used there.
static const fw::RegistrarCadastro<TVornDMPlanoReferContas, TVornDCPlanoReferContas> regDMPlanoReferContas{
    "TVornDMPlanoReferContas", kDeclDMPlanoReferContas};

} // namespace vorn
