#pragma once
// The income-statement consultation of one company: the generator's printable lines of the period, signed
// by their nature, merged with those of the comparative period, and split by cost centre.

#include "core/statements/consultations/VornConsultaDREInterfaces_U.h"

namespace vorn::consulta_dre {

class TVornConsultaDREProcessarSaldo : public IProcessarDRE {
public:
    static std::shared_ptr<TVornConsultaDREProcessarSaldo> New();

    IProcessarDRE& Inicializar(const TnParametroConf& param) override;
    IProcessarDRE& AtualizarProgresso(TAtualizaProgresso callback) override;
    IProcessarDRE& LerNiveis(TLerNiveisDRE leitor) override;
    std::map<std::string, std::unique_ptr<fw::TnClientDataSet>> Executar() override;

private:
    TAtualizaProgresso FAtualizaProgresso;
    TLerNiveisDRE FLerNiveis;
    TnParametroConf FParam;
};

} // namespace vorn::consulta_dre
