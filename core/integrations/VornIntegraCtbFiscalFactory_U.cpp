/*
 * Maps the ticked kinds, which arrive as text, to a service by comparing their numeric value with
 * the one in the enumeration table.
 */
#include "core/integrations/VornIntegraCtbFiscalFactory_U.h"

#include "core/integrations/VornIntegraCtbFiscalDemaisDocumentosF100F525_U.h"
#include "core/integrations/VornIntegraCtbFiscalTipos_U.h"
#include "framework/base/Texto.h"

#include <charconv>

namespace vorn {

std::unique_ptr<IIntegraCtbFiscalFactory> TVornIntegraCtbFiscalFactory::New() {
    return std::make_unique<TVornIntegraCtbFiscalFactory>();
}

std::unique_ptr<IIntegrarCtbFiscal>
TVornIntegraCtbFiscalFactory::CriarIntegracao(const std::vector<std::string>& tipos) {
    std::unique_ptr<IIntegrarCtbFiscal> servico;
    const int demaisDocumentos =
        TnLancamentosCtbFisEnum::EnumToValue(TnLancamentosCtbFis::lcfDemaisDocumentos);
    for (const auto& tipo : tipos) {
        const auto texto = fw::Trim(tipo);
        int valor = 0;
        const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
        // The whole trimmed text has to be a number: " 1 " is accepted, while "1a" or an empty
        // text is skipped without an error.
        if (erro != std::errc{} || fim != texto.data() + texto.size()) continue;
        // A new kind needs its own comparison here besides its row in the table.
        if (valor == demaisDocumentos) servico = TVornIntegraCtbFiscalDemaisDocumentosF100F525::New();
    }
    return servico;
}

} // namespace vorn
