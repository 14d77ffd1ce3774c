#pragma once
// The referential charts (PLANOREFERENCIAL): the fixed charts the company charts are mapped to (the tax
// authority's, or the COSIF chart of financial institutions), with their accounts as a detail. The mask
// is a valid one, and that of a chart that has accounts no longer changes; a chart a company or an account
// link names stays.

#include "framework/dm/TnDMClientDataSet.h"

#include <string>

namespace vorn {

class TVornDMPlanoReferencial : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;

private:
    void ChecarContasNaMascara(const fw::Variant& plano, const std::string& mascara);
};

} // namespace vorn
