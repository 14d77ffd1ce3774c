/*
 * Shows a company's fiscal-year periods and lets the user move their situation, while the periods
 * themselves come from the fiscal-year controller. Starting an edit stores the previous situation,
 * which ValidarDado later uses to judge the change. Posting stamps user and time, sets the
 * session's controller to the row's company and date, and asks it about open periods. Saving
 * collects the companies in alteradas_, and Refresh notifies the controllers about them before
 * reloading the grid.
 */
#include "configuration/company/VornDMSTatusExercSocialCTB_U.h"

#include "configuration/company/TelasOpcoes.h"
#include "framework/accounting/ControleExercicioSocialCtb.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

// The IFRS option screen creates this class as a detail and updates its open instances by this
// same name, so both spellings must stay equal.
constexpr const char* kClasseDMSTatusExercSocialCTB = "TVornDMSTatusExercSocialCTB";
// These codes must agree with the numbers written as text in listaValores and in the enabling rule
// of SITUACAO; the compiler cannot check that.
constexpr int kAberto = static_cast<int>(fw::SituacaoExercicio::Aberto);
constexpr int kZeramento = static_cast<int>(fw::SituacaoExercicio::Zeramento);
constexpr int kFechado = static_cast<int>(fw::SituacaoExercicio::Fechado);

fw::DeclaracaoTela MontarDeclaracaoDMSTatusExercSocialCTB() {
    fw::DeclaracaoTela d{
        .tabela = "STATUSEXERCSOCIALCTB",
        .chave = "CODIGOEMPRESA;DATAINICIAL",
        .verificaSelecao = "CodigoEmpresa",
        // The fiscal-year controller declares the table.
        .tabelaPropria = false,
        .consulta =
            fw::ConsultaTela{.classe = "TVornDCSTatusExercSocialCTB",
                             .menus = {{.modulos = {fw::ModuloSistema::Nurex, fw::ModuloSistema::Vorn},
                                        .categoria = "10 Configurações\\00 Consultas",
                                        .caption = "Status do Exercício Social",
                                        .ordem = 5,
                                        .controlaDireito = false}}},
    };
    // Adds one entry per module, both tied through acaoPai to the action of the IFRS option
    // screen.
    for (const auto modulo : {fw::ModuloSistema::Vorn, fw::ModuloSistema::Nurex})
        d.menus.push_back({.modulos = {modulo},
                           .categoria = "10 Configurações",
                           .caption = "Status do Exercício Social",
                           .ordem = 5,
                           .acaoPai = "actTVornDMOpcaoIFRS"});
    d.campos.push_back({.nome = "CODIGOEMPRESA", .required = true});
    // Both dates are read-only, which leaves SITUACAO as the one visible field of the period that
    // a user can change.
    d.campos.push_back(fw::CampoDefinido("DATAINICIAL", {.caption = "Exercício Social Inicial",
                                                         .tipo = fw::TipoCampo::Date,
                                                         .required = true,
                                                         .readOnly = true}));
    d.campos.push_back(fw::CampoDefinido(
        "DATAFINAL", {.caption = "Exercício Social Final", .tipo = fw::TipoCampo::Date, .readOnly = true}));
    fw::TnFieldDefinicao situacao{.caption = "Situação",
                                  .tipo = fw::TipoCampo::Integer,
                                  .required = true,
                                  .padrao = fw::Variant(kAberto),
                                  .listaValores = "Aberto/Movimento=1;Zeramento=2;Fechado=3;Reelaborado=4"};
    // Open and reworked periods are the controller's to move.
    situacao.regras.habilitado = "IN( SITUACAO , [2,3] )";
    d.campos.push_back(fw::CampoDefinido("SITUACAO", std::move(situacao)));
    // This field and DATAHORALCTO are required but hidden, so the user cannot fill them in;
    // ValidarDado does it on each post.
    d.campos.push_back(fw::CampoDefinido(
        "CODIGOUSUARIO",
        {.caption = "Usuário", .tipo = fw::TipoCampo::Smallint, .required = true, .visible = false}));
    d.campos.push_back(fw::CampoDefinido(
        "DATAHORALCTO",
        {.caption = "Data/Hora", .tipo = fw::TipoCampo::DateTime, .required = true, .visible = false}));
    return d;
}

} // namespace

void TVornDMSTatusExercSocialCTB::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    // Disabling actions does not stop an insert made from code, which is why the BeforeInsert
    // handler below checks as well.
    HabilitaDesabilitaActions({0, 1}, false);
    auto& ds = CDS();
    // Periods are opened by the fiscal-year controller; only an automatic run inserts here.
    fw::DepoisDoEvento(ds, fw::Evento::BeforeInsert, [this] {
        if (!Automatico()) throw fw::ENError(std::string(fw::msg::NaoPermitidoInserirRegistros));
    });
    // Kept before the edit begins, because by validation time SITUACAO already holds the new
    // value.
    fw::DepoisDoEvento(ds, fw::Evento::BeforeEdit,
                       [this] { situacaoAnterior_ = CDS().FieldByName("SITUACAO").Value().AsInt(); });
    // Clears this session's controller right after the post; the notification through Refresh
    // comes only after saving.
    fw::DepoisDoEvento(ds, fw::Evento::AfterPost,
                       [this] { GetSessao().Servico<fw::TControleExercicioSocialCtb>().Clear(); });
}

void TVornDMSTatusExercSocialCTB::ValidarDado() {
    auto& ds = CDS();
    // User and time are written before the base validation because both are required and would
    // otherwise be reported as missing. They are overwritten on each post, so they tell who
    // changed the period last.
    fw::GravarAutomatico(ds.FieldByName("CODIGOUSUARIO"), fw::Variant(GetSessao().GetUsuario().codigo));
    fw::GravarAutomatico(ds.FieldByName("DATAHORALCTO"), fw::Variant(fw::DataHora::Agora()));
    TnDMClientDataSet::ValidarDado();

    auto& controle = GetSessao().Servico<fw::TControleExercicioSocialCtb>();
    // ExistePeriodoEmAberto takes no arguments and answers for the company and date set here, so
    // these two calls must come first.
    controle.SetCodigoEmpresa(ds.FieldByName("CODIGOEMPRESA").Value().AsInt());
    controle.SetData(ds.FieldByName("DATAINICIAL").Value().AsData());
    if (ds.State() == fw::EstadoDataSet::Insert && !Automatico())
        throw fw::ENError(std::string(fw::msg::NaoPermitidoInserirRegistros));
    // Applies to edits as well as inserts: moving a period from Zeramento back to Aberto is
    // refused when the controller reports an open one.
    if (ds.FieldByName("SITUACAO").Value().AsInt() == kAberto && controle.ExistePeriodoEmAberto())
        throw fw::ENError(std::string(fw::msg::PeriodoEmAbertoJaExiste));
    // situacaoAnterior_ is set only when an edit begins, so in an insert it would say nothing
    // about the current row.
    if (ds.State() == fw::EstadoDataSet::Edit) ValidarMudancaSituacao();
}

void TVornDMSTatusExercSocialCTB::ValidarMudancaSituacao() {
    const int situacao = CDS().FieldByName("SITUACAO").Value().AsInt();
    // Only the step from Fechado to Zeramento is refused here. Going from Fechado to Aberto passes
    // this test and depends on the open-period check made before.
    if (situacaoAnterior_ == kFechado && situacao == kZeramento)
        throw fw::ENError(std::string(fw::msg::FechadoParaZeramento));
    // Asked after the checks above, so a refused change does not bring up the question.
    if (situacao == kFechado) OferecerLimitesUsuarios();
}

// A closed period: the users' posting limits may be set for it right away.
void TVornDMSTatusExercSocialCTB::OferecerLimitesUsuarios() {
    // The answer is the position of the chosen button: 0 is "Sim", and anything else leaves
    // without opening the limits screen.
    if (fw::nMessageDlg("Deseja Definir os Limites de Lançamentos Para Usuários neste Período?",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        std::string(kClasseDMSTatusExercSocialCTB) + ".DefinirLimitesUsuarios") != 0)
        return;
    const auto inicio = CDS().FieldByName("DATAINICIAL").Value().AsData().ToString();
    // A period without an end date gives an empty string, both in the message after the dash and
    // in pDataFinal.
    const auto fim = CDS().FieldByName("DATAFINAL").IsNull()
                         ? std::string()
                         : CDS().FieldByName("DATAFINAL").Value().AsData().ToString();
    fw::nShowMessageConfig("Definir Limites de Lançamentos para Usuários\nPeríodo: " + inicio + " - " + fim,
                           "TVornDPDefLctoUsu", {{"pDataInicial", inicio}, {"pDataFinal", fim}});
}

// The flag picks the side of the change to read: true for old values, false for new ones. A null
// company is skipped, since there would be nobody to notify.
void TVornDMSTatusExercSocialCTB::GuardarEmpresa(const fw::Alteracao& alteracao, bool antigo) {
    const auto empresa = Provider().PegarValorDelta(alteracao, "CODIGOEMPRESA", antigo);
    if (!empresa.IsNull()) alteradas_.insert(empresa.AsInt());
}

void TVornDMSTatusExercSocialCTB::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    GuardarEmpresa(alteracao, false);
}

void TVornDMSTatusExercSocialCTB::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    // A deleted row has no new values, so its company comes from the old ones.
    GuardarEmpresa(alteracao, true);
}

// Salvar refreshes once its transaction committed: every session's controller reads the periods again.
void TVornDMSTatusExercSocialCTB::Refresh() {
    for (const int empresa : alteradas_)
        fw::TControleExercicioSocialCtb::NotificarAlteracao(empresa);
    // Emptied after the loop, so the next Refresh does not announce the same companies again; with
    // nothing saved in between, it only reloads the grid.
    alteradas_.clear();
    TnDMClientDataSet::Refresh();
}

static const fw::RegistrarCadastro<TVornDMSTatusExercSocialCTB> regDMStatusExercSocialCTB{
    kClasseDMSTatusExercSocialCTB, MontarDeclaracaoDMSTatusExercSocialCTB()};

} // namespace vorn
