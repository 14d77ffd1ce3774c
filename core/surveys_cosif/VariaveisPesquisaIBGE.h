#pragma once
// The reference list of every questionnaire's variables (CONFIGIBGECOLUNAS): the column codes each survey
// line reads, taken from the questionnaire's own layout, so that an installation can relate them to
// formulas before any survey was run.

#include <string>
#include <vector>

namespace fw {
class Conexao;
}

namespace vorn {

struct VariavelPesquisaIBGE {
    int tipoPesquisa = 0;
    std::string codigo;
    std::string descricao;
};

// Every questionnaire's (types 1 to 6) variables, each once, in the layout's order.
std::vector<VariavelPesquisaIBGE> VariaveisPesquisaIBGE();
// Adds the variables the table lacks; a row there is left as it is. Answers how many were added.
int PreencherVariaveisPesquisaIBGE(fw::Conexao& con);

} // namespace vorn
