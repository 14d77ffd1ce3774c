#pragma once
// The merge of properties registered twice into one new property, in one transaction: the new property
// (name and address of the lowest code), every register that names the old ones (Q100 records of every
// company, contracts renumbered by exploitation type, their counterparties, the operations' apportionment,
// the rural property data, the establishments, the exploitation by contract, the pending counterparties),
// then the old properties' deletion. Refused while a property has DIMOB detail entries.

#include <cstdint>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

class TnAgrupamentoImoveisLCDPR {
public:
    explicit TnAgrupamentoImoveisLCDPR(fw::Sessao& sessao) : sessao_(sessao) {}

    // The new property's code. At least two codes; raises ENError (nothing written) on a refusal.
    std::int64_t Agrupar(std::vector<std::int64_t> codigos);

private:
    fw::Sessao& sessao_;
};

} // namespace vorn
