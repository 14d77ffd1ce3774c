#include "configuration/cost_centres_languages/RateioCentroCusto.h"

#include "configuration/cost_centres_languages/MensagensCentroCusto.h"
#include "framework/base/Formato.h"
#include "framework/db/RotinasSQL.h"

namespace vorn {

const fw::Decimal& PercentualMinimoRateio() {
    static const fw::Decimal minimo = fw::Decimal::Parse("0.01");
    return minimo;
}

const fw::Decimal& PercentualMaximoRateio() {
    static const fw::Decimal maximo{100};
    return maximo;
}

PercentuaisPorCentro LerRateioConta(fw::Conexao& con, const fw::Variant& empresa, const fw::Variant& conta) {
    PercentuaisPorCentro percentuais;
    if (empresa.IsNull() || conta.IsNull()) return percentuais;
    const auto rs =
        fw::ExecutarSQL(con,
                        "SELECT CODIGOCENTROCUSTO, PERCRATEIO FROM RATCENTROCUSTO WHERE CODIGOEMPRESA = "
                        ":pEmpresa AND CONTACTB = :pConta",
                        {empresa, conta});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        percentuais[rs->Valor(i, 0).AsInt64()] = rs->Valor(i, 1).AsDecimal();
    return percentuais;
}

fw::Decimal Somar(const PercentuaisPorCentro& percentuais) {
    fw::Decimal total;
    for (const auto& [centro, percentual] : percentuais)
        total += percentual;
    return total;
}

std::string MensagemTotalExcedido(const fw::Decimal& outros) {
    return std::string(msg::VornSRatCenCustoValConta) +
           fw::FormatFloat("###,##0.00", PercentualMaximoRateio() - outros);
}

std::optional<ContaRateio> LerContaRateio(fw::Conexao& con, const fw::Variant& empresa,
                                          const fw::Variant& conta) {
    if (empresa.IsNull() || conta.IsNull()) return std::nullopt;
    const auto valores = fw::TnDMSQLDataSet(con).PegarValoresCampo(
        "PLANOESPEC", "TIPOCONTA,CLASSIFCONTA", "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
        {empresa, conta});
    if (valores.empty() || valores[1].IsNull()) return std::nullopt;
    return ContaRateio{.tipo = valores[0].IsNull() ? 0 : valores[0].AsInt(),
                       .classificacao = valores[1].AsString()};
}

bool ContaEmGrupoDeRateio(fw::Conexao& con, const fw::Variant& empresa, const std::string& classificacao) {
    const auto grupos =
        fw::ExecutarSQL(con,
                        "SELECT E.CLASSIFCONTA FROM PLESPECCENCUS R JOIN PLANOESPEC E ON E.CODIGOEMPRESA = "
                        "R.CODIGOEMPRESA AND E.CONTACTB = R.CONTACTB WHERE R.CODIGOEMPRESA = :pEmpresa",
                        {empresa});
    for (std::size_t i = 0; i < grupos->RecordCount(); ++i) {
        const auto grupo = grupos->Valor(i, 0).AsString();
        if (!grupo.empty() && classificacao.starts_with(grupo)) return true;
    }
    return false;
}

std::optional<int> TipoCentroCusto(fw::Conexao& con, const fw::Variant& empresa, const fw::Variant& centro) {
    if (empresa.IsNull() || centro.IsNull()) return std::nullopt;
    const auto valores = fw::TnDMSQLDataSet(con).PegarValoresCampo(
        "CENTROCUSTO", "TIPOCENTROCUSTO", "CODIGOEMPRESA = :pEmpresa AND CODIGOCENTROCUSTO = :pCentro",
        {empresa, centro});
    if (valores.empty()) return std::nullopt;
    return valores[0].IsNull() ? 0 : valores[0].AsInt();
}

} // namespace vorn
