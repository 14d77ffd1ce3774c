/*
 * Turns the account balances being closed into journal rows held in a client dataset, then writes
 * them to the database in one apply. Preparar must run first, since it creates the journal module
 * that the posting, saving and discarding steps share. Within a pass, AbrirPassagem reserves keys,
 * ZerarConta and TransferirResultado choose the accounts and sides, PostarLinha appends the rows,
 * GravarLctos applies them and ConcluirPassagem ends the bulk write. DescartarLctos is the way out
 * of a failed pass. Two further steps work per company: one moves the users' posting window past
 * the base date, the other updates the fiscal-year period.
 */
#include "core/closing_groups/closing/VornZeramentoLctoCtbMoedaNacional_U.h"

#include "core/closing_groups/closing/MensagensZeramentoCtb.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "framework/accounting/ControleExercicioSocialCtb.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kClasseDefLctoUsuZeramento = "TVornDPDefLctoUsu";
constexpr const char* kClasseStatusExercZeramento = "TVornDMSTatusExercSocialCTB";
// As the counterpart's history code, this value makes ZerarConta leave both the history code and
// its complement null.
constexpr int kSemHistoricoZeramento = -1;

// The errors and inconsistencies the posting-window process listed about the accounting window.
std::string RecusaDefLctoUsu(const fw::TnControleMensagem& mensagens) {
    // Walks the message tree with an explicit stack instead of recursion. The last node pushed is
    // taken first, so with roots 1 and 2, where 2 has child 3, the texts are joined in the order
    // 2, 3, 1. Children are visited even when their parent does not match; an empty result means
    // no matching refusal was found.
    std::string texto;
    std::vector<int> pendentes(mensagens.Filhos().begin(), mensagens.Filhos().end());
    while (!pendentes.empty()) {
        const auto& no = mensagens.GetNo(pendentes.back());
        pendentes.pop_back();
        const bool recusa = no.tipo == fw::TipoMensagem::Erro || no.tipo == fw::TipoMensagem::Inconsistencia;
        if (recusa && no.texto.find("Contabilidade") != std::string::npos)
            texto += (texto.empty() ? "" : " ") + no.texto;
        pendentes.insert(pendentes.end(), no.filhos.begin(), no.filhos.end());
    }
    return texto;
}

} // namespace

TVornZeramentoLctoCtbMoedaNacional::TVornZeramentoLctoCtbMoedaNacional(fw::Sessao& sessao)
    : TVornZeramentoLctoCtbBase(sessao) {}

TVornZeramentoLctoCtbMoedaNacional::~TVornZeramentoLctoCtbMoedaNacional() noexcept = default;

// One pass per company, whatever its establishments: the user's selection goes to the balances.
std::string TVornZeramentoLctoCtbMoedaNacional::PegarSqlEstabMoeda() {
    // The two zeros are placeholders: the establishment code reaches PegarEstabSaldo, which
    // ignores it, so the pass covers the user's whole selection.
    return "select cast(0 as integer) CODIGOESTAB, cast(0 as integer) CODIGOMOEDA from EMPRESA "
           "where CODIGOEMPRESA = :pCodigoEmpresa";
}

std::string TVornZeramentoLctoCtbMoedaNacional::PegarEstabSaldo(int) {
    return FCodigoEstab;
}

void TVornZeramentoLctoCtbMoedaNacional::Preparar() {
    TVornZeramentoLctoCtbBase::Preparar();
    // The class name is kept because Finalizar must destroy the module by the same name and tag it
    // was created with.
    FClasseLctoCtb = fw::PegarNomeClasseLctoCtb(true);
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(fw::PrepararDM(FClasseLctoCtb, kTagZeramento));
    FDMLctoCtb = &dm;
    dm.SetRttiProperty("PodeLancarGerencial", fw::Variant(false));
    dm.SetRttiProperty("PodeLancarAtividade", fw::Variant(false));
    // Posted rows stay in the dataset until GravarLctos applies them, which is what lets
    // DescartarLctos drop them unsaved.
    dm.SetApplyUpdatesManual(true);
    dm.SetAutomatico(true);
    dm.SetImportacao(true);
    // Opened empty and on no selection: the closing only appends.
    dm.SetVerificaSelecaoManual("");
    dm.FetchRegistros("1 = 0");
}

void TVornZeramentoLctoCtbMoedaNacional::Finalizar() {
    FDMDefLctoUsu.reset();
    if (FDMLctoCtb) {
        // The pointer is cleared before the module is destroyed, so ModuloLcto can never return a
        // dead object; a second call skips this block.
        FDMLctoCtb = nullptr;
        fw::DestruirDM(FClasseLctoCtb, kTagZeramento);
    }
    TVornZeramentoLctoCtbBase::Finalizar();
}

fw::TnDMClientDataSet& TVornZeramentoLctoCtbMoedaNacional::ModuloLcto() {
    // Guards against use before Preparar or after Finalizar, when there is no module to post to.
    if (!FDMLctoCtb) throw fw::ENError("O zeramento não foi preparado.");
    return *FDMLctoCtb;
}

void TVornZeramentoLctoCtbMoedaNacional::PostarLinha(const TLinhaZeramento& linha, const fw::Decimal& valor) {
    auto& ds = ModuloLcto().CDS();
    ds.Append();
    try {
        const auto definir = [&ds](const char* campo, const fw::Variant& v) {
            ds.FieldByName(campo).SetValue(v);
        };
        definir("CODIGOEMPRESA", fw::Variant(Empresa()));
        // Keys come from the range reserved by AbrirPassagem while the bulk write is open and the
        // range lasts. Otherwise each row draws its own key from the sequence.
        definir("CHAVELCTOCTB",
                fw::Variant(FLote && FProximaChave <= FUltimaChave ? FProximaChave++
                                                                   : ProximaChaveLctoCtb(FCon, Empresa())));
        definir("CODIGOESTAB", fw::Variant(SaldoAtual().CodigoEstab));
        definir("DATALCTOCTB", fw::Variant(FDataBase));
        definir("CONTACTBDEB", linha.Debito ? fw::Variant(*linha.Debito) : fw::Variant());
        definir("CONTACTBCRED", linha.Credito ? fw::Variant(*linha.Credito) : fw::Variant());
        // The sign of the balance has already decided which side each account takes, so only the
        // magnitude is stored.
        definir("VALORLCTOCTB", fw::Variant(valor.Abs()));
        definir("CODIGOHISTCTB", linha.Historico ? fw::Variant(*linha.Historico) : fw::Variant());
        definir("COMPLHIST", linha.Complemento.empty() ? fw::Variant() : fw::Variant(linha.Complemento));
        definir("TIPOLANCAMENTO", fw::Variant(PegarTipoLancamento()));
        definir("CODIGOORIGLCTOCTB", fw::Variant("ZZ"));
        if (EhOptanteSPED()) definir("TRANSCTB", fw::Variant(FTransacao));
        ds.Post();
    } catch (...) {
        // A failed row must not leave the dataset in edit state; the rows posted before it stay
        // pending until the caller saves or discards them.
        if (ds.EmEdicao()) ds.Cancel();
        throw;
    }
}

// Nature 1 with a positive balance (a debit balance) is credited on the account and debited on the
// counterpart; every other case mirrors it.
void TVornZeramentoLctoCtbMoedaNacional::ZerarConta(int natureza) {
    const auto& s = SaldoAtual();
    const auto& cfg = Cfg();
    // With nature 1, a balance of 100 debits the counterpart and credits the account, while -100
    // does the reverse. With another nature, 100 credits the counterpart and debits the account.
    const bool debitaContrapartida = (natureza == 1) == (s.SaldoAtual > fw::Decimal());
    const std::int64_t c = cfg.ContaCtbConPart;
    const std::int64_t a = s.ContaCtb;
    const bool comHistorico = cfg.CodigoHistCtbConPart != kSemHistoricoZeramento;
    const auto historico = [&](int codigo, const std::string& modelo, std::int64_t conta) {
        TLinhaZeramento l;
        if (comHistorico) {
            l.Historico = codigo;
            l.Complemento = ComplementoLinha(conta, modelo);
        }
        return l;
    };
    // Entry type 1 writes two one-sided rows instead of one two-sided row. For nature 1 and a
    // balance of 100, the first debits 100 on the counterpart and the second credits 100 on the
    // account, each with its own history. This is why a pass reserves two keys per balance.
    if (cfg.TipoLctoCtb == 1) {
        auto contra = historico(cfg.CodigoHistCtbConPart, cfg.ComplHistConPart, a);
        (debitaContrapartida ? contra.Debito : contra.Credito) = c;
        PostarLinha(contra, s.SaldoAtual);
        auto resultado = historico(cfg.CodigoHistCtbConRest, cfg.ComplHistConRest, a);
        (debitaContrapartida ? resultado.Credito : resultado.Debito) = a;
        PostarLinha(resultado, s.SaldoAtual);
        return;
    }
    auto linha = historico(cfg.CodigoHistCtbConPart, cfg.ComplHistConPart, a);
    linha.Debito = debitaContrapartida ? c : a;
    linha.Credito = debitaContrapartida ? a : c;
    PostarLinha(linha, s.SaldoAtual);
}

void TVornZeramentoLctoCtbMoedaNacional::TransferirResultado(bool lucro) {
    const auto& s = SaldoAtual();
    TLinhaZeramento l;
    // A profit is debited on the current account and credited on the profit account; a loss is
    // debited on the loss account and credited on the current one.
    l.Debito = lucro ? s.ContaCtb : FContaCtbPrej;
    l.Credito = lucro ? FContaCtbLucro : s.ContaCtb;
    // When the balance already sits in the destination account, the row would debit and credit the
    // same account, so nothing is posted.
    if (*l.Debito == *l.Credito) return;
    l.Historico = lucro ? FCodigoHistCreLucro : FCodigoHistDebPrej;
    l.Complemento = FComplHistCtb;
    PostarLinha(l, s.SaldoAtual);
}

int TVornZeramentoLctoCtbMoedaNacional::GravarLctos(std::string_view mensagem) {
    auto& dm = ModuloLcto();
    auto& ds = dm.CDS();
    // Counted before applying, because the dataset is emptied afterwards and this number is the
    // method's result.
    const int n = ds.ChangeCount();
    if (n == 0) return 0;
    try {
        dm.Provider().ApplyUpdates(ds, 0);
    } catch (const std::exception& e) {
        throw fw::ENError(fmt::format("{} {}", mensagem, e.what()));
    }
    // Emptying the dataset keeps the next save from counting or applying these rows again. If the
    // apply fails, this is not reached and the rows remain for DescartarLctos to clear.
    ds.EmptyDataSet();
    return n;
}

// A pass writes at most two rows per balance row (Partida Simples); its keys are taken from the sequence at
// once and its entries skip the per-row balance triggers, their stored balances added once at the end. The
// transfer reads the balances after the closing's pass is concluded.
void TVornZeramentoLctoCtbMoedaNacional::AbrirPassagem(std::size_t qtdSaldos) {
    FLote.reset();
    if (qtdSaldos == 0) return;
    // For 3 balances and a first key of 101, the range is 101 to 106 and the sequence is moved to
    // 106. Two-sided rows use only half of it, leaving gaps in the numbering.
    const auto quantidade = static_cast<std::int64_t>(qtdSaldos) * 2;
    FProximaChave = ProximaChaveLctoCtb(FCon, Empresa());
    FUltimaChave = FProximaChave + quantidade - 1;
    FCon.AtualizarSequence(NomeSequenciaLctoCtb(Empresa()), FUltimaChave);
    FLote.emplace(FCon, Empresa(), FProximaChave, FUltimaChave);
}

void TVornZeramentoLctoCtbMoedaNacional::ConcluirPassagem() {
    if (!FLote) return;
    // If this throws, the bulk write is still held, so DescartarLctos can roll it back.
    FLote->Concluir();
    FLote.reset();
}

void TVornZeramentoLctoCtbMoedaNacional::DescartarLctos() {
    // Rolls the pass's savepoint back, entries included.
    FLote.reset();
    if (!FDMLctoCtb) return;
    auto& ds = FDMLctoCtb->CDS();
    // A row still being edited is cancelled first, then the pending ones, so the next pass starts
    // with no changes to count.
    if (ds.EmEdicao()) ds.Cancel();
    ds.CancelUpdates();
    ds.EmptyDataSet();
}

// The posting-window process runs as an engine: the caller already holds the closing's right to it.
void TVornZeramentoLctoCtbMoedaNacional::GerarNovoPeriodoUsuario(int empresa) {
    const auto valores = fw::TnDMSQLDataSet(FCon).PegarValoresCampo(
        "CFGEMPRESACTB", "DATAFINALEXERC, DATAFINALLCTOUSU",
        "CODIGOEMPRESA = :e and DATAINICIALLCTOUSU <= :d", {fw::Variant(empresa), fw::Variant(FDataBase)});
    // No row comes back when the users' window already starts after the base date. That case, like
    // a missing end date, leaves the window alone and is reported as a success.
    if (valores.empty() || valores[0].IsNull() || valores[1].IsNull()) {
        MsgEmpresa(fw::TipoMensagem::Sucesso, std::string(msg::kZeramentoPeriodoNaoAlterado));
        return;
    }
    const auto inicio = FDataBase.AddDias(1);
    const auto finalUsu = valores[1].AsData();
    // The window's current end is kept if it lies after the new start; otherwise the fiscal year's
    // end is used. With base date 31/12/2024, a window ending that day and a fiscal year ending
    // 31/12/2025, the new window is 01/01/2025 to 31/12/2025.
    const auto fim = finalUsu > inicio ? finalUsu : valores[0].AsData();
    // A window of a single day is refused too, since start and end may not be equal.
    if (inicio >= fim) {
        MsgEmpresa(fw::TipoMensagem::Aviso, std::string(msg::kZeramentoPeriodoInvalido));
        return;
    }
    try {
        if (!FDMDefLctoUsu) FDMDefLctoUsu = fw::CriarDMNovo(kClasseDefLctoUsuZeramento);
        auto& def = dynamic_cast<fw::TnDMPowerParam&>(*FDMDefLctoUsu);
        def.AplicarTextos({{"pCodigoEmpresa", std::to_string(empresa)},
                           {"pDataInicial", inicio.ToString()},
                           {"pDataFinal", fim.ToString()},
                           {"pModulosExtras", "1;2;3"},
                           {"pCodigoEstab", FCodigoEstab.empty() ? std::string("1..999") : FCodigoEstab},
                           {"pZeramento", "1"}});
        // The module is reused for the next companies, so old messages are cleared to keep one
        // company's refusal out of another's.
        def.ControleMensagem().Limpar();
        def.Executar();
        // The process reports a company it could not limit as a line, not as a failure: the window is read
        // back before success is claimed.
        const auto gravada = fw::TnDMSQLDataSet(FCon).PegarValoresCampo(
            "CFGEMPRESACTB", "DATAINICIALLCTOUSU, DATAFINALLCTOUSU", "CODIGOEMPRESA = :e",
            {fw::Variant(empresa)});
        const bool conferida = !gravada.empty() && !gravada[0].IsNull() && !gravada[1].IsNull() &&
                               gravada[0].AsData() == inicio && gravada[1].AsData() == fim;
        if (!conferida) {
            const auto recusa = RecusaDefLctoUsu(def.ControleMensagem());
            throw fw::ENError(recusa.empty() ? "A janela de lançamentos não foi gravada." : recusa);
        }
        MsgEmpresa(fw::TipoMensagem::Sucesso,
                   fmt::format("Novo período de lançamentos para usuários gerado com sucesso ({} a {})",
                               inicio.ToString(), fim.ToString()));
    } catch (const std::exception& e) {
        // A failure here becomes a message for this company and does not propagate, so it does not
        // interrupt the caller.
        MsgEmpresa(fw::TipoMensagem::Inconsistencia, std::string(msg::kZeramentoErroPeriodo) + e.what());
    }
}

void TVornZeramentoLctoCtbMoedaNacional::AtualizarStatusExercicio() {
    // Only balance kind 0 moves the fiscal-year period, and only if the company's IFRS option was
    // already in force at the base date.
    if (PegarTipoSaldoCtb() != 0) return;
    auto& ifrs = fw::ControleOpcaoIFRS(FSessao);
    ifrs.SetCodigoEmpresa(Empresa());
    if (!ifrs.GetEhOptanteIFRS() || ifrs.GetDATAOPCAO() > FDataBase) return;
    auto& controle = fw::ControleExercicioSocialCtb();
    controle.SetCodigoEmpresa(Empresa());
    controle.SetData(FDataBase);
    controle.AlterarPeriodoParaZeramento(FDataBase, FSessao.GetUsuario().codigo);
    fw::AtualizarDM(kClasseStatusExercZeramento);
    MsgEmpresa(fw::TipoMensagem::Sucesso, std::string(msg::kZeramentoPeriodoIFRS));
}

} // namespace vorn
