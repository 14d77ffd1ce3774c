#include "framework/dm/GravacaoEmLotes.h"

#include "framework/base/Log.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/dm/ReferenciasTela.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <algorithm>

namespace fw {

ModoGravacaoEmLote::ModoGravacaoEmLote(TnDMClientDataSet& modulo) : modulo_(modulo) {
    IniciarLigacoesEmLote(modulo_);
    modulo_.Provider().SetGravacaoEmLote(true);
}

ModoGravacaoEmLote::~ModoGravacaoEmLote() {
    modulo_.Provider().SetGravacaoEmLote(false);
    EncerrarLigacoesEmLote(modulo_);
}

GravacaoEmLotes::GravacaoEmLotes(TnDMClientDataSet& modulo, Salvar salvar, std::size_t linhasPorLote)
    : modulo_(modulo), salvar_(std::move(salvar)), linhasPorLote_(std::max<std::size_t>(linhasPorLote, 1)) {
    if (!modulo_.GetSessao().GetConexao().InTransaction())
        throw ENError("A gravação em lotes precisa de uma transação aberta.");
    modulo_.SetBlocoSequencia(static_cast<std::int64_t>(linhasPorLote_));
    modulo_.IniciarGravacaoEmLotes();
}

GravacaoEmLotes::~GravacaoEmLotes() {
    // A participant may have told the provider which rows go without triggers; it goes with this.
    modulo_.Provider().InsercaoSemGatilhos = nullptr;
    modulo_.EncerrarGravacaoEmLotes();
    modulo_.SetBlocoSequencia(1);
}

void GravacaoEmLotes::Participar(std::unique_ptr<ParticipanteLote> participante) {
    participantes_.push_back(std::move(participante));
}

void GravacaoEmLotes::LinhaPostada() {
    if (++postadas_ >= linhasPorLote_) GravarLote();
}

void GravacaoEmLotes::Concluir() {
    if (postadas_ > 0) GravarLote();
    ComParticipantes([this] {
        modulo_.ConcluirGravacaoEmLotes();
        for (std::size_t i = participantes_.size(); i-- > 0;)
            participantes_[i]->Concluir(modulo_);
    });
}

void GravacaoEmLotes::GravarLote() {
    ComParticipantes([this] {
        for (auto& p : participantes_)
            p->AntesSalvar(modulo_);
        if (salvar_)
            salvar_(modulo_);
        else
            modulo_.Salvar();
        // The last opened closes first: each may hold a savepoint inside the one before.
        for (std::size_t i = participantes_.size(); i-- > 0;)
            participantes_[i]->DepoisSalvar(modulo_);
    });
    modulo_.EsvaziarSalvos();
    postadas_ = 0;
    ++lotes_;
}

void GravacaoEmLotes::ComParticipantes(const std::function<void()>& passo) {
    const auto desfazer = [this] {
        for (std::size_t i = participantes_.size(); i-- > 0;)
            participantes_[i]->Desfazer();
    };
    try {
        passo();
    } catch (const EBancoDados& e) {
        desfazer();
        // A participant's or the save function's own statement fails in the driver's words: those go to the
        // log, the user gets the refusal's (a module's save already names the field).
        const auto texto = TextoErroBDParaUsuario(e);
        if (texto == e.what()) throw;
        Log::Erro("Lote {} recusado: {}", lotes_ + 1, e.TextoDriver().empty() ? e.what() : e.TextoDriver());
        throw e.ComMensagem(texto);
    } catch (...) {
        desfazer();
        throw;
    }
}

} // namespace fw
