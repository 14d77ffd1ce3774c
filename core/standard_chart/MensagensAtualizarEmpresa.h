/*
 * Holds the Portuguese texts shown while company charts are brought up to date from a standard
 * chart: parameter and selection problems, one failure text per updated area, warnings about
 * accounts, and the cancel question. The constants are views over string literals, so they stay
 * valid for the whole run and need no copy to be kept. Being inline, they are a single object
 * across the sources that include them.
 */
#pragma once
// The texts of the company update from the standard chart. Texts with "{}" take the argument the caller
// names (formatted with fmt::runtime).

#include <string_view>

namespace vorn::msg {

inline constexpr std::string_view VornSAtualizarPlanoParamInvalido =
    "Informe o plano padrão ou as empresas que devem ser atualizadas!";
inline constexpr std::string_view VornSNaoHouveRegAtualizacao =
    "Nenhuma empresa que utiliza plano padrão foi encontrada para atualização!";
// Takes one argument, the account. With 1105 it reads "A conta 1105 do plano específico...".
inline constexpr std::string_view VornSContaEmpresaNaoExistePlanoPadrao =
    "A conta {} do plano específico está no intervalo do plano padrão mas não existe mais nele.";
inline constexpr std::string_view VornSErroAtualizarCfgPlanoEspec =
    "Ocorreu um problema ao atualizar a configuração do plano específico!";
inline constexpr std::string_view VornSErroAtualizarPlanoEspec =
    "Ocorreu um problema ao atualizar o plano de contas específico!";
inline constexpr std::string_view VornSErroAtualizarDefPlanoEspec =
    "Ocorreu um problema ao atualizar as definições do plano específico!";
inline constexpr std::string_view VornSErroAtualizarGruHistPEspec =
    "Ocorreu um problema ao atualizar os grupos de históricos das contas do plano específico!";
inline constexpr std::string_view VornSErroAtualizarCalcPlanoEspec =
    "Ocorreu um problema ao atualizar as Contas Calculadas do Plano Específico!";
inline constexpr std::string_view VornSErroAtualizarCalcPlanoPadrao =
    "Ocorreu um problema ao atualizar as Contas Calculadas do Plano Padrão!";
inline constexpr std::string_view VornSErroGravarHistoricoContas =
    "Ocorreu um problema ao gravar o histórico de alteração de contas.";
// Starts with a space and has no placeholder: the text is made to follow other text, and the
// accounts it says are listed below have to be appended after it.
inline constexpr std::string_view VornSContasDesabilitadasSemSuperior =
    " Não foi identificado classificação superior no Plano Padrão para as contas listadas abaixo, as mesmas "
    "foram desabilitadas. Verifique!";
inline constexpr std::string_view VornSErroAtualizarRegraAudPEspec =
    "Ocorreu um problema ao atualizar as regras de auditoria do plano específico!";
inline constexpr std::string_view VornSErroAtualizarRegraAudSeqPEspec =
    "Ocorreu um problema ao atualizar a sequência das regras de auditoria do plano específico!";
inline constexpr std::string_view VornSErroAtualizarIndicePEspec =
    "Ocorreu um problema ao atualizar os índices das demonstrações contábeis do plano específico!";
inline constexpr std::string_view VornSErroAtualizarIndiceSeqPEspec =
    "Ocorreu um problema ao atualizar a sequência dos índices das demonstrações contábeis do plano "
    "específico!";
inline constexpr std::string_view VornSErroAtualizarReceitaPEspec =
    "Ocorreu um problema ao atualizar as receitas das demonstrações contábeis do plano específico!";
inline constexpr std::string_view VornSErroAtualizarReceitaSeqPEspec =
    "Ocorreu um problema ao atualizar a sequência das receitas das demonstrações contábeis do plano "
    "específico!";
inline constexpr std::string_view VornSErroAtualizarLctoProgPEspec =
    "Ocorreu um problema ao atualizar os lançamentos programados do plano específico!";
inline constexpr std::string_view VornSLctoProgContaAusente =
    "Lançamento programado {}, sequência {}: a conta {} não existe no plano de contas da empresa; a linha "
    "não "
    "foi copiada.";
inline constexpr std::string_view VornSConfirmarCancelarAtualizacao =
    "Deseja realmente cancelar atualização das empresas?";

} // namespace vorn::msg
