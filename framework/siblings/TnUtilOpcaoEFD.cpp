/*
 * Answers whether a company has the option at a date and under which regime, reading the row on
 * the first question and keeping it. Callers set company and date, then ask; both getters go
 * through Carregar, and each setter drops the kept answer so the next question reads again. A
 * separate function looks for assessments in a period and keeps nothing.
 */
#include "framework/siblings/TnUtilOpcaoEFD.h"

#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"

namespace fw {

void TnUtilOpcaoEFD::LimparChave() {
    empresa_ = 0;
    data_ = Data();
    opcao_.reset();
}

void TnUtilOpcaoEFD::SetCodigoEmpresa(int empresa) {
    empresa_ = empresa;
    opcao_.reset();
}

void TnUtilOpcaoEFD::SetData(Data data) {
    data_ = data;
    opcao_.reset();
}

bool TnUtilOpcaoEFD::GetEhOptanteEFD() {
    return Carregar().optante;
}

int TnUtilOpcaoEFD::GetRegimeApuracao() {
    return Carregar().regime;
}

const TnUtilOpcaoEFD::Opcao& TnUtilOpcaoEFD::Carregar() {
    if (opcao_) return *opcao_;
    Opcao opcao;
    // With no company or no date there is no query; the default answer, no option and regime 0, is
    // kept like a read one.
    if (empresa_ != 0 && !data_.IsNull()) {
        const auto rs = ExecutarSQLRO(con_,
                                      "SELECT REGIMEAPURACAO FROM OPCAOEFDCONTRIB WHERE CODIGOEMPRESA = "
                                      ":pCodigoEmpresa AND DATAINICIAL <= :pData AND (DATAFINAL IS NULL OR "
                                      "DATAFINAL >= :pData) ORDER BY DATAINICIAL DESC {LIMIT(1)}",
                                      {Variant(empresa_), Variant(data_)});
        if (!rs->IsEmpty()) opcao = {.optante = true, .regime = rs->Valor(0, 0).AsInt()};
    }
    // The reference points into opcao_, so it lasts only until a setter or LimparChave resets it.
    return opcao_.emplace(opcao);
}

bool ExisteApuracaoPeriodo(Conexao& con, int empresa, int estab, int tipo, Data inicio, Data fim) {
    // The start goes back to the first day of its month, so an inicio of 15/03 also finds an
    // assessment dated 01/03.
    const auto rs = ExecutarSQLRO(
        con,
        "SELECT 1 FROM APURACAOPERIODO WHERE CODIGOEMPRESA = :pCodigoEmpresa AND "
        "CODIGOESTAB = :pCodigoEstab AND TIPOAPURACAO = :pTipo AND DATAAPURACAO "
        "BETWEEN :pInicio AND :pFim {LIMIT(1)}",
        {Variant(empresa), Variant(estab), Variant(tipo), Variant(inicio.PrimeiroDiaMes()), Variant(fim)});
    return !rs->IsEmpty();
}

} // namespace fw
