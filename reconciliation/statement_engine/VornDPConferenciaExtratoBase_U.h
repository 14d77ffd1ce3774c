#pragma once
// "Conferência": the statement lines of an account and period beside the entries booked on its ledger
// account, the balance cards of both sides and of the selection, and the actions that reconcile the
// selected line with the selected entries and undo a reconciliation. One base for the bank, card and
// investment steps; every rule is the conference's (ConferenciaExtrato).

#include "framework/dm/CartoesCalculados.h"
#include "framework/dm/TnDMPowerParam.h"
#include "reconciliation/statement_engine/ConferenciaExtrato.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace vorn {

inline constexpr const char* kResultadoExtratoConferencia = "CdsExtrato";
inline constexpr const char* kResultadoLctosConferencia = "CdsLctosContabeis";

// The panel and results of a step: its caption, menu caption and whether it asks for an investment type.
fw::DeclaracaoProcesso DeclaracaoConferenciaExtrato(const char* caption, const char* menu, bool investimento);

class TVornDPConferenciaExtratoBase : public fw::TnDMPowerParam, public fw::ComCartoesCalculados {
public:
    TVornDPConferenciaExtratoBase(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao,
                                  TnTipoMovimento tipo);

    const ConferenciaExtrato& Conferencia() const { return conferencia_; }
    // The marks typed in the two grids taken into the conference, its rules applied, the grids rewritten.
    void AplicarMarcas();
    void Conciliar();
    void Desconciliar();
    // Entries made for the selected open lines and reconciled with them.
    void GerarLctos();
    // The marks and the entry rows' typed history and counterpart taken in, the changed rows saved.
    void SalvarLctos();
    // The entry of the entry grid's current row opened in the entry register.
    void AbrirLcto();
    // The current entry row's counterpart given to every entry row shown.
    void ReplicarContaContraparte();
    // Edits not saved dropped: the conference read again.
    void Cancelar();

    std::vector<fw::CartaoCalculado> CartoesCalculados(std::string_view nome) const override;

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    TConciliacaoBancariaParams LerPainel();
    void PreencherGrades();
    void AtualizarMarcas();
    void NaLinhaMarcada(const std::function<void()>& acao);
    // The conference's entry of the entry grid's current row; none without one.
    std::optional<std::size_t> LctoDaLinhaAtual();

    TnTipoMovimento tipo_;
    ConferenciaExtrato conferencia_;
    // On while the process itself writes the grids.
    bool preenchendo_ = false;
    // The conference's entry shown on each row of the entry grid (the grid shows the selected lines' dates).
    std::vector<std::size_t> lctosNaGrade_;
};

} // namespace vorn
