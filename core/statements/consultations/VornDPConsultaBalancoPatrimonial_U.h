#pragma once
// "Balanço Patrimonial": the balance sheet of each selected company at a base date, optionally beside a
// previous date, in the standard or the two-column model; one result dataset per company ("Cds" + code)
// with the banded header of its grid. The result "nClientDataSet" holds a copy of the last company's
// standard-model sheet, for the screens and exports that show one declared result.

#include "core/statements/consultations/VornConsultaBalancoPatrimonialInterfaces_U.h"
#include "entries/managerial_balances/ConsultaPorEmpresa.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"

#include <string>
#include <vector>

namespace vorn {

class TVornDPConsultaBalancoPatrimonial : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaBalancoPatrimonial(fw::Sessao& s);

    std::string GetFormClass() const override;

    fw::TnClientDataSet* RetornaDataSet() const { return FResultados.Atual(); }
    const TnCdsEmpresas& LstCds() const { return FResultados.LstCds(); }
    const fw::TnGerentecxGrid* Grid(int empresa) const { return FResultados.Grid(empresa); }

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    void MontarDocumento(int empresa, fw::TnClientDataSet& ds);
    void ExecutarEmpresa(int empresa);
    void GruposAtivoPassivo(int empresa);
    void CarregarParametros(int empresa);

    consulta_balanco::TnParametroConf FParams;
    std::vector<std::string> FGruposAtivo;
    std::vector<std::string> FGruposPassivo;
    TnConsultaPorEmpresa FResultados;
};

} // namespace vorn
