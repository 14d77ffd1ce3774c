#pragma once
// A company's notes indexes (NOTAEXPLICAINDICE, numbered by SEQUENCIA); an index still without items can
// take the items of another index of the company.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMNotaExplicaIndice : public fw::TnDMClientDataSet {
public:
    explicit TVornDMNotaExplicaIndice(fw::Sessao& sessao);

    // Refuses an index that has items; saves a pending edit first.
    void CopiarNotasDeOutroIndice();

protected:
    void DepoisConfigurar() override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;
};

} // namespace vorn
