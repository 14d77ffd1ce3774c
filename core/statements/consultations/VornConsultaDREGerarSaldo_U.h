#pragma once
// The statement generator's rows of the consulted period.

#include "core/statements/consultations/VornConsultaDREInterfaces_U.h"
#include "framework/dm/Instancias.h"

namespace vorn::consulta_dre {

// The balance kind the statement reads: the one asked for only for a company that adopts IFRS, else
// corporate ("0").
std::string TipoSaldoConsultaDRE(const TnParametroConf& param);

// Runs a new statement generator for the company's income statement over [inicio, fim], leaving out the
// closing entries, and keeps it in `gerador`. Its "cdsDRE" comes back indexed on `indice`, under the
// "mmyyyy" key of the consulted period's start.
std::map<std::string, fw::TnClientDataSet*> GerarSaldoConsultaDRE(const TnParametroConf& param,
                                                                  fw::Data inicio, fw::Data fim,
                                                                  const std::string& indice,
                                                                  bool limparReferReport, fw::PtrDM& gerador);

class TVornConsultaDREGerarSaldo : public ISaldoDRE {
public:
    static std::shared_ptr<TVornConsultaDREGerarSaldo> New();

    ISaldoDRE& Inicializar(const TnParametroConf& param) override;
    std::map<std::string, fw::TnClientDataSet*> Executar() override;

private:
    TnParametroConf FParam;
    // Released with the service.
    fw::PtrDM FGerador;
};

} // namespace vorn::consulta_dre
