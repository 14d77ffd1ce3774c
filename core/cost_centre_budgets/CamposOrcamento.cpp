/*
 * Builds the field declarations from which a budget register composes its table, with a new copy
 * returned on each call.
 */
#include "core/cost_centre_budgets/CamposOrcamento.h"

namespace vorn {

// Sets just the name and the required flag, unlike the date and value fields below, which also fix
// caption, type and display format.
std::vector<fw::CampoTela> CamposChaveOrcamento() {
    return {{.nome = "CODIGOEMPRESA", .required = true},
            // The screen works on the selected establishment.
            {.nome = "CODIGOESTAB", .required = true},
            {.nome = "CODIGOTIPOORCAM", .required = true},
            {.nome = "CODIGOMOEDA", .required = true},
            {.nome = "CONTACTB", .required = true}};
}

fw::CampoTela CampoDataOrcamento(std::string nome) {
    return fw::CampoDefinido(
        std::move(nome),
        {.caption = "Data", .tipo = fw::TipoCampo::Date, .required = true, .displayFormat = "dd/mm/yyyy"});
}

// Scale 2 matches the two decimals of the display format, so change both together. Of the 18
// digits, 16 remain before the decimal point.
fw::CampoTela CampoValorOrcamento(std::string nome, std::string hint) {
    return fw::CampoDefinido(std::move(nome), {.caption = "Valor",
                                               .hint = std::move(hint),
                                               .tipo = fw::TipoCampo::FMTBcd,
                                               .precisao = 18,
                                               .escala = 2,
                                               .required = true,
                                               .displayFormat = "#,##0.00"});
}

} // namespace vorn
