/*
 * Searches the rows already loaded and fetches only on a miss, so a transaction on screen costs no
 * query.
 */
#include "framework/accounting/LocalizarTransacao.h"

#include "framework/dm/TnDMClientDataSet.h"

namespace fw {
namespace {

bool Posicionar(TnClientDataSet& cds, int empresa, std::int64_t transacao) {
    // A closed dataset counts as a miss, which lets the caller go on to its fetch.
    return cds.Active() && cds.Locate("CODIGOEMPRESA;TRANSCTB", {Variant(empresa), Variant(transacao)});
}

} // namespace

bool LocalizarTransacaoDM(int empresa, std::int64_t transacao, TnDMClientDataSet& dm,
                          const std::string& filtro, const std::vector<Variant>& valores) {
    auto& cds = dm.CDS();
    if (cds.EmEdicao()) cds.Cancel();
    if (Posicionar(cds, empresa, transacao)) return true;
    if (filtro.empty()) return false;
    dm.FetchRegistros(filtro, {}, valores);
    return Posicionar(cds, empresa, transacao);
}

} // namespace fw
