#include "entries/journal/EstadoExclusaoLctoCtb.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornLctoCtbTransacao_U.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/accounting/TnUtilSPEDContabil.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kDiferencaTransacaoLctoCtb =
    "Atenção, está transação possui diferença entre os lançamentos de Débito/Crédito!";

std::int64_t InteiroTransacaoLctoCtb(const fw::TnField& campo) {
    return campo.IsNull() ? 0 : campo.AsInt64();
}

} // namespace

std::string TVornDMLctoCtb::SelecaoManualLctoCtb() const {
    const auto selecao = TnDMClientDataSet::PegarVerificaSelecao();
    return selecao == Declaracao().verificaSelecao ? std::string() : selecao;
}

// SPED books or the IFRS option, at the period's first date (else the SPED reference date, else the
// month of the row).
bool TVornDMLctoCtb::ControlaTransacaoLctoCtb() {
    const int empresa = EmpresaTransacaoLctoCtb();
    if (empresa <= 0) return false;
    auto& sessao = GetSessao();
    auto& ifrs = fw::ControleOpcaoIFRS(sessao);
    ifrs.SetCodigoEmpresa(empresa);
    if (ifrs.GetEhOptanteIFRS()) return true;
    fw::Data referencia = GetDataInicialSelecao().GetData();
    if (referencia.IsNull()) referencia = FDataOpcaoSPED;
    if (referencia.IsNull()) {
        const auto& data = CDS().FieldByName("DATALCTOCTB");
        referencia = data.IsNull() ? fw::Data::Hoje() : data.AsData().UltimoDiaMes();
    }
    auto& sped = fw::ControleSPEDContabil(sessao);
    sped.SetCodigoEmpresa(empresa);
    sped.SetDataFinal(referencia);
    return sped.GetEhOpSPEDCtb();
}

int TVornDMLctoCtb::EmpresaTransacaoLctoCtb() {
    const auto codigo = PegarCodigoEmpresa();
    const int empresa = codigo.IsNull() ? 0 : static_cast<int>(codigo.AsInt64());
    return empresa != 0 ? empresa : FCodigoEmpresaSPED;
}

void TVornDMLctoCtb::GetNextTransacao() {
    auto& con = GetSessao().GetConexao();
    const int empresa = EmpresaTransacaoLctoCtb();
    FTransacaoAtual = EhImportacao() ? EstadoExclusao().ControleTransacao(con, empresa).PegarProximo()
                                     : fw::PegarProximaTransacao(con, empresa);
}

void TVornDMLctoCtb::AtribuirTransacaoLctoCtb() {
    if (!ControlaTransacaoLctoCtb()) return;
    auto& ds = CDS();
    auto& campo = ds.FieldByName("TRANSCTB");
    const auto transacao = InteiroTransacaoLctoCtb(campo);
    if (EhImportacao()) {
        // The rows of one source transaction share one new number.
        if (transacao != 0) {
            auto& controle =
                EstadoExclusao().ControleTransacao(GetSessao().GetConexao(), EmpresaTransacaoLctoCtb());
            campo.SetValue(fw::Variant(static_cast<long long>(controle.Pegar(transacao))));
            return;
        }
        const auto& data = ds.FieldByName("DATALCTOCTB");
        if (!FOldTransDate.IsNull() && !data.IsNull() && data.AsData() != FOldTransDate) {
            GetNextTransacao();
            campo.SetValue(fw::Variant(static_cast<long long>(FTransacaoAtual)));
        }
        return;
    }
    if (transacao != 0) {
        FTransacaoAtual = transacao;
    } else if (FTransacaoAtual == 0) {
        GetNextTransacao();
        FNovaTransacao = ds.State() == fw::EstadoDataSet::Insert;
    }
    campo.SetValue(fw::Variant(static_cast<long long>(FTransacaoAtual)));
}

void TVornDMLctoCtb::nActCriarTransacaoExecute() {
    auto& ds = CDS();
    if (ds.EmEdicao()) ds.Cancel();
    if (FTransacaoAtual != 0) CloseTransacao(true, true);
    if (FTransacaoAtual == 0) GetNextTransacao();
    ds.Append();
}

void TVornDMLctoCtb::nActContinuarTransacaoExecute() {
    auto& ds = CDS();
    if (ds.EmEdicao()) ds.Cancel();
    if (FTransacaoAtual != 0) CloseTransacao(false, false);
    const auto& data = ds.FieldByName("DATALCTOCTB");
    FOldTransDate = data.IsNull() ? fw::Data() : data.AsData();
    FOldTransTipoLcto = ds.FieldByName("TIPOLANCAMENTO").AsString();
    FTransacaoAtual = InteiroTransacaoLctoCtb(ds.FieldByName("TRANSCTB"));
    ds.Append();
}

void TVornDMLctoCtb::CloseTransacao(bool verificarDiferenca, bool perguntar) {
    if (verificarDiferenca && PossuiDifTransacao()) {
        if (perguntar) {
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
    const bool umLado = ds.FieldByName("CONTACTBDEB").IsNull() || ds.FieldByName("CONTACTBCRED").IsNull();
    // A split entry stays open until its debits equal its credits.
    if (umLado && PossuiDifTransacao()) return true;
    CloseTransacao(true, true);
    return false;
}

bool TVornDMLctoCtb::PossuiDifTransacao() {
    const auto& ds = CDS();
    const auto transacao = InteiroTransacaoLctoCtb(ds.FieldByName("TRANSCTB"));
    const auto codigo = PegarCodigoEmpresa();
    const int empresa = codigo.IsNull() ? 0 : static_cast<int>(codigo.AsInt64());
    if (transacao == 0 || empresa == 0) return false;
    if (!FNovaTransacao) return TotaisTransacao(GetSessao().GetConexao(), empresa, transacao).TemDiferenca();
    const auto& valor = ds.FieldByName("VALORLCTOCTB");
    const fw::Decimal v = valor.IsNull() ? fw::Decimal() : valor.AsDecimal();
    TTotaisTransacao totais;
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
    EstadoExclusao().datas[lcto] = {transacao, data.AsData()};
    FAtualizarDMTrans = true;
}

bool TVornDMLctoCtb::VerificaDeletarLancamentosTransacao() {
    if (FModoAnalitico || EhImportacao()) return false;
    FAtualizarDMTrans = false;
    if (fw::nMessageDlg("Deseja excluir todos os lançamentos vinculados a esta transação?",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "ExcluirLancamentosTransacao") != 0)
        return false;
    FAtualizarDMTrans = true;
    return true;
}

} // namespace vorn
