#pragma once
// The balance sheet of one company: the engine's balances at the base date (and the previous one), the
// asset and liability accounts kept, one row each, and in the two-column model assets beside liabilities.

#include "core/statements/consultations/VornConsultaBalancoPatrimonialInterfaces_U.h"

namespace vorn::consulta_balanco {

class TVornConsultaBalancoPatrimonialProcessarSaldo : public IGerarSaldoPatrimonial {
public:
    static std::shared_ptr<TVornConsultaBalancoPatrimonialProcessarSaldo> New();

    IGerarSaldoPatrimonial& Inicializar(const TnParametroConf& param) override;
    IGerarSaldoPatrimonial& AtualizaProgresso(TAtualizaProgresso callback) override;
    std::map<std::string, std::unique_ptr<fw::TnClientDataSet>> Executar() override;

private:
    TAtualizaProgresso FAtualizaProgresso;
    TnParametroConf FParam;
};

} // namespace vorn::consulta_balanco
