#pragma once
// "Conciliar Lançamentos Bancários - Manual": the open statement lines of one account and period and, for
// the line chosen, the open entries that may pair with it; "Conciliar" pairs the line with the entry chosen
// (or with several whose values add up to the line's, when the counterpart is left open). An optional
// automatic pass after the selection pairs every line with exactly one candidate. The rules are
// ConciliacaoBancariaManual's.

#include "core/bank_reconciliation/ConciliacaoBancariaManual.h"
#include "framework/dm/TnDMPowerParam.h"

#include <optional>
#include <vector>

namespace vorn {

inline constexpr const char* kResultadoLinhasConcManual = "nClientDataSetBanc";
inline constexpr const char* kResultadoLctosConcManual = "nClientDataSetCtb";

class TVornDPConcBancLctoManual : public fw::TnDMPowerParam {
public:
    explicit TVornDPConcBancLctoManual(fw::Sessao& s);

    // The candidates of the line marked (or the current one) shown.
    void CarregarCandidatos();
    // The line marked (or current) paired with the entries marked (or the current one).
    void ConciliarLcto();
    // Pairs written by the last run's automatic pass.
    int ConciliadosAutomaticamente() const { return automaticos_; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    ParamsConciliacaoManual LerParametros();
    void PreencherLinhas();
    void PreencherCandidatos();
    std::optional<std::size_t> LinhaEscolhida();

    std::optional<ConciliacaoBancariaManual> conciliacao_;
    std::vector<LinhaConcManual> linhas_;
    std::vector<LctoConcManual> candidatos_;
    std::optional<std::size_t> linhaAtual_;
    int automaticos_ = 0;
    bool preenchendo_ = false;
};

} // namespace vorn
