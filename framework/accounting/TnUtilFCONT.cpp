/*
 * Looks up a company's FCONT option by calendar year in a cached list of option dates.
 * SetCodigoEmpresa picks the company and ProcurarOpcao searches its dates, storing the match in
 * opcao_. That result stays until the next lookup, a change of company or LimparOlds.
 */
#include "framework/accounting/TnUtilFCONT.h"

#include "framework/session/Sessao.h"

#include <algorithm>

namespace fw {
namespace {

constexpr const char* kTabelaTnUtilFCONT = "OPCAOFCONT";
constexpr const char* kSqlTnUtilFCONT = "SELECT DATAOPCAO FROM OPCAOFCONT WHERE CODIGOEMPRESA = :pEmpresa "
                                        "AND DATAOPCAO IS NOT NULL ORDER BY DATAOPCAO";

} // namespace

TnUtilFCONT::TnUtilFCONT(Conexao& con) : con_(con), datas_(kTabelaTnUtilFCONT, kSqlTnUtilFCONT) {}

TnUtilFCONT::TnUtilFCONT(Sessao& sessao) : TnUtilFCONT(sessao.GetConexao()) {}

void TnUtilFCONT::SetCodigoEmpresa(int empresa) {
    // Setting the same company again keeps the option already found.
    if (empresa != empresa_) opcao_ = Data();
    empresa_ = empresa;
}

bool TnUtilFCONT::ProcurarOpcao(Data data) {
    const auto& datas = datas_.Carregar(con_, empresa_);
    // Only the year is compared: an option dated 2 January also answers for 30 December of that
    // year. A null date matches nothing.
    const auto it = data.IsNull()
                        ? datas.end()
                        : std::ranges::find_if(datas, [&](Data d) { return d.Ano() == data.Ano(); });
    opcao_ = it == datas.end() ? Data() : *it;
    return !opcao_.IsNull();
}

void TnUtilFCONT::LimparOlds() {
    datas_.Limpar();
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
