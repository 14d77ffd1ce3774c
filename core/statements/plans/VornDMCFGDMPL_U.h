#pragma once
// A company's DMPL columns (CFGDMPL) with the accounts of each column (CFGDMPLCONTA) as their detail; a
// column's accounts go with it when it is deleted, and a column another table names (kUsoColunaDMPL) is
// not deleted. ORDEM places the column and names it in the consultation's result, so it is unique within
// the company; the columns move up and down by swapping it.

#include "framework/dm/TnDMClientDataSet.h"

#include <string_view>

namespace vorn {

// The "where is it used" type of a company's DMPL column, keyed by company, type and column: the dictionary
// has no type of its own for it.
inline constexpr const char* kUsoColunaDMPL = "CFGDMPL";

class TVornDMCFGDMPL : public fw::TnDMClientDataSet {
public:
    TVornDMCFGDMPL(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao);

    // "acima" or "abaixo": swaps ORDEM with the neighbouring column of the company; false when there is
    // none (the first row up, the last down).
    bool MoverColuna(std::string_view direcao);

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;
};

} // namespace vorn
