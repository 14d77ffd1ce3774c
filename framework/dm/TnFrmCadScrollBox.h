#pragma once
// The maintenance form with its fields in one scrolling area "sbxCampos": the fields without a group
// first, then a group box "gbGrupo1".. per group, stacked.

#include "framework/dm/TnFrmCadastro.h"

namespace fw {

class TnFrmCadScrollBox : public TnFrmCadastro {
public:
    using TnFrmCadastro::TnFrmCadastro;

protected:
    TnControle& ContainerSemGrupo() override;
    TnControle& ContainerGrupo(const std::string& captionGrupo, std::size_t indice) override;
    void MontarCampos() override;

private:
    TnControle& Area();
};

} // namespace fw
