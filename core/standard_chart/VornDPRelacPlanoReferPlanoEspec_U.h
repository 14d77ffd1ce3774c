#pragma once
// The referential links of a whole company chart (PLANOESPECPLANOREFER), limited to the referential charts
// configured for the company (CFGEMPRESACTBPLREFER).

#include "core/standard_chart/VornDPRelacPlanoReferBase_U.h"

namespace vorn {

class TVornDPRelacPlanoReferPlanoEspec : public TVornDPRelacPlanoReferBase {
public:
    explicit TVornDPRelacPlanoReferPlanoEspec(fw::Sessao& s);
    int CodigoEmpresaPlanoEspec() const { return codigoEmpresa_; }

protected:
    std::string TabelaPlanoContas() const override { return "PLANOESPEC"; }
    std::string CampoChavePlano() const override { return "CODIGOEMPRESA"; }
    int ValorChavePlano() const override { return codigoEmpresa_; }
    std::string TabelaPlanoRefer() const override { return "PLANOESPECPLANOREFER"; }
    std::string FiltroCfgPlanoRefer(const std::string& prefixo) const override;
    bool PlanoReferConfigurado() const override;
    void ValidarDado() override;

private:
    int codigoEmpresa_ = 0;
};

} // namespace vorn
