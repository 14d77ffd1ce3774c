#pragma once
// Progress of a long operation: the operation reports, the user may ask it to stop, and the operation
// checks Cancelado() at safe points.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace fw {

class IProgresso {
public:
    virtual ~IProgresso() = default;
    virtual void Iniciar(std::int64_t total, std::string texto) = 0;
    virtual void Avancar(std::int64_t n = 1, std::string texto = {}) = 0;
    virtual void Texto(std::string texto) = 0;
    virtual bool Cancelado() const = 0;
    virtual void Cancelar() = 0;
    // The second bar of a two-level progress (a step inside the current one). A total of 0 means no known
    // end; Parcial(0, 0, {}) hides it. Kinds of progress without a second bar ignore it.
    virtual void Parcial(std::int64_t posicao, std::int64_t total, std::string texto);
};

// Records what it was told (tests and command line). Cancelar may come from another thread; a cancel
// stays until the object ends, also across Iniciar.
class ProgressoMemoria : public IProgresso {
public:
    // Resets the position to 0.
    void Iniciar(std::int64_t total, std::string texto) override;
    // An empty texto keeps the current one.
    void Avancar(std::int64_t n = 1, std::string texto = {}) override;
    void Texto(std::string texto) override;
    bool Cancelado() const override { return cancelado_.load(); }
    void Cancelar() override { cancelado_.store(true); }
    void Parcial(std::int64_t posicao, std::int64_t total, std::string texto) override;

    std::int64_t Total() const { return total_; }
    std::int64_t Posicao() const { return posicao_; }
    const std::string& TextoAtual() const { return texto_; }
    // Every text given, in order.
    const std::vector<std::string>& Textos() const { return textos_; }

    std::int64_t ParcialPosicao() const { return parcialPosicao_; }
    std::int64_t ParcialTotal() const { return parcialTotal_; }
    const std::string& ParcialTexto() const { return parcialTexto_; }
    // The texts of the second bar, each time it changed.
    const std::vector<std::string>& TextosParciais() const { return textosParciais_; }

private:
    std::int64_t total_ = 0;
    std::int64_t posicao_ = 0;
    std::string texto_;
    std::vector<std::string> textos_;
    std::int64_t parcialPosicao_ = 0;
    std::int64_t parcialTotal_ = 0;
    std::string parcialTexto_;
    std::vector<std::string> textosParciais_;
    std::atomic<bool> cancelado_ = false;
};

} // namespace fw
