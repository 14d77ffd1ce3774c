/*
 * Edits one accounting transaction as a header of parameter items over a grid of entry rows held
 * by a private entry module. CarregarTransacao fills both from the database, CopiarCabecalho
 * writes the header into the rows, and Totalizar derives debit, credit and difference from them.
 * Handlers chained onto the dataset's events tie these together, and ActionSalvarExecute writes
 * entries and managerial lines in one database transaction, refusing an unbalanced one. FEstado
 * decides which commands are open, while FSalvando keeps a post made during a save or a bulk
 * change from starting another save.
 */
#include "entry_views/ledger_processes/VornDPLctoCtbAnalitico_U.h"

#include "entries/journal/VornDMLctoCtb_U.h"
#include "entry_views/ledger_processes/EscopoExclusaoConfirmada.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/base/Erros.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnFrmMenu.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <utility>

namespace vorn {
namespace {

constexpr const char* kCaptionAnalitico = "Lançamentos Contábeis - Analítico";
// Shown in place of a number until the first row is posted. NumeroAnalitico does not accept it as
// a number, and that is how the BeforePost handler knows a number has still to be drawn.
constexpr const char* kNovaTransacaoAnalitico = "Nova...";
constexpr const char* kMascaraAnalitico = "#,##0.00";
constexpr const char* kDiferencaAnalitico =
    "A transação possui diferenças de débito e crédito, é preciso zerar a diferença antes de salvar.";
constexpr const char* kUltimosIndisponivelAnalitico =
    "A consulta dos últimos lançamentos ainda não está disponível.";
constexpr const char* kHistoricoAnalitico = "Histórico Completo";
constexpr const char* kLctoAutoAnalitico = "Lançamentos Automáticos";
constexpr const char* kPerguntaExcluirAnalitico =
    "Deseja excluir todos os lançamentos vinculados a esta transação?";

// The transaction item searches by company and number together, which is why the company is
// present as a hidden item. The last four items are not typed by the user: Totalizar fills the
// three totals, and DepoisConfigurar fills the document option.
const fw::DeclaracaoProcesso kDeclDPLctoCtbAnalitico{
    .caption = kCaptionAnalitico,
    .itens =
        {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true, .visivel = false},
         {.alias = "pTransCtb",
          .caption = "Transação",
          .tipo = fw::TipoItemParam::Texto,
          .requerido = true,
          .salvar = false,
          .consulta = {.classe = "TVornDCLctoCtbTransacaoCtb",
                       .camposChave = "CODIGOEMPRESA;TRANSCTB",
                       .camposLigacao = "pCodigoEmpresa;pTransCtb"}},
         {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .requerido = true, .salvar = false},
         {.alias = "pDataLctoCtb",
          .caption = "Data",
          .tipo = fw::TipoItemParam::Data,
          .dicionario = "DICDATA",
          .requerido = true,
          .salvar = false},
         {.alias = "pTIPOLANCAMENTO",
          .caption = "Tipo Lançamento",
          .tipo = fw::TipoItemParam::Combo,
          .padrao = "LN",
          .requerido = true,
          .salvar = false,
          .listaValores = "Normal=LN;Societário=LS;Fiscal=LF"},
         {.alias = "pCODIGOORIGLCTOCTB", .dicionario = "CODIGOORIGLCTOCTB", .salvar = false},
         {.alias = "pCODIGOLOTECTB", .dicionario = "CODIGOLOTECTB", .salvar = false},
         {.alias = "pDebito", .tipo = fw::TipoItemParam::Texto, .visivel = false, .salvar = false},
         {.alias = "pCredito", .tipo = fw::TipoItemParam::Texto, .visivel = false, .salvar = false},
         {.alias = "pDiferenca", .tipo = fw::TipoItemParam::Texto, .visivel = false, .salvar = false},
         {.alias = "pUsaDocumento", .tipo = fw::TipoItemParam::Texto, .visivel = false, .salvar = false}},
    .menus =
        {{.categoria = "20 Movimentos", .caption = kCaptionAnalitico, .ordem = 20, .atalho = "Shift+Ctrl+A"}},
};

// A whole number other than 0 ("Nova..." and empty are not).
std::optional<std::int64_t> NumeroAnalitico(const std::string& texto) {
    const auto t = fw::Trim(texto);
    std::int64_t n = 0;
    // The whole text must be digits, with an optional minus sign: "15" gives 15, while "15a",
    // "Nova..." and blank give nothing. "0" does give 0, so callers that need a real number also
    // test for zero.
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (t.empty() || erro != std::errc() || fim != t.data() + t.size()) return std::nullopt;
    return n;
}

// Lets a null account or number be compared with 0 without a separate test.
std::int64_t InteiroCampoAnalitico(const fw::TnField& campo) {
    return campo.IsNull() ? 0 : campo.AsInt64();
}

// Dates take the text form of Data, since the result is put into the header items and compared
// with their text in SairParam.
std::string TextoCampoAnalitico(const fw::TnField& campo) {
    if (campo.IsNull()) return {};
    if (campo.Tipo() == fw::TipoCampo::Date) return campo.AsData().ToString();
    return campo.AsString();
}

} // namespace

TVornDPLctoCtbAnalitico::TVornDPLctoCtbAnalitico(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPLctoCtbAnalitico) {}

TVornDPLctoCtbAnalitico::~TVornDPLctoCtbAnalitico() = default;

std::string TVornDPLctoCtbAnalitico::GetFormClass() const {
    return "TnFrmLctoCtbAnalitico";
}

// Throws a readable error instead of following a null pointer when used before DepoisConfigurar or
// after DataModuleDestroy. Code that may run at those times tests FDMLctoCtb itself, as SetEstado
// does.
TVornDMLctoCtb& TVornDPLctoCtbAnalitico::DMLctoCtb() {
    if (!FDMLctoCtb) throw fw::ENError("O módulo de lançamentos da tela analítica não foi criado.");
    return *FDMLctoCtb;
}

// A blank company item gives 0, which callers hand to ExigirEmpresa before they read or number a
// transaction.
int TVornDPLctoCtbAnalitico::CodigoEmpresa() {
    const auto& item = Param("pCodigoEmpresa");
    return item.Vazio() ? 0 : item.GetAsInteger();
}

// Order matters here: the module comes first, then the event handlers on its dataset, then the
// actions, then the company's options that enable them. The panel is published after all actions
// exist, and the final SetEstado sets the commands for an empty screen.
void TVornDPLctoCtbAnalitico::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    auto& sessao = GetSessao();
    // A private instance: two analytic screens (one from the menu, one opened by an entry screen) never
    // share their rows.
    FDMLctoCtbPtr = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb(true));
    FDMLctoCtb = dynamic_cast<TVornDMLctoCtb*>(FDMLctoCtbPtr.get());
    if (!FDMLctoCtb)
        throw fw::ENError(fmt::format("A classe {} não é um módulo de lançamentos contábeis.",
                                      fw::PegarNomeClasseLctoCtb(true)));
    auto& dm = *FDMLctoCtb;
    dm.SetModoAnalitico(true);
    dm.SetPodeLancarGerencial(true);
    // Its lines are written only when this screen saves, in the same database transaction as the entries.
    dm.GetDMLctoGer().SetApplyUpdatesManual(true);
    // With both modules on manual, a post changes memory only, and ActionSalvarExecute is the
    // place where the changes are applied.
    dm.SetApplyUpdatesManual(true);

    auto& ds = dm.CDS();
    // The calculated column is added once, and the dataset has to be closed while its field list
    // changes. CalcularHistorico then fills it for each row.
    if (!ds.FindField("HISTORICO")) {
        if (ds.Active()) ds.Close();
        ds.AddCalcField("HISTORICO", fw::TipoCampo::String, 200);
        ds.FieldByName("HISTORICO").SetDisplayLabel(kHistoricoAnalitico);
        ds.SetEvento(fw::Evento::OnCalcFields, [this](fw::TnClientDataSet& d) { CalcularHistorico(d); });
    }
    // A row without a history code is refused when posted, even if a complement was typed.
    ds.FieldByName("CODIGOHISTCTB").SetRequired(true);

    // The header goes into every row; the first row of a new transaction draws its number.
    auto chamar = [](const fw::TnClientDataSet::EventoDataSet& fn, fw::TnClientDataSet& d) {
        // The module may have had no handler for an event, in which case the saved function is
        // empty and calling it would throw.
        if (fn) fn(d);
    };
    // Setting the event to null returns the handler the module had installed. It is kept in the
    // new handler's capture and called from there, so the module's own rules go on working under
    // this screen's.
    auto aposInserir = ds.SetEvento(fw::Evento::AfterInsert, nullptr);
    ds.SetEvento(fw::Evento::AfterInsert, [this, chamar, aposInserir](fw::TnClientDataSet& d) {
        // The module's defaults go in first and the header after them, so the header wins where
        // both set a field. A new transaction stays in teNovo; only browsing changes to editing.
        chamar(aposInserir, d);
        if (FEstado == TEstadoProcesso::teBrowse) SetEstado(TEstadoProcesso::teEdit);
        CopiarCabecalho();
    });
    auto aposEditar = ds.SetEvento(fw::Evento::AfterEdit, nullptr);
    ds.SetEvento(fw::Evento::AfterEdit, [this, chamar, aposEditar](fw::TnClientDataSet& d) {
        chamar(aposEditar, d);
        if (FEstado == TEstadoProcesso::teBrowse) SetEstado(TEstadoProcesso::teEdit);
        CopiarCabecalho();
    });
    auto antesPostar = ds.SetEvento(fw::Evento::BeforePost, nullptr);
    ds.SetEvento(fw::Evento::BeforePost, [this, chamar, antesPostar](fw::TnClientDataSet& d) {
        // Company, number and header are settled before the module's own BeforePost runs, so its
        // rules see the complete row. If the next number is 120, the first row posted puts 120 in
        // the header; the second row finds it there and draws none.
        GetSessao().ExigirEmpresa(CodigoEmpresa());
        if (!NumeroAnalitico(Param("pTransCtb").GetAsString()).value_or(0)) {
            FTransacaoAtual = fw::PegarProximaTransacao(GetSessao().GetConexao(), CodigoEmpresa());
            Param("pTransCtb").SetValue(std::to_string(FTransacaoAtual));
        }
        CopiarCabecalho();
        chamar(antesPostar, d);
    });
    auto aposPostar = ds.SetEvento(fw::Evento::AfterPost, nullptr);
    ds.SetEvento(fw::Evento::AfterPost, [this, chamar, aposPostar](fw::TnClientDataSet& d) {
        chamar(aposPostar, d);
        // Posting a debit row of 100 leaves a difference of 100 and nothing is saved; posting the
        // matching credit row brings it to 0 and the transaction is written at once. A row with
        // both accounts balances by itself. FSalvando blocks this during a save, which posts the
        // open row itself and would otherwise be entered a second time.
        Totalizar();
        // A transaction is written as soon as a posted row leaves it balanced.
        if (!FPossuiDiferenca && !FSalvando) ActionSalvarExecute();
    });
    auto aposExcluir = ds.SetEvento(fw::Evento::AfterDelete, nullptr);
    ds.SetEvento(fw::Evento::AfterDelete, [this, chamar, aposExcluir](fw::TnClientDataSet& d) {
        chamar(aposExcluir, d);
        // Unlike a post, a deletion does not save, even when the rest balances: the state moves to
        // editing and the user saves or cancels.
        SetEstado(TEstadoProcesso::teEdit);
        Totalizar();
    });

    // Wraps a function that takes this object, so each command below is one line; an empty
    // shortcut leaves the action without one.
    const auto acao = [this](const char* nome, const char* caption, const char* atalho, auto fn) {
        auto& a = AddAction(nome, caption, [this, fn](fw::TnAction&) { fn(*this); });
        if (*atalho) a.SetAtalho(atalho);
    };
    acao("ActionDeleteRegLcto", "Excluir Registro", "",
         [](TVornDPLctoCtbAnalitico& t) { t.ActionDeleteRegLctoExecute(); });
    acao("ActNovoLcto", "Novo", "F3", [](TVornDPLctoCtbAnalitico& t) { t.ActionNovoExecute(); });
    acao("ActExcluirLcto", "Excluir", "Ctrl+Del",
         [](TVornDPLctoCtbAnalitico& t) { t.ActionExcluirExecute(); });
    acao("ActSalvarLcto", "Salvar", "F4", [](TVornDPLctoCtbAnalitico& t) { t.ActionSalvarExecute(); });
    acao("ActCancelarLcto", "Cancelar", "Shift+Esc",
         [](TVornDPLctoCtbAnalitico& t) { t.ActionCancelarExecute(); });
    acao("ActRefreshLcto", "Atualizar", "F5", [](TVornDPLctoCtbAnalitico& t) { t.ActionRefreshExecute(); });
    acao("ActPesquisaTrans", "Consulta Transação", "F11",
         [](TVornDPLctoCtbAnalitico& t) { t.ActionPesquisaExecute(); });
    acao("ActNextTrans", "Próxima transação", "PgDn",
         [](TVornDPLctoCtbAnalitico& t) { t.ActionNextTransactionExecute(); });
    acao("ActPriorTrans", "Transação Anterior", "PgUp",
         [](TVornDPLctoCtbAnalitico& t) { t.ActionPriorTransactionExecute(); });
    acao("ActFirstTrans", "Primeira Transação", "Ctrl+PgUp",
         [](TVornDPLctoCtbAnalitico& t) { t.ActionFirstTransactionExecute(); });
    acao("ActLastTrans", "Última Transação", "Ctrl+PgDn",
         [](TVornDPLctoCtbAnalitico& t) { t.ActionLastTransactionExecute(); });
    acao("ActGerenciaisDebito", "Gerenciais a débito", "Ctrl+F7",
         [](TVornDPLctoCtbAnalitico& t) { t.DMLctoCtb().nActGerenciaisDebitoExecute(); });
    acao("ActGerenciaisCredito", "Gerenciais a crédito", "Ctrl+F8",
         [](TVornDPLctoCtbAnalitico& t) { t.DMLctoCtb().nActGerenciaisCreditoExecute(); });

    // The entry module's own commands on the grid's current row, under the screen's names.
    const auto doModulo = [this](const char* nome, const char* caption, const char* hint, const char* atalho,
                                 const char* comando, bool atualizarEstado) {
        auto& a = AddAction(nome, caption, [this, comando, atualizarEstado](fw::TnAction&) {
            if (auto* c = DMLctoCtb().Acoes().FindAction(comando)) c->Execute();
            // Setting the same state again looks anew at the pending managerial lines, on which
            // the save command depends.
            if (atualizarEstado) SetEstado(FEstado);
        });
        a.SetHint(hint);
        a.SetAtalho(atalho);
    };
    doModulo("ActVincularParticipantes", "Vincular Participantes", "Vincular Participantes", "Ctrl+F9",
             "nActVincularParticipantes", true);
    AddAction("ActRegistroQ100", "Registro Q100", [this](fw::TnAction&) {
        MostrarRegistroQ100();
    }).SetAtalho("Ctrl+F10");
    FindAction("ActRegistroQ100")->SetHint("Registro Q100");
    // Keeps a command in its place with its shortcut while running it only shows the given notice.
    const auto indisponivel = [this](const char* nome, const char* caption, const char* hint,
                                     const char* atalho, const char* aviso) {
        auto& a = AddAction(nome, caption, [aviso](fw::TnAction&) { fw::nShowMessage(aviso); });
        a.SetHint(hint);
        a.SetAtalho(atalho);
    };
    indisponivel("ActUltimosLancamentos", "Últimos Lançamentos", "Exibir os últimos lançamentos", "Ctrl+U",
                 kUltimosIndisponivelAnalitico);
    doModulo("ActLctoAtivDebito", "Atividades - débito", "Atividades - débito", "Ctrl+F11",
             "nActLctoAtivDebito", false);
    doModulo("ActLctoAtivCredito", "Atividades - crédito", "Atividades - crédito", "Ctrl+F12",
             "nActLctoAtivCredito", false);
    doModulo("ActLancamentoFiscalSocietario", "Lançamento Fiscal/Societário",
             "Relacionar Lançamento Fiscal/Societário", "Ctrl+R", "nActLancamentoFiscalSocietario", false);
    doModulo("ActNotasExplicativasPeriodo", "Notas Explicativas no Período",
             "Cadastrar as Notas Explicativas relacionadas ao período", "Ctrl+N",
             "nActNotasExplicativasPeriodo", false);
    doModulo("ActDataOcorrencia", "Data da Ocorrência", "Data da Ocorrência do Lançamento Extemporâneo",
             "Ctrl+X", "nActDataOcorrencia", false);

    // These follow the company's accounting options as read when the screen is configured.
    // SetEstado does not touch them, so they keep this setting while the screen moves between
    // browsing and editing.
    auto& config = dm.ConfigEmpresaLctoCtb();
    FindAction("ActRegistroQ100")->SetEnabled(config.Config().EhProdutorRural);
    FindAction("ActLctoAtivDebito")->SetEnabled(config.GetUsaAtividades());
    FindAction("ActLctoAtivCredito")->SetEnabled(config.GetUsaAtividades());
    FindAction("ActLancamentoFiscalSocietario")->SetEnabled(dm.GetEhOptanteIFRS());
    Param("pCODIGOORIGLCTOCTB").SetHabilitado(config.GetUsaOrigemLctoCtb());
    Param("pCODIGOLOTECTB").SetHabilitado(config.GetUsaLote());
    FindAction("ActGerenciaisDebito")->SetEnabled(config.GetUsaCentroCusto());
    FindAction("ActGerenciaisCredito")->SetEnabled(config.GetUsaCentroCusto());
    // A company without the IFRS option neither sees nor changes the entry type.
    const bool tipoVisivel = dm.GetEhOptanteIFRS();
    Param("pTIPOLANCAMENTO").SetHabilitado(tipoVisivel);
    Param("pTIPOLANCAMENTO").SetVisivel(tipoVisivel);
    Param("pUsaDocumento").SetValue(config.GetUsaNumeroDcto() ? "1" : "0");

    // Must come before PublicarNoPainel, which publishes the automatic entries button only if this
    // step created it.
    ConfigurarLctoAuto();
    // Created once and kept for the life of the screen: MoverTransacao and IrParaTransacao step
    // through its list of transactions.
    FDMConsulta = fw::CriarDMNovo("TVornDCLctoCtbTransacaoCtb");
    PublicarNoPainel();

    // A company already present in the item is kept; the session's selection only fills a blank
    // one.
    if (Param("pCodigoEmpresa").Vazio()) {
        const auto empresa = sessao.Selecao().GetParam("CodigoEmpresa");
        if (!empresa.IsNull()) Param("pCodigoEmpresa").SetValue(empresa.AsString());
    }
    npqPowerParam().SetOnParamExit([this](fw::TnpqParamItem& item) { SairParam(item); });
    SetEstado(TEstadoProcesso::teBrowse);
}

// A client that draws the screen itself (the browser) shows the header as the panel, these actions beside
// it and the entry module's rows under it.
void TVornDPLctoCtbAnalitico::PublicarNoPainel() {
    // The save and row deletion commands are missing here because the grid takes them as its own
    // commands in PublicarGradePainel below.
    for (const char* nome :
         {"ActNovoLcto", "ActCancelarLcto", "ActExcluirLcto", "ActRefreshLcto", "ActFirstTrans",
          "ActPriorTrans", "ActNextTrans", "ActLastTrans", "ActGerenciaisDebito", "ActGerenciaisCredito",
          "ActVincularParticipantes", "ActRegistroQ100", "ActUltimosLancamentos", "ActLctoAtivDebito",
          "ActLctoAtivCredito", "ActLancamentoFiscalSocietario", "ActNotasExplicativasPeriodo",
          "ActDataOcorrencia"})
        PublicarAcaoPainel(nome);
    if (FindAction("ActLctoAuto")) PublicarAcaoPainel("ActLctoAuto");
    // The search button of the transaction item: the client lets the user choose one, then it is loaded.
    PublicarAcaoPainel("ActPesquisaTrans", "pTransCtb");
    auto& ds = DMLctoCtb().CDS();
    // Open, if empty: the grid shows its columns before a transaction is loaded.
    if (!ds.Active()) DMLctoCtb().FetchRegistros("1 = 0");
    // The header holds what every row shares and writes it into them: the grid does not show it.
    for (const char* campo :
         {"CODIGOESTAB", "DATALCTOCTB", "TIPOLANCAMENTO", "CODIGOORIGLCTOCTB", "CODIGOLOTECTB", "TRANSCTB"})
        ds.FieldByName(campo).SetVisible(false);
    // The balances of the two accounts: the entry screen shows each under its account, this grid side by
    // side, so each caption names its side.
    for (const auto& [campo, caption] :
         {std::pair{"VALORDEBITO", "Saldo Débito"}, std::pair{"VALORCREDITO", "Saldo Crédito"}})
        if (auto* saldo = ds.FindField(campo)) saldo->SetDisplayLabel(caption);
    // The three totals are expressions evaluated on each row. A row of 100 with a debit account
    // alone gives 100, 0 and 100; with a credit account alone it gives 0, 100 and -100; with both
    // accounts it gives 100, 100 and 0.
    PublicarGradePainel(
        DMLctoCtb().CDS(),
        {.acaoSalvar = "ActSalvarLcto", .acaoExcluir = "ActionDeleteRegLcto", .inserir = true},
        {{.nome = "Debito",
          .titulo = "Débito",
          .expressao = "IF( MAIORQUE( CONTACTBDEB,0), VALORLCTOCTB,0)",
          .corPositivo = "blue"},
         {.nome = "Credito",
          .titulo = "Crédito",
          .expressao = "IF( MAIORQUE( CONTACTBCRED, 0), VALORLCTOCTB,0)",
          .corPositivo = "red"},
         {.nome = "Diferenca",
          .titulo = "Diferença",
          .expressao = "SUBTRAIR ( IF( MAIORQUE( CONTACTBDEB,0), VALORLCTOCTB,0) ,IF( "
                       "MAIORQUE( CONTACTBCRED, 0), VALORLCTOCTB,0))"}});
}

// Called with true before a client's rows are written and with false afterwards. In between, a row
// that happens to balance the transaction must not save it while others are still on their way.
void TVornDPLctoCtbAnalitico::GravandoGradePainel(bool gravando) {
    TnDMPowerParam::GravandoGradePainel(gravando);
    // The rows a client sends are saved together by the save that follows, not as each one is posted.
    FSalvando = gravando;
    // Rows written or put back: the header's totals follow them.
    if (!gravando && FDMLctoCtb && FDMLctoCtb->CDS().Active()) Totalizar();
}

// The raw pointer is cleared before its owner frees the module, so a late SetEstado finds null and
// not a dead object.
void TVornDPLctoCtbAnalitico::DataModuleDestroy() {
    TnDMPowerParam::DataModuleDestroy();
    FDMConsulta.reset();
    FDMLctoCtb = nullptr;
    FDMLctoCtbPtr.reset();
}

void TVornDPLctoCtbAnalitico::Refresh() {
    TnDMPowerParam::Refresh();
    CarregarTransacao();
}

// Opens and closes the four main commands. Browsing allows a new transaction and, if there are
// rows, deletion; in the other states saving and cancelling are open instead. Changed managerial
// lines open saving even while browsing, because they do not alter the entry rows and so leave the
// state as it was.
void TVornDPLctoCtbAnalitico::SetEstado(TEstadoProcesso estado) {
    FEstado = estado;
    const bool browse = estado == TEstadoProcesso::teBrowse;
    // Also true before the module exists or its dataset is open, so the method can be called at
    // any point of the screen's life.
    const bool vazio = !FDMLctoCtb || !FDMLctoCtb->CDS().Active() || FDMLctoCtb->CDS().IsEmpty();
    const bool gerencialPendente = FDMLctoCtb && FDMLctoCtb->GetDMLctoGer().CDS().ChangeCount() > 0;
    const auto habilitar = [this](const char* nome, bool habilitado) {
        if (auto* a = FindAction(nome)) a->SetEnabled(habilitado);
    };
    habilitar("ActNovoLcto", browse);
    habilitar("ActExcluirLcto", browse && !vazio);
    habilitar("ActSalvarLcto", !browse || gerencialPendente);
    habilitar("ActCancelarLcto", !browse);
}

// Replaces the rows and header with those stored for the number in pTransCtb. Blank text changes
// nothing, and text that is not a number empties the grid and leaves the header alone. A number
// with no rows gives a blank header and an empty grid, with no error. Unsaved changes are dropped
// without asking, so callers decide whether a load is allowed.
void TVornDPLctoCtbAnalitico::CarregarTransacao() {
    const auto texto = fw::Trim(Param("pTransCtb").GetAsString());
    if (texto.empty()) return;
    auto& dm = DMLctoCtb();
    auto& ds = dm.CDS();
    GetSessao().ExigirEmpresa(CodigoEmpresa());
    const auto numero = NumeroAnalitico(texto);
    if (!numero) {
        if (ds.Active()) ds.EmptyDataSet();
        return;
    }
    if (ds.Active()) ds.EmptyDataSet();
    // Pending managerial lines belong to the rows just dropped and would otherwise be written with
    // the next save.
    dm.GetDMLctoGer().CDS().CancelUpdates();
    dm.FetchRegistros("CODIGOEMPRESA = :pEmpresa and TRANSCTB = :pTransCtb", {},
                      {fw::Variant(CodigoEmpresa()), fw::Variant(static_cast<long long>(*numero))});
    // The header is read from the first row, as all rows of a transaction are written with the
    // same header.
    ds.First();
    const auto valor = [&ds](const char* campo) {
        return ds.IsEmpty() ? std::string() : TextoCampoAnalitico(ds.FieldByName(campo));
    };
    Param("pCodigoEstab").SetValue(valor("CODIGOESTAB"));
    Param("pDataLctoCtb").SetValue(valor("DATALCTOCTB"));
    Param("pTIPOLANCAMENTO").SetValue(valor("TIPOLANCAMENTO"));
    Param("pCODIGOORIGLCTOCTB").SetValue(valor("CODIGOORIGLCTOCTB"));
    Param("pCODIGOLOTECTB").SetValue(valor("CODIGOLOTECTB"));
    Totalizar();
    SetEstado(TEstadoProcesso::teBrowse);
}

// Recomputes everything from the rows instead of adjusting running sums, so it is correct after a
// post, a deletion or a reload alike. A closed dataset gives zeros and counts as balanced.
void TVornDPLctoCtbAnalitico::Totalizar() {
    FDebito = {};
    FCredito = {};
    auto& ds = DMLctoCtb().CDS();
    if (ds.Active()) {
        ds.ForEach([this](fw::TnClientDataSet& d) {
            const auto& v = d.FieldByName("VALORLCTOCTB");
            const fw::Decimal valor = v.IsNull() ? fw::Decimal() : v.AsDecimal();
            // A row with both accounts counts on both sides.
            if (InteiroCampoAnalitico(d.FieldByName("CONTACTBDEB")) != 0) FDebito = FDebito + valor;
            if (InteiroCampoAnalitico(d.FieldByName("CONTACTBCRED")) != 0) FCredito = FCredito + valor;
        });
    }
    // Balance is judged on the absolute difference rounded to two decimals. A debit of 150 against
    // credits of 100 and 50 gives 0 and may be saved; against 100 alone it gives 50 and may not.
    const auto diferenca = fw::RoundValor((FDebito - FCredito).Abs(), 2);
    Param("pDebito").SetValue(fw::FormatFloat(kMascaraAnalitico, FDebito));
    Param("pCredito").SetValue(fw::FormatFloat(kMascaraAnalitico, FCredito));
    Param("pDiferenca").SetValue(fw::FormatFloat(kMascaraAnalitico, diferenca));
    FPossuiDiferenca = !diferenca.IsZero();
}

// Writes to the current row, which must already be in insert or edit mode; the three event
// handlers that call it guarantee that.
void TVornDPLctoCtbAnalitico::CopiarCabecalho() {
    auto& ds = DMLctoCtb().CDS();
    const auto gravar = [&ds](const char* campo, fw::Variant valor) {
        ds.FieldByName(campo).SetValue(valor);
    };
    gravar("CODIGOEMPRESA", fw::Variant(CodigoEmpresa()));
    const auto& estab = Param("pCodigoEstab");
    // A header without establishment leaves the row's own (the entry rules then ask for it).
    if (!estab.Vazio()) gravar("CODIGOESTAB", fw::Variant(estab.GetAsInteger()));
    // Stays 0 while the header shows "Nova..."; the BeforePost handler draws the number and calls
    // this method again, so the posted row carries the real one.
    const auto numero = NumeroAnalitico(Param("pTransCtb").GetAsString()).value_or(0);
    gravar("TRANSCTB", fw::Variant(static_cast<long long>(numero)));
    const auto& data = Param("pDataLctoCtb");
    if (!data.Vazio()) gravar("DATALCTOCTB", fw::Variant(data.GetAsDate()));
    const auto texto = [this](const char* alias) {
        const auto t = fw::Trim(Param(alias).GetAsString());
        return t.empty() ? fw::Variant() : fw::Variant(t);
    };
    // A blank type, origin or batch is written as null and clears the row's own value, unlike a
    // blank establishment or date, which leaves the row as it is.
    gravar("TIPOLANCAMENTO", texto("pTIPOLANCAMENTO"));
    gravar("CODIGOORIGLCTOCTB", texto("pCODIGOORIGLCTOCTB"));
    const auto& lote = Param("pCODIGOLOTECTB");
    gravar("CODIGOLOTECTB", lote.Vazio() ? fw::Variant() : fw::Variant(lote.GetAsInteger()));
}

// Posts the open row, checks the balance, applies both datasets in one database transaction and
// reloads what was written. The change logs are marked as applied only after the commit, so a
// failure leaves them complete. An empty dataset has a difference of zero and passes, which is how
// a fully deleted transaction gets saved.
void TVornDPLctoCtbAnalitico::ActionSalvarExecute() {
    auto& dm = DMLctoCtb();
    auto& ds = dm.CDS();
    auto& ger = dm.GetDMLctoGer();
    FSalvando = true;
    struct Fim {
        // Holds a reference to the member, so every way out, including a throw, opens automatic
        // saving again.
        bool& f;
        ~Fim() { f = false; }
    } fim{FSalvando};
    // The post runs the chained handlers, and AfterPost sees FSalvando set and does not call this
    // method a second time.
    if (ds.EmEdicao()) ds.Post();
    Totalizar();
    if (FPossuiDiferenca) {
        // The mark for a whole deletion is dropped with the refused save, so it does not change
        // the order of a later one.
        FEhExclusao = false;
        fw::nShowMessage(kDiferencaAnalitico);
        return;
    }
    // Taken into a local and cleared, so the mark serves this save alone.
    const bool exclusao = FEhExclusao;
    FEhExclusao = false;
    // The results are kept outside the transaction block because they are needed after it, once
    // the commit is known to have worked.
    fw::ResultadoAplicacao resultadoLcto;
    fw::ResultadoAplicacao resultadoGer;
    const auto aplicarLcto = [&] {
        if (ds.Active()) resultadoLcto = dm.Provider().Aplicar(ds, 0);
    };
    const auto aplicarGer = [&] {
        if (ger.CDS().Active()) resultadoGer = ger.Provider().Aplicar(ger.CDS(), 0);
    };
    try {
        // Entries and managerial lines together, or nothing: the change logs stay for another try.
        fw::Transacao transacao(GetSessao().GetConexao());
        // A deleted entry takes its managerial lines with it: the lines the user removed go first.
        if (exclusao) {
            aplicarGer();
            aplicarLcto();
        } else {
            // With new entries the order is turned round: the entry is written first and its
            // managerial lines follow.
            aplicarLcto();
            aplicarGer();
        }
        // Leaving the block by an exception skips this line, so neither dataset's changes are
        // committed.
        transacao.Confirmar();
    } catch (const fw::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw fw::ENError(fmt::format("Alguns registros não puderam ser salvos: {}", e.what()));
    }
    if (ds.Active()) fw::TnDataSetProvider::MarcarAplicados(ds, resultadoLcto);
    if (ger.CDS().Active()) fw::TnDataSetProvider::MarcarAplicados(ger.CDS(), resultadoGer);
    SetEstado(TEstadoProcesso::teBrowse);
    // ActionNovoExecute may have closed this item for a new transaction; once saved, it is open
    // again.
    Param("pCodigoEstab").SetHabilitado(true);
    // The rows as written (keys, numbers), unless the whole transaction went.
    if (!ds.IsEmpty()) CarregarTransacao();
}

// Prepares a blank header and appends the first row. The header must be filled before Append, as
// the AfterInsert handler copies it into the row, and the state must already be teNovo, or that
// handler would turn browsing into editing.
void TVornDPLctoCtbAnalitico::ActionNovoExecute() {
    auto& dm = DMLctoCtb();
    const auto estab = GetSessao().Selecao().GetParam("CodigoEstab");
    Param("pTransCtb").SetValue(kNovaTransacaoAnalitico);
    Param("pCodigoEstab").SetValue(estab.IsNull() ? std::string() : estab.AsString());
    Param("pDataLctoCtb").SetValue({});
    Param("pTIPOLANCAMENTO").SetValue({});
    Param("pCODIGOORIGLCTOCTB").SetValue("CB");
    Param("pDebito").SetValue("0,00");
    Param("pCredito").SetValue("0,00");
    Param("pDiferenca").SetValue("0,00");
    auto& config = dm.ConfigEmpresaLctoCtb();
    Param("pCODIGOORIGLCTOCTB").SetHabilitado(config.GetUsaOrigemLctoCtb());
    Param("pCODIGOLOTECTB").SetHabilitado(config.GetUsaLote());
    auto& ds = dm.CDS();
    // EmptyDataSet and Append need an open dataset, and on a first use nothing may have been
    // loaded yet.
    if (!ds.Active()) dm.FetchRegistros("1 = 0");
    ds.EmptyDataSet();
    FDebito = {};
    FCredito = {};
    FPossuiDiferenca = false;
    SetEstado(TEstadoProcesso::teNovo);
    ds.Append();
    // An establishment fixed by the session's selection cannot be changed here; without one the
    // user must be able to choose.
    Param("pCodigoEstab").SetHabilitado(estab.IsNull());
}

// Drops unsaved rows and managerial lines without touching the database. After a new transaction
// the header is blanked as well; after an edit it stays, so the refresh command can load the same
// number again.
void TVornDPLctoCtbAnalitico::ActionCancelarExecute() {
    if (FEstado == TEstadoProcesso::teNovo)
        for (const char* alias : {"pTransCtb", "pCodigoEstab", "pDataLctoCtb", "pTIPOLANCAMENTO",
                                  "pCODIGOORIGLCTOCTB", "pCODIGOLOTECTB"})
            Param(alias).SetValue({});
    auto& dm = DMLctoCtb();
    auto& ds = dm.CDS();
    // An open row is abandoned before the dataset is emptied, so nothing half typed gets posted.
    if (ds.EmEdicao()) ds.Cancel();
    if (ds.Active()) ds.EmptyDataSet();
    // The managerial lines typed for rows that are dropped go with them.
    auto& ger = dm.GetDMLctoGer().CDS();
    if (ger.Active()) ger.CancelUpdates();
    Totalizar();
    SetEstado(TEstadoProcesso::teBrowse);
    Param("pCodigoEstab").SetHabilitado(true);
}

// Removes the current row in memory; the stored one goes when the user saves, and the remaining
// rows must balance for that.
void TVornDPLctoCtbAnalitico::ActionDeleteRegLctoExecute() {
    auto& ds = DMLctoCtb().CDS();
    if (!ds.Active() || ds.IsEmpty()) return;
    ds.Delete();
}

// Removes the whole transaction: all rows are deleted in memory and the empty set is then saved.
// The dialog answers with the index of the button, so 0 is "Sim" and any other answer leaves
// everything as it was.
void TVornDPLctoCtbAnalitico::ActionExcluirExecute() {
    if (fw::nMessageDlg(kPerguntaExcluirAnalitico, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "ExcluirTransacaoAnalitico") != 0)
        return;
    auto& ds = DMLctoCtb().CDS();
    if (!ds.Active()) return;
    {
        // The scope covers the row deletions and ends before the save. The user has already
        // answered once for the whole transaction.
        EscopoExclusaoConfirmada escopo(GetSessao());
        ds.First();
        while (!ds.IsEmpty())
            ds.Delete();
    }
    // Tells the save to apply the managerial lines before the entries, the order a deletion needs.
    FEhExclusao = true;
    ActionSalvarExecute();
    // Reached only if the save did not throw, so after a failure the number is still in the
    // header.
    Param("pTransCtb").SetValue({});
}

// Unsaved changes are discarded, and with a blank number the grid simply ends up empty.
void TVornDPLctoCtbAnalitico::ActionRefreshExecute() {
    auto& ds = DMLctoCtb().CDS();
    if (ds.Active()) ds.EmptyDataSet();
    CarregarTransacao();
}

// The main menu's automatic entries, copied when the screen is built: the button exists only when the
// menu has that item.
void TVornDPLctoCtbAnalitico::ConfigurarLctoAuto() {
    // An empty list ends the method before the action is created, which PublicarNoPainel later
    // checks by name.
    FItensLctoAuto = fw::AcoesSobItemMenu(GetSessao(), kLctoAutoAnalitico);
    if (FItensLctoAuto.empty()) return;
    auto& acao = AddAction("ActLctoAuto", "Lancamentos Automáticos",
                           [this](fw::TnAction&) { ActionLctoAutoExecute(); });
    acao.SetHint("Lancamentos Automáticos");
    acao.SetAtalho("F9");
}

// One item runs at once; among several the user picks one (a desktop pops the menu up, a browser lists it).
void TVornDPLctoCtbAnalitico::ActionLctoAutoExecute() {
    fw::ExecutarUmaAcaoMenu(GetSessao(), FItensLctoAuto, kLctoAutoAnalitico,
                            "Escolha o lançamento automático", "LancamentoAutomaticoAnalitico");
}

void TVornDPLctoCtbAnalitico::ActionPesquisaExecute() {
    CarregarTransacao();
}

// Reacts when the user leaves a header item: the number loads a transaction, and date, type and
// batch are carried into the existing rows. Rows are rewritten only when the current one differs,
// so passing through an unchanged item does not start an edit.
void TVornDPLctoCtbAnalitico::SairParam(fw::TnpqParamItem& item) {
    const auto alias = fw::MaiusculaASCII(item.Alias());
    auto& ds = DMLctoCtb().CDS();
    const bool temLinhas = ds.Active() && !ds.IsEmpty();
    if (alias == "PTRANSCTB") {
        // While a new transaction is being typed, a load would wipe its rows.
        if (FEstado != TEstadoProcesso::teNovo) CarregarTransacao();
    } else if (alias == "PDATALCTOCTB") {
        const auto data = item.TentarData();
        const auto& selecao = GetSessao().Selecao();
        const auto de = selecao.GetParam("DataLctoCtb_MAIORIGUAL");
        const auto ate = selecao.GetParam("DataLctoCtb_MENORIGUAL");
        // Tested outside browsing and only when the selection has both limits; a missing date is
        // refused like one outside them. With a period of 01/01 to 31/01, 31/01 is accepted and
        // 05/02 is refused before any row changes.
        if (FEstado != TEstadoProcesso::teBrowse && !de.IsNull() && !ate.IsNull() &&
            (!data || data->IsNull() || *data < de.AsData() || *data > ate.AsData()))
            throw fw::EnParam(item.Alias(), fmt::format(fmt::runtime(fw::msg::VornSDataLctoForaSelecao),
                                                        de.AsData().ToString(), ate.AsData().ToString()));
        if (data && !data->IsNull() && temLinhas &&
            TextoCampoAnalitico(ds.FieldByName("DATALCTOCTB")) != item.GetAsString())
            GravarNasLinhas("DATALCTOCTB", item.GetAsString(), true);
    } else if (alias == "PTIPOLANCAMENTO") {
        if (temLinhas && ds.FieldByName("TIPOLANCAMENTO").AsString() != item.GetAsString())
            GravarNasLinhas("TIPOLANCAMENTO", item.GetAsString(), false);
    } else if (alias == "PCODIGOLOTECTB") {
        if (temLinhas && TextoCampoAnalitico(ds.FieldByName("CODIGOLOTECTB")) != item.GetAsString())
            GravarNasLinhas("CODIGOLOTECTB", item.GetAsString(), false);
    }
}

// Writes one header value into all loaded rows, blank text clearing the field. Nothing is saved
// here: the rows stay changed in memory until the next save. The state is read before the loop
// because the AfterEdit handler already moves it to editing at the first row.
void TVornDPLctoCtbAnalitico::GravarNasLinhas(const char* campo, const std::string& texto, bool comoData) {
    auto& ds = DMLctoCtb().CDS();
    const bool browse = FEstado == TEstadoProcesso::teBrowse;
    // The rows are saved together afterwards, not one by one as each is posted.
    FSalvando = true;
    // Keeps the grid from following the cursor through each row; both ways out of the loop must
    // enable the controls again.
    ds.DisableControls();
    try {
        for (ds.First(); !ds.Eof(); ds.Next()) {
            ds.Edit();
            auto& f = ds.FieldByName(campo);
            if (texto.empty())
                f.Clear();
            else if (comoData)
                f.SetValue(fw::Variant(Param("pDataLctoCtb").GetAsDate()));
            else
                f.SetValue(fw::Variant(texto));
            ds.Post();
        }
    } catch (...) {
        // Without this, one refused row would leave automatic saving switched off for the rest of
        // the screen's life.
        FSalvando = false;
        ds.EnableControls();
        throw;
    }
    FSalvando = false;
    ds.EnableControls();
    if (browse) SetEstado(TEstadoProcesso::teEdit);
}

// Moves to the neighbouring transaction, forward with 1 and back with -1. If transaction 10 fills
// three lookup rows and 11 follows, a step forward from 10 passes the remaining rows of 10 and
// stops at 11. MoveBy gives 0 at either end, which stops the loop; the row under the cursor is
// then loaded.
void TVornDPLctoCtbAnalitico::MoverTransacao(int passo) {
    auto& consulta = dynamic_cast<fw::TnDMClientDataSet&>(*FDMConsulta);
    consulta.Abrir();
    auto& lista = consulta.CDS();
    // FindKey searches by company and number, so the index must hold these two fields in this
    // order; it also puts rows of one transaction side by side.
    lista.SetIndexFieldNames("CODIGOEMPRESA;TRANSCTB");
    auto& ds = DMLctoCtb().CDS();
    // With no rows loaded this stays 0, no search is made, and the step starts from wherever the
    // lookup's cursor stands.
    std::int64_t atual = 0;
    if (ds.Active() && !ds.IsEmpty()) {
        atual = InteiroCampoAnalitico(ds.FieldByName("TRANSCTB"));
        lista.FindKey({fw::Variant(CodigoEmpresa()), fw::Variant(static_cast<long long>(atual))});
    }
    // The lookup lists a transaction once per establishment and date: rows of the same one are skipped.
    while (lista.MoveBy(passo) != 0)
        if (InteiroCampoAnalitico(lista.FieldByName("TRANSCTB")) != atual) break;
    if (lista.IsEmpty()) return;
    Param("pTransCtb").SetValue(TextoCampoAnalitico(lista.FieldByName("TRANSCTB")));
    CarregarTransacao();
}

// Uses the same index as MoverTransacao, so first and last mean the lowest and highest key in the
// lookup. An empty lookup leaves the screen as it is.
void TVornDPLctoCtbAnalitico::IrParaTransacao(bool primeira) {
    auto& consulta = dynamic_cast<fw::TnDMClientDataSet&>(*FDMConsulta);
    consulta.Abrir();
    auto& lista = consulta.CDS();
    lista.SetIndexFieldNames("CODIGOEMPRESA;TRANSCTB");
    if (lista.IsEmpty()) return;
    if (primeira)
        lista.First();
    else
        lista.Last();
    Param("pTransCtb").SetValue(TextoCampoAnalitico(lista.FieldByName("TRANSCTB")));
    CarregarTransacao();
}

void TVornDPLctoCtbAnalitico::ActionNextTransactionExecute() {
    MoverTransacao(1);
}
void TVornDPLctoCtbAnalitico::ActionPriorTransactionExecute() {
    MoverTransacao(-1);
}
void TVornDPLctoCtbAnalitico::ActionFirstTransactionExecute() {
    IrParaTransacao(true);
}
void TVornDPLctoCtbAnalitico::ActionLastTransactionExecute() {
    IrParaTransacao(false);
}

// Ties the screen to one transaction for a caller that opens it from elsewhere. The two commands
// are disabled after the load, because loading ends in SetEstado, which would enable the new
// transaction command again.
void TVornDPLctoCtbAnalitico::PrepareTransaction(int transacao) {
    Param("pTransCtb").SetValue(std::to_string(transacao));
    Param("pTransCtb").SetHabilitado(false);
    CarregarTransacao();
    for (const char* nome : {"ActNovoLcto", "ActPesquisaTrans"})
        if (auto* a = FindAction(nome)) a->SetEnabled(false);
}

// Loads first and then shows the screen, so the user meets the transaction already in place.
void TVornDPLctoCtbAnalitico::ShowTransaction(int transacao) {
    PrepareTransaction(transacao);
    fw::ShowFormModal(*this);
}

// Opens the Q100 record of the current row, by whichever way the session offers: a client that can
// open screens gets a request, a desktop gets a modal form. An empty grid, a row being edited or
// one without a key ends the method quietly.
void TVornDPLctoCtbAnalitico::MostrarRegistroQ100() {
    auto& ds = DMLctoCtb().CDS();
    // The record belongs to a saved entry.
    if (!ds.Active() || ds.IsEmpty() || ds.EmEdicao() || ds.FieldByName("CHAVELCTOCTB").IsNull()) return;
    const auto empresa = InteiroCampoAnalitico(ds.FieldByName("CODIGOEMPRESA"));
    const auto chave = InteiroCampoAnalitico(ds.FieldByName("CHAVELCTOCTB"));
    GetSessao().ExigirEmpresa(empresa);
    // Company and key are captured by value, because the function may run after this method has
    // returned and the grid's cursor has moved.
    const auto fixar = [empresa, chave](fw::TnDM& modulo) {
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(modulo);
        tela.SetVerificaSelecaoManual("CodigoEmpresa");
        tela.SetRegistroFixo({{"CODIGOEMPRESA", fw::Variant(static_cast<long long>(empresa))},
                              {"CHAVELCTOCTB", fw::Variant(static_cast<long long>(chave))}});
    };
    if (fw::PedirAberturaNoCliente({.tipo = fw::PedidoAbertura::Tipo::Tela,
                                    .classe = "TVornDMLctoCtbQ100",
                                    .caption = fmt::format("Registro Q100 do lançamento {}", chave),
                                    .preparar = fixar}))
        return;
    // A server run has no window to show, so if the client did not take the request nothing is
    // opened.
    if (fw::EhHttpExe()) return;
    auto modulo = fw::CriarDMNovo("TVornDMLctoCtbQ100", this);
    fixar(*modulo);
    fw::ShowFormModal(*modulo);
}

// Joins the description registered for the history code with the row's own complement. A missing
// code or an unknown one leaves the description empty, and the complement is still used. It runs
// for each row being calculated, so keep it light.
void TVornDPLctoCtbAnalitico::CalcularHistorico(fw::TnClientDataSet& ds) {
    const auto& codigo = ds.FieldByName("CODIGOHISTCTB");
    std::string descricao;
    if (!codigo.IsNull()) {
        const auto v = GetSessao().SQL().PegarValorCampo(
            "HISTORICOCTB", "DESCRHISTCTB", "CODIGOHISTCTB = :pHist", {fw::Variant(codigo.AsInt64())});
        if (!v.IsNull()) descricao = v.AsString();
    }
    ds.FieldByName("HISTORICO")
        .SetValue(fw::Variant(fw::MontarHist(descricao, ds.FieldByName("COMPLHIST").AsString())));
}

// Registration under this name lets the menu and other modules create the screen without including
// its header.
static const fw::RegistrarClasse<TVornDPLctoCtbAnalitico> regDPLctoCtbAnalitico{
    "TVornDPLctoCtbAnalitico", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPLctoCtbAnalitico, "TVornDPLctoCtbAnalitico")};

} // namespace vorn
