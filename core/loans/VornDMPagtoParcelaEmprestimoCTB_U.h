#pragma once
// The register of the links between loan installments and their journal entries (PAGTOPARCELAEMPRESTIMOCTB).
// The links are written by the entry posting with their entries, so here they are only read; deleting one
// takes, through the loan entry-deletion service, every entry of its kind of the installment with its links
// and clears the installment's mark, so entries and links never part.

#include "core/loans/ServicoExclusaoLctoEmprestimo.h"
#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMPagtoParcelaEmprestimoCTB : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;

private:
    struct TGanchoExclusaoRelacao;
    void GarantirGanchoExclusao();
    void ExcluirPelaRelacao(const fw::Alteracao& alteracao);
};

} // namespace vorn
