#pragma once
// Account definitions of a company's own chart. Accounts of the standard chart's range are defined on the
// standard chart instead.

#include "core/standard_chart/VornDMDefPlano_U.h"

#include <cstdint>
#include <string>

namespace vorn {

class TVornDMDefPlanoEspec : public TVornDMDefPlano {
public:
    TVornDMDefPlanoEspec(fw::Sessao& s, const fw::DeclaracaoTela& d);

    // The standard chart the current row's company follows, read again only when the company changes.
    int CodigoPadrao();
    bool UsaPlanoPadrao();
    std::int64_t IntervaloMin();
    std::int64_t IntervaloMax();

protected:
    void ValidarContaNoPlano(std::int64_t conta) override;
    std::string CaptionHistoricoDebito(int tipo) const override;

private:
    struct CfgEmpresa {
        int codigoPadrao = 0;
        std::int64_t intervaloMin = 0;
        std::int64_t intervaloMax = 0;
    };
    const CfgEmpresa& Cfg();

    std::string empresaCfg_;
    CfgEmpresa cfg_;
};

} // namespace vorn
