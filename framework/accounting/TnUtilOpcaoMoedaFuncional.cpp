#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"

#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"

#include <algorithm>

namespace fw {

TnUtilOpcaoMoedaFuncional::TnUtilOpcaoMoedaFuncional(Sessao& sessao)
    : TnUtilOpcaoMoedaFuncional(sessao.GetConexao()) {}

void TnUtilOpcaoMoedaFuncional::Carregar() {
    const Chave chave{empresa_, estab_};
    if (carregado_ == chave) return;
    periodos_.clear();
    const auto rs = ExecutarSQL(con_,
                                "SELECT DATAINICIAL, DATAFINAL FROM OPCAOMOEDAFUNCIONAL "
                                "WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab "
                                "AND CODIGOMOEDA IS NOT NULL",
                                {empresa_, estab_});
    for (const auto& linha : rs->Linhas()) {
        Periodo p{.inicio = linha.at(0).AsData()};
        if (!linha.at(1).IsNull()) p.fim = linha.at(1).AsData();
        periodos_.push_back(p);
    }
    carregado_ = chave;
}

bool TnUtilOpcaoMoedaFuncional::GetUtilizaMoedaFunc() {
    if (data_.IsNull()) return false;
    Carregar();
    return std::any_of(periodos_.begin(), periodos_.end(),
                       [this](const Periodo& p) { return p.inicio <= data_ && (!p.fim || *p.fim >= data_); });
}

TnUtilOpcaoMoedaFuncional& ControleOpcaoMoedaFuncional() {
    return SessaoAtual().Servico<TnUtilOpcaoMoedaFuncional>();
}

} // namespace fw
