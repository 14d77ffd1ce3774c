/*
 * Groups message texts by the rule they report: the chart's configuration, the company's own
 * accounts, and standard accounts deactivated for a company. Those ending in a question about
 * going on are worded for a yes or no answer, the others state a refusal or a result. Each holds
 * at most one "{}", filled at run time, so the compiler does not notice a missing argument.
 * Adjacent literals join with nothing between them, so a piece that breaks between words must keep
 * its final blank.
 */
#pragma once
// The texts of the chart-of-accounts messages the screens name by identifier. Texts with "{}" take the
// argument the caller names (formatted with fmt::runtime).

#include <string_view>

namespace fw::msg {

// Chart configurations: intervals, masks, classifications, statements.
inline constexpr std::string_view VornSTestaIntEntContForCli =
    "O intervalo de contas de fornecedores está em conflito com o intervalo de contas de clientes ou com o "
    "intervalo de contas do plano!";
// Mirrors the text above with the two sides swapped: the interval named first is the one in
// conflict.
inline constexpr std::string_view VornSTestaIntEntContCliFor =
    "O intervalo de contas de clientes está em conflito com o intervalo de contas de fornecedores ou com o "
    "intervalo de contas do plano!";
// Here the interval at fault is the chart's own, against either of the other two.
inline constexpr std::string_view VornSTestaIntEntContIniContCli =
    "O intervalo de contas do plano (Conta Inicial a Conta Final) está em conflito com o intervalo de contas "
    "de clientes ou de fornecedores!";
// This and the next two texts concern one interval whose start is past its end, not an overlap
// between intervals.
inline constexpr std::string_view VornSTestaIntervaloContaFornecedor =
    "O intervalo de contas de fornecedores do grupo de clientes/fornecedores é inválido: o início é maior "
    "que "
    "o fim!";
inline constexpr std::string_view VornSTestaIntervaloContaCliente =
    "O intervalo de contas de clientes do grupo de clientes/fornecedores é inválido: o início é maior que o "
    "fim!";
inline constexpr std::string_view VornSTestaIntContaInicialContaFinal =
    "A Conta Inicial não pode ser maior que a Conta Final!";
// Takes the group. By this rule "9.9.99" is accepted and "99.9" is not, since its first level has
// two digits.
inline constexpr std::string_view VornSValidarPrimDigClassificacao =
    "A máscara do grupo {} deve começar com \"9.\": o primeiro nível da classificação tem um dígito!";
// Takes the group. "9..9" breaks the rule through its empty level, "9.A" through a character other
// than "9" and ".".
inline constexpr std::string_view VornSFormatoMascGrupoInvalido =
    "O formato da máscara do grupo {} é inválido! Use apenas \"9\" e \".\", sem níveis vazios.";
inline constexpr std::string_view VornSCfgPlanosValClassifCli =
    "A classificação da conta cliente deve ser de uma conta analítica existente no plano de contas!";
inline constexpr std::string_view VornSCfgPlanosValClassifFor =
    "A classificação da conta fornecedor deve ser de uma conta analítica existente no plano de contas!";
inline constexpr std::string_view VornSCfgPlanoPadraoValIntContaPlanoEspec =
    "Não é possível alterar o intervalo de contas (Conta Inicial/Conta Final) de um plano padrão já gravado!";
inline constexpr std::string_view VornSRelacDemonstContabDiferente =
    "Cada demonstração contábil deve usar um plano diferente das demais!";
// The argument goes on a line of its own after the sentence, so it can be a list of the companies
// concerned.
inline constexpr std::string_view VornSEmpresaTemCadastroCliForComMovPadrao =
    "Não é possível alterar o grupo de clientes/fornecedores: há empresas deste plano padrão com contas de "
    "clientes/fornecedores movimentadas.\n{}";
inline constexpr std::string_view VornSEmpresaTemCadastroCliForComMovEspec =
    "Não é possível alterar o grupo de clientes/fornecedores: a empresa tem contas de clientes/fornecedores "
    "movimentadas!";
inline constexpr std::string_view VornSEmpresaUsaPlanoPadrao =
    "A empresa utiliza plano de contas padrão: somente as demonstrações contábeis podem ser alteradas nesta "
    "configuração!";
// Used for the DRE, whose links are kept for a return to the plan; the next text promises no such
// thing and must not replace it. In both, the argument follows "da", so it has to be a feminine
// name given without its article.
inline constexpr std::string_view VornSRelacDemonstContabLimparDRE =
    "Ao alterar o plano da {} os relacionamentos das contas com as linhas do plano atual serão retirados (e "
    "guardados para quando a empresa voltar a este plano). Deseja continuar?";
inline constexpr std::string_view VornSRelacDemonstContabLimpar =
    "Ao alterar o plano da {} os relacionamentos das contas com as linhas do plano atual serão retirados. "
    "Deseja continuar?";
// Covers several statements changed together, which is why it names none and takes no argument.
inline constexpr std::string_view VornSRelacDemonstContabLimparAtualizar =
    "Ao alterar os planos das demonstrações contábeis os relacionamentos das contas com as linhas dos planos "
    "atuais serão retirados. Deseja continuar?";
// Counterpart of the DRE text above: it offers back the links that were kept.
inline constexpr std::string_view VornSRelacDemonstContabRestaurar =
    "Existem relacionamentos das contas guardados para este plano de DRE. Deseja restaurá-los?";
// Takes the statement's name after "com a", again feminine and without its article.
inline constexpr std::string_view VornSRelacCEDemonstContabLimparSucesso =
    "Os relacionamentos das contas com a {} foram retirados com sucesso!";

// Company chart accounts.
inline constexpr std::string_view VornSConfirmaDelContaPlanoEspec =
    "Confirma a exclusão da conta do plano de contas?";
// This text and the next concern an account inside the customers' interval whose type or
// classification does not fit; the third warns of the reserved interval itself. Each asks whether
// to save anyway.
inline constexpr std::string_view VornSContaEspecCliTipoAnalitico =
    "A conta está no intervalo de contas de clientes e deveria ser analítica. Deseja gravar assim mesmo?";
inline constexpr std::string_view VornSContaEspecCliClassifCli =
    "A conta está no intervalo de contas de clientes e deveria ter a classificação das contas de clientes. "
    "Deseja gravar assim mesmo?";
inline constexpr std::string_view VornSContaEspecCliContaIntervaloCli =
    "A conta está no intervalo reservado às contas de clientes. Deseja gravar assim mesmo?";
// The suppliers' set of the same three warnings; a change of wording in one set usually belongs in
// the other too.
inline constexpr std::string_view VornSContaEspecForTipoAnalitico =
    "A conta está no intervalo de contas de fornecedores e deveria ser analítica. Deseja gravar assim mesmo?";
inline constexpr std::string_view VornSContaEspecForClassifFor =
    "A conta está no intervalo de contas de fornecedores e deveria ter a classificação das contas de "
    "fornecedores. Deseja gravar assim mesmo?";
inline constexpr std::string_view VornSContaEspecForContaIntervaloFor =
    "A conta está no intervalo reservado às contas de fornecedores. Deseja gravar assim mesmo?";
// A refusal, unlike the interval warnings above: the account has to be handled in the standard
// chart.
inline constexpr std::string_view VornSContaPadraoForaIntervaloEspec =
    "A conta pertence ao intervalo do plano de contas padrão: ela deve ser cadastrada e alterada no plano "
    "padrão!";
// Takes the account. It asks where to register it, so the answer is a choice of place, not yes or
// no.
inline constexpr std::string_view VornSContaForaIntervaloEspec =
    "A conta {} está no intervalo do plano de contas padrão, mas não existe no plano padrão. Onde deseja "
    "cadastrá-la?";
inline constexpr std::string_view VornSContaCadastradaPlanoPadrao =
    "A conta foi cadastrada no plano padrão e chegará à empresa na próxima atualização do plano de contas.";
// Takes the statement's name. This one is about the plan the account points to, the next about the
// type of the line within it.
inline constexpr std::string_view VornSPlanosContaDemContDiferente =
    "O plano da {} da conta é diferente do plano configurado para a empresa!";
inline constexpr std::string_view VornSValidarContaDemonstContabNormal =
    "A linha da {} relacionada à conta deve ser do tipo Normal!";
inline constexpr std::string_view VornSContaNaoPodeApagarPlanoEspec =
    "A conta não pode ser excluída do plano de contas específico.";
// Takes the CNPJ or CPF that was not found.
inline constexpr std::string_view VornSCPFCNPJNovo =
    "O CNPJ/CPF {} não está cadastrado. Deseja cadastrar a pessoa?";

// Deactivated standard accounts.
inline constexpr std::string_view VornSEmpresaNaoUsaPlanoPadrao =
    "A empresa não utiliza plano de contas padrão!";
inline constexpr std::string_view VornSContraForaIntervaloPPadrao =
    "A conta está fora do intervalo de contas do plano padrão da empresa!";
inline constexpr std::string_view VornSContaExcluidaCodPadraoInvalido =
    "O plano padrão informado não é o plano padrão da empresa!";
// Deactivating looks downwards, at accounts still under the synthetic one; the next text looks
// upwards, at a deactivated totalling account above the one being enabled.
inline constexpr std::string_view VornSContaExcluidaSinteticaDependentes =
    "A conta sintética não pode ser desativada enquanto o plano da empresa tiver contas subordinadas a ela!";
inline constexpr std::string_view VornSContaExcluidaExistemContaTotalizadora =
    "A conta não pode ser habilitada: uma conta totalizadora acima dela está desativada para a empresa!";
// The obstacle here is a synthetic account of the company's own that holds the same
// classification.
inline constexpr std::string_view VornSContaExcluidaExistemContaSintEspec =
    "A conta não pode ser habilitada: a empresa tem uma conta sintética própria com esta classificação!";

} // namespace fw::msg
