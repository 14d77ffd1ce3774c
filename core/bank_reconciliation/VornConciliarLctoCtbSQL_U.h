#pragma once
// The statements of the entry reconciliation screen. Every value is a bound parameter; the only texts
// formatted in are the column names of one side ("DEB"/"CRED") and filters built from bound values. The
// sides' flags are written by vorn::RegistroConciliacaoExtrato.

#include <string>

namespace vorn {

class TVornConciliarLctoCtbSQL {
public:
    // One side of the entries of the period: {0} the side's letter, {1} its column suffix, {2} the other's.
    // Parameters :pCodigoEmpresa, :pDataInicial, :pDataFinal.
    static std::string SelectLctoCtb();
    // The group natures of the company's chart (:PCODIGOEMPRESA).
    static std::string SelectCFGPlanoEspec();
    // The statement lines an entry is reconciled with (:pCodigoEmpresa, :pChaveLctoCtb).
    static std::string SelectConcBancLctoBanc();
    // The entries tied to one statement line, each with the side that stands on the line's account
    // (:pCodigoEmpresa, :pCodigoEstab, :pContaCtb, :pDataLctoBanc, :pSeqLctoBanc).
    static std::string SelectVerificaDesconciliaLcto();
    // The relation rows of one statement line, same parameters.
    static std::string DeleteConcBancLctoBanc();
    // The statement line opened again (:pConcil and the line's key).
    static std::string UpdateConcBancLctoBanc();
    // Statement lines that name the entry directly, opened again (:pCodigoEmpresa, :pChaveLctoCtb).
    static std::string UpdateConcBancLctoChave();
};

} // namespace vorn
