#pragma once
// "Parcelas Acordo": the installments of the loan contracts (PARCELAACORDOEMPRESTIMO) and their lookup
// twin. The plan is written only by the installment-plan process, whose rules keep paid installments and
// the entries' links whole: this register shows the rows and refuses to save a change.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMParcelaAcordoEmprestimo : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;
};

} // namespace vorn
