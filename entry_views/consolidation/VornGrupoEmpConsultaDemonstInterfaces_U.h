#pragma once
// The services of the group statements consultation, made by a factory each time they are needed: the
// statement of each period from the consolidated statement process, laid side by side in one dataset per
// company key.

#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsConfig_U.h"
#include "entry_views/consolidation/VornGrupoEmpConsultaDemonstConfig_U.h"

#include <memory>

namespace vorn::consulta_demonstracoes_grupo {

class IDataSetPlano {
public:
    virtual ~IDataSetPlano() = default;
    // An empty statement dataset for the key (0: the group, which alone has elimination columns), with the
    // value columns of every period.
    virtual std::shared_ptr<fw::TnClientDataSet> CriarDataSet(int chave) = 0;
};

class ICarregarPlano {
public:
    virtual ~ICarregarPlano() = default;
    // Every period's statement, signed and filtered by the lines' print rules; the caller owns the result.
    virtual TResultadoDemonstracoes CarregarDemonstracao(const TConsultaDemonstConfig& config) = 0;
};

// One period's statements on a statement process of the service's own, freed with it.
class IProcessarSaldo {
public:
    virtual ~IProcessarSaldo() = default;
    virtual IProcessarSaldo& Config(const TConsultaDemonstConfig& config) = 0;
    virtual consolidado_dre::TResultadoSaldoDRE& GerarSaldoPeriodo(const TPeriodoSaldo& periodo) = 0;
};

class IConsultaDemonstFactory {
public:
    virtual ~IConsultaDemonstFactory() = default;
    virtual std::shared_ptr<IDataSetPlano> DataSetPlano(const TConsultaDemonstConfig& config) = 0;
    virtual std::shared_ptr<ICarregarPlano> CarregarPlano() = 0;
    virtual std::shared_ptr<IProcessarSaldo> ProcessarSaldo() = 0;
};

std::shared_ptr<IConsultaDemonstFactory> NovaFactoryConsultaDemonst();

} // namespace vorn::consulta_demonstracoes_grupo
