/*
 * Holds the user-facing Portuguese texts for the IFRS option, functional-currency option and
 * closing configuration as constants. Being inline constexpr, they can be included from several
 * source files and still be one definition each.
 */
#pragma once
// Texts of the company option screens (IFRS, functional currency, closing configuration).

namespace vorn::msg {

// IFRS option and adoption models.
inline constexpr const char* OpcaoIFRSJaExiste = "Já existe uma opção IFRS";
// The wording accepts equality: with an option dated 01/01/2024, activity control may start that
// same day but not on 31/12/2023.
inline constexpr const char* DataAtividadeAnteriorOpcao =
    "A data de inicio para o controle de atividades deve ser maior ou igual a data de opção!";
inline constexpr const char* OpcaoIFRSComMovimento =
    "A Opção não poderá ser excluída! Existe movimentação contábil para o IFRS...";
inline constexpr const char* ModeloAntesDaOpcao =
    "A data inicial para o modelo de adoção deve ser maior ou igual a data de opção!";
// Equal dates are refused too, so by this text a model covers at least two days.
inline constexpr const char* ModeloDatasInvertidas =
    "A data inicial não pode ser maior ou igual que a data final!";
inline constexpr const char* ModeloSobreposto =
    "A data inicial e final informada está dentro de um intervalo já cadastrado! Verifique...";
// Together with the next text this describes an unbroken chain: the first model starts on the
// option date and each later one the day after its predecessor ends, for example 31/12/2024
// followed by 01/01/2025.
inline constexpr const char* PrimeiroModeloForaDaOpcao =
    "A data inicial do primeiro modelo deve ser igual a data da opção!";
inline constexpr const char* ModeloForaDaSequencia =
    "A data inicial do modelo deve ser igual ao dia posterior a data final do modelo anterior!";

// Functional-currency option.
inline constexpr const char* FinalizeECadastreNova =
    "Se necessário finalize a opção existente e cadastre uma nova.";
// The {} is a format placeholder for the field's caption, the only one in these texts, so this one
// has to be formatted with one argument before it is shown.
inline constexpr const char* MoedaSoDataFinal =
    "É permitido alterar apenas o campo \"{}\" da opção pela moeda funcional!";
inline constexpr const char* MoedaSoUltimaOpcao =
    "É permitido alterar apenas a última opção pela moeda funcional cadastrada!";
inline constexpr const char* MoedaInicioAntesMovimento =
    "Não é possível iniciar a opção da moeda funcional com data anterior à movimentação existente!";
inline constexpr const char* MoedaFimAntesMovimento =
    "Não é possível finalizar a opção da moeda funcional com data anterior à movimentação existente!";
inline constexpr const char* MoedaFimAntesInicio = "Data Final maior que Data Inicial.";
inline constexpr const char* MoedaOpcaoPosterior =
    "Já existe uma opção cadastrada com data superior a informada!";
// Concerns an option whose period covers the dates entered, whereas the text before it concerns
// one dated after them.
inline constexpr const char* MoedaOpcaoAbrangendo =
    "Já existe uma opção cadastrada abrangendo o período informado!";
inline constexpr const char* MoedaExclusaoComMovimento =
    "Não é possível excluir a opção da moeda funcional, pois existe movimentação no período!";

// Closing configuration.
inline constexpr const char* ContrapartidaNaoAnalitica =
    "A Conta de Contrapartida deve ser do tipo Analítica!";
inline constexpr const char* OutrasClassifPrimeiroNivel =
    "Para Outras Classificações não é permitido usar classificação de 1º nível!";
inline constexpr const char* OutrasClassifInexistente =
    "Outras Classificações inválida ou inexistente no plano de contas da empresa!";

} // namespace vorn::msg
