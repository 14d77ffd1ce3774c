#include "entries/journal/EstadoExclusaoLctoCtb.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornLctoCtbTransacao_U.h"
#include "entries/journal/VornServicoExclusaoLctoCtb_U.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <utility>

namespace vorn {
namespace {

constexpr const char* kPerguntaLCDPRExclusaoLctoCtb =
    "Esse Lançamento Contábil esta relacionado o Livro Caixa do Produtor Rural.\r\nConfirma a exclusão de "
    "todos os Lançamentos Contábeis e Q100 relacionados a esse Lançamento?";

} // namespace

// The provider's hook before each row is written: the inherited one first, then the module's.
struct TVornDMLctoCtb::TGanchoGravacaoLctoCtb {
    TVornDMLctoCtb* dm;
    fw::TnDataSetProvider::AntesAtualizarRegistro anterior;

    void operator()(fw::TipoAtualizacao tipo, const fw::Alteracao& alteracao, bool& aplicado) const {
        if (anterior) anterior(tipo, alteracao, aplicado);
        dm->AntesDeGravarLctoCtb(tipo, alteracao);
    }
};

TVornDMLctoCtb::TEstadoExclusaoLctoCtb& TVornDMLctoCtb::EstadoExclusao() {
    if (!FEstadoExclusao) FEstadoExclusao = std::make_shared<TEstadoExclusaoLctoCtb>(*this);
    return *FEstadoExclusao;
}

void TVornDMLctoCtb::GarantirGanchoGravacaoLctoCtb() {
    auto& provider = Provider();
    if (provider.BeforeUpdateRecord.target<TGanchoGravacaoLctoCtb>()) return;
    provider.BeforeUpdateRecord = TGanchoGravacaoLctoCtb{this, std::move(provider.BeforeUpdateRecord)};
}

// In the row's savepoint of the saving transaction: what the delete takes with it, or the other rows of a
// re-dated transaction; a failure fails the row, and so the save, with nothing of it written.
void TVornDMLctoCtb::AntesDeGravarLctoCtb(fw::TipoAtualizacao tipo, const fw::Alteracao& alteracao) {
    if (tipo == fw::TipoAtualizacao::Inserir) return;
    auto& provider = Provider();
    const auto valor = [&](const char* campo, bool antigo) {
        return provider.PegarValorDelta(alteracao, campo, antigo);
    };
    const auto empresa = valor("CODIGOEMPRESA", true);
    const auto chave = valor("CHAVELCTOCTB", true);
    if (empresa.IsNull() || chave.IsNull()) return;
    const TChaveLctoCtb lcto{static_cast<int>(empresa.AsInt64()), chave.AsInt64()};
    auto& estado = EstadoExclusao();
    if (tipo == fw::TipoAtualizacao::Excluir) {
        const auto pendente = estado.exclusoes.find(lcto);
        estado.servico.PrepararExclusao(lcto, pendente == estado.exclusoes.end() ? TOpcoesExclusaoLctoCtb{}
                                                                                 : pendente->second);
        return;
    }
    const auto pendente = estado.datas.find(lcto);
    if (pendente == estado.datas.end()) return;
    // Only the change that moves the row to the date the user answered for.
    const auto nova = valor("DATALCTOCTB", false);
    const auto antiga = valor("DATALCTOCTB", true);
    if (nova.IsNull() || nova.AsData() != pendente->second.data ||
        (!antiga.IsNull() && antiga.AsData() == nova.AsData()))
        return;
    AtualizarDataTransacao(GetSessao().GetConexao(), lcto.empresa, pendente->second.transacao, lcto.chave,
                           pendente->second.data);
}

// The checks and questions of a delete; what they decide is done when the delete is saved, all of it or
// nothing. The checks run here, where the user can still be asked, over the entry and then over whatever
// its group or transaction takes with it.
void TVornDMLctoCtb::AntesDeExcluirLctoCtb() {
    GarantirGanchoGravacaoLctoCtb();
    auto& ds = CDS();
    if (ds.FieldByName("CODIGOEMPRESA").IsNull() || ds.FieldByName("CHAVELCTOCTB").IsNull()) return;
    const TChaveLctoCtb lcto{static_cast<int>(ds.FieldByName("CODIGOEMPRESA").AsInt64()),
                             ds.FieldByName("CHAVELCTOCTB").AsInt64()};
    auto& estado = EstadoExclusao();
    const TChecagemExclusaoLctoCtb checagem{.perguntar =
                                                FControleEventosLctoCtb->PodeConfigurarVisualOrEhHttpExe()};
    estado.servico.ChecarExclusao(lcto, checagem);
    TOpcoesExclusaoLctoCtb opcoes;
    opcoes.grupoLCDPR = estado.servico.PertenceGrupoLCDPR(lcto);
    if (opcoes.grupoLCDPR && fw::nMessageDlg(kPerguntaLCDPRExclusaoLctoCtb, fw::TipoDialogo::Confirmacao,
                                             {"Sim", "Não"}, "ExcluirLancamentosLCDPR") != 0)
        fw::Abort();
    FControleEventosLctoCtb->nClientDataSetBeforeDelete(ds);
    if (ControlaTransacaoLctoCtb()) CanCloseTransacao(false);
    if (!opcoes.grupoLCDPR && GetSessao().Direitos().PegarDireito("DireitoControlaExclusaoLctosTransacao") ==
                                  fw::TnDMDireitoUsuario::DireitoConcedido)
        opcoes.transacao = VerificaDeletarLancamentosTransacao();
    estado.servico.ChecarExclusaoAcompanhantes(lcto, opcoes, checagem);
    // Every delete answers afresh: a row deleted again after its delete was undone asks again.
    estado.exclusoes[lcto] = opcoes;
}

void TVornDMLctoCtb::DepoisDeExcluirLctoCtb() {
    if (!EhImportacao() && FControleEventosLctoCtb->PodeConfigurarVisualOrEhHttpExe()) FUltLctoCtb = {};
    // Rows of the transaction or group went with the delete: show what is left once it is saved.
    if (FAtualizarDMTrans && !fw::EhHttpExe() && !CDS().HouveAlteracoes()) Refresh();
}

} // namespace vorn
