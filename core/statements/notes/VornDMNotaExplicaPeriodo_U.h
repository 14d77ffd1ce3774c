#pragma once
// A company's explanatory notes of one period (NOTAEXPLICAPERIODO), numbered within the period; a note moves
// among the notes of its own period. Bodies are saved as typed.

#include "core/statements/notes/VornDMNotaExplicaBase_U.h"

namespace vorn {

class TVornDMNotaExplicaPeriodo : public TVornDMNotaExplicaBase {
public:
    explicit TVornDMNotaExplicaPeriodo(fw::Sessao& sessao);

protected:
    void DepoisConfigurar() override;
};

} // namespace vorn
