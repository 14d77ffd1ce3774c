#pragma once
// The web client's account lookup for a line of a fiscal accounting table. The table, line and fixed
// accounts come as conditions on CODIGOTABELACTB, SEQTABCTB, CONTACTBDEBFIXO and CONTACTBCREDFIXO, which no
// row holds: when the table lists accounts for the line, only those are offered; otherwise every account.
// An account condition below 1 asks for no particular account.

#include "framework/dm/TnDMClientDataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDCPlanoEspecContabTempCloud : public fw::TnDCClientDataSet {
public:
    using TnDCClientDataSet::TnDCClientDataSet;

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;

protected:
    // The accounts of the table's open lines (typed accounts not yet chosen, of the natures the fixed
    // accounts leave open) instead of the line's own.
    bool temDiferencaLcto_ = false;
};

class TVornDCPlanoEspecContabTempCloudPossuiDiferenca : public TVornDCPlanoEspecContabTempCloud {
public:
    TVornDCPlanoEspecContabTempCloudPossuiDiferenca(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao)
        : TVornDCPlanoEspecContabTempCloud(sessao, declaracao) {
        temDiferencaLcto_ = true;
    }
};

} // namespace vorn
