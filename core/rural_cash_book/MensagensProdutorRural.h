#pragma once
// Messages of the rural producer's registers.

#include <string_view>

namespace vorn::msg {

inline constexpr std::string_view VornSPercentualExcede100 = "O Valor de percentual não pode exceder a 100 %";
inline constexpr std::string_view VornSSomaPercContraparte =
    "A soma dos valores de percentual para o imóvel e o tipo de contraparte não pode exceder a 100, neste "
    "caso o "
    "valor limite é {}";
inline constexpr std::string_view VornSSomaPercExploracao =
    "A soma dos valores de percentual para o imóvel e o tipo de exploração não pode exceder a 100, neste "
    "caso o "
    "valor limite é {}";
inline constexpr std::string_view VornSSomaPercRateio =
    "A soma dos valores de percentual não pode exceder a 100, neste caso o valor limite é {}";
inline constexpr std::string_view VornSDataInicialForaPeriodoF7 =
    "A Data Inicial deve estar entre o período informado no F7.";
inline constexpr std::string_view VornSDataFinalMenorInicial =
    "A Data Final deve ser maior que a Data Inicial.";
inline constexpr std::string_view VornSEstabNaoEncontrado = "Estabelecimento não encontrado. Verifique!";
inline constexpr std::string_view VornSConfigExploracaoAberta =
    "Já existe uma configuração para o Tipo de Exploração informado. Para prosseguir com a nova configuração "
    "encerre a atual.";
inline constexpr std::string_view VornSImovelSemMoedaITR =
    "Os campos Moeda e Código ITR do cadastro de Imóvel são obrigatórios! Favor preenchê-los.";
inline constexpr std::string_view VornSFilialEmpresaRelacionada =
    "Obrigatório informar a Filial para Empresa relacionada.";
inline constexpr std::string_view VornSContratoUmaContraparte =
    "Um contrato de exploração individual tem uma só contraparte.";
inline constexpr std::string_view VornSRelacSemConta =
    "Obrigatório relacionar uma Conta Débito ou Conta Crédito a Operação do Produtor Rural.";
inline constexpr std::string_view VornSRelacContaSintetica =
    "Relacionamento somente é permitido com contas analíticas.";

} // namespace vorn::msg
