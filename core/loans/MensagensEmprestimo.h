/*
 * Holds the Portuguese texts of the loan messages, so that services and screens share one wording.
 * Several are fmt patterns whose "{}" are filled in order by the caller. The deletion service
 * passes them through fmt::runtime, so a pattern asking for more arguments than the call gives
 * fails only at run time, with a format error. Changing the number or order of placeholders
 * therefore means changing the calls too.
 */
#pragma once
// The loan screens' and services' messages.

namespace vorn::msgEmprestimo {

// Takes the contract date. By the wording, a first due date equal to that date is accepted. The
// space at the end is part of the text.
inline constexpr const char* VencimentoAntesContrato =
    "Vencimento da 1ª parcela deve ser superior ou igual a data informada na Data do Contrato: {} ";
inline constexpr const char* AcordoComRenegociacaoAlterar =
    "Não é possível alterar o cadastro do Acordo Contratual, pois está vinculado à rotina de Renegociação "
    "Contratual.";
inline constexpr const char* AcordoComRenegociacaoExcluir =
    "Não é possível excluir o cadastro do Acordo Contratual, pois está vinculado à rotina de Renegociação "
    "Contratual.";
inline constexpr const char* AcordoComPagamentos =
    "A edição ou exclusão do cadastro do Acordo Contratual não é permitida, pois há pagamentos vinculados";
// Covers provisions as well as entries, so a contract with nothing paid can already be locked by
// it.
inline constexpr const char* AcordoComLancamentos =
    "A edição ou exclusão do cadastro do Acordo Contratual não é permitida, pois há parcelas com lançamentos "
    "contábeis ou provisões geradas.";
inline constexpr const char* RenegociacaoAntesContrato = "A data da renegociação é inferior a data do Acordo "
                                                         "Contratual: {} ";
// The placeholder stands where the sentence has its verb, so the argument must be a Portuguese
// infinitive, such as "alterar" or "excluir".
inline constexpr const char* RenegociacaoComParcelas =
    "Não é possível {} o cadastro de Renegociação, pois já foram geradas parcelas.";
inline constexpr const char* RenegociacaoComLancamentos =
    "Não é possível excluir o cadastro de Renegociação, pois há parcelas com lançamentos contábeis ou "
    "provisões "
    "geradas.";
inline constexpr const char* ParcelaComPagamento = "A edição de parcelas com pagamentos vinculados não é "
                                                   "permitida.";
inline constexpr const char* ParcelaNaoEncontrada = "A parcela {} não pertence ao plano gravado do contrato.";
// Speaks of open installments only: entries of paid ones are no obstacle, since a renegotiation
// replaces what is still open.
inline constexpr const char* ParcelasAbertasComLancamentos =
    "Não é possível renegociar: há parcelas em aberto com lançamentos contábeis ou provisões geradas. Exclua "
    "os lançamentos antes de renegociar.";
inline constexpr const char* AcordoNaoEncontrado = "Acordo Contratual não encontrado.";
inline constexpr const char* RenegociacaoNaoEncontrada = "Renegociação Contratual não encontrada.";
inline constexpr const char* AcordoAlteradoOutroUsuario =
    "O acordo foi alterado por outro usuário: gere as parcelas novamente.";
inline constexpr const char* VencimentoObrigatorio = "Informe o vencimento da parcela {}.";
// The deletion service shows it only after the commit, and only if at least one installment was
// handled.
inline constexpr const char* OperacaoConcluida = "Operação Concluída!";

} // namespace vorn::msgEmprestimo

namespace vorn::msgEmprestimo {

// Raised by the deletion service before it opens a transaction.
inline constexpr const char* NenhumaParcelaSelecionada = "Nenhuma parcela selecionada.";
inline constexpr const char* ProvisaoSemData =
    "Para realizar a provisão, é necessário informar a data da \"Provisão de Curto Prazo\"";
// Takes the installment's number. Deleting the entries of a single installment raises it when the
// row is gone; deleting those of a selection skips such a row silently.
inline constexpr const char* ParcelaNaoEncontradaLcto = "Parcela {} não encontrada.";
// A partial payment has to be completed first, so SITUACAO 1 is refused where 2 would go on.
inline constexpr const char* ParcelaParcialLcto =
    "Parcela {} com pagamento parcial: quite a parcela antes de gerar os lançamentos contábeis.";
inline constexpr const char* QuitadaSemProvisao =
    "Parcela {} quitada sem a provisão de curto prazo: não há lançamentos contábeis a gerar.";
// For numbered installments; the next text says the same of the contract row, which is named by
// its type and so takes no argument.
inline constexpr const char* SemPagamentoParcela =
    "Não foram encontrados dados de pagamento para a parcela {}. Para realizar a baixa, clique na opção "
    "\"Quitar Parcela\".";
inline constexpr const char* SemPagamentoContrato = "Não foram encontrados dados de pagamento para a parcela "
                                                    "do tipo Contrato. Para realizar a baixa, clique na "
                                                    "opção \"Quitar Parcela\".";
inline constexpr const char* JaLancada =
    "Parcela {} já possui lançamentos contábeis: não foi lançada novamente.";
inline constexpr const char* TabelaSemVariaveis = "Configuração inválida. Acesse o menu Cadastros e informe "
                                                  "as variáveis correspondentes na Tabela Contábil. "
                                                  "Para maiores informações acesse o Morvane Docs";
inline constexpr const char* NenhumValorLcto = "Nenhum valor a lançar para a parcela.";

} // namespace vorn::msgEmprestimo

namespace vorn::msgEmprestimo {

// Spells out the whole order for an installment: provision, its entries, payment, then the entries
// of the settlement.
inline constexpr const char* ParcelaSemProvisao =
    "Parcela sem provisão para curto prazo. Informe a Data da Provisão Curto Prazo e clique em \"Gerar "
    "Lançamentos Contábeis\". Em seguida, quite a parcela e gere os lançamentos contábeis da baixa.";
inline constexpr const char* ParcelaJaQuitada = "Esta parcela já se encontra quitada";
inline constexpr const char* PerguntaBaixaSimples = "Baixa simples, sem acréscimo ou desconto?";
inline constexpr const char* BaixaDireta = "Baixa direta";
// Here and in the other "({} | {} )" texts the first argument names the contract and the second
// the installment, for example "Contrato: BANCO ITAU-FIN-2291-88" and "Parcela: 1".
inline constexpr const char* ParcelaQuitadaNaoPaga =
    "Parcela ({} | {} ) encontra-se com situação QUITADA, não é possível pagar novamente.";
inline constexpr const char* ParcelaAbertaSemPagamentos =
    "Parcela ({} | {} ) encontra-se com situação ABERTA, não há pagamentos para excluir.";
inline constexpr const char* PagamentoComLancamentos =
    "Não foi possível excluir o pagamento, pois há lançamentos contábeis vinculados. Para prosseguir, é "
    "necessário excluir os lançamentos referentes há: ({} | {} ).";
// The same refusal without arguments, for when a payment rather than an installment is meant.
inline constexpr const char* PagamentoComLancamentosRegistro =
    "Não foi possível excluir o pagamento, pois há lançamentos contábeis vinculados. Para prosseguir, é "
    "necessário excluir os lançamentos contábeis referente ao pagamento.";
// Refuses deleting settlement entries while the installment is open; the next text is its
// counterpart and refuses deleting the provision once something was paid.
inline constexpr const char* ParcelaAbertaSemLancamentos =
    "Parcela ({} | {} ) encontra-se com situação ABERTA, não há lançamentos para excluir.";
inline constexpr const char* ParcelaComPagamentosProvisao =
    "Parcela ({} | {} ) já possui pagamentos realizados, não é possível excluir o lançamento de provisão.";

} // namespace vorn::msgEmprestimo
