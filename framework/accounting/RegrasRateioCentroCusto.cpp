/*
 * Reads what a cost-centre split must be checked against: the percentage limits, the account's
 * type and classification, and the type of the cost centre. The classification from LerContaRateio
 * is what ContaEmGrupoDeRateio expects. Nothing is written or kept between calls apart from the
 * two constant limits.
 */
#include "framework/accounting/RegrasRateioCentroCusto.h"

#include "framework/accounting/MensagensCentroCustoCtb.h"
#include "framework/base/Formato.h"
#include "framework/db/RotinasSQL.h"

namespace fw {

// Parsed from text so that the limit is exactly 0.01.
const Decimal& PercentualMinimoRateio() {
    static const Decimal minimo = Decimal::Parse("0.01");
    return minimo;
}

const Decimal& PercentualMaximoRateio() {
    static const Decimal maximo{100};
    return maximo;
}

// With 75.50 already taken, the amount appended is 24.50.
std::string MensagemTotalExcedido(const Decimal& outros) {
    return std::string(msg::VornSRatCenCustoValConta) +
           FormatFloat("###,##0.00", PercentualMaximoRateio() - outros);
}

// A null classification also gives nullopt; a null type becomes 0.
std::optional<ContaRateio> LerContaRateio(Conexao& con, const Variant& empresa, const Variant& conta) {
    if (empresa.IsNull() || conta.IsNull()) return std::nullopt;
    const auto valores = TnDMSQLDataSet(con).PegarValoresCampo(
        "PLANOESPEC", "TIPOCONTA,CLASSIFCONTA", "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
        {empresa, conta});
    if (valores.empty() || valores[1].IsNull()) return std::nullopt;
    return ContaRateio{.tipo = valores[0].IsNull() ? 0 : valores[0].AsInt(),
                       .classificacao = valores[1].AsString()};
}

bool ContaEmGrupoDeRateio(Conexao& con, const Variant& empresa, const std::string& classificacao) {
    const auto grupos =
        ExecutarSQL(con,
                    "SELECT E.CLASSIFCONTA FROM PLESPECCENCUS R JOIN PLANOESPEC E ON E.CODIGOEMPRESA = "
                    "R.CODIGOEMPRESA AND E.CONTACTB = R.CONTACTB WHERE R.CODIGOEMPRESA = :pEmpresa",
                    {empresa});
    for (std::size_t i = 0; i < grupos->RecordCount(); ++i) {
        const auto grupo = grupos->Valor(i, 0).AsString();
        // Every text starts with the empty one, so a registered account without classification
        // would otherwise accept all accounts.
        if (!grupo.empty() && classificacao.starts_with(grupo)) return true;
    }
    return false;
}

std::optional<int> TipoCentroCusto(Conexao& con, const Variant& empresa, const Variant& centro) {
    if (empresa.IsNull() || centro.IsNull()) return std::nullopt;
    const auto valores = TnDMSQLDataSet(con).PegarValoresCampo(
        "CENTROCUSTO", "TIPOCENTROCUSTO", "CODIGOEMPRESA = :pEmpresa AND CODIGOCENTROCUSTO = :pCentro",
        {empresa, centro});
    if (valores.empty()) return std::nullopt;
    // A null type gives 0, which keeps it apart from a missing cost centre.
    return valores[0].IsNull() ? 0 : valores[0].AsInt();
}

} // namespace fw
