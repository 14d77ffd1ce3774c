#include "framework/accounting/TnUtilSPEDContabil.h"

#include "framework/accounting/VersoesEmpresa.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

namespace fw {
namespace {

constexpr const char* kTabelaTnUtilSPEDContabil = "OPCAOSPEDCTB";

} // namespace

TnUtilSPEDContabil::TnUtilSPEDContabil(Sessao& sessao) : TnUtilSPEDContabil(sessao.GetConexao()) {}

const std::vector<Data>& TnUtilSPEDContabil::Carregar() {
    const auto versao = versoes_empresa::Versao(kTabelaTnUtilSPEDContabil, empresa_);
    if (auto it = empresas_.find(empresa_); it != empresas_.end() && it->second.versao == versao)
        return it->second.datas;
    const auto rs = ExecutarSQL(con_,
                                "SELECT DISTINCT DATAOPCAO FROM OPCAOSPEDCTB WHERE CODIGOEMPRESA = :pEmpresa "
                                "AND DATAOPCAO IS NOT NULL ORDER BY DATAOPCAO",
                                {empresa_});
    Empresa empresa{.versao = versao};
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        empresa.datas.push_back(rs->Valor(i, 0).AsData());
    return (empresas_[empresa_] = std::move(empresa)).datas;
}

bool TnUtilSPEDContabil::GetEhOpSPEDCtb() {
    return !GetDataOpcao().IsNull();
}

Data TnUtilSPEDContabil::GetDataOpcao() {
    const auto& datas = Carregar();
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
