#pragma once
// "Criar Contas Clientes e Fornecedores com Saldo": the chosen persons of a company with their client or
// supplier account (reserved or still to be reserved) and their opening balance in one establishment, in an
// editable grid; the save creates the missing accounts and writes the balances typed, dated the day before
// the fiscal year begins, in one transaction.

#include "framework/dm/TnDMPowerParamTab.h"

#include <string>

namespace vorn {

class TVornDPCriarContaPessoaSaldo : public fw::TnDMPowerParamTab {
public:
    explicit TVornDPCriarContaPessoaSaldo(fw::Sessao& s);

    fw::TnClientDataSet& Grade() const { return Resultado("nClientDataSet"); }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    struct Parametros {
        int empresa = 0;
        int estab = 0;
        int tipo = 1; // 1 clients, 2 suppliers
        std::string tipoLancamento;
    };
    Parametros LerParametros();
    void PreencherGrade(const Parametros& p);
    void SetSomenteLeitura(bool valor);

    bool FInManut = false;
};

} // namespace vorn
