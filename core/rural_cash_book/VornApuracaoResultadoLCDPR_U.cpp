#include "core/rural_cash_book/VornApuracaoResultadoLCDPR_U.h"

#include "core/rural_cash_book/VornSaldoFinalLCDPR_U.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"

#include <array>
#include <map>

namespace vorn {
namespace {

// The company, and the establishment and property when given, up to `fim` from `inicio` (when given).
struct FiltroApuracaoLCDPR {
    std::string texto;
    fw::Valores valores;
};

FiltroApuracaoLCDPR MontarFiltroApuracaoLCDPR(const TnConfig& c, std::optional<fw::Data> inicio,
                                              fw::Data fim) {
    FiltroApuracaoLCDPR f{" L.CODIGOEMPRESA = :pEmpresa",
                          {fw::Variant(std::stoll(fw::Trim(c.CodigoEmpresa)))}};
    if (inicio) {
        f.texto += " AND L.DATALCTOCTB BETWEEN :pInicio AND :pFim";
        f.valores.push_back(fw::Variant(*inicio));
    } else {
        f.texto += " AND L.DATALCTOCTB <= :pFim";
    }
    f.valores.push_back(fw::Variant(fim));
    if (!fw::Trim(c.CodigoEstab).empty()) {
        f.texto += " AND L.CODIGOESTAB = :pEstab";
        f.valores.push_back(fw::Variant(std::stoll(fw::Trim(c.CodigoEstab))));
    }
    if (!fw::Trim(c.CodigoImovel).empty()) {
        f.texto += " AND Q.CODIGOIMOVEL = :pImovel";
        f.valores.push_back(fw::Variant(std::stoll(fw::Trim(c.CodigoImovel))));
    }
    return f;
}

void LinhaApuracaoLCDPR(fw::TnClientDataSet& ds, std::optional<int> periodo, int ordem, bool titulo,
                        const std::string& descricao, std::optional<fw::Decimal> valor) {
    ds.Append();
    if (periodo) ds.FieldByName("PERIODO").SetValue(fw::Variant(*periodo));
    ds.FieldByName("ORDEM").SetValue(fw::Variant(ordem));
    ds.FieldByName("TIPOTITULO").SetValue(fw::Variant(titulo ? 1 : 0));
    ds.FieldByName("DESCRICAO").SetValue(fw::Variant(descricao));
    ds.FieldByName("VALOR").SetValue(fw::Variant(valor ? FormatarSaldoLCDPR(*valor) : std::string()));
    ds.Post();
}

struct MesApuracaoLCDPR {
    fw::Decimal SaldoInicial;
    fw::Decimal ReceitaAtividadeRural;
    fw::Decimal Despesas;
    fw::Decimal ReceitasAdRecursosFin;
    fw::Decimal SaldoFinal;
    bool movimento = false;
};

} // namespace

// The year's balances start at zero on 1 January; a month without movement carries the last balance.
void TnApuracaoResultadoCarregarDadosPeriodo::Carregar(fw::TnClientDataSet& ds) {
    ds.SetFiltered(false);
    ds.SetIndexFieldNames({});
    ds.EmptyDataSet();
    const int ano = config_.Competencia.Ano();
    const auto filtro = MontarFiltroApuracaoLCDPR(config_, fw::Data(ano, 1, 1), fw::Data(ano, 12, 31));
    const auto rs = fw::ExecutarSQL(
        con_,
        "SELECT {MONTH(L.DATALCTOCTB)} PERIODO, Q.TIPOLANCAMENTO, SUM(L.VALORLCTOCTB) VALORLCTOCTB FROM "
        "LCTOCTBQ100 Q JOIN LCTOCTB L ON Q.CODIGOEMPRESA = L.CODIGOEMPRESA AND Q.CHAVELCTOCTB = "
        "L.CHAVELCTOCTB "
        "WHERE" +
            filtro.texto + " GROUP BY {MONTH(L.DATALCTOCTB)}, Q.TIPOLANCAMENTO ORDER BY 1, 2",
        filtro.valores);
    std::array<MesApuracaoLCDPR, 13> meses{};
    for (const auto& l : rs->Linhas()) {
        auto& m = meses[static_cast<std::size_t>(l[0].AsInt64())];
        const auto tipo = l[1].IsNull() ? 0 : l[1].AsInt64();
        const auto valor = l[2].IsNull() ? fw::Decimal() : l[2].AsDecimal();
        m.movimento = true;
        if (tipo == 1) m.ReceitaAtividadeRural += valor;
        if (tipo == 2) m.Despesas += valor;
        if (tipo == 3) m.ReceitasAdRecursosFin += valor;
    }
    fw::Decimal saldo;
    for (std::size_t mes = 1; mes <= 12; ++mes) {
        auto& m = meses[mes];
        m.SaldoInicial = saldo;
        saldo += m.ReceitaAtividadeRural + m.ReceitasAdRecursosFin - m.Despesas;
        m.SaldoFinal = saldo;
        const auto p = static_cast<int>(mes);
        LinhaApuracaoLCDPR(ds, p, 1, false, "Saldo Inicial", m.SaldoInicial);
        LinhaApuracaoLCDPR(ds, p, 2, false, "Receita da Atividade Rural", m.ReceitaAtividadeRural);
        LinhaApuracaoLCDPR(ds, p, 3, false, "Despesas de Custeio e Investimentos", m.Despesas);
        LinhaApuracaoLCDPR(ds, p, 4, false,
                           "Receitas de Produtos Entregues no Ano Ref. Adiantamento de Recursos Financeiros",
                           m.ReceitasAdRecursosFin);
        LinhaApuracaoLCDPR(ds, p, 5, false, "Saldo Final", m.SaldoFinal);
    }
    ds.SetIndexFieldNames("PERIODO;ORDEM");
    ds.First();
}

TRecValor TnApuracaoResultadoCarregarDadosResultado::Calcular() {
    TRecValor r;
    const int ano = config_.Competencia.Ano();
    const auto doAno = MontarFiltroApuracaoLCDPR(config_, fw::Data(ano, 1, 1), fw::Data(ano, 12, 31));
    const auto rs =
        fw::ExecutarSQL(con_,
                        "SELECT Q.TIPOLANCAMENTO, SUM(L.VALORLCTOCTB) FROM LCTOCTBQ100 Q JOIN LCTOCTB L "
                        "ON Q.CODIGOEMPRESA = L.CODIGOEMPRESA AND Q.CHAVELCTOCTB = L.CHAVELCTOCTB WHERE" +
                            doAno.texto + " GROUP BY Q.TIPOLANCAMENTO",
                        doAno.valores);
    for (const auto& l : rs->Linhas()) {
        const auto tipo = l[0].IsNull() ? 0 : l[0].AsInt64();
        const auto valor = l[1].IsNull() ? fw::Decimal() : l[1].AsDecimal();
        r.ReceitaBrutaTotal += TSaldoFinalLCDPR::ValorEntrada(tipo, valor);
        r.Despesas += TSaldoFinalLCDPR::ValorSaida(tipo, valor);
    }
    // The loss carried: each earlier year's result added in turn; a sum that turns non-negative clears it.
    const auto anteriores = MontarFiltroApuracaoLCDPR(config_, std::nullopt, fw::Data(ano - 1, 12, 31));
    const auto porAno =
        fw::ExecutarSQL(con_,
                        "SELECT {YEAR(L.DATALCTOCTB)} ANO, Q.TIPOLANCAMENTO, SUM(L.VALORLCTOCTB) FROM "
                        "LCTOCTB L JOIN LCTOCTBQ100 Q "
                        "ON Q.CODIGOEMPRESA = L.CODIGOEMPRESA AND Q.CHAVELCTOCTB = L.CHAVELCTOCTB WHERE" +
                            anteriores.texto + " GROUP BY {YEAR(L.DATALCTOCTB)}, Q.TIPOLANCAMENTO ORDER BY 1",
                        anteriores.valores);
    std::map<std::int64_t, fw::Decimal> resultadoAno;
    for (const auto& l : porAno->Linhas()) {
        const auto tipo = l[1].IsNull() ? 0 : l[1].AsInt64();
        const auto valor = l[2].IsNull() ? fw::Decimal() : l[2].AsDecimal();
        resultadoAno[l[0].AsInt64()] +=
            TSaldoFinalLCDPR::ValorEntrada(tipo, valor) - TSaldoFinalLCDPR::ValorSaida(tipo, valor);
    }
    fw::Decimal prejuizo;
    for (const auto& [a, resultado] : resultadoAno) {
        const auto soma = prejuizo + resultado;
        prejuizo = soma < fw::Decimal() ? soma : fw::Decimal();
    }
    r.PrejuizoExercAnterior = prejuizo;
    r.Resultado = r.ReceitaBrutaTotal - r.Despesas;
    if (config_.TributacaoResultado == TnTipoTributacao::tpLimite20) {
        r.Limite20PerReceitaBrutaTotal = fw::RoundValor(r.ReceitaBrutaTotal * fw::Decimal::Parse("0.2"), 2);
        r.ResultadoTributavel = r.Limite20PerReceitaBrutaTotal;
    } else {
        // A positive result compensates the loss up to its own size; a loss year compensates nothing.
        const auto tamanho = -prejuizo;
        if (r.Resultado <= fw::Decimal())
            r.CompensacaoPrejExercAnt = fw::Decimal();
        else if (r.Resultado >= tamanho)
            r.CompensacaoPrejExercAnt = prejuizo;
        else
            r.CompensacaoPrejExercAnt = -r.Resultado;
        r.ResultadoTributavel = r.Resultado + r.CompensacaoPrejExercAnt;
    }
    r.SaldoPrejuizoCompensar = prejuizo - r.CompensacaoPrejExercAnt;
    return r;
}

void TnApuracaoResultadoCarregarDadosResultado::Carregar(fw::TnClientDataSet& ds) {
    const auto r = Calcular();
    ds.SetIndexFieldNames({});
    ds.EmptyDataSet();
    LinhaApuracaoLCDPR(ds, std::nullopt, 1, true, "Informação do Exercício Anterior", std::nullopt);
    LinhaApuracaoLCDPR(ds, std::nullopt, 2, false,
                       "Saldo de Prejuízo a compensar do exercício(s) anterior(es)", r.PrejuizoExercAnterior);
    LinhaApuracaoLCDPR(ds, std::nullopt, 3, true, "Apuração do Resultado Tributável", std::nullopt);
    LinhaApuracaoLCDPR(ds, std::nullopt, 4, false, "Receita bruta total", r.ReceitaBrutaTotal);
    LinhaApuracaoLCDPR(ds, std::nullopt, 5, false, "Despesas de custeio e investimentos total", r.Despesas);
    LinhaApuracaoLCDPR(ds, std::nullopt, 6, false, "Resultado", r.Resultado);
    LinhaApuracaoLCDPR(ds, std::nullopt, 7, false, "Limite de 20% sobre a receita bruta total",
                       r.Limite20PerReceitaBrutaTotal);
    LinhaApuracaoLCDPR(ds, std::nullopt, 8, false, "Compensação de prejuízo de exercício(s) anterior(es)",
                       r.CompensacaoPrejExercAnt);
    LinhaApuracaoLCDPR(ds, std::nullopt, 9, false, "Resultado tributável", r.ResultadoTributavel);
    LinhaApuracaoLCDPR(ds, std::nullopt, 10, true, "Informação para o Exercício Seguinte", std::nullopt);
    LinhaApuracaoLCDPR(ds, std::nullopt, 11, false, "Saldo de prejuízo a compensar",
                       r.SaldoPrejuizoCompensar);
    ds.SetIndexFieldNames("ORDEM");
    ds.First();
}

} // namespace vorn
