#pragma once
// The statement dataset of a key: the line columns, then per period "SaldoPeriodo" + its index and, on the
// group's dataset with eliminations or adjustments asked for, the elimination columns (the current period
// only) and "SaldoAjustado" + the index.

#include "entry_views/consolidation/VornGrupoEmpConsultaDemonstInterfaces_U.h"

namespace vorn::consulta_demonstracoes_grupo {

class TnGrupoEmpConsultaDemonstDataSetPlano : public IDataSetPlano {
public:
    explicit TnGrupoEmpConsultaDemonstDataSetPlano(TConsultaDemonstConfig config)
        : config_(std::move(config)) {}
    std::shared_ptr<fw::TnClientDataSet> CriarDataSet(int chave) override;

private:
    TConsultaDemonstConfig config_;
};

} // namespace vorn::consulta_demonstracoes_grupo
