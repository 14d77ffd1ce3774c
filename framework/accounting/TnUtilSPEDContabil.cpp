/*
 * Both questions rest on GetDataOpcao, which looks at the first date of the cached, ascending list
 * for the company set. NotificarAlteracao bumps the counter under the same table name the cache
 * was built with; with another name the cached dates would stay in use.
 */
#include "framework/accounting/TnUtilSPEDContabil.h"

#include "framework/session/Sessao.h"

namespace fw {
namespace {

constexpr const char* kTabelaTnUtilSPEDContabil = "OPCAOSPEDCTB";
constexpr const char* kSqlTnUtilSPEDContabil =
    "SELECT DISTINCT DATAOPCAO FROM OPCAOSPEDCTB WHERE CODIGOEMPRESA = :pEmpresa "
    "AND DATAOPCAO IS NOT NULL ORDER BY DATAOPCAO";

} // namespace

TnUtilSPEDContabil::TnUtilSPEDContabil(Conexao& con)
    : con_(con), datas_(kTabelaTnUtilSPEDContabil, kSqlTnUtilSPEDContabil) {}

TnUtilSPEDContabil::TnUtilSPEDContabil(Sessao& sessao) : TnUtilSPEDContabil(sessao.GetConexao()) {}

bool TnUtilSPEDContabil::GetEhOpSPEDCtb() {
    return !GetDataOpcao().IsNull();
}

Data TnUtilSPEDContabil::GetDataOpcao() {
    const auto& datas = datas_.Carregar(con_, empresa_);
    // With options on 2020-01-01 and 2022-01-01, a reference date of 2021-06-30 gives 2020-01-01,
    // and one of 2019-12-31 gives the null date.
    return !datas.empty() && datas.front() <= dataFinal_ ? datas.front() : Data();
}

void TnUtilSPEDContabil::NotificarAlteracao(int empresa) {
    versoes_empresa::Alterada(kTabelaTnUtilSPEDContabil, empresa);
}

TnUtilSPEDContabil& ControleSPEDContabil(Sessao& sessao) {
    return sessao.Servico<TnUtilSPEDContabil>();
}

TnUtilSPEDContabil& ControleSPEDContabil() {
    return ControleSPEDContabil(SessaoAtual());
}

} // namespace fw
