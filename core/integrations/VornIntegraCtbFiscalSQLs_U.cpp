/*
 * Holds the SQL text and the column list that the F100/F525 service binds and reads by position.
 * Changing the order of fields, parameters or columns here means changing the service with it.
 */
#include "core/integrations/VornIntegraCtbFiscalSQLs_U.h"

namespace vorn {

std::string TVornIntegraCtbFiscalSQLs::GetSQLLancamentoContabilF100F525() {
    // Both joins are inner, so an entry drops out when its credit account has no configuration for
    // the kind or the configured product does not exist in the company. Both end dates are
    // included. The entry key closes the ordering so that entries of the same account and date are
    // numbered in a stable order.
    return "SELECT L.DATALCTOCTB, L.VALORLCTOCTB, C.CODIGOPRODUTO, P.CSTSAIDA, P.DACONALIQPISSAI, "
           "P.TIPODEBITO, "
           "P.CSTCOFINSSAIDA, P.DACONALIQCOFINSSAI, P.TIPODEBITOCOFINS, P.CONTACTBEFDREC FROM LCTOCTB L JOIN "
           "CFGINTEGRACTBFISCAL C ON C.CODIGOEMPRESA = L.CODIGOEMPRESA "
           "AND C.CONTACTB = L.CONTACTBCRED AND C.LANCAMENTOCTBFIS = :pLancamento JOIN PRODUTO P ON "
           "P.CODIGOEMPRESA = C.CODIGOEMPRESA AND P.CODIGOPRODUTO = C.CODIGOPRODUTO WHERE L.CODIGOEMPRESA = "
           ":pCodigoEmpresa AND L.DATALCTOCTB BETWEEN :pDataInicial AND :pDataFinal ORDER BY L.CONTACTBCRED, "
           "L.DATALCTOCTB, L.CHAVELCTOCTB";
}

std::string TVornIntegraCtbFiscalSQLs::GetSQLDeleteF100F525() {
    // The origin condition keeps rows of the period that came from elsewhere. The period is tested
    // on the row's own date, which the service copies from the entry.
    return "DELETE FROM EFDF100DEMAISDOC WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = "
           ":pCodigoEstab "
           "AND DATALCTOFIS BETWEEN :pDataInicial AND :pDataFinal AND ORIGEMDADO = :pOrigem";
}

const std::vector<std::string_view>& TVornIntegraCtbFiscalSQLs::ColunasF100F525() {
    // Built on the first call and kept until the program ends, so callers may hold the reference;
    // the views point at literals, which live as long.
    static const std::vector<std::string_view> colunas{"CODIGOEMPRESA",
                                                       "CODIGOESTAB",
                                                       "SEQ",
                                                       "INDOPER",
                                                       "CONSIDERAPROPORC",
                                                       "CODIGOPRODUTO",
                                                       "COMPENSARETENCAO",
                                                       "DATALCTOFIS",
                                                       "VALOROPER",
                                                       "BASECALCULO",
                                                       "CST",
                                                       "ALIQPIS",
                                                       "VALORPIS",
                                                       "TIPODEBITO",
                                                       "CSTCOFINS",
                                                       "ALIQCOFINS",
                                                       "VALORCOFINS",
                                                       "TIPODEBITOCOFINS",
                                                       "CONTACTB",
                                                       "DESCRICAO",
                                                       "COMPENSACRED",
                                                       "ORIGEMCREDITO",
                                                       "ORIGEMDADO",
                                                       "DETALHARDIMOB"};
    return colunas;
}

std::string TVornIntegraCtbFiscalSQLs::GetSQLProximaSequencia() {
    // The maximum covers the whole table, not one company or establishment. With 700 as the
    // highest SEQ it gives 701, and an empty table gives 1 through the COALESCE.
    return "SELECT COALESCE(MAX(SEQ), 0) + 1 FROM EFDF100DEMAISDOC";
}

} // namespace vorn
