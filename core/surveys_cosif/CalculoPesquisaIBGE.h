#pragma once
// The computation of a company's survey values: the balance engine runs twice over the period (the balances
// the formulas read, and the generator their history functions use), every formula of the company's current
// survey type is evaluated by the rule module over them, and each column's absolute value is written to
// RESULTPESQIBGETEMP (update, else insert) in one transaction. Adjusted values are never touched. A column
// whose formula is empty or cannot be read stores 0 and is named in a warning.

#include "framework/base/Data.h"

#include <string>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

struct ParametrosCalculoPesquisaIBGE {
    int empresa = 0;
    fw::Data dataInicial;
    fw::Data dataFinal;
    // "Ignorar Zeramento": the closing entries (origin ZZ) stay out of the balances.
    bool ignorarZeramento = false;
};

struct ResultadoCalculoPesquisaIBGE {
    int colunas = 0;
    std::vector<std::string> avisos;
};

ResultadoCalculoPesquisaIBGE CalcularValoresPesquisaIBGE(fw::Sessao& sessao,
                                                         const ParametrosCalculoPesquisaIBGE& parametros);

} // namespace vorn
