#pragma once
// Standard accounts a company declines. A row takes the account out of the company chart, and the updates
// from the standard chart leave it out until the row is deleted (re-enabled) again.

#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>
#include <string>

namespace vorn {

class TVornDMContaExcluida : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // The accounting configuration of the current row's company, read again only when the company changes.
    bool UsaPlanoPadrao();
    int CodigoPadrao();
    std::int64_t IntervaloMin();
    std::int64_t IntervaloMax();
    // The row's account is the counterpart of the company's closing configuration.
    bool VerificarContaCtbZeramento();

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    // Runs in the saving transaction: a new row takes the account out of the company chart.
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;

private:
    struct CfgEmpresa {
        bool usaPlanoPadrao = false;
        int codigoPadrao = 0;
        std::int64_t intervaloMin = 0;
        std::int64_t intervaloMax = 0;
    };

    const CfgEmpresa& Cfg();
    void PreencherCodigoPadrao();
    void VerificarHabilitacao();
    void RecusarSinteticaComDependentes(int empresa, const std::string& classificacao);

    std::string empresaCfg_;
    CfgEmpresa cfg_;
};

} // namespace vorn
