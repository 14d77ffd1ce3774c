#pragma once
// The share of an account's value each activity of the company takes (ATIVDIFERENCPLESPECRATEIO): the shares
// of one account add up to 100 at most, also when two sessions save the same account at once.

#include "framework/base/Decimal.h"
#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMAtivDiferencPLEspecRateio : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;

private:
    // The stored shares of the account, but for `atividadeFora` when it is not null.
    fw::Decimal SomaGravada(const fw::Variant& empresa, const fw::Variant& conta,
                            const fw::Variant& atividadeFora = {});
};

} // namespace vorn
