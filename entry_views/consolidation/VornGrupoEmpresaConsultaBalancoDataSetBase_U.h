#pragma once
// The balance-sheet datasets: the account columns and, per balance date from the latest, "Saldo em" the date
// and, on the group's dataset with eliminations asked for, the elimination columns (the balance date only)
// and "Saldo Ajustado". The models lay these columns out once or on each side.

#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoInterfaces_U.h"

namespace vorn::consulta_balanco_grupo {

class TnGrupoEmpresaConsultaBalancoDataSetBase : public IDataSetSaldo {
public:
    explicit TnGrupoEmpresaConsultaBalancoDataSetBase(TConsultaBalancoConfig config);

protected:
    // The columns of the standard layout, each name preceded by `prefixo`.
    void AdicionarCampos(fw::TnClientDataSet& ds, int chave, const std::string& prefixo) const;

    TConsultaBalancoConfig config_;
    // Ascending.
    std::vector<fw::Data> datas_;
};

} // namespace vorn::consulta_balanco_grupo
