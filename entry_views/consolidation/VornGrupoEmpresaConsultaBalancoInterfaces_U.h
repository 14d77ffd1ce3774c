#pragma once
// The services of the group balance sheet's engine, made by a factory each time they are needed.

#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoInterfaces_U.h"
#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoConfig_U.h"

#include <memory>

namespace vorn::consulta_balanco_grupo {

class IDataSetSaldo {
public:
    virtual ~IDataSetSaldo() = default;
    // An empty dataset of the model for the key (0: the group, which alone has elimination columns).
    virtual std::shared_ptr<fw::TnClientDataSet> CriarDataSet(int chave) = 0;
};

class IProcessarSaldoBalanco {
public:
    virtual ~IProcessarSaldoBalanco() = default;
    virtual TResultadoBalanco ProcessarBalanco(const TConsultaBalancoConfig& config) = 0;
};

// One date's consolidated balances on an engine instance of the service's own, freed with it.
class ISaldoPlanoConsolidado {
public:
    virtual ~ISaldoPlanoConsolidado() = default;
    virtual TResultadoPlanoConsolidado& GerarSaldoData(fw::Data data) = 0;
};

class IModeloDuasColunas {
public:
    virtual ~IModeloDuasColunas() = default;
    // Each standard dataset replaced by its two-column one: the i-th asset line beside the i-th liability.
    virtual void MontarDuasColunas(TResultadoBalanco& resultado) = 0;
};

class IConsultaBalancoFactory {
public:
    virtual ~IConsultaBalancoFactory() = default;
    virtual std::shared_ptr<IDataSetSaldo> DataSetModPadrao(const TConsultaBalancoConfig& c) = 0;
    virtual std::shared_ptr<IDataSetSaldo> DataSetModDuasColunas(const TConsultaBalancoConfig& c) = 0;
    virtual std::shared_ptr<IProcessarSaldoBalanco> ProcessarSaldo() = 0;
    virtual std::shared_ptr<ISaldoPlanoConsolidado>
    SaldoPlanoConsolidado(const TConsultaBalancoConfig& c) = 0;
    virtual std::shared_ptr<IModeloDuasColunas> ModeloDuasColunas(const TConsultaBalancoConfig& c) = 0;
};

std::shared_ptr<IConsultaBalancoFactory> NovaFactoryConsultaBalanco();

} // namespace vorn::consulta_balanco_grupo
