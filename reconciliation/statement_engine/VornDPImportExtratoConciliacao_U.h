#pragma once
// "Importar Extrato Bancário": reads one statement file of the chosen type and stores its lines for the
// company, establishment and ledger account of the panel through TVornImportExtratoConciliacao (balance
// check, duplicates, sequences, one transaction). The road of the screen, the web and `vorn run`; created
// by name too. A refusal names the panel item.

#include "framework/base/Data.h"
#include "framework/dm/TnDMPowerParam.h"
#include "reconciliation/statement_engine/ImportExtratoConciliacao.h"

#include <optional>

namespace vorn {

class TVornDPImportExtratoConciliacao : public fw::TnDMPowerParam {
public:
    explicit TVornDPImportExtratoConciliacao(fw::Sessao& s);

    // The period of the last run's statement (null before a run).
    fw::Data DataIniExtrat() const { return dataIniExtrat_; }
    fw::Data DataFinExtrat() const { return dataFinExtrat_; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    DestinoExtrato LerDestino();
    void ValidarContaCtb(int empresa, std::int64_t conta);
    void ValidarContaBancaria(const DestinoExtrato& destino);

    fw::Data dataIniExtrat_;
    fw::Data dataFinExtrat_;
};

} // namespace vorn
