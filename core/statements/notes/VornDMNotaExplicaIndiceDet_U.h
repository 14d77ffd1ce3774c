#pragma once
// The items of a notes index (NOTAEXPLICAINDICEDET): each names a general note or a note of a period of
// the company; the accounts related to an item (RELACNOTAEXPLINDICEPLESPEC) are its detail and go with it.

#include "framework/dm/TnDMClientDataSet.h"

#include <string>
#include <string_view>

namespace vorn {

class TVornDMNotaExplicaIndiceDet : public fw::TnDMClientDataSet {
public:
    TVornDMNotaExplicaIndiceDet(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao);

    // Moves the current item one place ("acima" / "abaixo") with its accounts; false at either end.
    bool MoverItem(std::string_view direcao);
    // The grid's row style: an alert for an item whose general note is inactive.
    std::string EstiloLinha(fw::TnClientDataSet& ds);

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;
};

} // namespace vorn
