#pragma once
// What the rural cash book's entry processes share (apportionment, typed movements, NF-e import): the
// apportionment engine, the origin code stamped on new entries with its question when none is configured,
// the bank-account check of a row and the copy of one field to every row of a grid. Never registered.

#include "core/rural_cash_book/GravacaoRateioLCDPR.h"
#include "core/rural_cash_book/VornRateioLancamento_U.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorn {

class TVornDPGerarRateioLancamentoBase : public fw::TnDMPowerParamTab {
public:
    TVornDPGerarRateioLancamentoBase(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao);
    ~TVornDPGerarRateioLancamentoBase() override;

    TVornRateioLancamento& Rateio() { return *rateio_; }

    // The origin code of new entries: the system options', or "CB" once the user agreed to it.
    std::string PegarOrigemLctoCtb();
    // Asks once whether to stamp "CB" when the options name no origin; "Não" cancels.
    void ValidarOrigemLctoCtb();
    // Origin "111" needs a bank account.
    static void ValidarContaBancaria(const fw::TnClientDataSet& ds);
    // Copies the current row's value of the field to every row the filter keeps (all when blank).
    void ReplicarCampo(const std::string& campo, const std::string& filtro, fw::TnClientDataSet& ds);
    // A field of a grid row as an integer; 0 when empty.
    static std::int64_t InteiroCampo(const fw::TnClientDataSet& ds, const char* nome);
    // The entry one share row of a grid writes: its company, establishment, accounts and amount, with the
    // given origin, and its Q100 record for that person when the row's kind has one.
    static DetalheLctoLCDPR DetalheDaParte(const fw::TnClientDataSet& ds, const std::string& origem,
                                           std::int64_t pessoaQ100);

    static constexpr const char* kOrigemContabilidade = "CB";
    static constexpr const char* kIdPerguntaOrigem = "RateioLCDPROrigemCB";

protected:
    virtual void DesabilitarControles() {}
    virtual void HabilitarControles() {}

    bool carregandoDados_ = false;

private:
    std::unique_ptr<TVornRateioLancamento> rateio_;
    bool gerarTipoOrigemCB_ = false;
};

} // namespace vorn
