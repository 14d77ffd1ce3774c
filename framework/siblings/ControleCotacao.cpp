#include "framework/siblings/ControleCotacao.h"

#include "framework/db/RotinasSQL.h"

namespace fw {

Decimal ControleCotacao::DadosCotacao(int moeda, Data data) {
    if (moeda == kMoedaNacional) return Decimal(1);
    auto rs = ExecutarSQLRO(con_,
                            "SELECT VALORCOTACAO FROM COTACAO "
                            "WHERE CODIGOMOEDA = :pCodigoMoeda AND DATACOTACAO <= :pData "
                            "ORDER BY DATACOTACAO DESC {LIMIT(1)}",
                            {moeda, data});
    const Decimal cotacao = rs->IsEmpty() ? Decimal() : rs->Valor(0, 0).AsDecimal();
    if (cotacao.IsZero()) cotacaoInvalida_ = true;
    return cotacao;
}

Decimal ControleCotacao::ConverterValorEmMoeda(const Decimal& valor, int moedaOrigem, int moedaDestino,
                                               Data data) {
    if (moedaOrigem == moedaDestino) return RoundValor(valor);
    const Decimal origem = DadosCotacao(moedaOrigem, data);
    const Decimal destino = DadosCotacao(moedaDestino, data);
    if (origem.IsZero() || destino.IsZero()) return Decimal();
    // One rounding of the exact quotient, half away from zero as RoundValor does.
    return (valor * origem).Divide(destino, 2);
}

Data ControleCotacao::RetornaDataValidaCotacao(int tipo, Data data, std::optional<int> moeda) const {
    Data limite;
    if (tipo == kCotacaoDiaOuAnterior)
        limite = data;
    else if (tipo == kCotacaoFimMesAnterior)
        limite = data.PrimeiroDiaMes().AddDias(-1);
    else
        return data;
    auto rs = moeda ? ExecutarSQLRO(con_,
                                    "SELECT DATACOTACAO FROM COTACAO "
                                    "WHERE CODIGOMOEDA = :pCodigoMoeda AND DATACOTACAO <= :pData "
                                    "ORDER BY DATACOTACAO DESC {LIMIT(1)}",
                                    {*moeda, limite})
                    : ExecutarSQLRO(con_,
                                    "SELECT DATACOTACAO FROM COTACAO WHERE DATACOTACAO <= :pData "
                                    "ORDER BY DATACOTACAO DESC {LIMIT(1)}",
                                    {limite});
    const Variant v = rs->IsEmpty() ? Variant() : rs->Valor(0, 0);
    return v.IsNull() ? limite : v.AsData();
}

} // namespace fw
