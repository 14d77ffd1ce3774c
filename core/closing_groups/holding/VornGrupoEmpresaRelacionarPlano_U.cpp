#include "core/closing_groups/holding/VornGrupoEmpresaRelacionarPlano_U.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Filtros.h"

namespace vorn {
namespace {

// The group accounts related to the chart's accounts, for one group chart.
std::string RelacaoGrupoRelacionarPlano(const char* tabela, const char* chave, const char* conta) {
    return std::string("(SELECT RG.") + chave + ", RG." + conta +
           ", PG.CODIGOCONTAGRUPOEMP, PG.TIPOCONTA AS TIPOCONTAGRUPOEMP, PG.CLASSIFCONTA AS "
           "CLASSIFCONTAGRUPOEMP, PG.DESCRCONTA AS DESCRCONTAGRUPOEMP FROM " +
           tabela +
           " RG JOIN PLANOGRUPOEMPRESACONTAS PG ON PG.CODIGOPLANOGRUPOEMP = RG.CODIGOPLANOGRUPOEMP AND "
           "PG.CODIGOCONTAGRUPOEMP = RG.CODIGOCONTAGRUPOEMP WHERE PG.CODIGOPLANOGRUPOEMP = "
           ":pCodigoPlanoGrupoEmp) PG";
}

constexpr const char* kColunasRelacionarPlano =
    "PP.CONTACTB, PP.TIPOCONTA, PP.CLASSIFCONTA, PP.DESCRCONTA, PG.CODIGOCONTAGRUPOEMP, "
    "PG.TIPOCONTAGRUPOEMP, PG.CLASSIFCONTAGRUPOEMP, PG.DESCRCONTAGRUPOEMP";

} // namespace

ComandoRelacao TnGrupoEmpresaRelacionarPlanoBase::GetSQLPlano() const {
    std::string sql = SelectPlano();
    if (FRecParams.OpcaoListar == TOpcaoListar::ComRelacionamento)
        sql += " AND (PG.CODIGOCONTAGRUPOEMP IS NOT NULL)";
    else if (FRecParams.OpcaoListar == TOpcaoListar::SemRelacionamento)
        sql += " AND (PG.CODIGOCONTAGRUPOEMP IS NULL)";
    // Codes and ranges become checked literals (EFiltroInvalido on anything else).
    if (const auto contas = fw::Trim(FRecParams.ContaContabil); !contas.empty())
        sql += fw::FilterInterval("PP.CONTACTB", contas, fw::TipoFiltro::Numerico, true);
    sql += " ORDER BY PP.CLASSIFCONTA, PP.DESCRCONTA, PP.TIPOCONTA";
    return {.sql = std::move(sql),
            .valores = {fw::Variant(FRecParams.CodigoPlanoGrupoEmp), fw::Variant(ValorChave())}};
}

ComandoRelacao TnGrupoEmpresaRelacionarPlanoBase::GetSqlDelete(const fw::TnClientDataSet& cdsPlano) const {
    return {.sql = "DELETE FROM " + TabelaRelacao() + " WHERE " + CampoChaveRelacao() + " = :pChave AND " +
                   CampoContaRelacao() + " = :pConta AND CODIGOPLANOGRUPOEMP = :pPlano",
            .valores = {fw::Variant(ValorChave()), cdsPlano.FieldByName("ContaCtb").Value(),
                        cdsPlano.FieldByName("GrupoEmpCodigoPlano").Value()}};
}

ComandoRelacao TnGrupoEmpresaRelacionarPlanoBase::GetSqlInsert(const fw::TnClientDataSet& cdsPlano) const {
    return {
        .sql = "INSERT INTO " + TabelaRelacao() + " (" + CampoChaveRelacao() + ", " + CampoContaRelacao() +
               ", CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP) VALUES (:pChave, :pConta, :pPlano, :pContaGrupo)",
        .valores = {fw::Variant(ValorChave()), cdsPlano.FieldByName("ContaCtb").Value(),
                    cdsPlano.FieldByName("GrupoEmpCodigoPlano").Value(),
                    cdsPlano.FieldByName("GrupoEmpCodigoConta").Value()}};
}

ComandoRelacao TnGrupoEmpresaRelacionarPlanoBase::GetSqlUpdate(const fw::TnClientDataSet& cdsPlano) const {
    return {.sql = "UPDATE " + TabelaRelacao() + " SET CODIGOCONTAGRUPOEMP = :pContaGrupo WHERE " +
                   CampoChaveRelacao() + " = :pChave AND " + CampoContaRelacao() +
                   " = :pConta AND CODIGOPLANOGRUPOEMP = :pPlano",
            .valores = {cdsPlano.FieldByName("GrupoEmpCodigoConta").Value(), fw::Variant(ValorChave()),
                        cdsPlano.FieldByName("ContaCtb").Value(),
                        cdsPlano.FieldByName("GrupoEmpCodigoPlano").Value()}};
}

std::string TnGrupoEmpresaRelacionarPlanoPadrao::SelectPlano() const {
    return std::string("SELECT PP.CODIGOPADRAO AS CampoChave, ") + kColunasRelacionarPlano +
           ", CAST(1 AS INTEGER) AS PodeAlterar FROM PLANOPADRAO PP LEFT JOIN " +
           RelacaoGrupoRelacionarPlano("PLANOGRUPOEMPRELACPADRAO", "CODIGOPADRAO", "CONTACTBPADRAO") +
           " ON PG.CODIGOPADRAO = PP.CODIGOPADRAO AND PG.CONTACTBPADRAO = PP.CONTACTB WHERE PP.CODIGOPADRAO "
           "= "
           ":pChave";
}

std::string TnGrupoEmpresaRelacionarPlanoEspecifico::SelectPlano() const {
    return std::string("SELECT PP.CODIGOEMPRESA AS CampoChave, ") + kColunasRelacionarPlano +
           ", CAST(CASE WHEN PA.CONTACTB IS NULL THEN 1 ELSE 0 END AS INTEGER) AS PodeAlterar FROM "
           "PLANOESPEC "
           "PP LEFT JOIN " +
           RelacaoGrupoRelacionarPlano("PLANOGRUPOEMPRELACESPEC", "CODIGOEMPRESA", "CONTACTB") +
           " ON PG.CODIGOEMPRESA = PP.CODIGOEMPRESA AND PG.CONTACTB = PP.CONTACTB JOIN CFGEMPRESACTB CF ON "
           "CF.CODIGOEMPRESA = PP.CODIGOEMPRESA LEFT JOIN PLANOPADRAO PA ON PA.CODIGOPADRAO = "
           "CF.CODIGOPADRAO "
           "AND PA.CONTACTB = PP.CONTACTB WHERE PP.CODIGOEMPRESA = :pChave";
}

} // namespace vorn
