#include "reconciliation/statement_engine/SaldosLctosContabeis.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kMotorSaldosLctosContabeis = "TVornDPGerarSaldoCtbIndividual";
constexpr const char* kTagSaldosLctosContabeis = "Conciliar";

// The balance engine for one run, released whatever happens.
class MotorSaldoConferencia {
public:
    MotorSaldoConferencia()
        : motor_(fw::CriarDMComo<fw::TnDMPowerParam>(kMotorSaldosLctosContabeis, nullptr,
                                                     kTagSaldosLctosContabeis)) {}
    ~MotorSaldoConferencia() { fw::DestruirDM(kMotorSaldosLctosContabeis, kTagSaldosLctosContabeis); }
    MotorSaldoConferencia(const MotorSaldoConferencia&) = delete;
    MotorSaldoConferencia& operator=(const MotorSaldoConferencia&) = delete;
    fw::TnDMPowerParam& operator*() { return motor_; }

private:
    fw::TnDMPowerParam& motor_;
};

} // namespace

std::optional<ContaConferencia>
SaldosLctosContabeis::ContaCtb(fw::Conexao& con, const TConciliacaoBancariaParams& params) const {
    std::vector<fw::Variant> valores{fw::Variant(static_cast<long long>(params.CodigoContaBancaria)),
                                     fw::Variant(params.CodigoEmpresa)};
    std::string tipo;
    if (variante_.porTipoInvestimento) {
        tipo = " and B.TIPOINVESTIMENTO = :tipo";
        valores.emplace_back(params.CodigoInvestimento);
    }
    const auto rs = con.ExecuteQuery(
        fmt::format("select B.CONTACTB, B.CODIGOESTAB from ({}) B where B.CODIGOCONTABANCARIA = :conta and "
                    "B.CODIGOEMPRESA = :empresa{} order by B.CONTACTB",
                    variante_.contasDaConta, tipo),
        valores);
    if (rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull()) return std::nullopt;
    return ContaConferencia{rs->Valor(0, 0).AsInt64(), rs->Valor(0, 1).AsInt()};
}

SaldosPainelLctos SaldosLctosContabeis::Calcular(fw::Sessao& sessao,
                                                 const TConciliacaoBancariaParams& params) const {
    SaldosPainelLctos s;
    const auto conta = ContaCtb(sessao.GetConexao(), params);
    if (!conta) return s;
    MotorSaldoConferencia motor;
    (*motor).LimparParamsINI();
    (*motor).AplicarTextos({{"pCodigoEmpresa", std::to_string(params.CodigoEmpresa)},
                            {"pCodigoEstab", std::to_string(conta->estab)},
                            {"pContaCtb", std::to_string(conta->conta)},
                            {"pClassifConta", ""},
                            {"pDataInicial", params.DataInicial.ToString()},
                            {"pDataFinal", params.DataFinal.ToString()},
                            {"pCodigoMoeda", "0"},
                            {"pRelacionarEstab", "0"},
                            {"pTipoAgruparData", "0"},
                            {"pTotalizarSintetica", "0"},
                            {"pConsiderarFiltroLctoCtb", "0"}});
    (*motor).Executar();
    auto& cds = (*motor).Componente<fw::TnClientDataSet>("nClientDataSet");
    for (cds.First(); !cds.Eof(); cds.Next()) {
        if (cds.FieldByName("CONTACTB").AsInt64() != conta->conta) continue;
        s.saldoAnterior += cds.FieldByName("SALDOANTERIOR").AsDecimal();
        s.debito += cds.FieldByName("DEBITO").AsDecimal();
        s.credito += cds.FieldByName("CREDITO").AsDecimal();
        s.saldoAtual += cds.FieldByName("SALDOATUAL").AsDecimal();
    }
    return s;
}

} // namespace vorn
