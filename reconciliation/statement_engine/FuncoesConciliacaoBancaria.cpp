#include "reconciliation/statement_engine/FuncoesConciliacaoBancaria.h"

#include "framework/base/Texto.h"

#include <algorithm>
#include <vector>

namespace vorn {
namespace {

std::vector<std::string> PalavrasFuncoesConciliacao(std::string_view texto) {
    std::string limpo;
    for (const char c : texto)
        if (c != '.' && c != '/') limpo += c;
    limpo = fw::MinusculaBR(limpo);
    std::vector<std::string> palavras(1);
    for (const char c : limpo) {
        if (c == ' ' || c == ',' || c == ';' || c == '-')
            palavras.emplace_back();
        else
            palavras.back() += c;
    }
    return palavras;
}

} // namespace

double TVornConciliacaoBancariaFuncoes::PalavrasContidas(std::string_view ATextoBase,
                                                         std::string_view ATextoBusca) {
    const auto base = PalavrasFuncoesConciliacao(ATextoBase);
    int contadas = 0;
    int achadas = 0;
    for (const auto& palavra : PalavrasFuncoesConciliacao(ATextoBusca)) {
        if (palavra.empty()) continue;
        ++contadas;
        if (std::find(base.begin(), base.end(), palavra) != base.end()) ++achadas;
    }
    return contadas == 0 ? 0.0 : static_cast<double>(achadas) / contadas * 100.0;
}

std::string TVornConciliacaoBancariaFuncoes::TratarDescricaoRelacaoExtratoLcto(std::string_view ADescricao) {
    // Bank descriptions are mostly ASCII: then the fold is the ASCII upper case.
    if (std::all_of(ADescricao.begin(), ADescricao.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        auto tratada = fw::Trim(ADescricao);
        for (auto& c : tratada)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return tratada;
    }
    return fw::Trim(fw::MaiusculaBR(fw::LimparAcentuacao(ADescricao)));
}

std::string TVornConciliacaoBancariaFuncoes::VerificarValorCampo(std::string_view ACampoTexto) {
    if (fw::Trim(ACampoTexto).empty()) return {};
    return " - " + std::string(ACampoTexto);
}

} // namespace vorn
