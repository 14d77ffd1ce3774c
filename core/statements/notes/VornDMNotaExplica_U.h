#pragma once
// A company's general explanatory notes (NOTAEXPLICA): the editor's control words are stripped out of the
// placeholders on save, and a note a notes index uses cannot be deleted.

#include "core/statements/notes/VornDMNotaExplicaBase_U.h"

namespace vorn {

class TVornDMNotaExplica : public TVornDMNotaExplicaBase {
public:
    explicit TVornDMNotaExplica(fw::Sessao& sessao);

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
};

} // namespace vorn
