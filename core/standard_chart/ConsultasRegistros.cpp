/*
 * Derives a lookup screen's declaration from a registration screen's by copying it and applying
 * the adjustments, and builds menu actions with menu creation and rights control switched off.
 */
#include "core/standard_chart/ConsultasRegistros.h"

namespace vorn {

fw::AcaoMenu MenuConsulta(std::string categoria, std::string caption, int ordem, bool criarHTTP) {
    return {.categoria = std::move(categoria),
            .caption = std::move(caption),
            .ordem = ordem,
            .criarMenu = false,
            .criarHTTP = criarHTTP,
            .controlaDireito = false};
}

fw::DeclaracaoTela DeclaracaoDeConsulta(const fw::DeclaracaoTela& cadastro, AjusteConsulta ajuste) {
    fw::DeclaracaoTela consulta = cadastro;
    consulta.classeConsulta.clear();
    consulta.detalhes.clear();
    // Menu and indices are replaced even when the adjustment leaves them empty, whereas an empty
    // sql keeps the one copied from cadastro.
    consulta.menu = std::move(ajuste.menu);
    consulta.indices = std::move(ajuste.indices);
    if (!ajuste.sql.empty()) consulta.sql = std::move(ajuste.sql);
    // Only ever shortens the list, keeping the leading fields: with 10 fields, 4 keeps the first
    // four and 12 keeps all ten.
    if (ajuste.quantosCampos && *ajuste.quantosCampos < consulta.campos.size())
        consulta.campos.resize(*ajuste.quantosCampos);
    // Rules of fields the lookup never edits would only clear values.
    for (auto& campo : consulta.campos)
        if (campo.definicao) campo.definicao->regras = {};
    return consulta;
}

} // namespace vorn
