#pragma once
// The maintenance form whose rows are edited in a grid "grdDados" over the module's dataset instead of
// editors: one column per visible declared field with its caption, required mark and read-only flag, the
// fields of a group under a band of that caption. Details, toolbar and status bar as in TnFrmCadastro.

#include "framework/dm/TnFrmCadastro.h"

namespace fw {

class TnGerentecxGrid;

class TnFrmCadGrid : public TnFrmCadastro {
public:
    using TnFrmCadastro::TnFrmCadastro;

    // nullptr before FormCreate.
    TnGerentecxGrid* Grid();

protected:
    void MontarCampos() override;
};

} // namespace fw
