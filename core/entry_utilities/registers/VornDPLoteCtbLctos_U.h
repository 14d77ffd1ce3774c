#pragma once
// The entries of one lot and the totals that tell whether it balances and matches its declared total: the
// number of entries, of those with a debit and with a credit account, their sums (an entry with both
// accounts counts on both sides), debit minus credit, the declared total and declared minus calculated.
// A difference other than zero is shown in red. Any entry of the list opens on the journal-entry screen.

#include "framework/base/Decimal.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>

namespace vorn {

class TVornDPLoteCtbLctos : public fw::TnDMPowerParam {
public:
    explicit TVornDPLoteCtbLctos(fw::Sessao& s);

    // The lot, set by the caller before the screen is built.
    void SetCodigoEmpresa(int empresa) { FCodigoEmpresa = empresa; }
    void SetCodigoLoteCtb(std::int64_t lote) { FCodigoLoteCtb = lote; }
    void SetValorLoctbCtb(fw::Decimal valor) { FValorLoctbCtb = valor; }
    void SetDescrLoteCtb(std::string descricao) { FDescrLoteCtb = std::move(descricao); }
    int CodigoEmpresa() const { return FCodigoEmpresa; }
    std::int64_t CodigoLoteCtb() const { return FCodigoLoteCtb; }

    std::string PegarVerificaSelecao() const override;
    // Counts and sums over the entries read, into the panel.
    void VerificarSaldos();
    // Opens the current entry of the list on the journal-entry screen; afterwards the list and the totals
    // are read again. Nothing happens on an empty list.
    void AbrirLctoCtbAtual();

protected:
    void DepoisConfigurar() override;
    // Reads the lot's entries and computes the totals.
    void ExecutarProcesso() override;

private:
    void LerLctos();

    int FCodigoEmpresa = 0;
    std::int64_t FCodigoLoteCtb = 0;
    fw::Decimal FValorLoctbCtb;
    std::string FDescrLoteCtb;
};

} // namespace vorn
