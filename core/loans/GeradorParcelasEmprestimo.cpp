/*
 * Turns the terms of a contract or a renegotiation into plan rows, in memory only. Gerar first has
 * Conferir refuse impossible terms, then puts the contract row in front unless it is a
 * renegotiation, and last joins the amounts from AmortizacaoEmprestimo with numbers, due dates and
 * charges. The functions keep no state, so equal terms give equal rows.
 */
#include "core/loans/GeradorParcelasEmprestimo.h"

#include "core/loans/AmortizacaoEmprestimo.h"
#include "framework/messages/Excecoes.h"

namespace vorn {

void GeradorParcelasEmprestimo::Conferir(const DadosPlanoEmprestimo& dados) {
    if (!SistemaDaOpcao(dados.opcaoAmortizacao))
        throw fw::ENError("Sistema de Amortização inválido: informe Price ou SAC.");
    if (dados.parcelas < 0) throw fw::ENError("Quantidade de Parcelas inválida.");
    if (dados.capital < fw::Decimal{}) throw fw::ENError("Valor do contrato inválido.");
    if (dados.taxaPercentual < fw::Decimal{} || dados.taxaPercentual > fw::Decimal{100})
        throw fw::ENError("Percentual de juros deve estar entre 0 e 100.");
    // Zero installments need no due date: the plan is then the contract row alone, or empty for a
    // renegotiation.
    if (dados.parcelas > 0 && dados.primeiroVencimento.IsNull())
        throw fw::ENError("Informe o vencimento da 1ª parcela.");
}

ParcelaEmprestimo GeradorParcelasEmprestimo::Contratacao(const DadosPlanoEmprestimo& dados) {
    ParcelaEmprestimo p;
    p.tipoParcela = 0;
    p.numeroParcela = 1;
    p.vencimento = dados.dataContrato;
    // The contract charges always go here, while insurance and IOF do so only when their type is
    // Assinatura.
    p.valorTarifa = dados.valorEncargos;
    if (dados.tipoSeguro == static_cast<int>(TipoEncargo::Assinatura)) p.valorSeguro = dados.valorSeguro;
    if (dados.tipoIOF == static_cast<int>(TipoEncargo::Assinatura)) p.valorIOF = dados.valorIOF;
    p.valorEmprestimo = dados.capital;
    return p;
}

fw::Decimal GeradorParcelasEmprestimo::Encargo(int tipo, const fw::Decimal& valor, fw::Data vencimento,
                                               fw::Data contrato) {
    // Assinatura yields zero here because Contratacao has already charged it; returning it would
    // count it twice.
    if (tipo == static_cast<int>(TipoEncargo::Mensal)) return valor;
    // The month alone is compared: a contract of March charges each installment due in a March,
    // whatever the year.
    if (tipo == static_cast<int>(TipoEncargo::Anual) && !contrato.IsNull() &&
        vencimento.Mes() == contrato.Mes())
        return valor;
    return {};
}

std::vector<ParcelaEmprestimo> GeradorParcelasEmprestimo::Gerar(const DadosPlanoEmprestimo& dados) {
    Conferir(dados);
    std::vector<ParcelaEmprestimo> plano;
    const bool renegociacao = dados.codigoRenegociacao > 0;
    if (!renegociacao) plano.push_back(Contratacao(dados));
    // SistemaDaOpcao can be dereferenced because Conferir has refused an option without a system.
    const auto valores = AmortizacaoEmprestimo::Calcular(*SistemaDaOpcao(dados.opcaoAmortizacao),
                                                         dados.capital, dados.taxaPercentual, dados.parcelas);
    for (int k = 1; k <= static_cast<int>(valores.size()); ++k) {
        const auto& v = valores[static_cast<std::size_t>(k - 1)];
        ParcelaEmprestimo p;
        p.tipoParcela = dados.modalidade;
        // With numeroAnterior 1 the first new row is number 2.
        p.numeroParcela = dados.numeroAnterior + k;
        p.codigoRenegociacao = dados.codigoRenegociacao;
        p.vencimento = dados.primeiroVencimento.IncMonth(k - 1);
        if (!renegociacao) {
            p.valorSeguro = Encargo(dados.tipoSeguro, dados.valorSeguro, p.vencimento, dados.dataContrato);
            p.valorIOF = Encargo(dados.tipoIOF, dados.valorIOF, p.vencimento, dados.dataContrato);
        }
        p.valorAmortizacao = v.amortizacao;
        p.valorJuros = v.juros;
        p.valorParcela = v.parcela;
        // Holds the balance after the installment; on the contract row it is the full capital.
        p.valorEmprestimo = v.saldo;
        plano.push_back(p);
    }
    return plano;
}

} // namespace vorn
