#pragma once
// The companies a chart utility works on: those of an inclusion text (all when it is empty) that the user may
// see, in code order.

#include <string>
#include <string_view>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

struct EmpresaUtilPlano {
    int codigo = 0;
    std::string nome;
    // "code - name", the text of the company's node in a message tree.
    std::string Texto() const;
};

// `soComCfgCtb` keeps only companies with an accounting configuration; `excluir` (when not 0) is left out.
std::vector<EmpresaUtilPlano> EmpresasUtilPlano(fw::Sessao& sessao, std::string_view inclusao,
                                                bool soComCfgCtb = false, int excluir = 0);

} // namespace vorn
