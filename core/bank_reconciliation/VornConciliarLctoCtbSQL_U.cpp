#include "core/bank_reconciliation/VornConciliarLctoCtbSQL_U.h"

namespace vorn {

std::string TVornConciliarLctoCtbSQL::SelectLctoCtb() {
    return "select CAST('{0}' AS VARCHAR(1)) ORIGEM, " // sql-literal-ok: the side, D or C
           "L.CODIGOEMPRESA, L.CODIGOESTAB, L.DATALCTOCTB, L.CHAVELCTOCTB, L.CONTACTB{1} CONTACTB, "
           "L.CODIGOHISTCTB, L.COMPLHIST, L.VALORLCTOCTB, "
           "L.LCTOCONCIL{1} LCTOCONCIL, H.DESCRHISTCTB, L.CONTACTB{2} CONTRAPARTIDA from LCTOCTB L left join "
           "HISTORICOCTB H on L.CODIGOHISTCTB = H.CODIGOHISTCTB where L.CODIGOEMPRESA = :pCodigoEmpresa and "
           "L.DATALCTOCTB between :pDataInicial and :pDataFinal and L.CONTACTB{1} is not null";
}

std::string TVornConciliarLctoCtbSQL::SelectCFGPlanoEspec() {
    return "select NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4, NATURGRUPO5, NATURGRUPO6, "
           "NATURGRUPO7, "
           "NATURGRUPO8, NATURGRUPO9 from CFGPLANOESPEC where CODIGOEMPRESA = :PCODIGOEMPRESA";
}

std::string TVornConciliarLctoCtbSQL::SelectConcBancLctoBanc() {
    return "select CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, CHAVELCTOCTB from "
           "CONCBANCLCTOBANC where CODIGOEMPRESA = :pCodigoEmpresa and CHAVELCTOCTB = :pChaveLctoCtb order "
           "by "
           "CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC";
}

// The side is the one on the line's own account: an entry between two bank accounts is released only on
// this line's side, its other side stays with its own line.
std::string TVornConciliarLctoCtbSQL::SelectVerificaDesconciliaLcto() {
    return "select LC.CHAVELCTOCTB, (case when LC.CONTACTBDEB = CB.CONTACTB then 'D' else 'C' end) ORIGEM "
           "from CONCBANCLCTOBANC CB join LCTOCTB LC on CB.CODIGOEMPRESA = LC.CODIGOEMPRESA and "
           "CB.CHAVELCTOCTB = LC.CHAVELCTOCTB where CB.CODIGOEMPRESA = :pCodigoEmpresa and CB.CODIGOESTAB = "
           ":pCodigoEstab and CB.CONTACTB = :pContaCtb and CB.DATALCTOBANC = :pDataLctoBanc and "
           "CB.SEQLCTOBANC = :pSeqLctoBanc";
}

std::string TVornConciliarLctoCtbSQL::DeleteConcBancLctoBanc() {
    return "delete from CONCBANCLCTOBANC where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = "
           ":pCodigoEstab "
           "and CONTACTB = :pContaCtb and DATALCTOBANC = :pDataLctoBanc and SEQLCTOBANC = :pSeqLctoBanc";
}

std::string TVornConciliarLctoCtbSQL::UpdateConcBancLctoBanc() {
    return "update CONCBANCLCTO set CONCILLCTOCTB = :pConcil where CODIGOEMPRESA = :pCodigoEmpresa and "
           "CODIGOESTAB = :pCodigoEstab and CONTACTB = :pContaCtb and DATALCTOBANC = :pDataLctoBanc and "
           "SEQLCTOBANC = :pSeqLctoBanc";
}

std::string TVornConciliarLctoCtbSQL::UpdateConcBancLctoChave() {
    return "update CONCBANCLCTO set CHAVELCTOCTB = null, CONCILLCTOCTB = '0' where CODIGOEMPRESA = "
           ":pCodigoEmpresa and CHAVELCTOCTB = :pChaveLctoCtb";
}

} // namespace vorn
