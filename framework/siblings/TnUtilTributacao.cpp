/*
 * Reads a company's tax regime at a date from the latest row that had started by then, and reduces
 * the stored number to one of the known constants.
 */
#include "framework/siblings/TnUtilTributacao.h"

#include "framework/db/RotinasSQL.h"

namespace fw {

int TnUtilTributacao::RegimeNaData(int empresa, Data data) const {
    auto rs = ExecutarSQLRO(con_,
                            "SELECT REGIMETRIBUTARIO FROM REGIMETRIBUTARIOEMPRESA "
                            "WHERE CODIGOEMPRESA = :pCodigoEmpresa AND DATAINICIAL <= :pData "
                            "ORDER BY DATAINICIAL DESC {LIMIT(1)}",
                            {empresa, data});
    if (rs->IsEmpty()) return kRegimeDesconhecido;
    const int regime = rs->Valor(0, 0).AsInt();
    // The constants run from 1 to 3 without gaps, so a range test is enough: a stored 7 answers 0.
    return regime >= kRegimeSimplesNacional && regime <= kRegimeLucroReal ? regime : kRegimeDesconhecido;
}

} // namespace fw
