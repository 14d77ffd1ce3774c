/*
 * Runs the shared flow for editing a chart's account descriptions per language, and builds the
 * panel declaration its variants use. A run loads the languages, rebuilds and fills the grid,
 * hooks row marking and then, if asked, machine-translates one language column. The free helpers
 * receive the object itself and work on its grid through the interface it implements, with table
 * and column names supplied by the variants. The languages loaded by the last run and the
 * pending-change flag are shared state: loading, editing, translating, saving and cancelling must
 * keep that flag in step with the grid.
 */
#include "core/standard_chart/VornDPConfigurarIdiomaBase_U.h"

#include "core/standard_chart/VornConfigurarIdiomaTraduzirPlanoContas_U.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/messages/Excecoes.h"
#include "framework/net/TradutorAutomatico.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {

// The chart item must carry the alias pCodigoChave, because the run reads the chart's code by that
// name. Strings and item are taken by value and moved into the declaration, so callers can pass
// temporaries.
fw::DeclaracaoProcesso DeclaracaoConfigurarIdioma(std::string caption, fw::ItemParam itemChave,
                                                  std::string captionMenu, int ordem, bool separador) {
    return {
        .caption = std::move(caption),
        .itens = {std::move(itemChave),
                  {.alias = "pTraduzirPlano",
                   .caption = "Traduzir Plano",
                   .hint = "Informe sim para traduzir todo plano de contas",
                   .tipo = fw::TipoItemParam::SimNao,
                   .dicionario = "DICSIMNAO",
                   .padrao = "0",
                   .requerido = true},
                  {.alias = "pIdiomaDestino",
                   .caption = "Idioma Destino",
                   .hint = "Informe o idioma de destino desejado",
                   .tipo = fw::TipoItemParam::Combo,
                   .padrao = "en",
                   .regras = {.habilitado = "IGUAL ( PTRADUZIRPLANO , 1 )",
                              .requerido = "IGUAL ( PTRADUZIRPLANO , 1 )"},
                   .listaValores = std::string(fw::kIdiomasTradutor)},
                  {.alias = "pCodigoIdioma",
                   .caption = "Código Idioma",
                   .hint = "Informe o código do idioma a ser configurado ou deixe em branco para configurar "
                           "todos",
                   .tipo = fw::TipoItemParam::Texto,
                   .regras = {.requerido = "IGUAL ( PTRADUZIRPLANO , 1 )"},
                   .consulta = {.classe = "TVornDCIdioma", .camposChave = "CodigoIdioma"}}},
        // The other columns depend on the chart and the languages loaded: each run builds them all.
        .resultados =
            {{.nome = TVornDPConfigurarIdiomaBase::kResultadoIdiomas,
              .campos = {{.nome = "ALTERADO", .tipo = fw::TipoCampo::Integer, .caption = "Alterado"}},
              .totaisGrade = false,
              .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar", .campoEstilo = "ALTERADO"}}},
        .menus = {{.categoria = "10 Cadastros\\140 Idiomas",
                   .caption = std::move(captionMenu),
                   .ordem = ordem,
                   .separador = separador}},
    };
}

TVornDPConfigurarIdiomaBase::TVornDPConfigurarIdiomaBase(fw::Sessao& s,
                                                         const fw::DeclaracaoProcesso& declaracao,
                                                         bool traduzirContaNaWeb)
    : TnDMPowerParamTab(s, declaracao) {
    CriarTab("tabIdiomas", "Idiomas");
    SetActionGravar(true);
    SetActionCancelar(true);
    // The selected column is read when the action fires, not when it is created, so each use works
    // on the column selected at that moment.
    auto& traduzir = AddAction("nActTraduzirConta", "Traduzir Termo Original",
                               [this](fw::TnAction&) { nActTraduzirContaExecute(CampoSelecionado()); });
    traduzir.SetHint("Clique aqui para traduzir o termo original");
    traduzir.SetAtalho("Ctrl+Shift+T");
    traduzir.SetControlaDireito(false);
    // The browser's grid runs these over the rows as typed; Cancelar puts the loaded texts back there too.
    if (traduzirContaNaWeb) PublicarAcaoResultado("nActTraduzirConta");
    PublicarAcaoResultado("actCancelar");
}

fw::Conexao& TVornDPConfigurarIdiomaBase::GetConexaoIdiomas() {
    return GetSessao().GetConexao();
}

// The checks after the base class's own apply only when a translation is requested. A plain load
// accepts a blank language code, or a selection such as "1..3" or "1;3"; with pTraduzirPlano at 1
// all three are refused.
void TVornDPConfigurarIdiomaBase::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    if (fw::Trim(Param("pTraduzirPlano").GetAsString()) != "1") return;
    const auto idioma = fw::Trim(Param("pCodigoIdioma").GetAsString());
    if (idioma.empty()) throw fw::EnParam("pCodigoIdioma", "Informe o código do idioma a ser traduzido.");
    // One language column is filled per pass.
    if (idioma.find("..") != std::string::npos || idioma.find(';') != std::string::npos)
        throw fw::EnParam("pCodigoIdioma", "O código idioma não pode ser seleção múltipla!");
    if (!fw::EhIdiomaTradutor(Param("pIdiomaDestino").GetAsString()))
        throw fw::EnParam("pIdiomaDestino", "Informe um idioma de destino da lista.");
}

// The order matters: the columns are built from the languages just loaded, and the rows need those
// columns. Translation comes last because it works on the filled grid.
void TVornDPConfigurarIdiomaBase::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    idiomas_ = CarregarIdiomasPlano(GetConexaoIdiomas(), Param("pCodigoIdioma").GetAsString());
    CriarDataSetTraducao(*this, Grade());
    CarregarDataSetTraducao(*this, Param("pCodigoChave").GetAsString());
    ConectarMarcacao();
    // Cleared once loading is over, so nothing raised before this point is taken for a user's
    // edit. It must stay ahead of the translation, which sets the flag according to its own
    // outcome.
    SetTemAlteracao(false);
    if (fw::Trim(Param("pTraduzirPlano").GetAsString()) == "1") TraduzirPlanoSolicitado();
}

// Recomputes ALTERADO just before a row is posted, then raises the screen's flag if the row is
// marked. The flag is never lowered here: a row typed back to its loaded text says nothing about
// changes still pending in other rows.
void TVornDPConfigurarIdiomaBase::ConectarMarcacao() {
    Grade().SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) {
        AtualizarAlterado(ds, idiomas_);
        if (ds.FieldByName("ALTERADO").AsInteger() == 1) SetTemAlteracao(true);
    });
}

// Reports its outcome in the message tree. With no translator configured it stops after the
// message, leaving the grid loaded as usual.
void TVornDPConfigurarIdiomaBase::TraduzirPlanoSolicitado() {
    const auto& config = GetSessao().Config();
    if (!fw::TradutorConfigurado(config)) {
        MsgTree(fw::TipoMensagem::Erro, std::string(fw::kMensagemTradutorNaoConfigurado));
        return;
    }
    auto tradutor = fw::CriarTradutorAutomatico(config);
    const bool naTela = GetSessao().Modo() == fw::ModoExecucao::Desktop;
    // On the desktop, batches stay in the grid until the end; in other modes each is saved on
    // arrival. Reading the language code as one integer relies on ValidarDado having refused
    // multiple selections.
    const auto resultado =
        TraduzirPlanoContas(*this, *tradutor,
                            {.campo = CampoIdiomaPlano(Param("pCodigoIdioma").GetAsInteger()),
                             .idiomaDestino = fw::Trim(Param("pIdiomaDestino").GetAsString()),
                             .gravarCadaLote = !naTela,
                             .progresso = &Progresso(),
                             .cancelado = [this] { return Cancelado(); }});
    for (const auto& aviso : resultado.avisos)
        MsgTree(fw::TipoMensagem::Aviso, aviso);
    // A pass that stops early keeps what it translated. With 120 descriptions done, the desktop
    // reports 120 waiting in the grid and leaves the flag raised, while other modes report 120
    // saved and leave it lowered.
    if (!resultado.concluida) {
        MsgTree(fw::TipoMensagem::Erro, resultado.falha);
        if (resultado.traduzidas > 0)
            MsgTree(fw::TipoMensagem::Informacao,
                    naTela ? fmt::format("{} descrições traduzidas ficaram na grade, por gravar.",
                                         resultado.traduzidas)
                           : fmt::format("{} descrições traduzidas foram gravadas.", resultado.traduzidas));
        SetTemAlteracao(naTela && resultado.traduzidas > 0);
        return;
    }
    // Only the desktop still has something to write here; elsewhere the batches are already saved.
    if (naTela) GravarTraducao();
    SetTemAlteracao(false);
    MsgTree(fw::TipoMensagem::Sucesso,
            fmt::format("Tradução do plano concluída: {} descrições traduzidas.", resultado.traduzidas));
}

// The flag is lowered only after the save returns, so an exception from it leaves the changes
// pending.
void TVornDPConfigurarIdiomaBase::GravarTraducao() {
    GravarDataSetTraducao(*this);
    SetTemAlteracao(false);
}

void TVornDPConfigurarIdiomaBase::actGravarExecute() {
    GravarTraducao();
    TnDMPowerParamTab::actGravarExecute();
    // The grid shows what the database now holds.
    Param("pTraduzirPlano").SetValue("0");
    // With pTraduzirPlano still at 1 this run would translate the chart again after every save; at
    // 0 it only reloads.
    Executar();
}

// The loaded texts go back into the grid before the base class's cancel runs.
void TVornDPConfigurarIdiomaBase::actCancelarExecute() {
    RestaurarDataSetTraducao(*this);
    TnDMPowerParamTab::actCancelarExecute();
}

void TVornDPConfigurarIdiomaBase::nActTraduzirContaExecute(std::string_view colunaSelecionada) {
    // A browser has no target-language dialog of its own: the panel's target language is taken.
    const bool naTela = GetSessao().Modo() == fw::ModoExecucao::Desktop;
    TraduzirContaSelecionada(*this, colunaSelecionada,
                             naTela ? std::string() : fw::Trim(Param("pIdiomaDestino").GetAsString()));
    // The browser reads the grid after the action: the row goes in marked.
    auto& grade = Grade();
    // Posting fires the hook set by ConectarMarcacao, which updates ALTERADO. On the desktop the
    // row is not posted here.
    if (!naTela && grade.EmEdicao()) grade.Post();
    SetTemAlteracao(true);
}

} // namespace vorn
