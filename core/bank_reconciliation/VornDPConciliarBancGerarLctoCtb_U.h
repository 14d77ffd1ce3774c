#pragma once
// "Gerar Lançamentos Contábeis": one proposed journal entry for each open statement line of one bank
// account, establishment and period (PropostaGerarLctoCtb), in a grid the user marks and completes; saving
// posts the marked rows through the entry module and reconciles each line with its entry (relation row,
// line flag naming the entry, the entry's side on the bank account "2"), all in one transaction.

#include "framework/accounting/ProcessoImportExtrato.h"
#include "framework/base/Data.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace vorn {

inline constexpr const char* kResultadoGerarLctoCtb = "nClientDataSet";

class TVornDPConciliarBancGerarLctoCtb : public fw::TnDMPowerParamTab, public fw::GeracaoLctoImportExtrato {
public:
    explicit TVornDPConciliarBancGerarLctoCtb(fw::Sessao& s);

    // Driven without a screen (a statement import): no check of the active bank-line period.
    void SetImportado(bool importado) override { importado_ = importado; }

    // Toggles the rows of one kind: 1 all, 2 money in, 3 money out, 4 with a counterpart, 5 without.
    void Marcar(int opcao);
    // The account given to every row still without a counterpart, which is then marked.
    void InformarContrapartida(std::int64_t conta);
    // Every row whose counterpart is the current row's (or, for a row without one, every row without one)
    // loses it and its mark.
    void LimparContrapartida();
    // Entries stored by the last save, and their lines (date, sequence).
    int QtdLctosGerados() const { return static_cast<int>(geradas_.size()); }
    const std::vector<std::pair<fw::Data, std::int64_t>>& LinhasGeradas() const override { return geradas_; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    void VerificarPeriodoAtivo();
    void PreencherGrade();
    void Gravar();
    void PedirContrapartida();

    bool importado_ = false;
    bool preenchendo_ = false;
    int empresa_ = 0;
    int estab_ = 0;
    std::int64_t conta_ = 0;
    fw::Data inicio_;
    fw::Data fim_;
    std::vector<std::pair<fw::Data, std::int64_t>> geradas_;
};

} // namespace vorn
