#include "framework/data/CampoValor.h"

#include "framework/base/Texto.h"

#include <array>

namespace fw {

bool EhCampoDeValor(TipoCampo tipo, int escala, std::string_view nome) {
    if (!EhTipoDecimal(tipo)) return false;
    if (tipo != TipoCampo::Currency && escala != 2) return false;
    // Rates share the money scale (a percentage at two places): their names tell them apart.
    static constexpr std::array<std::string_view, 7> kTaxas{"PERC",   "TAXA",  "ALIQ",  "COTAC",
                                                            "INDICE", "FATOR", "RATEIO"};
    const auto maiusculo = MaiusculaASCII(nome);
    for (const auto taxa : kTaxas)
        if (maiusculo.find(taxa) != std::string::npos) return false;
    return true;
}

bool EhCampoDeValor(const TnField& campo) {
    return !campo.Calculado() && EhCampoDeValor(campo.Tipo(), campo.Escala(), campo.Nome());
}

} // namespace fw
