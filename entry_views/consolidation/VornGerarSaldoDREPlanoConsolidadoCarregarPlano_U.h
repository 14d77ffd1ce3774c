#pragma once
// The statement plan the group chart names for the statement kind: its lines and, under each, the group
// accounts related to it, in classification order; every statement of the run gets that layout with zero
// values.

#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsInterfaces_U.h"

namespace vorn::consolidado_dre {

class TnGerarSaldoDREPlanoConsolidadoCarregarPlano : public IProcessarPlano {
public:
    explicit TnGerarSaldoDREPlanoConsolidadoCarregarPlano(TConfigSaldoDRE config)
        : config_(std::move(config)) {}
    void Executar(TListaEmpresas& empresas, ISaldoPlanoConsolidado& saldos) override;

private:
    TConfigSaldoDRE config_;
};

} // namespace vorn::consolidado_dre
