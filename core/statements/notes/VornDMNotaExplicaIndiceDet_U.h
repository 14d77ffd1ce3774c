#pragma once
// The items of a notes index (NOTAEXPLICAINDICEDET): each names a general note or a note of a period of
// the company; the accounts related to an item (RELACNOTAEXPLINDICEPLESPEC) are its detail and go with it.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMNotaExplicaIndiceDet : public fw::TnDMClientDataSet {
public:
    TVornDMNotaExplicaIndiceDet(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao);

protected:
    void ValidarDado() override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;
};

} // namespace vorn
