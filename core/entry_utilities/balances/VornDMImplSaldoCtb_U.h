#pragma once
// Maintenance screen of the opening balances (IMPLSALDOCTB) of the selected company and establishment: one
// balance per currency, balance type and analytic account, dated the day before the company's fiscal year.
// The account may be typed by its code, its nickname, or a client's or supplier's CNPJ/CPF.

#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>
#include <string>

namespace vorn {

class TVornDMImplSaldoCtb : public fw::TnDMClientDataSet {
public:
    TVornDMImplSaldoCtb(fw::Sessao& s, const fw::DeclaracaoTela& d);

    // True when the account takes a cost-centre distribution: a row of PLESPECCENCUS names it or one of
    // the synthetic accounts above it. False for account 0 or an account without classification.
    bool VerificarContaRateio(int empresa, std::int64_t conta);
    // Whether the cost-centre split of the current balance is shown: a valid account of a company that
    // uses cost centres, taking a distribution.
    bool ExibirDetalheRateio();

    // The account typed into CONTACTB: a CNPJ/CPF of a client or supplier, a code (0 clears), or else a
    // nickname; an unknown nickname raises EnField on CONTACTB. Empty text keeps the account.
    void ContaDigitada(fw::TnField& campo, const std::string& texto);
    // Asks for a person's name and, when it finds the person's account, types it into a balance (a new
    // one in the national currency when none is being edited).
    void PesquisarPessoa();
    // Opens the process that copies the balances into another currency or deletes them there.
    void DuplicarExcluirImplantacao();

protected:
    void DepoisConfigurar() override;
    // Fills the automatic values, then refuses a negative value and any account that is not analytic, in
    // every mode (screen, web, import).
    void ValidarDado() override;

private:
    void PrepararRegistro();
    int EmpresaAtual() const;
};

} // namespace vorn
