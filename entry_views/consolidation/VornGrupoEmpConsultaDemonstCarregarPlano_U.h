#pragma once
// The statements of every period laid side by side: each period's statement lines from the consolidated
// statement process, signed by the line's nature, one row per (origin, code) and key, then each line's print
// rule; the datasets are made once at the end, ordered by classification and description.

#include "entry_views/consolidation/VornGrupoEmpConsultaDemonstInterfaces_U.h"

namespace vorn::consulta_demonstracoes_grupo {

class TnGrupoEmpConsultaDemonstCarregarPlano : public ICarregarPlano {
public:
    TResultadoDemonstracoes CarregarDemonstracao(const TConsultaDemonstConfig& config) override;
};

} // namespace vorn::consulta_demonstracoes_grupo
