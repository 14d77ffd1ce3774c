// The journal-entry module: before-edit, programmed entries, the managerial and activity commands, the
// user's last entries and the notices of linked modules that go away.

#include "entries/journal/GerencialGravadoLctoCtb.h"
#include "entries/journal/ITransactionView_U.h"
#include "entries/journal/VornChecagemLctoCtb_U.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornLctoCtbEstadoCampos_U.h"
#include "entries/managerial_balances/VornDMLctoAtivDiferenc_U.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/accounting/TnDMValorSaldoDebCred.h"
#include "framework/accounting/TnUtilControleLctoPadrao.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseAnaliticoEdicao = "TVornDPLctoCtbAnalitico";
constexpr const char* kPerguntaAnaliticoEdicao =
    "Este lançamento foi feito através do cadastro Analítico.Deseja "
    "entrar no Lançamento Analítico para Alterar o mesmo?";
constexpr const char* kAvisoGerencialEdicao =
    "É necessário gravar o lançamento atual antes de fazer o lançamento gerencial!";
constexpr const char* kAvisoAtividadeEdicao =
    "É necessário gravar o lançamento atual antes de fazer o lançamento das atividades!";
// ORIGEMDADO of an entry made on the analytic screen.
constexpr int kOrigemAnaliticoEdicao = 5;

std::int64_t InteiroEdicao(const fw::TnField& campo) {
    return campo.IsNull() ? 0 : campo.AsInt64();
}

// The account's classification in the company chart; empty when the account is missing.
std::string ClassifContaEdicao(fw::Sessao& sessao, int empresa, std::int64_t conta) {
    const auto valor = sessao.SQL().PegarValorCampo("PLANOESPEC", "CLASSIFCONTA",
                                                    "CODIGOEMPRESA = :pEmpresa and CONTACTB = :pConta",
                                                    {fw::Variant(empresa), fw::Variant(conta)});
    return valor.IsNull() ? std::string() : valor.AsString();
}

// The columns of the last-entries list, in the order the screen shows them.
struct ColunaUltEdicao {
    const char* nome;
    fw::TipoCampo tipo;
    int tamanho;
    const char* caption;
    bool visivel;
};
constexpr ColunaUltEdicao kColunasUltEdicao[] = {
    {"CODIGOEMPRESA", fw::TipoCampo::Integer, 0, "Empresa", false},
    {"CODIGOUSUARIO", fw::TipoCampo::Integer, 0, "Usuário", false},
    {"TRANSCTB", fw::TipoCampo::Largeint, 0, "Transação", true},
    {"CHAVELCTOCTB", fw::TipoCampo::Largeint, 0, "Sequência", true},
    {"CODIGOESTAB", fw::TipoCampo::Integer, 0, "Filial", true},
    {"DATALCTOCTB", fw::TipoCampo::Date, 0, "Data", true},
    {"TIPOLANCAMENTO", fw::TipoCampo::String, 2, "Tipo do Lançamento", true},
    {"CODIGOORIGLCTOCTB", fw::TipoCampo::String, 2, "Origem Lançamento", true},
    {"CONTACTBDEB", fw::TipoCampo::Largeint, 0, "Debite", true},
    {"CONTACTBCRED", fw::TipoCampo::Largeint, 0, "Credite", true},
    {"HISTORICO", fw::TipoCampo::String, 300, "Histórico", true},
    {"VALORLCTOCTB", fw::TipoCampo::FMTBcd, 18, "Valor", true},
    {"CODIGOHISTCTB", fw::TipoCampo::Integer, 0, "Histórico", false},
    {"COMPLHIST", fw::TipoCampo::String, 300, "Complemento", false},
    {"DESCRHISTCTB", fw::TipoCampo::String, 100, "", false},
};

} // namespace

// ---- Flags set by name ----

void TVornDMLctoCtb::SetPodeLancarGerencial(bool valor) {
    FPodeLancarGerencial = valor;
    AtualizarConfigEmpresaLctoCtb();
}

void TVornDMLctoCtb::SetPodeLancarAtividade(bool valor) {
    FPodeLancarAtividade = valor;
    AtualizarConfigEmpresaLctoCtb();
}

void TVornDMLctoCtb::AtualizarConfigEmpresaLctoCtb() {
    if (!FControleEventosLctoCtb) return;
    auto config = FConfigEmpresaLctoCtb->Config();
    config.ModoAnalitico = FModoAnalitico;
    config.PodeLancarGerencial = FPodeLancarGerencial;
    config.PodeLancarAtividade = FPodeLancarAtividade;
    FControleEventosLctoCtb->SetConfigEmpresaLctoCtb(config);
}

void TVornDMLctoCtb::RegistrarPropriedadesLctoCtb() {
    RegistrarPropriedade(
        "PodeLancarGerencial", [this] { return fw::Variant(FPodeLancarGerencial); },
        [this](const fw::Variant& v) { SetPodeLancarGerencial(v.AsBool()); });
    RegistrarPropriedade(
        "PodeLancarAtividade", [this] { return fw::Variant(FPodeLancarAtividade); },
        [this](const fw::Variant& v) { SetPodeLancarAtividade(v.AsBool()); });
    RegistrarPropriedade(
        "LctoAberturaExercicio", [this] { return fw::Variant(FLctoAberturaExercicio); },
        [this](const fw::Variant& v) { SetLctoAberturaExercicio(v.AsBool()); });
}

// ---- Before edit ----

void TVornDMLctoCtb::AntesDeEditarLctoCtb() {
    auto& ds = CDS();
    if (FModoAnalitico || InteiroEdicao(ds.FieldByName("ORIGEMDADO")) != kOrigemAnaliticoEdicao ||
        !FControleEventosLctoCtb->PodeConfigurarVisualOrEhHttpExe())
        return;
    if (fw::nMessageDlg(kPerguntaAnaliticoEdicao, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "AlterarLancamentoAnalitico") != 0)
        return;
    ExibirLancamentoAnalitico();
    // The entry was changed, if at all, on the analytic screen, and has been read again: no edit here.
    fw::Abort();
}

void TVornDMLctoCtb::ExibirLancamentoAnalitico() {
    if (!fw::AcharClasse(kClasseAnaliticoEdicao)) {
        fw::nShowMessage(
            fmt::format("A tela {} não está disponível nesta instalação.", kClasseAnaliticoEdicao));
        return;
    }
    const auto transacao = static_cast<int>(InteiroEdicao(CDS().FieldByName("TRANSCTB")));
    // A browser opens the screen in a tab of its own once this call has answered.
    if (fw::PedirAberturaNoCliente({.tipo = fw::PedidoAbertura::Tipo::Processo,
                                    .classe = kClasseAnaliticoEdicao,
                                    .preparar = [transacao](fw::TnDM& modulo) {
                                        if (auto* visao = dynamic_cast<ITransactionView*>(&modulo))
                                            visao->PrepareTransaction(transacao);
                                    }}))
        return;
    {
        auto analitico = fw::CriarDMNovo(kClasseAnaliticoEdicao, this);
        if (auto* visao = dynamic_cast<ITransactionView*>(analitico.get())) visao->ShowTransaction(transacao);
    }
    // Nothing is pending here (the question comes before any edit): the row is read as saved.
    if (CDS().ChangeCount() == 0) Refresh();
}

// ---- Programmed entries ----

void TVornDMLctoCtb::InserirLctoProg() {
    auto& ds = CDS();
    const auto codigo = InteiroEdicao(ds.FieldByName("CODIGOLCTOPROG"));
    if (codigo == 0) return;
    auto& controle = fw::ControleLctoPadrao(GetSessao());
    controle.SetCodigoEmpresa(static_cast<int>(InteiroEdicao(ds.FieldByName("CODIGOEMPRESA"))));
    controle.SetCodigoLctoProg(static_cast<int>(codigo));
    controle.SetCdsLctoProg(ds);
    controle.VerificarCarregarDados();
}

void TVornDMLctoCtb::ProgramadoDepoisDeInserirLctoCtb() {
    if (EhImportacao()) return;
    auto& controle = fw::ControleLctoPadrao(GetSessao());
    if (!controle.VerificarSequencia()) return;
    // The next line of the programmed entry being typed comes into the new row.
    fw::GravarAutomatico(CDS().FieldByName("CODIGOLCTOPROG"), fw::Variant(controle.GetCodigoLctoProg()));
    if (controle.GetLinha() > 1) InserirLctoProg();
}

void TVornDMLctoCtb::ProgramadoDepoisDePostarLctoCtb() {
    auto& ds = CDS();
    if (InteiroEdicao(ds.FieldByName("CODIGOLCTOPROG")) == 0) return;
    auto& controle = fw::ControleLctoPadrao(GetSessao());
    controle.SetCdsLctoProg(ds);
    controle.GerarLancamentosPeriodo();
}

// ---- Managerial and activity commands ----

TVornDMLctoAtivDiferenc& TVornDMLctoCtb::GetDMLctoAtiv() {
    if (!FDMLctoAtiv) {
        const auto selecao = fw::MaiusculaASCII(PegarVerificaSelecao());
        if (!EhImportacao() && selecao.find("CHAVELCTOCTB") != std::string::npos) {
            FDMLctoAtiv =
                &fw::CriarDMComo<TVornDMLctoAtivDiferenc>("TVornDMLctoAtivDiferenc", this, "Individual");
            FDMLctoAtiv->SetVerificaSelecaoManual("CODIGOEMPRESA;CHAVELCTOCTB");
        } else if (EhImportacao()) {
            FDMLctoAtiv =
                &fw::CriarDMComo<TVornDMLctoAtivDiferenc>("TVornDMLctoAtivDiferenc", this, "Import");
            FDMLctoAtiv->SetImportacao(true);
        } else {
            FDMLctoAtiv = &fw::CriarDMComo<TVornDMLctoAtivDiferenc>("TVornDMLctoAtivDiferenc", this);
        }
        ObservarLigadoLctoCtb(*FDMLctoAtiv);
    }
    if (!FDMLctoAtiv->CDS().Active()) FDMLctoAtiv->FetchRegistros("1 = 0");
    return *FDMLctoAtiv;
}

TInfoLctoCtb TVornDMLctoCtb::GetInfoLctoCtb() {
    auto& ds = CDS();
    const auto& data = ds.FieldByName("DATALCTOCTB");
    const auto& valor = ds.FieldByName("VALORLCTOCTB");
    return TInfoLctoCtb{.CodigoEmpresa = static_cast<int>(InteiroEdicao(ds.FieldByName("CODIGOEMPRESA"))),
                        .ChaveLctoCtb = InteiroEdicao(ds.FieldByName("CHAVELCTOCTB")),
                        .DataLctoCtb = data.IsNull() ? fw::Data() : data.AsData(),
                        .ValorLcto = valor.IsNull() ? fw::Decimal() : valor.AsDecimal()};
}

bool TVornDMLctoCtb::MostrarCadastroGerencial(std::int64_t conta) {
    auto& ds = CDS();
    const auto& cotacao = ds.FieldByName("COTACAOMOEDA");
    return MostrarGerencialLadoLctoCtb(*this, conta,
                                       static_cast<int>(InteiroEdicao(ds.FieldByName("CODIGOEMPRESA"))),
                                       static_cast<int>(InteiroEdicao(ds.FieldByName("CODIGOESTAB"))),
                                       cotacao.IsNull() ? fw::Decimal() : cotacao.AsDecimal());
}

namespace {

bool PodeMostrarGerencialEdicao(TVornDMLctoCtb& dm) {
    return (!dm.EhImportacao() && dm.ControleEventosLctoCtb().PodeConfigurarVisualOrEhHttpExe()) ||
           dm.GetModoAnalitico();
}

} // namespace

bool MostrarGerencialLadoLctoCtb(TVornDMLctoCtb& dm, std::int64_t conta, int empresa, int estab,
                                 const fw::Decimal& cotacao) {
    if (!PodeMostrarGerencialEdicao(dm)) return false;
    if (conta != 0) {
        const bool sempre = dm.ConfigEmpresaLctoCtb().Config().MostraCadLctoGer;
        if (!sempre && dm.ChecagemLctoCtb().VerificarPorcentContaRateio(empresa, conta) == fw::Decimal(100))
            return false;
    }
    auto& ger = dm.GetDMLctoGer();
    ger.SetCodigoEstab(estab);
    ger.SetValorCotacaoMoeda(cotacao);
    // A browser opens the screen itself, on the side's values, once this call has answered.
    const auto chave = ger.ChaveLctoCtb();
    const auto data = ger.DataLctoCtb();
    const auto valor = ger.ValorLctoCtb();
    const auto natureza = ger.NaturLctoCtb();
    const auto contaLado = ger.ContaCtb();
    if (fw::PedirAberturaNoCliente(
            {.tipo = fw::PedidoAbertura::Tipo::Tela,
             .classe = "TVornDMLctoGer",
             .preparar =
                 [=](fw::TnDM& modulo) {
                     auto& outro = dynamic_cast<TVornDMLctoGer&>(modulo);
                     outro.SetCodigoEmpresa(empresa);
                     outro.SetChaveLctoCtb(chave);
                     outro.SetDataLctoCtb(data);
                     outro.SetValorLctoCtb(valor);
                     outro.SetNaturLctoCtb(natureza);
                     outro.SetContaCtb(contaLado);
                     outro.SetCodigoEstab(estab);
                     outro.SetValorCotacaoMoeda(cotacao);
                     outro.SetVerificaSelecaoManual("CodigoEmpresa");
                     outro.SetRegistroFixo({{"CODIGOEMPRESA", fw::Variant(static_cast<long long>(empresa))},
                                            {"CHAVELCTOCTB", fw::Variant(static_cast<long long>(chave))}});
                 },
             .aoMostrar =
                 [](fw::TnDM& modulo) {
                     auto& outro = dynamic_cast<TVornDMLctoGer&>(modulo);
                     outro.AtualizarFiltroChaveLctoCtb();
                     outro.MostrarParams();
                     outro.CalcularTotais();
                 }}))
        return false;
    ger.AtualizarFiltroChaveLctoCtb();
    ger.MostrarParams();
    ger.CalcularTotais();
    return fw::ShowFormModal(ger) == fw::resultado_modal::Ok;
}

void MostrarGerencialDepoisDeGravarLctoCtb(TVornDMLctoCtb& dm, int empresa, std::int64_t chave, fw::Data data,
                                           const fw::Decimal& valor, int natureza, std::int64_t conta) {
    if (!PodeMostrarGerencialEdicao(dm) || !dm.ChecagemLctoCtb().VerificarContaRateio(empresa, conta, data))
        return;
    // Ends with the module: the screen is not shown for a module already gone.
    auto dono = std::make_shared<fw::DonoDepoisConfirmar>();
    const auto observador = dm.AoFinalizar([dono](fw::TnDM&) mutable { dono.reset(); });
    // A screen inside the saving transaction would hold it open while the person looks: it waits for the
    // commit, and a rollback drops it with the lines it would show.
    auto& con = dm.GetSessao().GetConexao();
    con.DepoisConfirmar(*dono, [&dm, &con, observador, empresa, chave, data, valor, natureza, conta] {
        dm.RemoverAoFinalizar(observador);
        // The save is already committed and other work waits behind this: a failing screen only logs.
        try {
            auto& ger = dm.GetDMLctoGer();
            ger.SetCodigoEmpresa(empresa);
            ger.SetChaveLctoCtb(chave);
            ger.SetDataLctoCtb(data);
            ger.SetValorLctoCtb(valor);
            ger.SetNaturLctoCtb(natureza);
            ger.SetContaCtb(conta);
            dm.AtualizarFiltroLctoGer({"CHAVELCTOCTB", "CONTACTB"});
            const auto linha =
                fw::ExecutarSQL(con,
                                "SELECT CODIGOESTAB, COTACAOMOEDA FROM LCTOCTB WHERE CODIGOEMPRESA = "
                                ":pEmpresa AND CHAVELCTOCTB = :pChave",
                                {fw::Variant(empresa), fw::Variant(chave)});
            if (linha->RecordCount() == 0) return;
            const auto estab = linha->Valor(0, 0);
            const auto cotacao = linha->Valor(0, 1);
            MostrarGerencialLadoLctoCtb(dm, conta, empresa,
                                        estab.IsNull() ? 0 : static_cast<int>(estab.AsInt64()),
                                        cotacao.IsNull() ? fw::Decimal() : cotacao.AsDecimal());
        } catch (const std::exception& e) {
            fw::Log::Erro("Erro ao mostrar os lançamentos gerenciais do lançamento {}: {}", chave, e.what());
        }
    });
}

void TVornDMLctoCtb::MostrarCadastroAtividade(const TInfoLctoCtb& info) {
    // A browser opens the screen itself, on this side of the company's entry, once this call has answered.
    const auto mostrar = [info](fw::TnDM& modulo) {
        auto& outro = dynamic_cast<TVornDMLctoAtivDiferenc&>(modulo);
        outro.AtualizarFiltroChaveLctoCtb(info);
        outro.MostrarParams();
    };
    if (fw::PedirAberturaNoCliente(
            {.tipo = fw::PedidoAbertura::Tipo::Tela,
             .classe = "TVornDMLctoAtivDiferenc",
             .preparar =
                 [info](fw::TnDM& modulo) {
                     auto& outro = dynamic_cast<TVornDMLctoAtivDiferenc&>(modulo);
                     outro.SetVerificaSelecaoManual("CodigoEmpresa");
                     outro.SetRegistroFixo(
                         {{"CODIGOEMPRESA", fw::Variant(static_cast<long long>(info.CodigoEmpresa))},
                          {"CHAVELCTOCTB", fw::Variant(static_cast<long long>(info.ChaveLctoCtb))}});
                 },
             .aoMostrar = mostrar}))
        return;
    auto& ativ = GetDMLctoAtiv();
    ativ.AtualizarFiltroChaveLctoCtb(info);
    ativ.MostrarParams();
    fw::ShowFormModal(ativ);
}

namespace {

// A row being typed is saved first; where nobody reads the warning (an import) the command ends.
bool AvisarLinhaPendenteEdicao(TVornDMLctoCtb& dm, const char* aviso) {
    if (!dm.CDS().EmEdicao()) return true;
    if (dm.EhImportacao()) return false;
    fw::nMessageDlg(aviso, fw::TipoDialogo::Aviso, {"Ok"}, "GravarLancamentoAntes");
    return true;
}

} // namespace

void TVornDMLctoCtb::nActGerenciaisDebitoExecute() {
    if (!AvisarLinhaPendenteEdicao(*this, kAvisoGerencialEdicao)) return;
    auto& ds = CDS();
    const int empresa = static_cast<int>(InteiroEdicao(ds.FieldByName("CODIGOEMPRESA")));
    const auto conta = InteiroEdicao(ds.FieldByName("CONTACTBDEB"));
    const auto& data = ds.FieldByName("DATALCTOCTB");
    if (!ChecagemLctoCtb().VerificarContaRateio(empresa, conta, data.IsNull() ? fw::Data() : data.AsData()))
        return;
    CarregarContaDebGerencial(conta);
    AtualizarFiltroLctoGer({"CHAVELCTOCTB", "CONTACTB"});
    MostrarCadastroGerencial(0);
}

void TVornDMLctoCtb::nActGerenciaisCreditoExecute() {
    if (!AvisarLinhaPendenteEdicao(*this, kAvisoGerencialEdicao)) return;
    auto& ds = CDS();
    const int empresa = static_cast<int>(InteiroEdicao(ds.FieldByName("CODIGOEMPRESA")));
    const auto conta = InteiroEdicao(ds.FieldByName("CONTACTBCRED"));
    const auto& data = ds.FieldByName("DATALCTOCTB");
    if (!ChecagemLctoCtb().VerificarContaRateio(empresa, conta, data.IsNull() ? fw::Data() : data.AsData()))
        return;
    CarregarContaCredGerencial(conta);
    AtualizarFiltroLctoGer({"CHAVELCTOCTB", "CONTACTB"});
    MostrarCadastroGerencial(0);
}

void TVornDMLctoCtb::nActLctoAtivDebitoExecute() {
    LctoAtiv("CONTACTBDEB");
}

void TVornDMLctoCtb::nActLctoAtivCreditoExecute() {
    LctoAtiv("CONTACTBCRED");
}

void TVornDMLctoCtb::LctoAtiv(const char* campoConta) {
    if (!AvisarLinhaPendenteEdicao(*this, kAvisoAtividadeEdicao)) return;
    auto info = GetInfoLctoCtb();
    info.ContaCtb = InteiroEdicao(CDS().FieldByName(campoConta));
    info.ClassifConta = ClassifContaEdicao(GetSessao(), info.CodigoEmpresa, info.ContaCtb);
    info.NaturezaLctoCtb = std::string_view(campoConta).find("CRED") != std::string_view::npos ? -1 : 1;
    if (TServicoAtividade::ProcurarClassif(GetSessao(), info)) MostrarCadastroAtividade(info);
}

void TVornDMLctoCtb::CriarAcoesRateioLctoCtb() {
    struct Comando {
        const char* nome;
        const char* caption;
        const char* atalho;
        void (TVornDMLctoCtb::*executar)();
    };
    const Comando comandos[] = {
        {"nActGerenciaisDebito", "Gerenciais a débito", "Ctrl+F7",
         &TVornDMLctoCtb::nActGerenciaisDebitoExecute},
        {"nActGerenciaisCredito", "Gerenciais a crédito", "Ctrl+F8",
         &TVornDMLctoCtb::nActGerenciaisCreditoExecute},
        {"nActLctoAtivDebito", "Atividades - débito", "Ctrl+F11", &TVornDMLctoCtb::nActLctoAtivDebitoExecute},
        {"nActLctoAtivCredito", "Atividades - crédito", "Ctrl+F12",
         &TVornDMLctoCtb::nActLctoAtivCreditoExecute},
    };
    const bool usaAtividades = FConfigEmpresaLctoCtb->GetUsaAtividades();
    for (const auto& c : comandos) {
        auto& acao =
            Acoes().AddAction(c.nome, c.caption, [this, fn = c.executar](fw::TnAction&) { (this->*fn)(); });
        acao.SetAtalho(c.atalho);
        if (std::string_view(c.nome).starts_with("nActLctoAtiv")) acao.SetEnabled(usaAtividades);
    }
    Acoes().FindAction("nActGerenciaisDebito")->SetHint("Lançamentos gerenciais a débito");
    Acoes().FindAction("nActGerenciaisCredito")->SetHint("Lançamentos gerenciais a crédito");
    Acoes().FindAction("nActLctoAtivDebito")->SetHint("Atividades - débito");
    Acoes().FindAction("nActLctoAtivCredito")->SetHint("Atividades - crédito");
}

// ---- The user's last entries ----

void TVornDMLctoCtb::CriarUltimosLctoCtb() {
    auto& ult = FnClientDataSetUlt;
    for (const auto& c : kColunasUltEdicao) {
        auto& campo = ult.AddField(c.nome, c.tipo, c.tamanho, c.tipo == fw::TipoCampo::FMTBcd ? 2 : -1);
        if (*c.caption) campo.SetDisplayLabel(c.caption);
        campo.SetVisible(c.visivel);
    }
    ult.FieldByName("VALORLCTOCTB").SetDisplayFormat("#,##0.00");
    ult.CreateDataSet();
    Publicar("nClientDataSetUlt", ult);
}

void TVornDMLctoCtb::CarregarUltimosLctoUsuario() {
    if (!FConfigEmpresaLctoCtb->GetExibirUltimosLancamentos()) return;
    auto& sessao = GetSessao();
    const auto inicio = GetDataInicialSelecao();
    const auto fim = GetDataFinalSelecao();
    const auto rs = fw::ExecutarSQL(
        sessao.GetConexao(),
        "select L.CODIGOEMPRESA, L.CODIGOUSUARIO, L.CHAVELCTOCTB, L.TRANSCTB, L.TIPOLANCAMENTO, "
        "L.CODIGOESTAB, L.DATALCTOCTB, L.CONTACTBDEB, L.CONTACTBCRED, L.VALORLCTOCTB, L.CODIGOHISTCTB, "
        "L.COMPLHIST, L.CODIGOORIGLCTOCTB, H.DESCRHISTCTB from LCTOCTB L left join HISTORICOCTB H on "
        "L.CODIGOHISTCTB = H.CODIGOHISTCTB where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOUSUARIO = "
        ":pCodigousuario and L.DATALCTOCTB between :pDataIni and :pDataFim order by L.CODIGOEMPRESA, "
        "L.CHAVELCTOCTB desc {LIMIT(10)}",
        {fw::Variant(GetCodigoEmpresaSelecao()), fw::Variant(sessao.GetUsuario().codigo),
         fw::Variant(inicio.GetData()), fw::Variant(fim.GetData())});
    auto& ult = FnClientDataSetUlt;
    ult.DisableControls();
    struct Retomar {
        fw::TnClientDataSet& ds;
        ~Retomar() { ds.EnableControls(); }
    } retomar{ult};
    ult.EmptyDataSet();
    const auto& colunas = rs->Colunas();
    for (const auto& linha : rs->Linhas()) {
        ult.Append();
        std::string descricao;
        std::string complemento;
        for (std::size_t i = 0; i < colunas.size(); ++i) {
            const auto& nome = colunas[i].nome;
            if (fw::MesmoTexto(nome, "DESCRHISTCTB") && !linha[i].IsNull()) descricao = linha[i].AsString();
            if (fw::MesmoTexto(nome, "COMPLHIST") && !linha[i].IsNull()) complemento = linha[i].AsString();
            if (auto* campo = ult.FindField(fw::MaiusculaASCII(nome))) campo->SetValue(linha[i]);
        }
        ult.FieldByName("HISTORICO").SetValue(fw::Variant(fw::MontarHist(descricao, complemento)));
        ult.Post();
    }
    ult.First();
}

// ---- Refresh ----

void TVornDMLctoCtb::AtualizarCDSDiferencaPorEstab() {
    auto& estado = EstadoCampos();
    if (!estado.DMDifSaldo || !estado.CDSDiferenca) return;
    auto& dif = *estado.DMDifSaldo;
    if ((estado.CDSDiferenca->FindField("CODIGOESTAB") != nullptr) == dif.GetPorEstab()) return;
    estado.CDSDiferenca = &dif.CriarCDSMovimentacao();
    fw::TnDMValorSaldoDebCred::ConfigurarFields(*estado.CDSDiferenca);
}

void TVornDMLctoCtb::AtualizarDMLctoGer() {
    // Its last narrowing is read again (the framework has no paged fetching to narrow instead).
    if (FDMLctoGer) FDMLctoGer->Refresh();
}

// ---- Linked modules ----

void TVornDMLctoCtb::ObservarLigadoLctoCtb(fw::TnDM& ligado) {
    FObservadosLctoCtb.emplace_back(&ligado, ligado.AoFinalizar([this](fw::TnDM& m) { Notification(m); }));
}

void TVornDMLctoCtb::EsquecerLigadosLctoCtb() {
    for (const auto& [ligado, id] : FObservadosLctoCtb)
        ligado->RemoverAoFinalizar(id);
    FObservadosLctoCtb.clear();
}

void TVornDMLctoCtb::Notification(fw::TnDM& componente) {
    std::erase_if(FObservadosLctoCtb, [&componente](const auto& o) { return o.first == &componente; });
    if (FDMLctoGer == &componente) FDMLctoGer = nullptr;
    if (FDMLctoAtiv == &componente) FDMLctoAtiv = nullptr;
}

} // namespace vorn
