#pragma once
// The texts of the journal-entry rules checked when an entry is posted. Texts with "{}" take the arguments
// the caller names, in order (formatted with fmt::runtime). The zero-value text is shared with the
// managerial lines (MensagensCentroCustoCtb.h) and the user posting window's with the configuration
// (MensagensConfiguracaoCtb.h).

#include <array>
#include <string_view>

namespace fw::msg {

// The account.
inline constexpr std::string_view VornSAvisoContaPartidaDobrada =
    "A conta {} deve ser lançada em partida dobrada, mas o lançamento tem apenas um lado. Deseja gravar "
    "assim mesmo?";
// The debit account.
inline constexpr std::string_view VornSLctoConcilBancaria =
    "O lançamento da conta {} está conciliado na conciliação bancária; alterar a conta, a filial ou o valor "
    "desfaz a conciliação. Deseja gravar assim mesmo?";
// First and last day.
inline constexpr std::string_view VornSDataLctoForaDoExercicio =
    "A data do lançamento está fora do exercício social ({} a {})!";
inline constexpr std::string_view VornSDataLctoForaSelecao =
    "A data do lançamento está fora do período selecionado ({} a {})!";
inline constexpr std::string_view VornSDataLctoForaDoLimiteLote =
    "A data do lançamento está fora do período do lote ({} a {})!";
inline constexpr std::string_view VornSTipoContaInvalidaDeb =
    "A conta a débito é sintética: informe uma conta analítica!";
inline constexpr std::string_view VornSTipoContaInvalidaCred =
    "A conta a crédito é sintética: informe uma conta analítica!";
inline constexpr std::string_view VornSContaNaoExisteDeb = "A conta a débito não existe no plano de contas!";
inline constexpr std::string_view VornSContaNaoExisteCred =
    "A conta a crédito não existe no plano de contas!";
inline constexpr std::string_view VornSContaDebCredNula = "Informe a conta a débito ou a conta a crédito!";
inline constexpr std::string_view VornSLctoMesmaContaDedCred =
    "A conta a débito e a conta a crédito não podem ser iguais!";
inline constexpr std::string_view VornSOrigemNaoConfereComLote =
    "A origem do lançamento não confere com a origem do lote!";
inline constexpr std::string_view VornSLoteFechadoNaoPermiteAlteracao =
    "O lote está fechado e não permite inclusões ou alterações!";
// The company.
inline constexpr std::string_view VornSEmpresaSemConfiguracaoCtb =
    "A empresa {} não tem configuração contábil: configure a empresa antes de lançar.";
// Date, debit, credit, difference, company and establishment of an import day whose sides differ.
inline constexpr std::string_view VornSDiferencaDiaImportacao =
    "Diferença em: {} débito {} crédito {} diferença: {} empresa: {} filial: {}";

// Origins whose entries must be fiscal entries ("LF") for a company that adopts IFRS or FCONT: the fiscal
// adjustments of the taxable income books and of the FCONT, and their reversals.
inline constexpr std::array<std::string_view, 6> VornTiposLctoCtbOrigem = {"LA", "LB", "FC",
                                                                           "TD", "AF", "RF"};

} // namespace fw::msg
