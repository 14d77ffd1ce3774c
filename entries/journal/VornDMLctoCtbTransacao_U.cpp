/*
 * Numbers journal entries by accounting transaction (TRANSCTB) and watches that each transaction's
 * debits equal its credits. Numbering applies only when the company keeps SPED accounting or has
 * opted for IFRS; a row then takes its typed number, the open transaction's, or a new one.
 * FTransacaoAtual holds the open transaction, with 0 meaning none, and changing company drops it.
 * The create and continue commands close what is open before appending a row. The difference check
 * starts from the database totals and corrects them with the changes still unsaved, except for a
 * newly numbered transaction, where it looks at the row itself.
 */
#include "entries/journal/EstadoExclusaoLctoCtb.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornLctoCtbTransacao_U.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/accounting/TnUtilSPEDContabil.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Globais.h"
#include "framework/session/Sessao.h"

#include <optional>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kDiferencaTransacaoLctoCtb =
    "Atenção, está transação possui diferença entre os lançamentos de Débito/Crédito!";

// A null number reads as 0, which the methods below treat as no transaction.
std::int64_t InteiroTransacaoLctoCtb(const fw::TnField& campo) {
    return campo.IsNull() ? 0 : campo.AsInt64();
}

// Adds (sinal 1) or takes away (-1) a row's values when it belongs to the transaction.
void SomarLinhaTransacaoLctoCtb(fw::TnClientDataSet& ds, const std::vector<fw::Variant>& valores, int empresa,
                                std::int64_t transacao, int sinal, TTotaisTransacao& totais) {
    // The values must come in the order of ds.Fields(), since the two lists are walked together; a
    // shorter value list simply ends the walk.
    std::optional<fw::Decimal> valor;
    bool debito = false;
    bool credito = false;
    bool pertence = true;
    std::size_t i = 0;
    for (const auto& campo : ds.Fields()) {
        if (i >= valores.size()) break;
        const auto& v = valores[i++];
        const auto& nome = campo.Nome();
        if (nome == "CODIGOEMPRESA")
            pertence = pertence && !v.IsNull() && v.AsInt64() == empresa;
        else if (nome == "TRANSCTB")
            pertence = pertence && !v.IsNull() && v.AsInt64() == transacao;
        else if (nome == "CONTACTBDEB")
            debito = !v.IsNull();
        else if (nome == "CONTACTBCRED")
            credito = !v.IsNull();
        else if (nome == "VALORLCTOCTB" && !v.IsNull())
            valor = v.AsDecimal();
    }
    // The decision waits for the end of the loop because the company or transaction field may come
    // after the amount. A null amount adds nothing.
    if (!pertence || !valor) return;
    // An amount of 100 with both accounts adds 100 to each total and leaves the difference alone;
    // with only a debit account it moves the debit total by 100.
    const fw::Decimal parcela = sinal > 0 ? *valor : -*valor;
    if (debito) totais.debito += parcela;
    if (credito) totais.credito += parcela;
}

// The database holds the rows as last saved: the changes still waiting for the save count as written.
void AjustarPendentesTransacaoLctoCtb(fw::TnClientDataSet& ds, int empresa, std::int64_t transacao,
                                      TTotaisTransacao& totais) {
    // An insert only adds and a delete only takes away; a change does both, so 100 altered to 150
    // moves the total by 50. The old and new values are tested apart: a row moved to another
    // transaction is taken out of this one and not added back.
    fw::Alteracao alteracao;
    ds.LerAlteracoes(fw::AlteracoesLidas::Todas, alteracao, [&] {
        if (alteracao.tipo != fw::Alteracao::Tipo::Inserido)
            SomarLinhaTransacaoLctoCtb(ds, alteracao.antigos, empresa, transacao, -1, totais);
        if (alteracao.tipo != fw::Alteracao::Tipo::Excluido)
            SomarLinhaTransacaoLctoCtb(ds, alteracao.novos, empresa, transacao, 1, totais);
        return true;
    });
}

} // namespace

// Gives the selection only when it differs from the one declared for the module, and an empty text
// otherwise; CanCloseTransacao uses that to recognise a manual selection.
std::string TVornDMLctoCtb::SelecaoManualLctoCtb() const {
    const auto selecao = TnDMClientDataSet::PegarVerificaSelecao();
    return selecao == Declaracao().verificaSelecao ? std::string() : selecao;
}

// Asking can change state: both answers go through TrocarEmpresaTransacao, which drops the open
// transaction when the company has changed. IFRS is asked only if SPED says no.
bool TVornDMLctoCtb::ControlaTransacaoLctoCtb() {
    return GetPossuiSPED() || GetEhOptanteIFRS();
}

// Each caller passes its own key, which remembers the last company it saw. With "5" stored and
// company 7 arriving, the open transaction, its date and its type are cleared and "7" is stored.
void TVornDMLctoCtb::TrocarEmpresaTransacao(std::string& chave, int empresa) {
    const auto atual = std::to_string(empresa);
    if (chave == atual) return;
    // The first reading finds no transaction of another company to drop.
    if (!chave.empty()) {
        FOldTransDate = {};
        FOldTransTipoLcto.clear();
        FTransacaoAtual = 0;
    }
    chave = atual;
}

// At the active company's first date of the period, else the SPED reference date, else the month of the row.
bool TVornDMLctoCtb::GetPossuiSPED() {
    auto& sessao = GetSessao();
    const auto& globais = sessao.GetGlobais();
    int empresa = static_cast<int>(globais.LerInteiro("gCodigoEmpresaAtiva"));
    // With no active company the row's company is used, and failing that FCodigoEmpresaSPED.
    if (empresa == 0) empresa = EmpresaTransacaoLctoCtb();
    if (empresa <= 0) return false;
    TrocarEmpresaTransacao(FChaveConfigSPED, empresa);
    // The first date that is not null wins, in the order of the tests below.
    fw::Data referencia = globais.LerData("gDATALCTOCTB_MAIORIGUAL");
    if (referencia.IsNull()) referencia = GetDataInicialSelecao().GetData();
    if (referencia.IsNull()) referencia = FDataOpcaoSPED;
    // While the module is being created its dataset is still closed: no row to read a date from.
    if (referencia.IsNull() && CDS().Active()) {
        const auto& data = CDS().FieldByName("DATALCTOCTB");
        // A row dated 10 March gives 31 March, so the days of one month share one answer.
        if (!data.IsNull()) referencia = data.AsData().UltimoDiaMes();
    }
    // Today closes the chain, so SetDataFinal never receives a null date.
    if (referencia.IsNull()) referencia = fw::Data::Hoje();
    auto& sped = fw::ControleSPEDContabil(sessao);
    sped.SetCodigoEmpresa(empresa);
    sped.SetDataFinal(referencia);
    return sped.GetEhOpSPEDCtb();
}

bool TVornDMLctoCtb::GetEhOptanteIFRS() {
    const auto codigo = PegarCodigoEmpresa();
    const int empresa = codigo.IsNull() ? 0 : static_cast<int>(codigo.AsInt64());
    if (empresa <= 0) return false;
    TrocarEmpresaTransacao(FChaveConfigIFRS, empresa);
    auto& ifrs = fw::ControleOpcaoIFRS(GetSessao());
    ifrs.SetCodigoEmpresa(empresa);
    return ifrs.GetEhOptanteIFRS();
}

// The answer is kept for the company and establishment it was read for, and the database is asked
// again only when either changes. An establishment without a numeric CAEPF counts as not rural.
bool TVornDMLctoCtb::EhProdutorRural() {
    const auto filtro = FControleEventosLctoCtb->FiltroSQLEhProdutor();
    if (FChaveConfigProdutorRural != filtro) {
        const auto caepf = GetSessao().SQL().PegarValorCampo(
            "ESTAB", "CAEPF", "CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab",
            {fw::Variant(filtro.codigoEmpresa), fw::Variant(filtro.codigoEstab)});
        FProdutorRural = caepf.IsNumero() && caepf.AsInt64() == 2;
        // The key is stored after the query, so a failed query is repeated on the next call.
        FChaveConfigProdutorRural = filtro;
    }
    return FProdutorRural;
}

int TVornDMLctoCtb::EmpresaTransacaoLctoCtb() {
    const auto codigo = PegarCodigoEmpresa();
    const int empresa = codigo.IsNull() ? 0 : static_cast<int>(codigo.AsInt64());
    return empresa != 0 ? empresa : FCodigoEmpresaSPED;
}

// Replaces the open transaction with the next number. An import draws it from the same controller
// that NumerarTransacaoLctoCtb uses to renumber source transactions.
void TVornDMLctoCtb::GetNextTransacao() {
    auto& con = GetSessao().GetConexao();
    const int empresa = EmpresaTransacaoLctoCtb();
    FTransacaoAtual = EhImportacao() ? EstadoExclusao().ControleTransacao(con, empresa).PegarProximo()
                                     : fw::PegarProximaTransacao(con, empresa);
}

void TVornDMLctoCtb::AtribuirTransacaoLctoCtb() {
    if (ControlaTransacaoLctoCtb()) NumerarTransacaoLctoCtb();
}

// Outside an import, a number other than 0 is kept and becomes the open transaction; an empty
// field or a 0 takes the open one, or a new one if none is open. With 12 open, a row left empty
// gets 12, while a typed 15 makes 15 the open one.
void TVornDMLctoCtb::NumerarTransacaoLctoCtb() {
    auto& ds = CDS();
    auto& campo = ds.FieldByName("TRANSCTB");
    const bool preenchido = !campo.IsNull();
    if (EhImportacao()) {
        // The rows of one source transaction share one new number.
        if (preenchido) {
            auto& controle =
                EstadoExclusao().ControleTransacao(GetSessao().GetConexao(), EmpresaTransacaoLctoCtb());
            campo.SetValue(fw::Variant(static_cast<long long>(controle.Pegar(campo.AsInt64()))));
            return;
        }
        // A row of another day starts a new transaction; the others stay without one.
        const auto& data = ds.FieldByName("DATALCTOCTB");
        if (FOldTransDate.IsNull() || data.IsNull() || data.AsData() == FOldTransDate) return;
        GetNextTransacao();
    } else if (const auto transacao = preenchido ? campo.AsInt64() : 0; transacao != 0) {
        // A typed number becomes the open transaction.
        FTransacaoAtual = transacao;
        return;
    } else if (FTransacaoAtual == 0) {
        GetNextTransacao();
        // Lets PossuiDifTransacao judge the new transaction by the row on screen, without reading
        // totals from the database.
        FNovaTransacao = ds.State() == fw::EstadoDataSet::Insert;
    }
    if (FTransacaoAtual != 0) campo.SetValue(fw::Variant(static_cast<long long>(FTransacaoAtual)));
}

// The edit is cancelled first because the difference check reads the current row.
void TVornDMLctoCtb::nActCriarTransacaoExecute() {
    auto& ds = CDS();
    if (ds.EmEdicao()) ds.Cancel();
    if (FTransacaoAtual != 0) CloseTransacao(true, true);
    // If the user declined to close, FTransacaoAtual is still set and the appended row continues
    // that transaction; a new number is drawn only after a real close.
    if (FTransacaoAtual == 0) GetNextTransacao();
    ds.Append();
}

void TVornDMLctoCtb::nActContinuarTransacaoExecute() {
    auto& ds = CDS();
    if (ds.EmEdicao()) ds.Cancel();
    if (FTransacaoAtual != 0) CloseTransacao(false, false);
    // Date, type and number are read after CloseTransacao, which clears all three, and before
    // Append, which leaves the row they come from.
    const auto& data = ds.FieldByName("DATALCTOCTB");
    FOldTransDate = data.IsNull() ? fw::Data() : data.AsData();
    FOldTransTipoLcto = ds.FieldByName("TIPOLANCAMENTO").AsString();
    FTransacaoAtual = InteiroTransacaoLctoCtb(ds.FieldByName("TRANSCTB"));
    ds.Append();
}

void TVornDMLctoCtb::CloseTransacao(bool verificarDiferenca, bool perguntar) {
    if (verificarDiferenca && PossuiDifTransacao()) {
        if (perguntar) {
            // The answer is the button's index: 0 is "Sim", and any other leaves the transaction
            // open. Without perguntar the user is only told, and the transaction closes anyway.
            if (fw::nMessageDlg(
                    std::string(kDiferencaTransacaoLctoCtb) + "\r\nTem certeza que deseja encerra-la?",
                    fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "EncerrarTransacaoComDiferenca") != 0)
                return;
        } else {
            fw::nMessageDlg(kDiferencaTransacaoLctoCtb, fw::TipoDialogo::Informacao, {"Ok"},
                            "TransacaoComDiferenca");
        }
    }
    FOldTransDate = {};
    FOldTransTipoLcto.clear();
    FTransacaoAtual = 0;
}

// True comes back only for an inserted row with one account whose transaction still has a
// difference. A manual selection closes nothing and at most shows the warning.
bool TVornDMLctoCtb::CanCloseTransacao(bool insercao) {
    if (!SelecaoManualLctoCtb().empty()) {
        if (PossuiDifTransacao())
            fw::nMessageDlg(kDiferencaTransacaoLctoCtb, fw::TipoDialogo::Informacao, {"Ok"},
                            "TransacaoComDiferenca");
        return false;
    }
    if (!insercao) {
        CloseTransacao(true, false);
        return false;
    }
    const auto& ds = CDS();
    // A row with debit 100 and no credit keeps the transaction open; a following row with credit
    // 100 balances it, and the close goes through.
    const bool umLado = ds.FieldByName("CONTACTBDEB").IsNull() || ds.FieldByName("CONTACTBCRED").IsNull();
    // A split entry stays open until its debits equal its credits.
    if (umLado && PossuiDifTransacao()) return true;
    CloseTransacao(true, true);
    return false;
}

// Without a transaction or a company there is nothing to compare, and the answer is no difference.
bool TVornDMLctoCtb::PossuiDifTransacao() {
    auto& ds = CDS();
    const auto transacao = InteiroTransacaoLctoCtb(ds.FieldByName("TRANSCTB"));
    const auto codigo = PegarCodigoEmpresa();
    const int empresa = codigo.IsNull() ? 0 : static_cast<int>(codigo.AsInt64());
    if (transacao == 0 || empresa == 0) return false;
    if (!FNovaTransacao) {
        auto totais = TotaisTransacao(GetSessao().GetConexao(), empresa, transacao);
        // The analytic screen keeps a transaction's rows until they balance and checks the whole of it
        // before it writes: a row changed there is not yet a difference.
        if (!FModoAnalitico) AjustarPendentesTransacaoLctoCtb(ds, empresa, transacao, totais);
        return totais.TemDiferenca();
    }
    const auto& valor = ds.FieldByName("VALORLCTOCTB");
    const fw::Decimal v = valor.IsNull() ? fw::Decimal() : valor.AsDecimal();
    TTotaisTransacao totais;
    // Each side present takes the row's whole amount: 100 with only a debit account gives 100
    // against 0, a difference, while both accounts give none.
    if (!ds.FieldByName("CONTACTBDEB").IsNull()) totais.debito = v;
    if (!ds.FieldByName("CONTACTBCRED").IsNull()) totais.credito = v;
    return totais.TemDiferenca();
}

void TVornDMLctoCtb::VerificaAtualizarDatasTransacao() {
    if (!ControlaTransacaoLctoCtb()) return;
    GarantirGanchoGravacaoLctoCtb();
    auto& ds = CDS();
    const auto transacao = InteiroTransacaoLctoCtb(ds.FieldByName("TRANSCTB"));
    const auto& data = ds.FieldByName("DATALCTOCTB");
    if (transacao == 0 || data.IsNull()) return;
    if (fw::nMessageDlg("Deseja atualizar a data de todos os lançamentos vinculados a esta transação?",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "AtualizarDatasTransacao") != 0)
        return;
    const TChaveLctoCtb lcto{static_cast<int>(ds.FieldByName("CODIGOEMPRESA").AsInt64()),
                             ds.FieldByName("CHAVELCTOCTB").AsInt64()};
    // Nothing is written to the other entries here: the new date is only noted under this entry's
    // company and key, and a later confirmation for the same entry replaces it.
    EstadoExclusao().datas[lcto] = {transacao, data.AsData()};
    FAtualizarDMTrans = true;
}

bool TVornDMLctoCtb::VerificaDeletarLancamentosTransacao() {
    if (FModoAnalitico || EhImportacao()) return false;
    // Cleared before the question, so that a refusal does not leave a true from an earlier
    // operation.
    FAtualizarDMTrans = false;
    if (fw::nMessageDlg("Deseja excluir todos os lançamentos vinculados a esta transação?",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "ExcluirLancamentosTransacao") != 0)
        return false;
    FAtualizarDMTrans = true;
    return true;
}

} // namespace vorn
