#include "reconciliation/statement_engine/SaldosExtrato.h"

#include "framework/base/Formato.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include <vector>

namespace vorn {
namespace {

fw::Decimal SomaSaldosExtrato(const fw::Variant& v) {
    return v.IsNull() ? fw::Decimal() : fw::RoundValor(v.AsDecimal(), 2);
}

} // namespace

std::string FormatarValorConferencia(const fw::Decimal& valor) {
    return fw::FormatFloat("##,###,##0.00;(##,###,##0.00)", valor);
}

std::optional<SaldoImplantado> SaldosExtrato::Implantado(fw::Conexao& con,
                                                         const TConciliacaoBancariaParams& params) const {
    std::unique_ptr<fw::RowSet> rs;
    switch (variante_.tipo) {
    case TnTipoMovimento::CartaoCredito:
        return std::nullopt;
    case TnTipoMovimento::ExtratoBancario:
        rs = con.ExecuteQuery(
            "select DATASALDO, VALOR from BANCOCONTASALDO where CODIGOCONTABANCARIA = :conta",
            {fw::Variant(static_cast<long long>(params.CodigoContaBancaria))});
        break;
    case TnTipoMovimento::Investimento:
        rs = con.ExecuteQuery(
            "select DATASALDO, VALOR from BANCOCONTAINVESTIMENTO where CODIGOCONTABANCARIA = "
            ":conta and CODIGOEMPRESA = :empresa and TIPOINVESTIMENTO = :tipo",
            {fw::Variant(static_cast<long long>(params.CodigoContaBancaria)),
             fw::Variant(params.CodigoEmpresa), fw::Variant(params.CodigoInvestimento)});
        break;
    }
    if (!rs || rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull()) return std::nullopt;
    return SaldoImplantado{rs->Valor(0, 0).AsData(),
                           rs->Valor(0, 1).IsNull() ? fw::Decimal() : rs->Valor(0, 1).AsDecimal()};
}

SaldosPainelExtrato SaldosExtrato::Calcular(fw::Conexao& con,
                                            const TConciliacaoBancariaParams& params) const {
    return Somar(con, params, nullptr);
}

SaldosPainelExtrato SaldosExtrato::Calcular(fw::Conexao& con, const TConciliacaoBancariaParams& params,
                                            const std::vector<LinhaExtratoConferencia>& periodo) const {
    return Somar(con, params, &periodo);
}

SaldosPainelExtrato SaldosExtrato::Somar(fw::Conexao& con, const TConciliacaoBancariaParams& params,
                                         const std::vector<LinhaExtratoConferencia>* periodo) const {
    const auto& v = variante_;
    const auto implantado = Implantado(con, params);
    // An implanted balance on or before the first day stands for every line before its own date.
    const bool contaImplantado = implantado && implantado->data <= params.DataInicial;
    const fw::Data desde = contaImplantado ? implantado->data : fw::Data(1900, 1, 1);
    // With the period's lines at hand the database reads only those before it.
    const fw::Data ate = periodo ? params.DataInicial.AddDias(-1) : params.DataFinal;
    std::vector<fw::Variant> valores{fw::Variant(desde),
                                     fw::Variant(params.DataInicial),
                                     fw::Variant(params.DataFinal),
                                     fw::Variant(params.CodigoEmpresa),
                                     fw::Variant(static_cast<long long>(params.CodigoContaBancaria)),
                                     fw::Variant(ate)};
    std::string tipo;
    if (v.porTipoInvestimento) {
        tipo = " and B.TIPOINVESTIMENTO = C.TIPOINVESTIMENTO and C.TIPOINVESTIMENTO = :tipo";
        valores.emplace_back(params.CodigoInvestimento);
    }
    const auto sql = fmt::format(
        "select sum(case when C.{dt} >= :desde and C.{dt} < :inicio then (case when C.NATURLCTO = -1 then "
        "-C.VALORLCTO else C.VALORLCTO end) else 0 end), sum(case when C.{dt} >= :inicio and C.{dt} <= :fim "
        "and "
        "coalesce(C.NATURLCTO, 1) <> -1 then C.VALORLCTO else 0 end), sum(case when C.{dt} >= :inicio and "
        "C.{dt} <= :fim and C.NATURLCTO = -1 then C.VALORLCTO else 0 end) from {linha} C join ({contas}) B "
        "on "
        "B.CODIGOEMPRESA = C.CODIGOEMPRESA and B.CODIGOESTAB = C.CODIGOESTAB and B.CONTACTB = C.CONTACTB "
        "where "
        "C.CODIGOEMPRESA = :empresa and B.CODIGOCONTABANCARIA = :conta and C.{dt} <= :ate{tipo}",
        fmt::arg("dt", v.colunaData), fmt::arg("linha", v.tabelaLinha), fmt::arg("contas", v.contasDaConta),
        fmt::arg("tipo", tipo));
    const auto rs = con.ExecuteQuery(sql, valores);
    SaldosPainelExtrato s;
    if (rs->RecordCount() > 0) {
        s.saldoAnterior = SomaSaldosExtrato(rs->Valor(0, 0));
        s.debito = SomaSaldosExtrato(rs->Valor(0, 1));
        s.credito = SomaSaldosExtrato(rs->Valor(0, 2));
    }
    if (periodo) {
        fw::Decimal debito, credito;
        for (const auto& l : *periodo)
            (l.natureza == -1 ? credito : debito) += l.valor;
        s.debito = fw::RoundValor(debito, 2);
        s.credito = fw::RoundValor(-credito, 2);
    }
    if (contaImplantado) s.saldoAnterior += implantado->valor;
    // A card invoice has no balance to carry: only its totals are shown.
    if (v.tipo != TnTipoMovimento::CartaoCredito) {
        s.saldoInicial = s.saldoAnterior;
        s.saldoFinal = s.saldoInicial + s.debito - s.credito;
    }
    return s;
}

} // namespace vorn
