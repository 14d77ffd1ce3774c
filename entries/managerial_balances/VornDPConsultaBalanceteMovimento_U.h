#pragma once
// The movement trial balance ("Balancete Débito Crédito Movimento") of each selected company: one result
// dataset per company ("Cds" + code), dressed with the banded header of its grid. Other modules use it as an
// engine: create it by name, set its parameters by alias, Executar, and copy RetornaDataSet() before
// destroying it. The result "cdsBalancete" holds a copy of the last company's trial balance, for the screens
// and exports that show one declared result.

#include "entries/managerial_balances/ConsultaPorEmpresa.h"
#include "entries/managerial_balances/VornConsultaBalanceteMovimentoConfig_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorn {

class TVornDPConsultaBalanceteMovimento : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaBalanceteMovimento(fw::Sessao& s);
    // For the work-area variants, which change only the menu.
    TVornDPConsultaBalanceteMovimento(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao);

    std::string GetFormClass() const override;

    // The dataset of the last company computed; nullptr before the first run. It stays the process's.
    fw::TnClientDataSet* RetornaDataSet() const { return FResultados.Atual(); }
    // The results by company, in the order the companies were computed.
    const TnCdsEmpresas& LstCds() const { return FResultados.LstCds(); }
    // The grid of a company's result, with its bands; nullptr for a company not computed.
    const fw::TnGerentecxGrid* Grid(int empresa) const { return FResultados.Grid(empresa); }

protected:
    void ExecutarProcesso() override;

private:
    void ExecutarEmpresa(int empresa);
    void CarregarParametros(int empresa);
    void MontarBandas(int empresa, fw::TnClientDataSet& ds);
    void VerificarDiferencas(int empresa);

    TnParametroConf FParams;
    TnConsultaPorEmpresa FResultados;
};

// The screen in the work area of loans and financing.
class TVornDPConsultaBalanceteMovimentoAreaTrabalhoEmprestimo : public TVornDPConsultaBalanceteMovimento {
public:
    explicit TVornDPConsultaBalanceteMovimentoAreaTrabalhoEmprestimo(fw::Sessao& s);
};

// The screen in the work area of tax instalments.
class TVornDPConsultaBalanceteMovimentoAreaTrabalhoParcelamento : public TVornDPConsultaBalanceteMovimento {
public:
    explicit TVornDPConsultaBalanceteMovimentoAreaTrabalhoParcelamento(fw::Sessao& s);
};

} // namespace vorn
