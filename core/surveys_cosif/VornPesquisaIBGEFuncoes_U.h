#pragma once
// The survey columns the system does not compute: per survey type (1-5) a fixed list of column codes that
// take no formula, are never shown in the formula register or the values grid and are left out of the values
// a survey file is built from. Type 6 has none; its list is the single code "X", which no column has.

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Survey types as CONFIGIBGE.TIPOPESQUISA holds them.
inline constexpr int kPesquisaPACCompleto = 1;
inline constexpr int kPesquisaPACSimplificado = 2;
inline constexpr int kPesquisaPAS = 3;
inline constexpr int kPesquisaPAIC = 4;
inline constexpr int kPesquisaPIACompleto = 5;
inline constexpr int kPesquisaPIASimplificado = 6;

class TVornPesquisaIBGEFuncoes {
public:
    // False when the code is in the type's list (exact comparison); true for any other type.
    static bool AceitaVariavel(std::string_view codigo, int tipoPesquisa);
    // The type's codes quoted and joined by "," ('001','002',...); "'X'" for type 6; empty for any other.
    // Callers put it inside "not in (...)"; the codes are the program's constants, never typed text.
    static std::string MontaWhere(int tipoPesquisa);
    // The codes of the type's list in list order; {"X"} for type 6, none for any other type.
    static const std::vector<std::string>& ColunasSemFormula(int tipoPesquisa);
    // The captions of the six types ("Pesquisa Anual de Comércio Completo"=1;...), for list fields.
    static const char* ListaTiposPesquisa();
};

} // namespace vorn
