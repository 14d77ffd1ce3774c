#pragma once
// A bulk writer's rows go to the database in chunks inside the run's one transaction: the rows of a chunk
// are posted into the module (so every rule of the module applies), saved, and dropped from it, so that
// memory holds one chunk whatever the size of the run. The module's sequence keys are drawn a chunk at a
// time. A failed chunk raises, and the caller's transaction undoes the whole run.
//
//   fw::Transacao t(con);
//   fw::GravacaoEmLotes lotes(dm, salvar);
//   lotes.Participar(std::make_unique<ParticipanteDoLote>());
//   for (...) { ds.Append(); ...; ds.Post(); lotes.LinhaPostada(); }
//   lotes.Concluir();
//   t.Confirmar();

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace fw {

class TnDMClientDataSet;

// Work that goes with each chunk (the stored balances' grouped write, say).
class ParticipanteLote {
public:
    virtual ~ParticipanteLote() = default;
    // The chunk's rows are posted, nothing of them written yet.
    virtual void AntesSalvar(TnDMClientDataSet& modulo) = 0;
    // The chunk's rows are written, in the same transaction.
    virtual void DepoisSalvar(TnDMClientDataSet& modulo) = 0;
    // The run's last chunk is written: finishes what was kept open over chunks.
    virtual void Concluir(TnDMClientDataSet&) {}
    // A chunk or the run's end failed: drops what it holds open.
    virtual void Desfazer() noexcept = 0;
};

// The bulk-write mode of a module a GravacaoEmLotes writes (its own or one saved beside it in each chunk),
// while this lives: for a writer that never undoes a posted row on screen and whose chunks fail whole. The
// row's rules and events run per row as ever; its links are checked at the post in the run's transaction and
// what was found there answers the later checks of the same values (IniciarLigacoesEmLote); its provider
// checks each change of a chunk as it reads it from the log and writes the new rows a block per statement
// (TnDataSetProvider::SetGravacaoEmLote).
class ModoGravacaoEmLote {
public:
    explicit ModoGravacaoEmLote(TnDMClientDataSet& modulo);
    ~ModoGravacaoEmLote();
    ModoGravacaoEmLote(const ModoGravacaoEmLote&) = delete;
    ModoGravacaoEmLote& operator=(const ModoGravacaoEmLote&) = delete;

private:
    TnDMClientDataSet& modulo_;
};

class GravacaoEmLotes {
public:
    using Salvar = std::function<void(TnDMClientDataSet&)>;
    static constexpr std::size_t kLinhasPorLotePadrao = 2000;

    // `salvar` writes the module's posted rows (its Salvar when empty). Raises ENError when the module's
    // connection has no open transaction: each chunk would stay on its own.
    GravacaoEmLotes(TnDMClientDataSet& modulo, Salvar salvar = {},
                    std::size_t linhasPorLote = kLinhasPorLotePadrao);
    ~GravacaoEmLotes();
    GravacaoEmLotes(const GravacaoEmLotes&) = delete;
    GravacaoEmLotes& operator=(const GravacaoEmLotes&) = delete;

    void Participar(std::unique_ptr<ParticipanteLote> participante);
    // One row more was posted into the module; a full chunk is written.
    void LinhaPostada();
    // Writes the rows of the last chunk and ends the participants' work. Without it the last rows are not
    // written, and participants may undo what they held open over chunks.
    void Concluir();

    TnDMClientDataSet& Modulo() { return modulo_; }
    std::size_t LinhasPorLote() const { return linhasPorLote_; }
    std::size_t LotesGravados() const { return lotes_; }

private:
    void GravarLote();
    // Runs `passo`; when it raises, every participant drops what it holds.
    void ComParticipantes(const std::function<void()>& passo);

    TnDMClientDataSet& modulo_;
    Salvar salvar_;
    std::size_t linhasPorLote_;
    std::size_t postadas_ = 0;
    std::size_t lotes_ = 0;
    std::vector<std::unique_ptr<ParticipanteLote>> participantes_;
};

} // namespace fw
