#include "core/cost_centre_budgets/RegrasOrcadoRealizado.h"

#include "core/cost_centre_budgets/FiltroOrcamento.h"
#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"

namespace vorn {

FechamentoOrcadoRealizado FecharOrcadoRealizado(const LadoOrcadoRealizado& lado, const fw::Decimal& orcado,
                                                const fw::Decimal& realizado) {
    FechamentoOrcadoRealizado f;
    f.saldo = lado.saldoRealizadoMenosOrcado ? realizado - orcado : orcado - realizado;
    if (!orcado.IsZero() && !realizado.IsZero())
        f.percentual = fw::RoundValor(lado.percentualInvertidoNegativo && orcado.Sign() < 0
                                          ? fw::Dividir(orcado * fw::Decimal(100), realizado, 10)
                                          : fw::Dividir(realizado * fw::Decimal(100), orcado, 10),
                                      2);
    else if (!realizado.IsZero())
        f.percentual = fw::Decimal(100);
    return f;
}

std::unordered_set<std::int64_t> ContasInvertidasOrcadoRealizado(fw::Conexao& con, int empresa) {
    const auto cfg = fw::PegarDadosCfgPlanoEspec(con, empresa);
    const auto rs = fw::ExecutarSQL(
        con, "select CONTACTB, CLASSIFCONTA, NATURSALDO from PLANOESPEC where CODIGOEMPRESA = :pEmpresa",
        {fw::Variant(empresa)});
    std::unordered_set<std::int64_t> invertidas;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto classif = rs->Valor(i, 1).IsNull() ? std::string() : rs->Valor(i, 1).AsString();
        const char g = classif.empty() ? '1' : classif.front();
        const int grupo = g >= '1' && g <= '9' ? g - '0' : 1;
        const int natureza = rs->Valor(i, 2).IsNull() ? 0 : rs->Valor(i, 2).AsInt();
        if (natureza != cfg.NaturezaGrupo(grupo).value_or(0)) invertidas.insert(rs->Valor(i, 0).AsInt64());
    }
    return invertidas;
}

std::unordered_map<int, std::string> ApelidosOrcadoRealizado(fw::Conexao& con, int empresa) {
    const auto rs =
        fw::ExecutarSQL(con, "select CODIGOESTAB, APELIDOESTAB from ESTAB where CODIGOEMPRESA = :pEmpresa",
                        {fw::Variant(empresa)});
    std::unordered_map<int, std::string> apelidos;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        apelidos[rs->Valor(i, 0).AsInt()] = rs->Valor(i, 1).IsNull() ? "" : rs->Valor(i, 1).AsString();
    return apelidos;
}

std::vector<int> TiposOrcadoRealizado(fw::Conexao& con, int empresa, const std::string& selecao,
                                      const char* alias) {
    std::vector<fw::Variant> valores{fw::Variant(empresa)};
    const auto filtro = FiltroSelecaoOrcamento("CODIGOTIPOORCAM", selecao, alias, valores);
    const auto rs =
        fw::ExecutarSQL(con,
                        "select distinct CODIGOTIPOORCAM from TIPOORCAMENTO where CODIGOEMPRESA = "
                        ":pEmpresa" +
                            filtro + " order by CODIGOTIPOORCAM",
                        valores);
    std::vector<int> tipos;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        tipos.push_back(rs->Valor(i, 0).AsInt());
    return tipos;
}

} // namespace vorn
