#pragma once
// A process whose result is shown as one grid: the result dataset the grid shows (the first declared one
// unless the unit picks another) and the grid's user options that callers switch.

#include "framework/dm/TnDMPowerParam.h"

#include <string>

namespace fw {

class TnDMPowerParamGrid : public TnDMPowerParam {
public:
    TnDMPowerParamGrid(Sessao& sessao, const DeclaracaoProcesso& declaracao);

    // Raises ENError when the process declares no result.
    TnClientDataSet& GridPrincipal() const;
    // Must name a declared result (ENError otherwise).
    void SetGridPrincipal(std::string nome);

    // Whether the user may edit cells, sort by a column and move columns; read-only, sortable and movable
    // by default.
    bool DBGridReadOnly() const { return readOnly_; }
    void SetDBGridReadOnly(bool valor) { readOnly_ = valor; }
    bool DBGridOrdenar() const { return ordenar_; }
    void SetDBGridOrdenar(bool valor) { ordenar_ = valor; }
    bool DBGridMoverColuna() const { return moverColuna_; }
    void SetDBGridMoverColuna(bool valor) { moverColuna_ = valor; }

private:
    std::string gridPrincipal_;
    bool readOnly_ = true;
    bool ordenar_ = true;
    bool moverColuna_ = true;
};

} // namespace fw
