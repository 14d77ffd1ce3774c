#pragma once
// The conference's own messages, shared by its services and screens.

namespace vorn::msg_conferencia {

inline constexpr const char* kApenasUmExtratoConciliar =
    "Para realizar a conciliação manual entre lançamentos de extratos e contábeis, selecione apenas um "
    "lançamento de extrato por vez.";
inline constexpr const char* kNenhumExtratoSelecionado = "Nenhum lançamento de extrato selecionado!";
inline constexpr const char* kExtratoJaConciliado = "Lançamento de extrato selecionado já está conciliado!";
inline constexpr const char* kNenhumLctoSelecionado = "Nenhum Lançamento Contábil selecionado!";
inline constexpr const char* kValorDifere =
    "Valor dos Lançamentos Contábeis: {} difere do valor do lançamento do extrato: {}!";
inline constexpr const char* kApenasUmExtratoDesconciliar =
    "Para realizar a desconciliação manual entre lançamentos do extrato e contábeis, selecione apenas um "
    "lançamento do extrato por vez.!";
inline constexpr const char* kNecessarioSelecionarDesconciliar =
    "Necessário selecionar um lançamento do extrato para poder Desconciliar!";
inline constexpr const char* kSelecioneConciliado =
    "Selecione um lançamento do extrato que já esteja conciliado para poder desconciliar!";
inline constexpr const char* kExtratoNaoEncontrado = "Lançamento de extrato não encontrado!";
inline constexpr const char* kLctoNaoEncontrado = "Lançamento Contábil {} não encontrado!";
inline constexpr const char* kLctoForaDaConta =
    "Lançamento Contábil {} não movimenta a conta contábil do lançamento de extrato!";
inline constexpr const char* kLctoJaConciliado = "Lançamento Contábil {} já está conciliado!";
inline constexpr const char* kItemConciliadoNaSelecao = "Item conciliado e existente na seleção";
inline constexpr const char* kContaCpartNaoExiste = "A conta contrapartida {} não existe no plano de contas!";
inline constexpr const char* kContaCpartSintetica =
    "A conta contrapartida {} é sintética: informe uma conta analítica!";

} // namespace vorn::msg_conferencia

namespace vorn::msg_conferencia {

inline constexpr const char* kContaBancariaInvalida = "Valor inválido para Conta Bancária";
inline constexpr const char* kContaBancariaNaoEncontrada =
    "Conta bancária não encontrada. Para prosseguir, acesse Cadastros > Bancos > Empresas das Contas "
    "Bancárias e vincule a conta à empresa para habilitar a conferência.";
inline constexpr const char* kPeriodoInvalido =
    "Período de seleção inválido! A data inicial deve ser menor que a data final.";
inline constexpr const char* kSaldosNaoImplantados =
    "A opção Efetuar Validação dos Saldos está definida como Sim, mas os saldos bancários não foram "
    "implantados. "
    "Para prosseguir, acesse \"Configurações > Conta Bancária/Cartão de Crédito\" e informe os dados de "
    "Implantação de Saldo Bancário, ou desabilite a validação de saldos em Configurações para Importação.";
inline constexpr const char* kSemExtratos = "Ainda não foram importados extratos para a conta informada";
inline constexpr const char* kPeriodoAntesDoSaldo = "Período informado deve ser maior que ";

// The clean-up of statement data.
inline constexpr const char* kLimpezaAtencao =
    "Atenção! Os lançamentos selecionados serão excluídos definitivamente.";
inline constexpr const char* kLimpezaDesejaExcluir = "Deseja realmente excluir os lançamentos?";
inline constexpr const char* kLimpezaConcluida = "Limpeza concluída com sucesso!";
inline constexpr const char* kLimpezaExcluidos = "Foram excluídos {} lançamentos.";
inline constexpr const char* kLimpezaErro = "Erro durante a limpeza! Processo cancelado...";
inline constexpr const char* kLimpezaDataInicialInvalida = "A data inicial informada é inválida!";
inline constexpr const char* kLimpezaDataFinalInvalida = "A data final informada é inválida!";
inline constexpr const char* kLimpezaPeriodoInvalido =
    "A data inicial deve ser igual ou anterior à data final!";
inline constexpr const char* kLimpezaTipoMovimento = "Informe o tipo de movimento!";

} // namespace vorn::msg_conferencia

namespace vorn::msg_conferencia {

// Where, in this program's menu, the registers that the import's refusals send the user to are.
inline constexpr const char* kMenuVincularContaBancaria =
    "Áreas de Trabalho > Conciliação Bancária e Financeira > Configurações > Vincular Contas Contábeis à "
    "Conta "
    "Bancária";
inline constexpr const char* kMenuSaldoInicialBancario =
    "Áreas de Trabalho > Conciliação Bancária e Financeira > Configurações > Vincular Contas Contábeis à "
    "Conta "
    "Bancária > Implantação de Saldo Bancário";
inline constexpr const char* kMenuContasBancarias = "Cadastros > Bancos > Contas Bancárias";
inline constexpr const char* kMenuEmpresasContasBancarias =
    "Cadastros > Bancos > Empresas das Contas Bancárias";
inline constexpr const char* kMenuVincularInvestimentos =
    "Áreas de Trabalho > Conciliação Bancária e Financeira > Vincular Contas Contábeis de Investimentos";

} // namespace vorn::msg_conferencia
