/*
 * Keeps the counts of two progress bars and passes changes on to the IProgresso it refers to,
 * which must outlive the panel. Total steps go out as increments, partial ones as the whole state
 * through InformarParcial. The configuring, stepping and text calls end by looking for a cancel,
 * so the handler runs inside whichever check first sees one and should be set before the work
 * starts.
 */
#include "framework/dm/TnFraProgresso.h"

#include "framework/data/TnClientDataSet.h"

#include <utility>

namespace fw {

TnFraProgresso::TnFraProgresso(IProgresso& progresso) : progresso_(progresso) {}

void TnFraProgresso::MostrarSimples() {
    // The zeros go out directly to reset the partial bar; the stored counts stay for a later
    // MostrarMultiplo.
    if (multiplo_) progresso_.Parcial(0, 0, {});
    multiplo_ = false;
}

void TnFraProgresso::MostrarMultiplo() {
    multiplo_ = true;
    InformarParcial();
}

void TnFraProgresso::ConfigurarProgressoTotal(std::int64_t maximo, std::string legenda) {
    maximoTotal_ = maximo;
    posicaoTotal_ = 0;
    progresso_.Iniciar(maximo, std::move(legenda));
    VerificarCancelamento();
}

void TnFraProgresso::ConfigurarProgressoTotal(const TnClientDataSet& dados, std::string legenda) {
    ConfigurarProgressoTotal(dados.RecordCount(), std::move(legenda));
}

void TnFraProgresso::ConfigurarProgressoParcial(std::int64_t maximo, std::string legenda) {
    maximoParcial_ = maximo;
    posicaoParcial_ = 0;
    textoParcial_ = std::move(legenda);
    InformarParcial();
    VerificarCancelamento();
}

void TnFraProgresso::ConfigurarProgressoParcial(const TnClientDataSet& dados, std::string legenda) {
    ConfigurarProgressoParcial(dados.RecordCount(), std::move(legenda));
}

void TnFraProgresso::IncProgressoTotal(std::string texto) {
    ++posicaoTotal_;
    progresso_.Avancar(1, std::move(texto));
    VerificarCancelamento();
}

void TnFraProgresso::IncProgressoParcial(std::string texto) {
    ++posicaoParcial_;
    if (!texto.empty()) textoParcial_ = std::move(texto);
    InformarParcial();
    VerificarCancelamento();
}

void TnFraProgresso::MostrarTexto(std::string texto) {
    progresso_.Texto(std::move(texto));
    VerificarCancelamento();
}

void TnFraProgresso::SetEhCircularParcial(bool circular) {
    circular_ = circular;
    InformarParcial();
}

void TnFraProgresso::ConfigurarBtnCancel(std::function<void()> aoCancelar) {
    aoCancelar_ = std::move(aoCancelar);
}

bool TnFraProgresso::Cancelado() const {
    VerificarCancelamento();
    return progresso_.Cancelado();
}

void TnFraProgresso::InformarParcial() {
    // A circular bar is sent with maximum 0: position 3 of 10 goes out as 3 of 0.
    if (multiplo_) progresso_.Parcial(posicaoParcial_, circular_ ? 0 : maximoParcial_, textoParcial_);
}

void TnFraProgresso::VerificarCancelamento() const {
    if (cancelamentoTratado_ || !progresso_.Cancelado()) return;
    // Marked before the call, so a handler that uses the panel does not start itself again.
    cancelamentoTratado_ = true;
    if (aoCancelar_) aoCancelar_();
}

} // namespace fw
