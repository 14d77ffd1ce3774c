#pragma once
// The services of the movement trial balance, made by the factory (Factory()) already given their
// configuration. Each keeps its own copy of the configuration and lives as long as its last reference.

#include "entries/managerial_balances/VornConsultaBalanceteMovimentoConfig_U.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace fw {
class TnClientDataSet;
}

namespace vorn {

using TAtualizaProgresso = std::function<void(const std::string&)>;

// The result dataset of a trial balance: its fields and display rules.
class IDataSetSaldo {
public:
    virtual ~IDataSetSaldo() = default;
    virtual IDataSetSaldo& Inicializar(const TnParametroConf& param) = 0;
    // A new result dataset with its fields and display rules, created empty.
    virtual std::unique_ptr<fw::TnClientDataSet> CriarDataSet() = 0;
    // Adds the field definitions to the dataset being made and creates it.
    virtual void Configurar() = 0;
    // Labels, visibility and formats of the fields `ds` has.
    virtual void SetarDefinicaoFields(fw::TnClientDataSet& ds) = 0;
};

// The balance generator's rows of one period. The datasets stay the generator's, which the service frees
// when it goes.
class ISaldoPlanoIndividual {
public:
    virtual ~ISaldoPlanoIndividual() = default;
    virtual ISaldoPlanoIndividual& Inicializar(const TnParametroConf& param) = 0;
    // One entry: company + "|" + the month of `d1` as "mmyyyy" -> the generator's result. With `porMes`
    // (individual generator only), one row per month, DATASALDO the first of the month, indexed by it
    // first; each month's previous balance is the last month's current one.
    virtual std::map<std::string, fw::TnClientDataSet*> Executar(fw::Data d1, fw::Data d2, bool porMes) = 0;
};

// The whole trial balance.
class IGerarSaldoBalancete {
public:
    virtual ~IGerarSaldoBalancete() = default;
    virtual IGerarSaldoBalancete& Inicializar(const TnParametroConf& param) = 0;
    virtual IGerarSaldoBalancete& AtualizaProgresso(TAtualizaProgresso callback) = 0;
    // One entry under the empty key: the result dataset, which the caller owns.
    virtual std::map<std::string, std::unique_ptr<fw::TnClientDataSet>> Executar() = 0;
};

class IConsultaBalanceteFactory {
public:
    virtual ~IConsultaBalanceteFactory() = default;
    virtual std::shared_ptr<IGerarSaldoBalancete> GerarSaldoBalancete(const TnParametroConf& param) = 0;
    virtual std::shared_ptr<IDataSetSaldo> DataSetSaldo(const TnParametroConf& param) = 0;
    virtual std::shared_ptr<ISaldoPlanoIndividual>
    GerarSaldoPlanoIndividual(const TnParametroConf& param) = 0;
};

std::shared_ptr<IConsultaBalanceteFactory> Factory();

} // namespace vorn
