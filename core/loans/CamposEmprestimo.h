#pragma once
// Result fields the loan processes declare alike.

#include "framework/dm/DeclaracaoProcesso.h"

#include <string>

namespace vorn {

// An amount column: two decimals, shown "#,##0.00".
inline fw::CampoResultado CampoDinheiroEmprestimo(std::string nome, std::string caption) {
    return {.nome = std::move(nome),
            .tipo = fw::TipoCampo::FMTBcd,
            .tamanho = 14,
            .escala = 2,
            .caption = std::move(caption),
            .formato = "#,##0.00"};
}

} // namespace vorn
