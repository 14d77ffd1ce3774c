#pragma once
// The member companies of the group in the period (those the selection names, when there is one) and an
// empty statement for the group and, with detail per company, for each of them.

#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsInterfaces_U.h"

namespace vorn::consolidado_dre {

class TnGerarSaldoDREPlanoConsCarregarEmpresas : public ICarregarEmpresas {
public:
    explicit TnGerarSaldoDREPlanoConsCarregarEmpresas(TConfigSaldoDRE config) : config_(std::move(config)) {}
    // ENError naming the group register's menu entry when no member is left.
    TListaEmpresas Executar() override;

private:
    TConfigSaldoDRE config_;
};

} // namespace vorn::consolidado_dre
