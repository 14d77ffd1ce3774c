#pragma once
// Text measures the statement lists and the matching share.

#include <string>
#include <string_view>

namespace vorn {

class TVornConciliacaoBancariaFuncoes {
public:
    // Percentage (0 to 100) of the words of ATextoBusca found among the words of ATextoBase; "." and "/"
    // are dropped first, case is ignored, words part at space, comma, semicolon and hyphen.
    static double PalavrasContidas(std::string_view ATextoBase, std::string_view ATextoBusca);
    // A description as relations compare it: upper case, without accents, trimmed.
    static std::string TratarDescricaoRelacaoExtratoLcto(std::string_view ADescricao);
    // "" for a blank text, otherwise " - " and the text as it stands.
    static std::string VerificarValorCampo(std::string_view ACampoTexto);
};

} // namespace vorn
