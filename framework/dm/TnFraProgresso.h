#pragma once
// The progress panel the modules drive: a total bar, an optional partial bar for the step inside it, a
// text and a cancel button. It only keeps the counts and tells an IProgresso, so the same calls show on a
// screen, on the command line or in a job's stream.

#include "framework/messages/Progresso.h"

#include <cstdint>
#include <functional>
#include <string>

namespace fw {

class TnClientDataSet;

class TnFraProgresso {
public:
    explicit TnFraProgresso(IProgresso& progresso);

    // Only the total bar (the default); the partial bar is kept but not shown.
    void MostrarSimples();
    // Both bars.
    void MostrarMultiplo();

    void ConfigurarProgressoTotal(std::int64_t maximo, std::string legenda);
    // One step per record.
    void ConfigurarProgressoTotal(const TnClientDataSet& dados, std::string legenda);
    void ConfigurarProgressoParcial(std::int64_t maximo, std::string legenda);
    void ConfigurarProgressoParcial(const TnClientDataSet& dados, std::string legenda);
    // One step; a non-empty texto replaces the bar's text.
    void IncProgressoTotal(std::string texto = {});
    void IncProgressoParcial(std::string texto = {});
    void MostrarTexto(std::string texto);
    // A partial bar that only shows activity, with no known end.
    void SetEhCircularParcial(bool circular);

    // Runs aoCancelar once, on the calling thread, at the first check after a cancel arrives.
    void ConfigurarBtnCancel(std::function<void()> aoCancelar);
    // Every call of this panel is a check; so is this one.
    bool Cancelado() const;

    std::int64_t PosicaoTotal() const { return posicaoTotal_; }
    std::int64_t MaximoTotal() const { return maximoTotal_; }
    std::int64_t PosicaoParcial() const { return posicaoParcial_; }

private:
    void InformarParcial();
    void VerificarCancelamento() const;

    IProgresso& progresso_;
    bool multiplo_ = false;
    bool circular_ = false;
    std::int64_t maximoTotal_ = 0;
    std::int64_t posicaoTotal_ = 0;
    std::int64_t maximoParcial_ = 0;
    std::int64_t posicaoParcial_ = 0;
    std::string textoParcial_;
    // The handler runs once; the check is const for callers, so these are mutable.
    mutable std::function<void()> aoCancelar_;
    mutable bool cancelamentoTratado_ = false;
};

} // namespace fw
