/*
 * Fixed Portuguese texts that the closing and its cancellation show to the user, kept as
 * compile-time string views so that including units share one definition and nothing is allocated
 * until a caller builds a string. Some are whole sentences. Others are openings that end in a
 * space, to which the caller joins a detail such as an exception's text or a balance kind, so the
 * ending of a text is part of its use.
 */
#pragma once
// Texts of the year-end closing.

#include <string_view>

namespace vorn::msg {

inline constexpr std::string_view VornSDataIniExercInvalida =
    "Data inicial do exercício social não informada na configuração contábil da empresa.";
inline constexpr std::string_view VornSDataFinExercInvalida =
    "Data final do exercício social não informada na configuração contábil da empresa.";
// Read this with the next text: one covers a base date before the fiscal year starts, the other a
// date after it ends. A date equal to either limit fits neither wording.
inline constexpr std::string_view VornSDataBaseIniInvalida =
    "A data base é anterior ao início do exercício social da empresa.";
inline constexpr std::string_view VornSDataBaseFinInvalida =
    "A data base é posterior ao fim do exercício social da empresa.";
inline constexpr std::string_view VornSContrapartidaInvalida =
    "A conta de contrapartida do zeramento não existe no plano de contas da empresa.";
// Unlike the text above, the account exists here; the trouble is that its own group is being
// closed, for example a group 3 account as counterpart while group 3 is zeroed.
inline constexpr std::string_view VornSContrapartidaNoGrupoInvalida =
    "A conta de contrapartida não pode pertencer a um grupo que está sendo zerado.";
inline constexpr std::string_view VornSEmpresasZeramentoVazio = "Informe as empresas do zeramento.";

inline constexpr std::string_view kZeramentoConfigAusente = "Não foi encontrada a configuração do zeramento.";
inline constexpr std::string_view kZeramentoSemGrupos = "Não houve grupos configurados para o zeramento.";
inline constexpr std::string_view kZeramentoSemLucro =
    "Não foi encontrada na definição das contas o tipo de conta: Balancete Simulado e Zeramento - Lucro";
inline constexpr std::string_view kZeramentoSemPrejuizo =
    "Não foi encontrada na definição das contas o tipo de conta: Balancete Simulado e Zeramento - Prejuízo";
// Ends in a space so that a detail can follow on the same line; trimming it would join the two.
inline constexpr std::string_view kZeramentoFalhou = "Não foi possivel concluir o processo do zeramento! ";
inline constexpr std::string_view kZeramentoSemLancamentos =
    "Não houve lançamentos contábeis para o zeramento. Verifique se o zeramento já foi realizado.";
// The escapes matter: the user reads the menu path in quotation marks with a single backslash
// between its two levels.
inline constexpr std::string_view kZeramentoFalhaGravar =
    "Não foi possível gravar todos os lançamentos contábeis no banco de dados, é necessário cancelar o "
    "zeramento dos saldos contábeis, acesse em \"Utilitários \\ Zeramento\"";
inline constexpr std::string_view kZeramentoFalhaGravarAuto =
    "Não foi possível gravar todos os lançamentos automáticos no banco de dados.";
inline constexpr std::string_view kZeramentoSemAutomaticos =
    "Não houve lançamentos automáticos para a transfrência.";
inline constexpr std::string_view kZeramentoSemContrapartidaSaldo =
    "Não foi encontrada a conta de contrapartida para fazer os lançamentos contábeis automáticos.";
inline constexpr std::string_view kZeramentoPeriodoNaoAlterado =
    "Período de lançamentos para os usuários não alterado.";
inline constexpr std::string_view kZeramentoPeriodoInvalido =
    "Não foi possível gerar novo período de lançamentos para usuários! Verifique a data final do exercício "
    "social da empresa.";
inline constexpr std::string_view kZeramentoErroPeriodo =
    "Erro ao gerar novo período de lançamentos para usuário. ";
inline constexpr std::string_view kZeramentoPeriodoIFRS = "Período IFRS alterado para Zeramento.";

} // namespace vorn::msg

namespace vorn::msg {

inline constexpr std::string_view VornSExecutarZeramentoCtb =
    "Confirma o zeramento dos saldos contábeis das empresas selecionadas na data base informada?";
inline constexpr std::string_view VornSFiltroLctoCtbAtivoDesativar =
    "Existe um filtro de lançamentos contábeis ativo. Desative o filtro antes de executar o zeramento.";
// The cancellation raises this against its pDataBase parameter when no date can be read from it.
inline constexpr std::string_view kZeramentoDataBaseInvalida = "Data Base inválida!";
inline constexpr std::string_view kZeramentoProblemaGravar =
    "Problema ao gravar os registros no Banco de Dados! Mensagem original: ";

} // namespace vorn::msg

namespace vorn::msg {

inline constexpr std::string_view kCancelaZeramentoConfirmar =
    "Deseja realmente cancelar os zeramentos destas empresas e filiais nesta data?";
inline constexpr std::string_view kCancelaZeramentoErro = "Erro ao efetuar o Zeramento Contábil.";
inline constexpr std::string_view kCancelaZeramentoPeriodoFechado =
    "O período informado já foi fechado, não é possível cancelar o zeramento.";
// Shown as a warning, not a failure. The name of the balance kind is appended, giving for example
// "Tipo Saldo: Fiscal".
inline constexpr std::string_view kCancelaZeramentoNadaEncontrado =
    "Não foram encontrados lançamentos de zeramento nesta data. Tipo Saldo: ";

} // namespace vorn::msg
