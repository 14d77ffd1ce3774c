#pragma once
// "Lançamentos Manuais" of the rural cash book: one movement typed once. Without an operation it is one
// ordinary entry; with one, the run shows how the value is shared among the operation's counterparties, the
// user may change accounts, document, origin and bank account per share, and saving writes the movement's
// entry and one entry, Q100 record and relation row per share, all or nothing.

#include "core/rural_cash_book/GravacaoRateioLCDPR.h"
#include "core/rural_cash_book/VornDPGerarRateioLancamentoBase_U.h"

#include <cstdint>
#include <string>

namespace vorn {

class TVornDPLancamentoManualLCDPR : public TVornDPGerarRateioLancamentoBase {
public:
    explicit TVornDPLancamentoManualLCDPR(fw::Sessao& s);

    static constexpr const char* kGrade = "nClientDataSet";
    fw::TnClientDataSet& Grade() { return Resultado(kGrade); }
    std::string GetFormClass() const override { return "TVornFMLancamentoManualLCDPR"; }

    // Validates the shares and writes the movement with them in one transaction; clears the panel after.
    void SalvarLancamentos();

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;

private:
    struct Movimento {
        int empresa = 0;
        int estab = 0;
        fw::Data data;
        int operacao = 0;
        std::int64_t participante = 0;
        std::int64_t contaDebito = 0;
        std::int64_t contaCredito = 0;
        int historico = 0;
        std::string complemento;
        fw::Decimal valor;
    };

    Movimento CarregarParametros();
    void CarregarRateio(const Movimento& m);
    void GerarLancamentoSemOperacao(const Movimento& m);
    void LimparParametros();
    void ChecarSomaDasPartes(const GrupoLctoLCDPR& grupo, const fw::Decimal& valor);
    std::int64_t ContaDaParte(int empresa, std::int64_t contaRateio, std::int64_t contaDigitada);

    bool preenchendo_ = false;
};

} // namespace vorn
