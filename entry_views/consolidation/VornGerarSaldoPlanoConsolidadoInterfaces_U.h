#pragma once
// The services of the consolidated balance pipeline. The factory makes each one new with its own copy of the
// run's configuration; each lives as long as its last reference.

#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoConfig_U.h"

#include <functional>
#include <map>
#include <memory>

namespace fw {
class TnClientDataSet;
}

namespace vorn {

// Company code (0: the group) -> its consolidated balance dataset; owns the datasets.
using TResultadoPlanoConsolidado = std::map<int, std::unique_ptr<fw::TnClientDataSet>>;

// Hands one membership period's rows of a member's balance engine to the step that asked for them.
using TProcessarSaldo = std::function<void(const TDadosEmpresa& empresa, const TPeriodoMembro& periodo,
                                           fw::TnClientDataSet& saldo)>;

class IGerarSaldoPlanoConsolidado {
public:
    virtual ~IGerarSaldoPlanoConsolidado() = default;
    virtual TResultadoPlanoConsolidado Executar() = 0;
};

class IRelacaoEmpresas {
public:
    virtual ~IRelacaoEmpresas() = default;
    virtual TListaEmpresas Executar() = 0;
};

class IProcessarPlano {
public:
    virtual ~IProcessarPlano() = default;
    virtual void Executar(TListaEmpresas& empresas) = 0;
};

class ITotalPlanoEspecifico {
public:
    virtual ~ITotalPlanoEspecifico() = default;
    virtual ITotalPlanoEspecifico& ProcessarSaldo(TProcessarSaldo processar) = 0;
    virtual ITotalPlanoEspecifico& Executar(const TListaEmpresas& empresas) = 0;
};

class ISaldoPlanoConsolidadoFactory {
public:
    virtual ~ISaldoPlanoConsolidadoFactory() = default;
    virtual std::shared_ptr<IGerarSaldoPlanoConsolidado>
    SaldoPlanoConsolidado(const TPlanoConsolidadoConfig& c) = 0;
    virtual std::shared_ptr<IProcessarPlano> CriarPlanoPorPeriodo(const TPlanoConsolidadoConfig& c) = 0;
    virtual std::shared_ptr<IProcessarPlano> TotalizarAnaliticas(const TPlanoConsolidadoConfig& c) = 0;
    virtual std::shared_ptr<IProcessarPlano> TotalizarSinteticas(const TPlanoConsolidadoConfig& c) = 0;
    virtual std::shared_ptr<IProcessarPlano> TotalizarValorEliminacao(const TPlanoConsolidadoConfig& c) = 0;
    virtual std::shared_ptr<ITotalPlanoEspecifico> TotalizarPlanoEspec(const TPlanoConsolidadoConfig& c) = 0;
    virtual std::shared_ptr<IRelacaoEmpresas> RelacaoEmpresas(const TPlanoConsolidadoConfig& c) = 0;
};

// A new factory.
std::shared_ptr<ISaldoPlanoConsolidadoFactory> NovaFactorySaldoPlanoConsolidado();

} // namespace vorn
