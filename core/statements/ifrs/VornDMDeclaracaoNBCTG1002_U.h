#pragma once
// "Declaração - Adoção NBC TG 1002": a company's declarations of adoption per period, numbered within the
// period, whose rich-text body holds the placeholders the printing fills. The body, its placeholders, the
// moves and the browser's file exchange are the notes screens'.

#include "core/statements/notes/VornDMNotaExplicaBase_U.h"

namespace vorn {

class TVornDMDeclaracaoNBCTG1002 : public TVornDMNotaExplicaBase {
public:
    explicit TVornDMDeclaracaoNBCTG1002(fw::Sessao& sessao);

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
};

} // namespace vorn
