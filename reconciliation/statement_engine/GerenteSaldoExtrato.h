#pragma once
// The balance check of one statement import, inside the import's transaction. The statement's missing
// balance is completed from its amounts; when the statement can be checked, its opening and closing balances
// are compared with the bank account's implanted balance (BANCOCONTASALDO) plus the stored lines, and only
// then is the implanted balance created or moved back to the statement's first day. A statement that cannot
// be checked leaves BANCOCONTASALDO as it is.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "reconciliation/statement_engine/ExtratoBancario.h"

#include <cstdint>
#include <string>

namespace fw {
class Conexao;
class TnControleMensagem;
} // namespace fw

namespace vorn {

class TVornGerenteSaldo {
public:
    // The statement's lines are those kept for the import; inicio/fim its period.
    TVornGerenteSaldo(const ExtratoBancario& extrato, fw::Data inicio, fw::Data fim);

    // Raises ENError (a link to the bank account for the opening balance) when a balance differs; writes
    // the implanted balance when both agree. `fimParametro` is the end date the run was asked for (zero
    // when none).
    void ProcessarSaldos(fw::Conexao& con, std::int64_t contaBancaria, fw::Data fimParametro,
                         fw::TnControleMensagem& mensagens);

    const fw::Decimal& SaldoInicial() const { return saldoInicial_; }
    const fw::Decimal& SaldoFinal() const { return saldoFinal_; }
    bool DeveValidarSaldo() const { return deveValidar_; }

private:
    // The implanted value plus the stored lines of the bank account from `desde` until before the
    // statement's first day.
    fw::Decimal SaldoAnterior(fw::Conexao& con, std::int64_t contaBancaria, fw::Data desde,
                              const fw::Decimal& implantado) const;

    fw::Decimal saldoInicial_;
    fw::Decimal saldoFinal_;
    fw::Decimal debitos_;
    fw::Decimal creditos_;
    fw::Data inicio_;
    fw::Data fim_;
    fw::Data dataSaldo_;
    bool deveValidar_ = false;
};

} // namespace vorn
