/*
 * Works out how the foreign value, the rate and the national value of an entry affect one another.
 * Each Sair function takes a snapshot of the three and returns an effect without storing anything,
 * so applying it is left to the caller. An effect left at its defaults means there is nothing to
 * do. The last function derives the rate type from the entry's accounts.
 */
#include "entries/journal/VornLctoCtbMoeda_U.h"

namespace vorn {
namespace {

// A zero rate counts as missing, so no value is derived from it.
bool CotacaoInformadaLctoCtbMoeda(const TnValoresMoedaLctoCtb& v) {
    return v.CotacaoMoeda && !v.CotacaoMoeda->IsZero();
}

// The national value the foreign one gives: written when the national is empty, proposed when it differs.
void NacionalDaMoedaLctoCtbMoeda(const TnValoresMoedaLctoCtb& v, TnEfeitoMoedaLctoCtb& efeito) {
    // Both optionals are dereferenced unchecked, so callers must first make sure the foreign value
    // and the rate are present.
    const auto calculado = ValorNacionalDaMoeda(*v.ValorLctoMoeda, *v.CotacaoMoeda);
    if (!v.ValorLctoCtb)
        efeito.ValorLctoCtb = calculado;
    else if (fw::RoundValor(*v.ValorLctoCtb, 2) != calculado)
        efeito.ValorLctoCtbProposto = calculado;
}

} // namespace

fw::Decimal ValorNacionalDaMoeda(const fw::Decimal& valorMoeda, const fw::Decimal& cotacao) {
    return fw::RoundValor(valorMoeda * cotacao, 2);
}

std::optional<fw::Decimal> ValorMoedaDoNacional(const fw::Decimal& valorNacional,
                                                const fw::Decimal& cotacao) {
    // No foreign value can be derived from a zero rate, so the result is empty instead of a
    // division by zero.
    if (cotacao.IsZero()) return std::nullopt;
    return fw::RoundValor(fw::Dividir(valorNacional, cotacao), 2);
}

TnEfeitoMoedaLctoCtb SairCotacaoMoeda(const TnValoresMoedaLctoCtb& v) {
    TnEfeitoMoedaLctoCtb efeito;
    if (!CotacaoInformadaLctoCtbMoeda(v)) return efeito;
    // The foreign value takes precedence: 100.00 at 5.4321 gives 543.21 national. Only when it is
    // missing is it derived backwards, 543.21 / 5.4321 = 100.00.
    if (v.ValorLctoMoeda)
        NacionalDaMoedaLctoCtbMoeda(v, efeito);
    else if (v.ValorLctoCtb)
        efeito.ValorLctoMoeda = ValorMoedaDoNacional(*v.ValorLctoCtb, *v.CotacaoMoeda);
    return efeito;
}

TnEfeitoMoedaLctoCtb SairValorLctoMoeda(const TnValoresMoedaLctoCtb& v) {
    TnEfeitoMoedaLctoCtb efeito;
    if (!v.ValorLctoMoeda || !CotacaoInformadaLctoCtbMoeda(v)) return efeito;
    NacionalDaMoedaLctoCtbMoeda(v, efeito);
    return efeito;
}

TnEfeitoMoedaLctoCtb SairValorLctoCtb(const TnValoresMoedaLctoCtb& v) {
    TnEfeitoMoedaLctoCtb efeito;
    if (!v.ValorLctoMoeda) {
        if (v.ValorLctoCtb && CotacaoInformadaLctoCtbMoeda(v))
            efeito.ValorLctoMoeda = ValorMoedaDoNacional(*v.ValorLctoCtb, *v.CotacaoMoeda);
        return efeito;
    }
    // A missing rate counts as zero here, so any national value that does not round to 0 is then
    // divergent. With 100.00 at 5, 500.00 agrees and 500.01 diverges.
    const auto cotacao = v.CotacaoMoeda.value_or(fw::Decimal());
    const auto nacional = fw::RoundValor(v.ValorLctoCtb.value_or(fw::Decimal()), 2);
    efeito.Divergente = ValorNacionalDaMoeda(*v.ValorLctoMoeda, cotacao) != nacional;
    return efeito;
}

fw::TTipoCotacaoConta TipoCotacaoLctoCtb(fw::TnUtilCtb& ctb, std::optional<std::int64_t> contaDeb,
                                         std::optional<std::int64_t> contaCred) {
    const auto tipo = [&](std::int64_t conta) {
        const auto dados = ctb.DadosConta(conta);
        return dados ? dados->TipoCotacao : fw::TTipoCotacaoConta::NaoSeAplica;
    };
    if (contaDeb && contaCred) {
        const auto deb = tipo(*contaDeb);
        // With both accounts given their types must match; an account without data counts as
        // NaoSeAplica.
        return deb == tipo(*contaCred) ? deb : fw::TTipoCotacaoConta::NaoSeAplica;
    }
    if (contaDeb) return tipo(*contaDeb);
    if (contaCred) return tipo(*contaCred);
    return fw::TTipoCotacaoConta::NaoSeAplica;
}

} // namespace vorn
