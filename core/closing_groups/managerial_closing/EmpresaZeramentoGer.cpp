/*
 * Turns the company text of the closing panels into a company code.
 */
#include "core/closing_groups/managerial_closing/EmpresaZeramentoGer.h"

#include "framework/session/Sessao.h"

#include <algorithm>
#include <cctype>

namespace vorn {

int CodigoEmpresaZeramentoGer(fw::Sessao& sessao, const std::string& texto) {
    if (texto.empty()) return static_cast<int>(sessao.GetGlobais().LerInteiro("gCodigoEmpresaAtiva"));
    // Five digits at most always fit an int, so stoi cannot overflow: "99999" passes, "100000" and
    // "-1" give -1.
    if (texto.size() > 5 || !std::ranges::all_of(texto, [](unsigned char c) { return std::isdigit(c); }))
        return -1;
    return std::stoi(texto);
}

} // namespace vorn
