#pragma once
// "Gerar Transações Contábeis - Automático": gives a transaction number to every entry of one company and
// period that has none, sub-period by sub-period: the entries of one source record (when asked), each
// two-sided entry alone, one-sided entries in date, user and key order until they balance, and the closing
// entries of a sub-period together. A group whose debits and credits differ gets no number and is reported.
// Everything is read with four grouped queries, grouped in memory, numbered in one draw and written in one
// transaction with set-based updates: a failure leaves the period as it was. A run holds its company to its
// end: another run of it on the same company is refused.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>

namespace vorn {

class TVornDPGerarTransCtbAuto : public fw::TnDMPowerParam {
public:
    explicit TVornDPGerarTransCtbAuto(fw::Sessao& s);

    // Entries whose number the last run wrote.
    std::int64_t TotalAlterado() const { return FTotalAlterado; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct Candidatos;
    class Agrupador;

    Candidatos CarregarLctos();

    int FCodigoEmpresa = 0;
    fw::Data FDataInicial;
    fw::Data FDataFinal;
    bool FConcChaveOrigem = true;
    std::int64_t FTotalAlterado = 0;
};

} // namespace vorn
