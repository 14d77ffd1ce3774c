#pragma once
// The lookup twins of the account registers: the register's declaration, read-only, with the lookup's own
// menu entry, orders and, where it shows fewer columns, its own query.

#include "framework/dm/DeclaracaoTela.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

struct AjusteConsulta {
    fw::AcaoMenu menu;
    std::vector<fw::IndiceTela> indices;
    // A query of the first `quantosCampos` fields only; empty keeps the register's.
    std::string sql;
    std::optional<std::size_t> quantosCampos;
};

// A lookup's menu entry names the class: no menu item, no right.
fw::AcaoMenu MenuConsulta(std::string categoria, std::string caption, int ordem, bool criarHTTP = true);

fw::DeclaracaoTela DeclaracaoDeConsulta(const fw::DeclaracaoTela& cadastro, AjusteConsulta ajuste);

} // namespace vorn
