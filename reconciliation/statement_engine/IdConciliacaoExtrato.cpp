#include "reconciliation/statement_engine/IdConciliacaoExtrato.h"

#include "framework/base/Hash.h"
#include "reconciliation/statement_engine/VarianteConciliacaoExtrato.h"

#include <fmt/format.h>

namespace vorn {

std::string IdLinhaExtrato(TnTipoMovimento tipo, const ChaveLinhaExtrato& linha) {
    return fmt::format("{}|{}|{}|{}|{}|{}", VarianteDe(tipo).letra, linha.empresa, linha.estab, linha.conta,
                       linha.data.ToISO(), linha.sequencia);
}

std::string IdLctoAberto(const ChaveLctoConferencia& lcto) {
    return fmt::format("L|{}|{}", lcto.empresa, lcto.chave);
}

std::uint32_t CrcExibicao(const std::string& id) {
    return fw::Crc32(id);
}

} // namespace vorn
