#pragma once
// Relation of a fiscal entry ("LF") to the corporate entry ("LS") that purges it for IFRS
// (RELACLCTOCTBIFRS): one corporate entry per fiscal entry. Each key names an entry of the row's company
// of its own type, and the entry lookups of the two fields offer only entries of that type.

#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

class TVornDMRelacLctoCtbIFRS : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // The condition the lookup of that key field adds to its own ("TIPOLANCAMENTO = 'LF'"); empty for
    // another field.
    static std::string FiltroTipoLancamento(std::string_view campo);

    // Opened by an entry screen on one fiscal entry: every read keeps that entry's relation only.
    void FixarLctoFiscal(int empresa, std::int64_t chave);
    // Its relation, or a new one for it when it has none; run once the rows are read.
    void PosicionarLctoFiscal();

protected:
    void ValidarDado() override;

private:
    int empresaFiscal_ = 0;
    std::int64_t chaveFiscal_ = 0;
};

} // namespace vorn
