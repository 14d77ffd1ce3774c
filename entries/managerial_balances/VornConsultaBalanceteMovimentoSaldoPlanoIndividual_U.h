#pragma once
// One run of the balance generator for a period of the trial balance: the individual generator, or the
// managerial one when values are wanted per cost centre. The generator goes with the service.

#include "entries/managerial_balances/VornConsultaBalanceteMovimentoInterfaces_U.h"
#include "framework/dm/Instancias.h"

#include <map>
#include <memory>
#include <string>

namespace vorn {

inline constexpr const char* kClasseGerarSaldoCtbBalancete = "TVornDPGerarSaldoCtbIndividual";
inline constexpr const char* kClasseGerarSaldoGerBalancete = "TVornDPGerarSaldoGerIndividual";
inline constexpr const char* kTagGerarSaldoBalancete = "ConsultaBalancete";

class TVornConsultaBalanceteMovimentoSaldoPlanoIndividual : public ISaldoPlanoIndividual {
public:
    static std::shared_ptr<TVornConsultaBalanceteMovimentoSaldoPlanoIndividual> New();
    ~TVornConsultaBalanceteMovimentoSaldoPlanoIndividual() override;

    ISaldoPlanoIndividual& Inicializar(const TnParametroConf& param) override;
    // Raises ENError when values per cost centre are asked and the managerial generator is not installed.
    std::map<std::string, fw::TnClientDataSet*> Executar(fw::Data d1, fw::Data d2, bool porMes) override;

private:
    TnParametroConf FParam;
    std::map<std::string, fw::TnClientDataSet*> FLstDataSetSaldo;
    bool usouGeradorCtb_ = false;
    fw::PtrDM geradorGer_;
};

} // namespace vorn
