#pragma once
// Progress that feeds a job's stream; the job's cancel is what the work sees.

#include "framework/messages/Progresso.h"
#include "framework/messages/TnJob.h"

namespace fw {

class ProgressoJob : public IProgresso {
public:
    // The job must outlive this object.
    explicit ProgressoJob(TnJob& job);

    void Iniciar(std::int64_t total, std::string texto) override;
    // An empty texto keeps the current one.
    void Avancar(std::int64_t n = 1, std::string texto = {}) override;
    void Texto(std::string texto) override;
    bool Cancelado() const override { return job_.CancelamentoPedido(); }
    void Cancelar() override { job_.Cancelar(); }
    void Parcial(std::int64_t posicao, std::int64_t total, std::string texto) override;

private:
    void Informar();

    TnJob& job_;
    std::int64_t total_ = 0;
    std::int64_t posicao_ = 0;
    std::string texto_;
};

} // namespace fw
