#pragma once
// "Renumerar Transações Contábeis": gives the transactions of a period consecutive numbers after the highest
// number used before it, in the order of their old numbers; entries sharing a number share the new one.
// Refused while an entry of the period has no number, and when the new numbers would meet numbers used after
// the period (two transactions would become one). One transaction, one set-based update.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>

namespace fw {
class Conexao;
}

namespace vorn {

class TVornDPRenumerarTransCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPRenumerarTransCtb(fw::Sessao& s);

    std::int64_t Total() const { return FTotal; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    void RecusarNumerosPosteriores(fw::Conexao& con, std::int64_t inicio, std::int64_t quantos);
    std::int64_t RenumerarPeriodo(std::int64_t inicio);

    int FCodigoEmpresa = 0;
    fw::Data FDataInicial;
    fw::Data FDataFinal;
    std::int64_t FTotal = 0;
};

} // namespace vorn
