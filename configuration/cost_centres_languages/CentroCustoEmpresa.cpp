/*
 * Reads a company's cost-centre settings through the session's SQL helper. A null company is
 * answered before any query runs.
 */
#include "configuration/cost_centres_languages/CentroCustoEmpresa.h"

#include "framework/base/Texto.h"
#include "framework/session/Sessao.h"

namespace vorn {

bool EmpresaUsaCentroCusto(fw::Sessao& sessao, const fw::Variant& empresa) {
    if (empresa.IsNull()) return false;
    const auto valor = sessao.SQL().PegarValorCampo("CFGEMPRESACTB", "UTILCENTROCUSTO",
                                                    "CODIGOEMPRESA = :pEmpresa", {empresa});
    // The value is compared as trimmed text, so a padded "1 " also counts as yes.
    return !valor.IsNull() && fw::Trim(valor.AsString()) == "1";
}

std::optional<MascarasGrupos> LerMascarasCentroCusto(fw::Sessao& sessao, const fw::Variant& empresa) {
    if (empresa.IsNull()) return std::nullopt;
    // Checked first so that a company without a row gives nullopt, while a row whose masks are all
    // null gives nine empty strings.
    if (!sessao.SQL().PegarTemRegistro("CFGCENTROCUSTO", "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa",
                                       {empresa}))
        return std::nullopt;
    const auto valores = sessao.SQL().PegarValoresCampo(
        "CFGCENTROCUSTO",
        "MASCGRUPO1,MASCGRUPO2,MASCGRUPO3,MASCGRUPO4,MASCGRUPO5,MASCGRUPO6,MASCGRUPO7,MASCGRUPO8,MASCGRUPO9",
        "CODIGOEMPRESA = :pEmpresa", {empresa});
    MascarasGrupos mascaras{};
    // Bounded by both sizes; masks without a returned value stay empty.
    for (std::size_t i = 0; i < valores.size() && i < mascaras.size(); ++i)
        mascaras[i] = valores[i].IsNull() ? std::string() : fw::Trim(valores[i].AsString());
    return mascaras;
}

} // namespace vorn
