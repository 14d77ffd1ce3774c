#pragma once
// The movement trial balance: runs the balance generator once per period (per month when the movement is
// split by month, else once for the whole range), keeps the rows the options ask for and folds them into one
// result dataset with a debit, credit and movement column group per period.

#include "entries/managerial_balances/VornConsultaBalanceteMovimentoInterfaces_U.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vorn {

// Positions [inicio, fim) of a dataset's rows in its current order.
struct FaixaProcessarSaldo {
    int inicio = 0;
    int fim = 0;
};

class TVornConsultaBalanceteMovimentoProcessarSaldo : public IGerarSaldoBalancete {
public:
    static std::shared_ptr<TVornConsultaBalanceteMovimentoProcessarSaldo> New();

    IGerarSaldoBalancete& Inicializar(const TnParametroConf& param) override;
    IGerarSaldoBalancete& AtualizaProgresso(TAtualizaProgresso callback) override;
    std::map<std::string, std::unique_ptr<fw::TnClientDataSet>> Executar() override;

    // The classifications of the company's client and supplier accounts.
    static std::vector<std::string> RetornarContasClienteFornecedor(int empresa);

private:
    // Folds the generator's rows at positions [faixa.inicio, faixa.fim) of its order into the result.
    void Processar(fw::TnClientDataSet& g, int empresa, const std::string& periodo, fw::TnClientDataSet& r,
                   FaixaProcessarSaldo faixa);

    TnParametroConf FParam;
    TAtualizaProgresso FAtualizaProgresso;
};

} // namespace vorn
