#include "framework/rules/RegrasCompiladas.h"

#include "framework/base/Texto.h"

#include <utility>

namespace fw {

std::set<std::string> RegrasCompiladas::Referencias() const {
    std::set<std::string> r;
    for (const auto& [tipo, regra] : regras) {
        auto nomes = regra.Referencias();
        r.insert(nomes.begin(), nomes.end());
    }
    return r;
}

RegrasCompiladas RegrasCompiladas::De(const RegrasCampo& textos) {
    const std::pair<TipoRegra, const std::string*> fontes[] = {
        {TipoRegra::Habilitado, &textos.habilitado},     {TipoRegra::Visivel, &textos.visivel},
        {TipoRegra::Requerido, &textos.requerido},       {TipoRegra::Limpar, &textos.limpar},
        {TipoRegra::ValorForcado, &textos.valorForcado}, {TipoRegra::ValorProposto, &textos.valorProposto},
        {TipoRegra::Mascara, &textos.mascara},           {TipoRegra::Estilo, &textos.estilo},
        {TipoRegra::Informacao, &textos.informacao},
    };
    RegrasCompiladas r;
    for (const auto& [tipo, texto] : fontes)
        if (!Trim(*texto).empty()) r.regras.emplace(tipo, ExpressaoRegra::Compilar(*texto));
    return r;
}

} // namespace fw
