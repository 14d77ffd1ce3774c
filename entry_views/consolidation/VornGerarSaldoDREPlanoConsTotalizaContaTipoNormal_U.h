#pragma once
// Normal lines: each group account related to a line adds its balance, by the line's balance kind and signed
// by nature, to its own row under the line and to the line; elimination values go along and adjust the value.

#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsInterfaces_U.h"

namespace vorn::consolidado_dre {

class TnGerarSaldoDREPlanoConsTotalizaContaTipoNormal : public IProcessarPlano {
public:
    explicit TnGerarSaldoDREPlanoConsTotalizaContaTipoNormal(TConfigSaldoDRE config)
        : config_(std::move(config)) {}
    void Executar(TListaEmpresas& empresas, ISaldoPlanoConsolidado& saldos) override;

private:
    TConfigSaldoDRE config_;
};

// What one balance row adds to a statement row: the base value by the row's balance kind, negated when the
// row's nature is not the account group's; the elimination values as they are; the adjusted value, which
// only positive elimination values move.
TValoresDRE ValoresContaTipoNormal(const TLinhaPlanoDRE& alvo, const TSaldoContaGrupo& saldo,
                                   int naturezaGrupo);

} // namespace vorn::consolidado_dre
