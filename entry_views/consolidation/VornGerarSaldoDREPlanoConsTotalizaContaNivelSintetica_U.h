#pragma once
// Totals into ancestor lines: every plan line with a value after the normal and formula lines adds that
// value to each ancestor line, signed by nature; elimination values only when asked for.

#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsInterfaces_U.h"

namespace vorn::consolidado_dre {

class TnGerarSaldoDREPlanoConsTotalizaContaNivelSintetica : public IProcessarPlano {
public:
    explicit TnGerarSaldoDREPlanoConsTotalizaContaNivelSintetica(TConfigSaldoDRE config)
        : config_(std::move(config)) {}
    void Executar(TListaEmpresas& empresas, ISaldoPlanoConsolidado& saldos) override;

private:
    TConfigSaldoDRE config_;
};

} // namespace vorn::consolidado_dre
