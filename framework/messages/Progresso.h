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

    std::int64_t Total() const { return total_; }
    std::int64_t Posicao() const { return posicao_; }
    const std::string& TextoAtual() const { return texto_; }
    // Every text given, in order.
    const std::vector<std::string>& Textos() const { return textos_; }

private:
    std::int64_t total_ = 0;
    std::int64_t posicao_ = 0;
    std::string texto_;
    std::vector<std::string> textos_;
    std::atomic<bool> cancelado_ = false;
};

} // namespace fw
