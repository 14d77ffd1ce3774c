/*
 * Supplies the SQL text for the ECD import as constant strings: setting a company's standard
 * chart, keeping the RELACPLANOECD rows that pair a file account with a company account, and
 * listing both sides for that pairing.
 */
#include "core/sped_ecd/VornImportacaoECDSql_U.h"

namespace vorn::ecd {

const char* TVornImportacaoECDSql::GetSqlUpdateCodigoPadrao() {
    // AdotarPlanoPadrao passes its values as a plain list in the order the parameters appear here:
    // standard chart first, then company.
    return "update CFGEMPRESACTB set CODIGOPADRAO = :pCodigoPadrao where CODIGOEMPRESA = :pCodigoEmpresa";
}

const char* TVornImportacaoECDSql::GetSqlInsertRelacPlanoEcd() {
    return "insert into RELACPLANOECD (CODIGOEMPRESA, CODIGOESTAB, CONTACTBARQUIVO, CONTACTBESPEC, "
           "CODIGOPADRAO) values (:pCodigoEmpresa, :pCodigoEstab, :pContaArquivo, :pContaEspec, "
           ":pCodigoPadrao)";
}

const char* TVornImportacaoECDSql::GetSqlDeleteRelacPlanoEcd() {
    return "delete from RELACPLANOECD where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab "
           "and CONTACTBARQUIVO = :pContaArquivo and CODIGOPADRAO = :pCodigoPadrao";
}

const char* TVornImportacaoECDSql::GetSqlUpdateRelacPlanoEcd() {
    // Changes just the company's account; the four columns in the filter are the same ones the
    // delete uses to find a row.
    return "update RELACPLANOECD set CONTACTBESPEC = :pContaEspec where CODIGOEMPRESA = :pCodigoEmpresa and "
           "CODIGOESTAB = :pCodigoEstab and CONTACTBARQUIVO = :pContaArquivo and CODIGOPADRAO = "
           ":pCodigoPadrao";
}

const char* TVornImportacaoECDSql::GetSqlPlanoEspecContaSintetica() {
    return "select CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA from PLANOESPEC where CODIGOEMPRESA = "
           ":pCODIGOEMPRESA and TIPOCONTA = :pTipoConta order by CONTACTB";
}

const char* TVornImportacaoECDSql::GetSqlPlanoEspecEmp() {
    return "select TIPOCONTA, CONTACTB, CLASSIFCONTA, DESCRCONTA "
           "from PLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa order by TIPOCONTA, DESCRCONTA, "
           "CLASSIFCONTA";
}

const char* TVornImportacaoECDSql::GetSqlRelacPlanoEcd() {
    // CODIGOPADRAO filters the rows but is not returned, so the caller must remember which
    // standard chart it asked for.
    return "select CODIGOEMPRESA, CODIGOESTAB, CONTACTBARQUIVO, CONTACTBESPEC from RELACPLANOECD where "
           "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and CODIGOPADRAO = "
           ":pCODIGOPADRAO "
           "order by CONTACTBARQUIVO";
}

} // namespace vorn::ecd
