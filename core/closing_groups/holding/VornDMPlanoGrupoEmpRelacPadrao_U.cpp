/*
 * Declares the screen that relates standard accounts to group accounts, and registers it twice,
 * under the base name and under the scrolling variant's. Both registrations start from one
 * declaration, which the variant copies and adjusts. On save, the shared validation reads the kind
 * of each of the two accounts from its own chart and compares them.
 */
#include "core/closing_groups/holding/VornDMPlanoGrupoEmpRelacPadrao_U.h"

#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kCaptionDMPlanoGrupoEmpRelacPadrao = "Relacionamento Plano Grupo de Empresas";
constexpr const char* kPlanoDMPlanoGrupoEmpRelacPadrao = "CODIGOPLANOGRUPOEMP";
constexpr const char* kCategoriaDMPlanoGrupoEmpRelacPadrao = "01 Cadastros\\03 Grupo de Empresas - Holding";

// CODIGOCONTAGRUPOEMP is outside the key, so a standard account can have one relation in each
// group chart, and pointing it to another account of the same chart changes that row instead of
// adding one.
fw::DeclaracaoTela MontarDeclaracaoDMPlanoGrupoEmpRelacPadrao() {
    auto padrao = fw::GetDefinicao("CODIGOPADRAO");
    padrao.hint = "Informe o código do plano de contas padrão";
    padrao.required = true;
    padrao.visible = false;
    auto conta = fw::GetDefinicao("CONTACTBPADRAO");
    conta.hint = "Informe um código para a conta padrão";
    conta.required = true;
    conta.visible = false;
    return {
        .tabela = "PLANOGRUPOEMPRELACPADRAO",
        .caption = kCaptionDMPlanoGrupoEmpRelacPadrao,
        .chave = "CODIGOPADRAO;CONTACTBPADRAO;CODIGOPLANOGRUPOEMP",
        .campos = {fw::CampoDefinido("CODIGOPADRAO", std::move(padrao)),
                   fw::CampoDefinido("CONTACTBPADRAO", std::move(conta)),
                   {.nome = kPlanoDMPlanoGrupoEmpRelacPadrao, .required = true},
                   {.nome = "CODIGOCONTAGRUPOEMP", .caption = "Conta Grupo de Empresas", .required = true}},
        .menus = {{.categoria = kCategoriaDMPlanoGrupoEmpRelacPadrao,
                   .caption = kCaptionDMPlanoGrupoEmpRelacPadrao,
                   .criarMenu = false,
                   .acaoPai = "actTVornDMPlanoPadrao"}},
        .consulta =
            fw::ConsultaTela{.classe = "TVornDCPlanoGrupoEmpRelacPadrao",
                             .menus = {fw::EntradaConsulta(
                                 {.categoria = "01 Cadastros\\03 Grupo de Empresas - Holding\\000 Consulta",
                                  .caption = kCaptionDMPlanoGrupoEmpRelacPadrao})}},
    };
}

// Must stay above the registrations: objects of one source file are initialised from top to
// bottom, and both registrations read this one during start-up.
const fw::DeclaracaoTela kDeclDMPlanoGrupoEmpRelacPadrao = MontarDeclaracaoDMPlanoGrupoEmpRelacPadrao();

// The variant over the base's table, with its own action (no right of its own) and no lookup twin.
fw::DeclaracaoTela DeclaracaoDMPlanoGrupoEmpRelacPadraoScrool() {
    // Works on a copy, so the changes below do not reach the base screen's declaration.
    auto declaracao = kDeclDMPlanoGrupoEmpRelacPadrao;
    declaracao.tabelaPropria = false;
    declaracao.consulta.reset();
    declaracao.menus = {{.categoria = kCategoriaDMPlanoGrupoEmpRelacPadrao,
                         .caption = kCaptionDMPlanoGrupoEmpRelacPadrao,
                         .controlaDireito = false,
                         .criarMenu = false}};
    return declaracao;
}

} // namespace

void TVornDMPlanoGrupoEmpRelacPadrao::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    auto& sql = GetSessao().SQL();
    // The kinds are read from the saved charts, as the relation row holds only the codes.
    const auto tipoPadrao = sql.PegarValorCampo(
        "PLANOPADRAO", "TIPOCONTA", "CODIGOPADRAO = :pPadrao AND CONTACTB = :pConta",
        {ds.FieldByName("CODIGOPADRAO").Value(), ds.FieldByName("CONTACTBPADRAO").Value()});
    const auto tipoGrupo =
        sql.PegarValorCampo("PLANOGRUPOEMPRESACONTAS", "TIPOCONTA",
                            "CODIGOPLANOGRUPOEMP = :pPlano AND CODIGOCONTAGRUPOEMP = :pConta",
                            {ds.FieldByName(kPlanoDMPlanoGrupoEmpRelacPadrao).Value(),
                             ds.FieldByName("CODIGOCONTAGRUPOEMP").Value()});
    // Kind 2 is analytic. A standard account of kind 2 with a group account of kind 1, or with one
    // that is not found, is refused; with kind 2 on both sides it passes. When the standard
    // account is of kind 1 or is not found, this check accepts whatever group account was given.
    const bool analitica = !tipoPadrao.IsNull() && tipoPadrao.AsInt() == 2;
    if (analitica && (tipoGrupo.IsNull() || tipoGrupo.AsInt() != 2))
        throw fw::EnField(kPlanoDMPlanoGrupoEmpRelacPadrao, "Informe uma conta do tipo analítica!");
}

static const fw::RegistrarCadastro<TVornDMPlanoGrupoEmpRelacPadrao> regDMPlanoGrupoEmpRelacPadrao{
    "TVornDMPlanoGrupoEmpRelacPadrao", kDeclDMPlanoGrupoEmpRelacPadrao};
// The variant inherits ValidarDado, so the same rule holds under both names.
static const fw::RegistrarCadastro<TVornDMPlanoGrupoEmpRelacPadraoScrool> regDMPlanoGrupoEmpRelacPadraoScrool{
    "TVornDMPlanoGrupoEmpRelacPadraoScrool", DeclaracaoDMPlanoGrupoEmpRelacPadraoScrool()};

} // namespace vorn
