#include "core/loans/AmortizacaoEmprestimo.h"

namespace vorn {

namespace {

// Digits kept in the unrounded intermediate values.
constexpr int kCasasCalculoAmortizacao = 10;

fw::Decimal PotenciaAmortizacao(const fw::Decimal& base, int expoente) {
    fw::Decimal resultado{1};
    for (int k = 0; k < expoente; ++k)
        resultado = fw::Arredondar(resultado * base, 18, fw::ModoArredondamento::MeioAcima);
    return resultado;
}

} // namespace

std::optional<SistemaAmortizacao> SistemaDaOpcao(int opcao) {
    if (opcao == static_cast<int>(SistemaAmortizacao::Price)) return SistemaAmortizacao::Price;
    if (opcao == static_cast<int>(SistemaAmortizacao::Sac)) return SistemaAmortizacao::Sac;
    return std::nullopt;
}

fw::Decimal AmortizacaoEmprestimo::ParcelaPrice(const fw::Decimal& capital, const fw::Decimal& taxa,
                                                int parcelas) {
    if (parcelas < 1) return {};
    if (taxa == fw::Decimal{}) return fw::Dividir(capital, fw::Decimal{parcelas}, kCasasCalculoAmortizacao);
    const auto fator = PotenciaAmortizacao(fw::Decimal{1} + taxa, parcelas);
    return fw::Dividir(capital * taxa * fator, fator - fw::Decimal{1}, kCasasCalculoAmortizacao);
}

std::vector<ValoresParcela> AmortizacaoEmprestimo::Calcular(SistemaAmortizacao sistema,
                                                            const fw::Decimal& capital,
                                                            const fw::Decimal& taxaPercentual, int parcelas) {
    std::vector<ValoresParcela> plano;
    if (parcelas < 1) return plano;
    plano.reserve(static_cast<std::size_t>(parcelas));
    const auto taxa = fw::Dividir(taxaPercentual, fw::Decimal{100}, kCasasCalculoAmortizacao);
    const auto price = ParcelaPrice(capital, taxa, parcelas);
    const auto amortizacaoSac = fw::Dividir(capital, fw::Decimal{parcelas}, kCasasCalculoAmortizacao);
    // The exact balance drives the interest; the stored balance is the exact one rounded, and each stored
    // amortization is what the stored balance went down by, so they add up to the capital.
    fw::Decimal saldoExato = capital;
    fw::Decimal saldo = fw::RoundValor(capital);
    // Without interest a PRICE installment is all principal: the capital ÷ n rounded, the last one closing
    // the capital, so that what is paid is what was lent.
    if (sistema == SistemaAmortizacao::Price && taxa == fw::Decimal{}) {
        const auto cota = fw::RoundValor(price);
        for (int k = 1; k <= parcelas; ++k) {
            const auto novoSaldo = k == parcelas ? fw::Decimal{} : saldo - cota;
            ValoresParcela v;
            v.amortizacao = saldo - novoSaldo;
            v.parcela = v.amortizacao;
            v.saldo = novoSaldo;
            saldo = novoSaldo;
            plano.push_back(v);
        }
        return plano;
    }
    for (int k = 1; k <= parcelas; ++k) {
        const auto jurosExato =
            fw::Arredondar(taxa * saldoExato, kCasasCalculoAmortizacao, fw::ModoArredondamento::MeioAcima);
        saldoExato -= sistema == SistemaAmortizacao::Price ? price - jurosExato : amortizacaoSac;
        const auto novoSaldo = k == parcelas ? fw::Decimal{} : fw::RoundValor(saldoExato);
        ValoresParcela v;
        v.juros = fw::RoundValor(jurosExato);
        v.amortizacao = saldo - novoSaldo;
        v.parcela = sistema == SistemaAmortizacao::Price ? fw::RoundValor(price) : v.amortizacao + v.juros;
        v.saldo = novoSaldo;
        saldo = novoSaldo;
        plano.push_back(v);
    }
    return plano;
}

} // namespace vorn
