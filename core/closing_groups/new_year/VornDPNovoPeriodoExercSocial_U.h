#pragma once
// Opens a new fiscal year of the active company, or only extends it, or only renumbers its entry keys. The
// whole run is one transaction: the opening balances at the day before the new start (per establishment,
// currency and book), the old entries removed with every row that names them, the keys renumbered 1..N in
// date, establishment and old-key order with every referring row following, the sequence at N.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

class TVornDPNovoPeriodoExercSocial : public fw::TnDMPowerParam {
public:
    explicit TVornDPNovoPeriodoExercSocial(fw::Sessao& s);

    // One opening balance to write.
    struct SaldoImplantacao {
        int estab = 0;
        int moeda = 0;
        std::string tipo;
        std::int64_t conta = 0;
        int natureza = 1;
        fw::Decimal valor; // not negative
        // The first digit of the account's classification (1..9; 0 when it has none).
        int grupo = 0;
    };

    // Renumbers the company's entries and every row that names one, inside the caller's transaction;
    // answers N.
    static std::int64_t RenumerarChavesLcto(fw::Conexao& con, int empresa);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    enum class Modo { Renumerar = 1, Estender = 2, NovoExercicio = 3 };

    Modo ConferirPeriodo(int empresa);
    std::vector<SaldoImplantacao> CalcularSaldos(int empresa);
    bool ConfirmarGruposNaoZerados(int empresa, const std::vector<SaldoImplantacao>& saldos);
    // Reports the cancel and raises EAbort.
    [[noreturn]] void Desistir();
    void AbrirNovoExercicio(int empresa, const std::vector<SaldoImplantacao>& saldos);

    fw::Data FInicio;
    fw::Data FFim;
};

} // namespace vorn
