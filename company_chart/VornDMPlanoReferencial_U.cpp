/*
 * Maintains the referential charts themselves, each with its classification mask and with its
 * accounts as a detail tab. Saving a chart validates a new or changed mask and refuses the change
 * once accounts have been saved under the chart, naming the first account that would not fit where
 * there is one. Two lookups are declared, one over all charts and one limited to the COSIF type.
 * The registrations at the end decide what happens when a chart is deleted: some references hold
 * it back, while its own accounts are removed with it.
 */
#include "company_chart/VornDMPlanoReferencial_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/data/Dicionario.h"
#include "framework/data/UsosReferencia.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <string>

namespace vorn {
namespace {

constexpr const char* kCaptionDMPlanoReferencial = "Plano de Contas Referencial";
// The one name behind the field, the mask checks and the refusals, so each error appears on the
// mask.
constexpr const char* kMascaraDMPlanoReferencial = "MASCCLASSIF";

// Starts from the dictionary's definition, so caption, type and size stay the same as elsewhere,
// and changes only a local copy. Numbering and the required flag therefore apply to this screen
// and not to other users of the field.
fw::CampoTela CodigoDMPlanoReferencial() {
    auto definicao = fw::GetDefinicao("CODIGOPLANOREFER");
    definicao.autoIncrementar = true;
    definicao.required = true;
    return fw::CampoDefinido("CODIGOPLANOREFER", std::move(definicao));
}

// The first entry names no module and is the one that carries an order and a separator. The Prael
// and Lomba entries turn off both menu and HTTP creation, and Lomba's also turns off rights
// control.
std::vector<fw::EntradaMenu> MenusDMPlanoReferencial() {
    using enum fw::ModuloSistema;
    return {{.categoria = "10 Cadastros\\50 Plano de Contas Outros",
             .caption = kCaptionDMPlanoReferencial,
             .ordem = 10,
             .separador = true},
            {.modulos = {Prael},
             .categoria = "01 Cadastros\\03 Plano de Contas Outros",
             .caption = kCaptionDMPlanoReferencial,
             .criarMenu = false,
             .criarHTTP = false},
            {.modulos = {Lomba},
             .categoria = "01 Cadastros\\03 Plano de Contas Outros",
             .caption = kCaptionDMPlanoReferencial,
             .controlaDireito = false,
             .criarMenu = false,
             .criarHTTP = false}};
}

std::vector<fw::EntradaMenu> MenusDCPlanoReferencial(const char* caption,
                                                     std::set<fw::ModuloSistema> modulos) {
    std::vector<fw::EntradaMenu> menus;
    // A set is walked in the order of the enumeration, not in the order the caller wrote the
    // modules, and a module given twice yields one entry.
    for (const auto modulo : modulos)
        menus.push_back(
            fw::EntradaConsulta({.modulos = {modulo},
                                 .categoria = "01 Cadastros\\03 Plano de Contas Outros\\000 Consulta",
                                 .caption = caption}));
    return menus;
}

// New charts start with type 1; type 2 is the one the COSIF lookup below selects. The type is left
// out of the general lookup. The detail tab is tied by CODIGOPLANOREFER, so it shows the accounts
// of the chart on screen.
const fw::DeclaracaoTela kDeclDMPlanoReferencial{
    .tabela = "PLANOREFERENCIAL",
    .caption = kCaptionDMPlanoReferencial,
    .chave = "CODIGOPLANOREFER",
    .campos = {CodigoDMPlanoReferencial(),
               fw::CampoDefinido("DESCRPLANOREFER",
                                 {.caption = "Descrição",
                                  .hint = "Informe a descrição do plano de contas referencial",
                                  .tipo = fw::TipoCampo::String,
                                  .tamanho = 50,
                                  .required = true}),
               fw::CampoDefinido(kMascaraDMPlanoReferencial,
                                 {.caption = "Máscara Classificação",
                                  .hint = "Informe a máscara para classificação das contas do plano",
                                  .tipo = fw::TipoCampo::String,
                                  .tamanho = 30,
                                  .required = true}),
               {.nome = "TIPOPLANODECONTAS",
                .definicao =
                    fw::TnFieldDefinicao{.caption = "Plano de Contas",
                                         .tipo = fw::TipoCampo::Smallint,
                                         .required = true,
                                         .padrao = fw::Variant(1),
                                         .listaValores = "Plano de Contas Receita Federal=1;Plano de "
                                                         "Contas COSIF=2"},
                .naConsulta = false}},
    .detalhes = {{.classe = "TVornDMPlanoReferContas", .camposLigacao = "CODIGOPLANOREFER"}},
    .tabelaPropria = false,
    .menus = MenusDMPlanoReferencial(),
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCPlanoReferencial",
                         .menus = MenusDCPlanoReferencial(kCaptionDMPlanoReferencial,
                                                          {fw::ModuloSistema::Vorn, fw::ModuloSistema::Prael,
                                                           fw::ModuloSistema::Fendo, fw::ModuloSistema::Lomba,
                                                           fw::ModuloSistema::Nurex}),
                         .indices = {{.nome = "Plano Referencial", .campos = "CODIGOPLANOREFER"}},
                         .tipos = {"CODIGOPLANOREFER"},
                         .campoResultado = "DescrPlanoRefer"},
};

// Only the COSIF charts (type 2).
const fw::DeclaracaoTela kDeclDCPlanoReferencialCOSIF{
    .tabela = "PLANOREFERENCIAL",
    .caption = "Plano de Contas Referencial COSIF",
    .sql =
        "SELECT T_T.CODIGOPLANOREFER, T_T.DESCRPLANOREFER, T_T.MASCCLASSIF FROM PLANOREFERENCIAL T_T WHERE "
        "T_T.TIPOPLANODECONTAS = 2 /*SELECAO*/ ORDER BY T_T.CODIGOPLANOREFER",
    .alias = "T_T",
    .chave = "CODIGOPLANOREFER",
    .campos = {{.nome = "CODIGOPLANOREFER"},
               fw::CampoDefinido("DESCRPLANOREFER",
                                 {.caption = "Descrição", .tipo = fw::TipoCampo::String, .tamanho = 50}),
               fw::CampoDefinido(
                   kMascaraDMPlanoReferencial,
                   {.caption = "Máscara Classificação", .tipo = fw::TipoCampo::String, .tamanho = 30})},
    .tabelaPropria = false,
    .menus = {fw::EntradaConsulta({.categoria = "01 Cadastros\\03 Plano de Contas Outros\\000 Consulta",
                                   .caption = "Plano de Contas Referencial COSIF",
                                   .controlaDireito = false,
                                   .criarHTTP = false})},
};

} // namespace

// Checks the mask in stages: its own form, then the saved accounts against it, then whether
// accounts exist at all. A new chart stops after the first stage, and an edit that leaves the mask
// alone skips all three.
void TVornDMPlanoReferencial::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto& mascara = ds.FieldByName(kMascaraDMPlanoReferencial);
    const bool inserindo = ds.State() == fw::EstadoDataSet::Insert;
    // Lets the description or type of a chart with accounts still be changed, since the refusal
    // further down concerns the mask alone.
    if (!inserindo && mascara.Value() == mascara.OldValue()) return;
    // An invalid mask would refuse every account typed under it.
    if (std::string motivo; !fw::ValidarMascaraPlanoContas(mascara.AsString(), &motivo))
        throw fw::EnField(kMascaraDMPlanoReferencial, fmt::format("Máscara inválida: {}.", motivo));
    // A chart being inserted has no saved accounts to compare with.
    if (inserindo) return;
    const auto plano = ds.FieldByName("CODIGOPLANOREFER").Value();
    // Must come before the general refusal, which throws whenever the chart has an account and
    // would hide the more precise message. With three accounts that all fit the new mask, the
    // general refusal is shown; if one does not fit, that account's code and description are shown
    // instead.
    ChecarContasNaMascara(plano, mascara.AsString());
    // The saved accounts were classified under the old mask.
    if (GetSessao().SQL().PegarTemRegistro("PLANOREFERCONTAS", "CODIGOPLANOREFER",
                                           "CODIGOPLANOREFER = :pPlano", {plano}))
        throw fw::EnField(kMascaraDMPlanoReferencial,
                          "Não é permitido alterar a classificação do plano de contas "
                          "que já possui contas cadastradas!");
}

// The first saved account the new mask cannot lay out is named, rather than the locked-mask refusal alone.
void TVornDMPlanoReferencial::ChecarContasNaMascara(const fw::Variant& plano, const std::string& mascara) {
    // Built once and reused for all rows, as the mask does not change during the loop.
    const fw::MascaraClassificacao nova{mascara};
    // Sorted by classification and then by code, so the account named is the first in chart order
    // and the same one on each attempt. A chart without accounts gives no rows and the method
    // simply returns.
    auto rs = fw::ExecutarSQL(GetSessao().GetConexao(),
                              "SELECT CODIGOCONTA, CLASSIFCONTA, DESCRCONTA FROM PLANOREFERCONTAS "
                              "WHERE CODIGOPLANOREFER = :pPlano ORDER BY CLASSIFCONTA, CODIGOCONTA",
                              {plano});
    for (rs->First(); !rs->Eof(); rs->Next()) {
        try {
            // The formatted text is discarded; the call is made for the exception it raises when a
            // classification does not fit the mask.
            nova.Formatar(rs->FieldByName("CLASSIFCONTA").AsString());
        } catch (const fw::EClassificacaoInvalida& e) {
            // Stops at the first misfit, so further accounts with the same problem are not listed.
            throw fw::EnField(kMascaraDMPlanoReferencial,
                              fmt::format("Conta {} - {}: {}", rs->FieldByName("CODIGOCONTA").AsString(),
                                          rs->FieldByName("DESCRCONTA").AsString(), e.what()));
        }
    }
}

// A chart the companies use or the account links name stays; its own accounts go with it.
static const fw::RegistrarUso usoCfgEmpresaDMPlanoReferencial{
    {.tipo = "CODIGOPLANOREFER",
     .tabela = "CFGEMPRESACTBPLREFER",
     .colunas = "CODIGOPLANOREFER",
     .descricao = "planos referenciais das empresas"}};
// Each link row carries the chart's code next to the account's, so looking for the chart alone
// also finds links to its individual accounts. That is why the link tables are registered here as
// well as under the account key.
static const fw::RegistrarUso usoPlanoEspecDMPlanoReferencial{
    {.tipo = "CODIGOPLANOREFER",
     .tabela = "PLANOESPECPLANOREFER",
     .colunas = "CODIGOPLANOREFER",
     .descricao = "relações do plano de contas específico"}};
static const fw::RegistrarUso usoPlanoPadraoDMPlanoReferencial{
    {.tipo = "CODIGOPLANOREFER",
     .tabela = "PLANOPADRAOPLANOREFER",
     .colunas = "CODIGOPLANOREFER",
     .descricao = "relações do plano de contas padrão"}};
// The only one of these registrations with the delete action. The accounts belong to the chart, so
// they must not hold it back the way the company settings and the account links do.
static const fw::RegistrarUso usoContasDMPlanoReferencial{{.tipo = "CODIGOPLANOREFER",
                                                           .tabela = "PLANOREFERCONTAS",
                                                           .colunas = "CODIGOPLANOREFER",
                                                           .acao = fw::AcaoUso::Excluir}};

static const fw::RegistrarCadastro<TVornDMPlanoReferencial> regDMPlanoReferencial{"TVornDMPlanoReferencial",
                                                                                  kDeclDMPlanoReferencial};
// Uses the framework's plain lookup class, because the restriction to type 2 is already in the
// declared SQL and no field needs special setup.
static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCPlanoReferencialCOSIF{
    "TVornDCPlanoReferencialCOSIF", kDeclDCPlanoReferencialCOSIF};

} // namespace vorn
