#include "framework/accounting/TnUtilFCONT.h"

#include "framework/accounting/VersoesEmpresa.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

#include <algorithm>

namespace fw {
namespace {

constexpr const char* kTabelaTnUtilFCONT = "OPCAOFCONT";

} // namespace

TnUtilFCONT::TnUtilFCONT(Sessao& sessao) : TnUtilFCONT(sessao.GetConexao()) {}

void TnUtilFCONT::SetCodigoEmpresa(int empresa) {
    if (empresa != empresa_) opcao_ = Data();
    empresa_ = empresa;
}

const std::vector<Data>& TnUtilFCONT::Carregar() {
    const auto versao = versoes_empresa::Versao(kTabelaTnUtilFCONT, empresa_);
    if (auto it = empresas_.find(empresa_); it != empresas_.end() && it->second.versao == versao)
        return it->second.datas;
    const auto rs = ExecutarSQL(con_,
                                "SELECT DATAOPCAO FROM OPCAOFCONT WHERE CODIGOEMPRESA = :pEmpresa "
                                "AND DATAOPCAO IS NOT NULL ORDER BY DATAOPCAO",
                                {empresa_});
    Empresa empresa{.versao = versao};
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        empresa.datas.push_back(rs->Valor(i, 0).AsData());
    return (empresas_[empresa_] = std::move(empresa)).datas;
}

bool TnUtilFCONT::ProcurarOpcao(Data data) {
    const auto& datas = Carregar();
    const auto it = data.IsNull()
                        ? datas.end()
                        : std::ranges::find_if(datas, [&](Data d) { return d.Ano() == data.Ano(); });
    opcao_ = it == datas.end() ? Data() : *it;
    return !opcao_.IsNull();
}

void TnUtilFCONT::LimparOlds() {
    empresas_.clear();
    opcao_ = Data();
}

void TnUtilFCONT::NotificarAlteracao(int empresa) {
    versoes_empresa::Alterada(kTabelaTnUtilFCONT, empresa);
}

TnUtilFCONT& UtilFCONT(Sessao& sessao) {
    return sessao.Servico<TnUtilFCONT>();
}

TnUtilFCONT& UtilFCONT() {
    return UtilFCONT(SessaoAtual());
}

} // namespace fw
