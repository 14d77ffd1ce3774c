#include "framework/dm/TnActAbrirCadastroFiltro.h"

#include "framework/base/Erros.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <fmt/format.h>

namespace fw {

void TnActAbrirCadastroFiltro::Preparar(TnDMClientDataSet& tela, const ParesLigacao& pares) {
    const auto alias = AliasDaTela(tela.Declaracao());
    const std::string prefixo = alias.empty() ? "" : alias + ".";
    std::string filtro;
    std::vector<Variant> valores;
    for (const auto& [campo, valor] : pares) {
        // The names come from code but still end up in the SQL text.
        if (!EhIdentificadorSQL(campo) || campo.find('.') != std::string::npos)
            throw ENError(
                fmt::format("Ação {}: campo de ligação inválido: {}", Nome(), TrechoParaMensagem(campo)));
        if (!filtro.empty()) filtro += " AND ";
        if (valor.IsNull()) {
            filtro += fmt::format("{}{} IS NULL", prefixo, campo);
        } else {
            filtro += fmt::format("{}{} = :pLig{}", prefixo, campo, valores.size());
            valores.push_back(valor);
        }
    }
    tela.FetchRegistros(filtro, {}, valores);
}

} // namespace fw
