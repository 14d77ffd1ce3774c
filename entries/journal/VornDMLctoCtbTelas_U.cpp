// The journal-entry module's side of its screens: the methods the web front end calls by name and the
// user's last entries. The strategy (web or desktop) answers how the screen looks; these read the data.

#include "entries/journal/ArgumentosWebLctoCtb.h"
#include "entries/journal/VornChecagemLctoCtb_U.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornLctoCtbChaveOrigem_U.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/base/Calendario.h"
#include "framework/base/Erros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnActionList.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <functional>
#include <utility>

namespace vorn {

// Binds the names the browser calls to this module. Arguments arrive as JSON and are converted by
// name, and each handler passes through ExigirEmpresaWebLctoCtb before it reads company data. The
// lambdas capture this, so the registrations must not outlive the module.
void TVornDMLctoCtb::RegistrarMetodosWebLctoCtb() {
    RegistrarMetodo("HabilitarDetalhesAtividadeCloud", [this](const nlohmann::json& args) {
        return nlohmann::json(
            HabilitarDetalhesAtividadeCloud(static_cast<int>(InteiroWebLctoCtb(args, "PCODIGOEMPRESA"))));
    });
    RegistrarMetodo("VerificaAbreGerCloudAjax", [this](const nlohmann::json& args) {
        return VerificaAbreGerCloudAjax(static_cast<int>(InteiroWebLctoCtb(args, "PCODIGOEMPRESA")),
                                        InteiroWebLctoCtb(args, "PCONTACTBDEB"),
                                        InteiroWebLctoCtb(args, "PCONTACTBCRED"),
                                        DataWebLctoCtb(args, "PDATALCTOCTB"));
    });
    RegistrarMetodo("FormatarComplementoHistoricoAjax", [this](const nlohmann::json& args) {
        return nlohmann::json(FormatarComplementoHistoricoAjax(args));
    });
    RegistrarMetodo("AtualizarEstadoFormularioAjax",
                    [this](const nlohmann::json& args) { return AtualizarEstadoFormularioAjax(args); });
    RegistrarMetodo("GetNextTransactionAjax", [this](const nlohmann::json& args) {
        return nlohmann::json(GetNextTransactionAjax(args));
    });
    // The browser's line telling which document of another module an entry came from, as the desktop's
    // status bar tells it; empty for an entry typed here.
    RegistrarMetodo("TextoChaveOrigemAjax", [this](const nlohmann::json& args) {
        const auto empresa = InteiroWebLctoCtb(args, "PCODIGOEMPRESA");
        ExigirEmpresaWebLctoCtb(empresa);
        // The key is searched together with the company just checked, so the key of another
        // company's entry finds no row and gives the empty text.
        const auto linha =
            fw::ExecutarSQLRO(GetSessao().GetConexao(),
                              "SELECT CODIGOORIGLCTOCTB, CHAVEORIGEM FROM LCTOCTB WHERE "
                              "CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB = :pChave",
                              {fw::Variant(empresa), fw::Variant(InteiroWebLctoCtb(args, "PCHAVELCTOCTB"))});
        if (linha->IsEmpty()) return nlohmann::json("");
        // The column numbers follow the SELECT list: 0 is CODIGOORIGLCTOCTB and 1 is CHAVEORIGEM.
        return nlohmann::json(TextoChaveOrigem(linha->Valor(0, 0).AsString(), linha->Valor(0, 1).AsString()));
    });
}

// Gate for the web methods: it returns nothing and throws when the request may not go on. The
// company must be the one selected in the session now, then the session must have the right to it,
// then to the screen's menu action. A screen opened with company 5 is refused once the user
// selects company 7.
void TVornDMLctoCtb::ExigirEmpresaWebLctoCtb(std::int64_t empresa) {
    auto& sessao = GetSessao();
    // The session's selection as it is now: a screen kept open in the session holds the company it was
    // opened with, and the user may have selected another since.
    std::int64_t selecionada = 0;
    // A missing, null or non-numeric parameter leaves selecionada at 0, which stands for no
    // selection.
    if (sessao.Selecao().TemParam("CodigoEmpresa")) {
        const auto valor = sessao.Selecao().GetParam("CodigoEmpresa");
        try {
            selecionada = valor.IsNull() ? 0 : valor.AsInt64();
        } catch (const std::exception&) {
            selecionada = 0; // not a company code
        }
    }
    // The test for zero or less comes first because company 0 would otherwise equal the 0 of no
    // selection.
    if (empresa <= 0 || empresa != selecionada) throw fw::ESemAcessoEmpresa(empresa);
    sessao.ExigirEmpresa(empresa);
    // The right may have been taken away since the screen was opened.
    const auto acao = fw::AcharAcaoMenu("act" + NomeClasse(), sessao.GetPersonalizacao().Modulos());
    if (acao && !fw::AcaoPermitida(*acao, sessao))
        throw fw::ENError(fmt::format("Sem direito de acesso a {}", acao->caption));
}

nlohmann::json TVornDMLctoCtb::PegarJsonConfigExtra() const {
    return FControleEventosLctoCtb->PegarJsonConfigExtra();
}

nlohmann::json TVornDMLctoCtb::PegarJsonConteudo() {
    auto conteudo = FControleEventosLctoCtb->PegarJsonConteudo();
    // The desktop strategy serves no web content: the rows, as every screen gives them.
    return conteudo.is_null() ? TnDMClientDataSet::PegarJsonConteudo() : conteudo;
}

// The option object is obtained through the session and GetEhOptanteIFRS sets a company on it too,
// so the company is set again before the answer is read.
bool TVornDMLctoCtb::HabilitarDetalhesAtividadeCloud(int empresa) {
    ExigirEmpresaWebLctoCtb(empresa);
    auto& ifrs = fw::ControleOpcaoIFRS(GetSessao());
    ifrs.SetCodigoEmpresa(empresa);
    return ifrs.GetCTRLAATIVIDADE();
}

// Tells the browser, for each side, whether to open the apportionment. Both answers stay false
// when the company uses no cost centre. Otherwise a side opens when its account is apportioned on
// that date and its percentage is not exactly 100: at 60 it opens, at 100 it does not.
nlohmann::json TVornDMLctoCtb::VerificaAbreGerCloudAjax(int empresa, std::int64_t contaDeb,
                                                        std::int64_t contaCred, fw::Data data) {
    ExigirEmpresaWebLctoCtb(empresa);
    nlohmann::json resultado{{"AbreDebito", false}, {"AbreCredito", false}};
    auto& config = ConfigEmpresaLctoCtb();
    config.PegarConfigEmpresa(false);
    if (!config.GetUsaCentroCusto()) return resultado;
    auto& checagem = ChecagemLctoCtb();
    const auto abre = [&](std::int64_t conta) {
        // The percentage is asked only for an account that passed the first test.
        return checagem.VerificarContaRateio(empresa, conta, data) &&
               checagem.VerificarPorcentContaRateio(empresa, conta) != fw::Decimal(100);
    };
    resultado["AbreDebito"] = abre(contaDeb);
    resultado["AbreCredito"] = abre(contaCred);
    return resultado;
}

std::string TVornDMLctoCtb::FormatarComplementoHistoricoAjax(const nlohmann::json& params) {
    // The history and accounts are read in the company of the row being typed.
    const auto empresa = PegarCodigoEmpresa();
    // A row without a company becomes 0, which the check refuses with an exception instead of
    // formatting the text for no company.
    ExigirEmpresaWebLctoCtb(empresa.IsNull() ? 0 : empresa.AsInt64());
    return FControleEventosLctoCtb->FormatarComplementoHistorico(
        InteiroWebLctoCtb(params, "PCODIGOHIST"), InteiroWebLctoCtb(params, "PCONTACTBDEB"),
        InteiroWebLctoCtb(params, "PCONTACTBCRED"), InteiroWebLctoCtb(params, "PCHAVELCTOCTB"),
        DataWebLctoCtb(params, "PDATALCTOCTB"), TextoWebLctoCtb(params, "PCOMPLHIST"));
}

// Answers in one reply what the form needs after a field changes: the balances of both accounts,
// which detail buttons are enabled, and the history text. The arguments are all read before the
// work starts, and the same company, date and accounts serve every part of the reply.
nlohmann::json TVornDMLctoCtb::AtualizarEstadoFormularioAjax(const nlohmann::json& params) {
    const auto empresa = static_cast<int>(InteiroWebLctoCtb(params, "PCODIGOEMPRESA"));
    ExigirEmpresaWebLctoCtb(empresa);
    const auto estab = static_cast<int>(InteiroWebLctoCtb(params, "PCODIGOESTAB"));
    const auto contaDeb = InteiroWebLctoCtb(params, "PCONTACTBDEB");
    const auto contaCred = InteiroWebLctoCtb(params, "PCONTACTBCRED");
    const auto data = DataWebLctoCtb(params, "PDATALCTOCTB");
    const auto historico = InteiroWebLctoCtb(params, "PCODIGOHIST");
    const auto chave = InteiroWebLctoCtb(params, "PCHAVELCTOCTB");
    const auto complemento = TextoWebLctoCtb(params, "PCOMPLHIST");

    // BuscarSaldo goes through the module's balance cache; an empty answer is sent as "0,00" so
    // that the browser always has an amount to show.
    const auto saldo = [&](std::int64_t conta) {
        auto texto = BuscarSaldo(empresa, estab, conta, data);
        return texto.empty() ? std::string("0,00") : texto;
    };
    // An account has details when it has a row in ATIVDIFERENCPLESPECRATEIO or, failing that, a
    // classification that is neither null nor empty in PLANOESPEC. The second query runs only if
    // the first finds nothing, and an account of zero or less costs no query.
    const auto detalhes = [&](std::int64_t conta) {
        if (conta <= 0) return false;
        const fw::Valores valores{fw::Variant(empresa), fw::Variant(conta)};
        auto& sql = GetSessao().SQL();
        if (sql.PegarQtdRegistro("ATIVDIFERENCPLESPECRATEIO",
                                 "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta", valores) > 0)
            return true;
        // An account of the company chart with a classification.
        const auto classif = sql.PegarValorCampo("PLANOESPEC", "CLASSIFCONTA",
                                                 "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta", valores);
        return !classif.IsNull() && !classif.AsString().empty();
    };
    auto& checagem = ChecagemLctoCtb();
    ConfigEmpresaLctoCtb().PegarConfigEmpresa(false);
    // The company is checked again inside this call, because the browser can also call that method
    // directly. When it answers false, the && below skips the queries of detalhes.
    const bool atividades = HabilitarDetalhesAtividadeCloud(empresa);
    nlohmann::json resultado;
    resultado["VALORDEBITO"] = saldo(contaDeb);
    resultado["VALORCREDITO"] = saldo(contaCred);
    resultado["HABILITARATIVIDADES"] = atividades;
    resultado["HABILITARDETALHEDEB"] = atividades && detalhes(contaDeb);
    resultado["HABILITARDETALHECRED"] = atividades && detalhes(contaCred);
    // Unlike VerificaAbreGerCloudAjax, neither the cost-centre setting nor the percentage is asked
    // here: an account apportioned at 100 can be enabled in this reply and still not open there.
    resultado["HABILITARGERENCIALDEB"] = checagem.VerificarContaRateio(empresa, contaDeb, data);
    resultado["HABILITARGERENCIALCRED"] = checagem.VerificarContaRateio(empresa, contaCred, data);
    // Without both a history code and an entry key above zero there is nothing to format from, and
    // the typed text goes back unchanged.
    resultado["COMPLEMENTOHISTORICO"] = historico <= 0 || chave <= 0
                                            ? complemento
                                            : FControleEventosLctoCtb->FormatarComplementoHistorico(
                                                  historico, contaDeb, contaCred, chave, data, complemento);
    return resultado;
}

// The number goes to the browser only: FTransacaoAtual is not touched, so the module's own open
// transaction stays as it was.
std::int64_t TVornDMLctoCtb::GetNextTransactionAjax(const nlohmann::json& params) {
    const auto empresa = static_cast<int>(InteiroWebLctoCtb(params, "PCODIGOEMPRESA"));
    ExigirEmpresaWebLctoCtb(empresa);
    return fw::PegarProximaTransacao(GetSessao().GetConexao(), empresa);
}

// Builds the module's commands from one table of name, caption, hint, shortcut and handler. Some
// handlers go straight to the strategy; others go to a method of this module, which can check the
// row before anything opens.
void TVornDMLctoCtb::CriarAcoesLctoCtb() {
    auto& acoes = Acoes();
    // This is the first action added, so finding it means the list was already built; a second
    // call would otherwise add the commands again.
    if (acoes.FindAction("nActPesquisar")) return;
    struct AcaoLctoCtb {
        const char* nome;
        const char* caption;
        const char* hint;
        const char* atalho;
        std::function<void()> executar;
    };
    // The handlers keep this reference, so the strategy object must not be replaced while the
    // actions exist.
    auto& estrategia = *FControleEventosLctoCtb;
    // Ctrl+F9 starts a transaction: the key typists use while entering one; linking participants has none.
    const AcaoLctoCtb lista[] = {
        {"nActPesquisar", "Pesquisar", "Pesquisar...", "Ctrl+F3",
         [&estrategia] { estrategia.nActPesquisarExecute(); }},
        {"nActLancamentosAutomaticos", "Lançamentos Automáticos", "Lançamentos Automáticos", "F9",
         [&estrategia] { estrategia.nActLancamentosAutomaticosExecute(); }},
        {"nActVincularParticipantes", "Vincular Participantes", "Vincular Participantes", "",
         [&estrategia] { estrategia.nActVincularParticipantesExecute(); }},
        {"nActRegistroQ100", "Registro Q100", "Registro Q100", "Ctrl+Q",
         [this] { nActRegistroQ100Execute(); }},
        {"nActUltimosLancamentos", "Últimos Lançamentos", "Exibir os últimos lançamentos", "Ctrl+U",
         [&estrategia] { estrategia.nActUltimosLancamentosExecute(); }},
        {"nActCriarTransacao", "Criar Transação", "Criar Transação", "Ctrl+F9",
         [this] { nActCriarTransacaoExecute(); }},
        {"nActContinuarTransacao", "Continuar Transação", "Continuar Transação", "Ctrl+F10",
         [this] { nActContinuarTransacaoExecute(); }},
        {"nActLancamentoFiscalSocietario", "Lançamento Fiscal/Societário",
         "Relacionar Lançamento Fiscal/Societário", "Ctrl+R",
         [&estrategia] { estrategia.nActLancamentoFiscalSocietarioExecute(); }},
        {"nActNotasExplicativasPeriodo", "Notas Explicativas no Período",
         "Cadastrar as Notas Explicativas relacionadas ao período", "Ctrl+N",
         [this] { nActNotasExplicativasPeriodoExecute(); }},
        {"nActDataOcorrencia", "Data da Ocorrência", "Data da Ocorrência do Lançamento Extemporâneo",
         "Ctrl+X", [&estrategia] { estrategia.MostrarCadastroDataExtemp(); }},
    };
    // The handler is copied into the action because lista is a local array and is gone when this
    // method returns.
    for (const auto& a : lista) {
        auto& acao =
            acoes.AddAction(a.nome, a.caption, [executar = a.executar](fw::TnAction&) { executar(); });
        acao.SetHint(a.hint);
        acao.SetAtalho(a.atalho);
    }
    // The web front end creates and continues transactions itself.
    for (const auto& [nome, hint] : {std::pair{"nActCriarTransacaoCloud", "Criar Transação"},
                                     std::pair{"nActContinuarTransacaoCloud", "Continuar transação"}}) {
        auto& acao = acoes.AddAction(nome, "", [](fw::TnAction&) {});
        acao.SetHint(hint);
        acao.SetVisible(false);
    }
}

// Opens the Q100 record of the current entry. That record is found by the entry's company and key,
// so the entry must already be posted and have a key, and its establishment must be a rural
// producer's.
void TVornDMLctoCtb::nActRegistroQ100Execute() {
    auto& ds = CDS();
    // Told, rather than a command that seems to work and opens nothing.
    if (!ds.Active() || ds.IsEmpty() || ds.EmEdicao() || ds.FieldByName("CHAVELCTOCTB").IsNull()) {
        fw::nShowMessage("Grave o lançamento antes de abrir o seu Registro Q100.");
        return;
    }
    if (!EhProdutorRural()) {
        fw::nShowMessage("O Registro Q100 é só de lançamentos de estabelecimento de produtor rural.");
        return;
    }
    FControleEventosLctoCtb->MostrarCadastroRegistroQ100();
}

// Opens the notes in one of two ways: the client is asked first and, if it takes the request,
// nothing more is done here; otherwise the screen is created and shown modally. A process for
// which EhHttpExe is true stops before the modal form.
void TVornDMLctoCtb::nActNotasExplicativasPeriodoExecute() {
    constexpr const char* kNotas = "TVornDMNotaExplicaPeriodo";
    // The notes belong to the statements' module, which an installation may not have.
    if (!fw::AcharClasse(kNotas)) return;
    if (fw::PedirAberturaNoCliente({.tipo = fw::PedidoAbertura::Tipo::Tela, .classe = kNotas})) return;
    if (fw::EhHttpExe()) return;
    auto notas = fw::CriarDMNovo(kNotas, this);
    GetSessao().Servico<fw::FormulariosAbertos>().ShowFormModal(*notas);
}

} // namespace vorn
