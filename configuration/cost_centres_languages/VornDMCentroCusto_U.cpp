/*
 * Maintains a company's cost centres as a tree of classifications. The dataset's events drive a
 * classification checker that keeps its own copy of the tree: it is loaded after each fetch,
 * consulted before a post or delete, and updated after a successful post or a committed delete.
 * Typed classifications are shaped by the company's masks, which are cached per company until the
 * settings are cleared or another company applies. Errors from the checker are turned into errors
 * on the classification field.
 */
#include "configuration/cost_centres_languages/VornDMCentroCusto_U.h"

#include "configuration/cost_centres_languages/CamposCentroCustoIdioma.h"
#include "configuration/cost_centres_languages/MensagensCentroCusto.h"
#include "configuration/cost_centres_languages/TextoCentroCusto.h"
#include "configuration/cost_centres_languages/VornDCCentroCusto_U.h"
#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/Classificacao.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <cctype>
#include <cstdint>
#include <fmt/format.h>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kEmpresaDMCentroCusto = "CODIGOEMPRESA";
constexpr const char* kCodigo = "CODIGOCENTROCUSTO";
constexpr const char* kClassif = "CLASSIFCENTROCUSTO";
constexpr const char* kTipo = "TIPOCENTROCUSTO";
// The "Analítico" value of the type field's list; the tree declaration uses the other value, 1,
// for synthetic ones.
constexpr int kAnaliticoDMCentroCusto = 2;

// Auto-increment is switched on in a copy of the shared definition, so the lookups using that
// definition are not affected.
fw::CampoTela CampoCodigoDMCentroCusto() {
    auto codigo = DefinicaoCodigoCentroCusto();
    codigo.autoIncrementar = true;
    return fw::CampoDefinido(kCodigo, std::move(codigo));
}

// Type, classification and description are required on the screen, nullable in the table.
const fw::DeclaracaoTela kDeclCentroCusto{
    .tabela = "CENTROCUSTO",
    .chave = "CODIGOEMPRESA;CODIGOCENTROCUSTO",
    .campos = {{.nome = kEmpresaDMCentroCusto, .required = true},
               CampoCodigoDMCentroCusto(),
               {.nome = kTipo,
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Smallint, .notNull = false},
                .definicao = fw::TnFieldDefinicao{.caption = "Tipo",
                                                  .tipo = fw::TipoCampo::Smallint,
                                                  .tamanho = 1,
                                                  .required = true,
                                                  .listaValores = "Sintético=1;Analítico=2"}},
               {.nome = kClassif,
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 30, .notNull = false},
                .definicao = fw::TnFieldDefinicao{.caption = "Classificação",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 30,
                                                  .required = true,
                                                  .caracteresAceitos = "0123456789."}},
               {.nome = "DESCRCENTROCUSTO",
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 50, .notNull = false},
                .definicao = fw::TnFieldDefinicao{.caption = "Descrição",
                                                  .hint = "Informe uma descrição para o centro de custo",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 50,
                                                  .required = true}},
               {.nome = "APELIDOCENTROCUSTO",
                .definicao =
                    fw::TnFieldDefinicao{
                        .caption = "Apelido", .tipo = fw::TipoCampo::String, .tamanho = 30, .visible = false},
                .naConsulta = false}},
    .indices = {{.nome = "Classificação", .campos = "CODIGOEMPRESA;CLASSIFCENTROCUSTO"}},
    .verificaSelecao = "CodigoEmpresa",
    .indicesBanco = {{.nome = "IDX_CENTROCUSTO_CLASSIF", .colunas = {"CODIGOEMPRESA", "CLASSIFCENTROCUSTO"}}},
    .menus = {{.categoria = "10 Cadastros\\100 Centro de Custos", .caption = "Centro de Custo", .ordem = 10}},
    .consulta =
        fw::ConsultaTela{
            .classe = "TVornDCCentroCusto",
            .menus = {{.modulos = ModulosConsultaCentroCusto(),
                       .categoria = "01 Cadastros\\07 Centro de Custos\\00 Consultas",
                       .caption = "Centro de Custo",
                       .ordem = 1,
                       .controlaDireito = false}},
            .indices = {{.nome = "Classificação / Descrição", .campos = "CODIGOEMPRESA;DESCRCENTROCUSTO"},
                        {.nome = "Centro Custo", .campos = "CODIGOCENTROCUSTO"}},
            // A derived table, so that filters may name the built description on both dialects.
            .sql =
                fmt::format("SELECT * FROM (SELECT CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, {} AS "
                            "DESCRCENTROCUSTO, CLASSIFCENTROCUSTO FROM CENTROCUSTO) T_T /*SELECAO*/ ORDER BY "
                            "T_T.CODIGOEMPRESA, T_T.CODIGOCENTROCUSTO",
                            ExpressaoTextoCentroCusto({})),
            .tipos = {"CODIGOCENTROCUSTO"},
            .campoResultado = "DescrCentroCusto",
            .camposChave = "CodigoEmpresa;CodigoCentroCusto"},
    .arvore = fw::ArvoreTela{.campoClassificacao = kClassif, .campoSintetico = kTipo, .valorSintetico = "1"},
};

// Carries the checker's message over to the classification field. It returns the exception, and
// the callers throw it.
fw::EnField ErroClassificacao(const fw::EClassificacaoInvalida& e) {
    return fw::EnField(kClassif, e.what());
}

} // namespace

TVornDMCentroCusto::TVornDMCentroCusto(fw::Sessao& s, const fw::DeclaracaoTela& d) : TnDMClientDataSet(s, d) {
    // The checker is told which columns to work with: the company separates one tree from another,
    // and the code identifies a cost centre within it.
    classificacao_.SetCampoClassificacao(kClassif);
    classificacao_.SetCampoTipo(kTipo);
    classificacao_.SetCamposChaveEstrangeira({kEmpresaDMCentroCusto});
    classificacao_.SetCamposChaveLocal({kCodigo});
    classificacao_.SetTabela("CENTROCUSTO");
    classificacao_.SetPrimeiroNivel1(true);
    // Cost centres on the first level cannot be analytic; the PrimeiroNivelTitulo message below is
    // the text for that refusal.
    classificacao_.SetPrimeiroNivelAnalitico(false);
    // The checker speaks of accounts; this register holds cost centres.
    using Msg = fw::MensagemClassificacao;
    classificacao_.SetMensagem(Msg::ContaExistente, "Centro de custo existente!");
    classificacao_.SetMensagem(Msg::FaltaTituloNivelAnterior,
                               "Falta centro de custo título no nível anterior!");
    classificacao_.SetMensagem(Msg::PrimeiroNivelTitulo, "Centros de custo c/ 1 nível devem ser Título!");
    classificacao_.SetMensagem(Msg::FaltaContaTitulo, "Falta centro de custo título!");
    classificacao_.SetMensagem(Msg::ContaNaoEncontrada, "Centro de custo não encontrado!");
    classificacao_.SetMensagem(Msg::ClassificacaoDeTitulo,
                               "Classificação já existe para centro de custo título!");
    classificacao_.SetMensagem(Msg::ContaComSubordinadas, "Centro de custo com subordinados!");
}

// The checker holds the selected company's cost centres.
void TVornDMCentroCusto::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                        const std::vector<Variant>& valores) {
    // The checker is reloaded on each fetch, so its tree is taken from the database again together
    // with the records. Without a selected company it is loaded with no key value.
    TnDMClientDataSet::FetchRegistros(filtro, ordem, valores);
    const auto empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    if (empresa.IsNull())
        classificacao_.Carregar(GetSessao().GetConexao());
    else
        classificacao_.Carregar(GetSessao().GetConexao(), {Variant(empresa.AsInt64())});
}

// ---- Company settings ----

void TVornDMCentroCusto::CarregarCacheEmpresa() {
    // The open record's company takes precedence over the selected one, so the masks follow the
    // record being edited. The selection is used when the dataset is closed or the record has no
    // company yet.
    auto& ds = CDS();
    Variant empresa;
    if (ds.Active()) empresa = ds.FieldByName(kEmpresaDMCentroCusto).Value();
    if (empresa.IsNull()) empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    const auto chave = empresa.IsNull() ? std::string() : empresa.AsString();
    // An empty key stands for "no company" and is cached like any other, whereas a reset
    // empresaCache_ means nothing was loaded and matches no key.
    if (empresaCache_ == chave) return;
    usaCentroCusto_ = EmpresaUsaCentroCusto(GetSessao(), empresa);
    // Masks are read only for a company that uses cost centres; otherwise they are nullopt, which
    // GetMask and ValidarDado treat as not configured.
    mascaras_ = usaCentroCusto_ ? LerMascarasCentroCusto(GetSessao(), empresa) : std::nullopt;
    // Set last, so that when a read throws, this company is not marked as loaded and the next call
    // for it reads again.
    empresaCache_ = chave;
}

bool TVornDMCentroCusto::UsaCentroCusto() {
    CarregarCacheEmpresa();
    return usaCentroCusto_;
}

// The reference points to the cached member, so its content changes when another company is
// loaded.
const std::optional<MascarasGrupos>& TVornDMCentroCusto::MascGrupos() {
    CarregarCacheEmpresa();
    return mascaras_;
}

std::string TVornDMCentroCusto::GetMask(int grupo) {
    const auto& mascaras = MascGrupos();
    // An empty first mask counts as no configuration at all, even if later groups have one. Groups
    // run from 1 to 9 and the array from 0, so group 3 reads element 2; a group outside the range
    // gives an empty mask.
    if (!mascaras || (*mascaras)[0].empty() || grupo < 1 || grupo > 9) return {};
    return (*mascaras)[static_cast<std::size_t>(grupo - 1)];
}

void TVornDMCentroCusto::LimparChaveConfig() {
    TnDMClientDataSet::LimparChaveConfig();
    // Without this reset, changed settings would go unnoticed as long as the company stayed the
    // same.
    empresaCache_.reset();
}

// ---- Classification entry ----

std::string TVornDMCentroCusto::ClassifContaDoKeyUp(char32_t tecla, std::string_view texto) {
    // Other keys leave the text as it is. A comma is accepted and passed on as a period, the
    // separator the field allows.
    const bool digito = tecla >= U'0' && tecla <= U'9';
    if (!digito && tecla != U'.' && tecla != U',') return std::string(texto);
    // NumeroGrupo may return 0, for which there is no mask; the first group's mask is used then.
    const int grupo = fw::NumeroGrupo(texto);
    return fw::ControlarDigitoClassificacao(tecla == U',' ? U'.' : tecla, texto,
                                            GetMask(grupo == 0 ? 1 : grupo));
}

// Runs when text is assigned to the field and stores the formatted classification instead of the
// raw input. Text that the formatter refuses raises a field error and the value is not set.
void TVornDMCentroCusto::ClassificacaoDigitada(fw::TnField& campo, const std::string& texto) {
    const int grupo = fw::NumeroGrupo(texto);
    try {
        campo.SetValue(Variant(fw::FormatarClassificacaoDigitada(GetMask(grupo == 0 ? 1 : grupo), texto)));
    } catch (const fw::EClassificacaoInvalida& e) {
        throw ErroClassificacao(e);
    }
}

// ---- Screen ----

void TVornDMCentroCusto::DepoisConfigurar() {
    // The base configuration comes first, since the handlers below attach to fields looked up by
    // name.
    TnDMClientDataSet::DepoisConfigurar();
    auto& ds = CDS();
    ds.FieldByName(kClassif).SetOnSetText(
        [this](fw::TnField& campo, const std::string& texto) { ClassificacaoDigitada(campo, texto); });
    // classifAntesEdicao_ tells the two kinds of post apart: it is empty for an insert and holds
    // the classification from before the change for an edit. Cancelling clears it, so an abandoned
    // edit leaves nothing behind for the next record.
    fw::DepoisDoEvento(ds, fw::Evento::AfterInsert, [this] { classifAntesEdicao_.reset(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterEdit,
                       [this] { classifAntesEdicao_ = CDS().FieldByName(kClassif).AsString(); });
    // The check runs before the post so that it can stop it; the checker's copy is changed only
    // after the post has gone through.
    fw::DepoisDoEvento(ds, fw::Evento::BeforePost, [this] { ChecarClassificacaoAoPostar(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterPost, [this] { SincronizarAposPostar(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterCancel, [this] { classifAntesEdicao_.reset(); });
    fw::DepoisDoEvento(ds, fw::Evento::BeforeDelete, [this] { ChecarExclusao(); });
    // The page of names per language is added only if its class is registered, and is linked by
    // the two columns that both keys share.
    if (fw::AcharClasse("TVornDMCentroCustoIdioma"))
        CriarDetalhe("TVornDMCentroCustoIdioma", "CODIGOEMPRESA;CODIGOCENTROCUSTO");
}

// ---- Validation ----

void TVornDMCentroCusto::ValidarDado() {
    // After the base checks, a company that does not use cost centres is refused on the code
    // field, and one without a first mask on the classification field. Both answers come from the
    // same cache.
    TnDMClientDataSet::ValidarDado();
    if (!UsaCentroCusto()) throw fw::EnField(kCodigo, std::string(msg::VornSEmpresaNaoUsaCentroCusto));
    const auto& mascaras = MascGrupos();
    if (!mascaras || (*mascaras)[0].empty())
        throw fw::EnField(kClassif, std::string(msg::VornSFaltaConfigCentroCusto));
}

// Asks the checker whether the tree allows this classification and type within the record's
// company. It only checks; SincronizarAposPostar makes the change.
void TVornDMCentroCusto::ChecarClassificacaoAoPostar() {
    auto& ds = CDS();
    const auto classif = ds.FieldByName(kClassif).AsString();
    const bool analitico = ds.FieldByName(kTipo).AsInteger() == kAnaliticoDMCentroCusto;
    const fw::TnClassification::Chaves chaves{ds.FieldByName(kEmpresaDMCentroCusto).Value()};
    try {
        // An update also needs the former classification, to find the cost centre's present place
        // in the tree. If no value was kept when the edit began, the field's old value serves.
        if (ds.State() == fw::EstadoDataSet::Insert)
            classificacao_.CheckInsert(classif, analitico, chaves);
        else
            classificacao_.CheckUpdate(
                classifAntesEdicao_.value_or(ds.FieldByName(kClassif).OldValue().AsString()), classif,
                analitico, chaves);
    } catch (const fw::EClassificacaoInvalida& e) {
        throw ErroClassificacao(e);
    }
}

// Brings the checker's tree in line with the record just posted, so that the next check sees it
// without a reload.
void TVornDMCentroCusto::SincronizarAposPostar() {
    auto& ds = CDS();
    const fw::TnClassification::Chaves chaves{ds.FieldByName(kEmpresaDMCentroCusto).Value()};
    const auto nova = ds.FieldByName(kClassif).AsString();
    const bool analitico = ds.FieldByName(kTipo).AsInteger() == kAnaliticoDMCentroCusto;
    try {
        // With "1.01" kept from the edit and "1.02" posted, the checker is told to change the
        // first into the second. With nothing kept, the posted classification is added as new.
        if (classifAntesEdicao_)
            classificacao_.SincroAlterar(*classifAntesEdicao_, nova, analitico, chaves);
        else
            classificacao_.SincroInserir(nova, analitico, chaves);
    } catch (const fw::EClassificacaoInvalida& e) {
        throw ErroClassificacao(e);
    }
    // Cleared once the checker has followed, so a later post is not taken for a change of this
    // record.
    classifAntesEdicao_.reset();
}

// A cost centre with subordinates stays.
void TVornDMCentroCusto::ChecarExclusao() {
    // Two conditions block a delete: the checker's answer about the tree, and then the account
    // splits, which the checker does not hold.
    auto& ds = CDS();
    const auto classif = ds.FieldByName(kClassif).AsString();
    const fw::TnClassification::Chaves chaves{ds.FieldByName(kEmpresaDMCentroCusto).Value()};
    try {
        classificacao_.CheckDelete(classif, chaves);
    } catch (const fw::EClassificacaoInvalida& e) {
        throw ErroClassificacao(e);
    }
    // One row of RATCENTROCUSTO for this company and code is enough to refuse, whichever account
    // it belongs to.
    if (GetSessao().SQL().PegarTemRegistro(
            "RATCENTROCUSTO", "CONTACTB", "CODIGOEMPRESA = :pEmpresa AND CODIGOCENTROCUSTO = :pCodigo",
            {ds.FieldByName(kEmpresaDMCentroCusto).Value(), ds.FieldByName(kCodigo).Value()}))
        throw fw::EnField(kClassif, "Não é possível excluir o centro de custo: há contas rateadas nele!");
}

// The checker forgets the cost centre only once the delete is committed: a refused or failed delete leaves
// it known.
void TVornDMCentroCusto::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    auto& provider = Provider();
    // Classification and company are taken from the change record now and kept in the callback,
    // because it runs later, when the dataset may stand on another record or hold none.
    GetSessao().GetConexao().DepoisConfirmar(
        donoDepoisConfirmar_, [this, classif = provider.PegarValorDelta(alteracao, kClassif, true).AsString(),
                               empresa = provider.PegarValorDelta(alteracao, kEmpresaDMCentroCusto, true)] {
            classificacao_.SincroDeletar(classif, {empresa});
        });
}

// Registers the maintenance class together with its lookup, both based on the one declaration; the
// lookup then adapts its copy for display.
static const fw::RegistrarCadastro<TVornDMCentroCusto, TVornDCCentroCusto> regDMCentroCusto{
    "TVornDMCentroCusto", kDeclCentroCusto};

} // namespace vorn
