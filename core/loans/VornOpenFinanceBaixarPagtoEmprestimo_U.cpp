/*
 * Settles open loan installments from the payments handed to the process. Executar loads the
 * establishment's open installments into a map keyed by contract number and installment, looks
 * each payment up in it, records a match through the payment service and then runs the posting
 * engine for that one installment. The payment comes before its entries, and the two fail
 * differently: a refused payment ends the run, while a refused posting is only told. At its end
 * the file registers this process and the contract import with the framework, which is how the
 * Open Finance client's library reaches both.
 */
#include "core/loans/VornOpenFinanceBaixarPagtoEmprestimo_U.h"

#include "core/loans/ParcelaSelecionada.h"
#include "core/loans/ServicoLancamentosEmprestimo.h"
#include "core/loans/ServicoPagamentosEmprestimo.h"
#include "framework/base/Erros.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <map>

namespace vorn {
namespace {

// Last part of the message group's id; it differs from the contract import's group, so both can
// stand under one company node.
constexpr const char* kGrupoBaixaOpenFinance = "Baixa Open Finance Emprestimos";
constexpr const char* kObservacaoBaixaOpenFinance = "Baixa via Open Finance ";

// An open installment a payment may settle.
struct ParcelaAbertaOpenFinance {
    // Full key of the installment, which the payment service and the posting engine both take.
    ParcelaSelecionada chave;
    // Must be true for a payment to be recorded; Executar only tells about the others.
    bool provisao = false;
    fw::Decimal amortizacao;
    fw::Decimal parcela;
};

// Reads a NULL amount as zero, so the subtraction and the comparison in Executar need no null
// test.
fw::Decimal DecimalBaixaOpenFinance(const fw::Variant& v) {
    return v.IsNull() ? fw::Decimal{} : v.AsDecimal();
}

// The establishment's open installments (not the contract rows) by contract number and installment; of two
// that share both, the first in contract and renegotiation order.
std::map<ChavePagamentoOpenFinance, ParcelaAbertaOpenFinance>
ParcelasAbertasOpenFinance(fw::Conexao& con, const ParametrosOpenFinanceEmprestimo& params) {
    // The rows are read by position below, so a column added to the select must go at the end or
    // the indexes must move with it. SITUACAO <> 2 also drops a row whose SITUACAO is NULL, as SQL
    // does not count that comparison as true. The order by decides which of two rows with the same
    // key is kept.
    const auto rs = con.ExecuteQuery(
        "select P.CODIGOACORDO, P.NUMEROPARCELA, coalesce(P.CODIGORENEGOCIACAO, 0), P.PROVISAO, "
        "P.VALORAMORTIZACAO, P.VALORPARCELA, A.NUMEROCONTRATO from PARCELAACORDOEMPRESTIMO P join "
        "ACORDOEMPRESTIMO A on A.CODIGOEMPRESA = P.CODIGOEMPRESA and A.CODIGOESTAB = P.CODIGOESTAB and "
        "A.CODIGOACORDO = P.CODIGOACORDO where P.CODIGOEMPRESA = :pCodigoEmpresa and P.CODIGOESTAB = "
        ":pCodigoEstab and P.TIPOPARCELA = 1 and P.SITUACAO <> 2 order by P.CODIGOACORDO, "
        "P.CODIGORENEGOCIACAO, P.NUMEROPARCELA",
        {fw::Variant(params.empresa), fw::Variant(params.estab)});
    std::map<ChavePagamentoOpenFinance, ParcelaAbertaOpenFinance> parcelas;
    for (const auto& l : rs->Linhas()) {
        // Without a contract number there is nothing a payment could be matched on.
        if (l[6].IsNull()) continue;
        // A NULL renegotiation arrives here as 0 through the coalesce, and tipoParcela repeats the
        // query's filter. PROVISAO counts only when it is exactly 1; NULL means no provision.
        ParcelaAbertaOpenFinance p{.chave = {.empresa = params.empresa,
                                             .estab = params.estab,
                                             .acordo = l[0].AsInt64(),
                                             .renegociacao = l[2].AsInt64(),
                                             .tipoParcela = 1,
                                             .numeroParcela = l[1].AsInt()},
                                   .provisao = !l[3].IsNull() && l[3].AsInt() == 1,
                                   .amortizacao = DecimalBaixaOpenFinance(l[4]),
                                   .parcela = DecimalBaixaOpenFinance(l[5])};
        // try_emplace leaves an existing entry alone. If contracts 3 and 7 both carry number "X"
        // and have installment 2 open, the row of 3 comes first and stays, and a payment of "X", 2
        // settles contract 3.
        parcelas.try_emplace({l[6].AsString(), p.chave.numeroParcela}, p);
    }
    return parcelas;
}

} // namespace

int TVornOpenFinanceBaixarPagtoEmprestimo::Executar() {
    sessao_.ExigirEmpresa(params_.empresa);
    const auto grupo = CriarNosOpenFinanceEmprestimo(sessao_, mensagens_, params_.empresa,
                                                     "Baixa de Emprestimos: ", kGrupoBaixaOpenFinance);
    // One query serves the whole run; the map is not refreshed while payments are recorded.
    const auto abertas = ParcelasAbertasOpenFinance(sessao_.GetConexao(), params_);
    ServicoPagamentosEmprestimo pagamentos(sessao_, mensagens_);
    int baixas = 0;
    std::string contratos;
    // Stands in when SetarDicAcordo was not called, so the loop runs zero times and the closing
    // message still appears. It is const like *dic_, which lets the conditional yield a reference
    // and not a copy of the dictionary.
    const DicPagamentosOpenFinance vazio;
    for (const auto& pagto : dic_ ? *dic_ : vazio) {
        const auto it = abertas.find({pagto.NumeroContrato, pagto.Parcelas});
        if (it == abertas.end()) continue;
        const auto& parcela = it->second;
        if (!parcela.provisao) {
            mensagens_.AddInformacao(
                fmt::format("Contrato {} possui Parcela sem provisão para curto prazo. Informe a Data da "
                            "Provisão Curto Prazo e clique em \"Gerar Lançamentos Contábeis\". Parcela "
                            "correspondente a com o vencimento informado nos parâmetros.",
                            pagto.NumeroContrato),
                grupo);
            continue;
        }
        // The fine and late interest are taken out before the rest is split. Paid 110 with a fine
        // of 2 and interest of 3 gives a principal of 105; with an amortization of 80,
        // jurosParcela is 25. The note compares the whole 110 with the stored installment, so an
        // installment of 105 gets the "com Valores diferente" text.
        const auto principal = pagto.ValorPago - pagto.MultaPagamento - pagto.JurosPagamento;
        const PagamentoParcela pagamento{.dataPagamento = pagto.DataPagamento,
                                         .valorParcela = principal,
                                         .jurosParcela = principal - parcela.amortizacao,
                                         .valorPago = pagto.ValorPago,
                                         .valorJuros = pagto.JurosPagamento,
                                         .valorMulta = pagto.MultaPagamento,
                                         .observacao = pagto.ValorPago == parcela.parcela
                                                           ? std::string(kObservacaoBaixaOpenFinance)
                                                           : std::string(kObservacaoBaixaOpenFinance) +
                                                                 ": com Valores diferente do provisionado"};
        try {
            pagamentos.RegistrarPagamento(parcela.chave, pagamento);
        } catch (const fw::ENError& e) {
            // Told under the group and thrown again: the payments after this one are not tried and
            // no closing summary is written.
            mensagens_.AddErro(std::string("Erro ao Salvar: ") + e.what(), grupo);
            throw;
        }
        // Reached only once the payment is recorded. The number is added per installment, so two
        // installments of one contract list it twice.
        contratos += (contratos.empty() ? "" : ", ") + pagto.NumeroContrato;
        // Counted before the entries are posted, so a posting failure does not lower the result.
        ++baixas;
        // The entries' own failures are told under the node and leave the payment recorded.
        try {
            // Runs for this installment alone and reports under the caller's node, not under this
            // run's group. Only an ENError is held back here; another kind of exception leaves
            // Executar.
            ServicoLancamentosEmprestimo(sessao_, mensagens_, treeNode_).Executar({parcela.chave});
        } catch (const fw::ENError& e) {
            mensagens_.MsgTree(fw::TipoMensagem::Erro, e.what(), treeNode_);
        }
    }
    if (baixas > 0)
        mensagens_.AddInformacao(fmt::format("Foram realizadas {} novas baixas", baixas), grupo);
    else
        mensagens_.AddInformacao("Não foram encontrados novas baixas para os Acordos de Empréstimo.", grupo);
    if (!contratos.empty())
        mensagens_.AddInformacao(fmt::format("Foi realizado a baixa para o(s) contrato(s) nº {} nas parcelas "
                                             "do período informado nos parâmetros.",
                                             contratos),
                                 grupo);
    return baixas;
}

namespace {

// Lends the writers to the Open Finance client's processes for as long as this library is loaded.
struct RegistroGravacaoEmprestimosOpenFinance {
    RegistroGravacaoEmprestimosOpenFinance() {
        fw::RegistrarGravacaoEmprestimosOpenFinance(
            {.gravarContratos =
                 [](fw::Sessao& sessao, fw::TnControleMensagem& mensagens,
                    const ParametrosOpenFinanceEmprestimo& params, const DicContratosOpenFinance& contratos) {
                     return TVornOpenFinanceGravarAcordoEmprestimo(sessao, mensagens)
                         .SetarParams(params)
                         .SetarDicAcordo(contratos)
                         .Executar();
                 },
             .baixarPagamentos =
                 [](fw::Sessao& sessao, fw::TnControleMensagem& mensagens,
                    const ParametrosOpenFinanceEmprestimo& params, const DicPagamentosOpenFinance& pagamentos,
                    int no) {
                     // The process keeps only a pointer to the dictionary. That holds because the
                     // temporary ends with this statement, while the caller's dictionary is still
                     // alive.
                     return TVornOpenFinanceBaixarPagtoEmprestimo(sessao, mensagens)
                         .SetarParams(params)
                         .SetarDicAcordo(pagamentos)
                         .SetarTreeNode(no)
                         .Executar();
                 }});
    }
    // Puts an empty set in place of the writers, since the registered functions live in this
    // library and must not be called once it is unloaded.
    ~RegistroGravacaoEmprestimosOpenFinance() { fw::RegistrarGravacaoEmprestimosOpenFinance({}); }
    // A copy's destructor would clear the registration while the original still stands for it.
    RegistroGravacaoEmprestimosOpenFinance(const RegistroGravacaoEmprestimosOpenFinance&) = delete;
    RegistroGravacaoEmprestimosOpenFinance& operator=(const RegistroGravacaoEmprestimosOpenFinance&) = delete;
};

// Nothing refers to this object by name: its construction at load registers the writers and its
// destruction withdraws them, so removing it as unused would cut the client off.
const RegistroGravacaoEmprestimosOpenFinance kRegistroGravacaoEmprestimosOpenFinance;

} // namespace

} // namespace vorn
