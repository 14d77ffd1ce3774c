#include "reconciliation/statement_engine/IdConciliacaoExtrato.h"

#include "framework/base/ChaveTexto.h"
#include "framework/base/Hash.h"
#include "reconciliation/statement_engine/VarianteConciliacaoExtrato.h"

namespace vorn {

std::string IdLinhaExtrato(TnTipoMovimento tipo, const ChaveLinhaExtrato& linha) {
    std::string id(VarianteDe(tipo).letra);
    id.reserve(48);
    fw::AcrescentarCampoChave(id, linha.empresa);
    fw::AcrescentarCampoChave(id, linha.estab);
    fw::AcrescentarCampoChave(id, linha.conta);
    fw::AcrescentarCampoChave(id, linha.data.ToISO());
    fw::AcrescentarCampoChave(id, linha.sequencia);
    return id;
}

std::string IdLctoAberto(const ChaveLctoConferencia& lcto) {
    std::string id("L");
    fw::AcrescentarCampoChave(id, lcto.empresa);
    fw::AcrescentarCampoChave(id, lcto.chave);
    return id;
}

std::uint32_t CrcExibicao(const std::string& id) {
    return fw::Crc32(id);
}

} // namespace vorn
