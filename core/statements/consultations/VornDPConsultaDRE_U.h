#pragma once
// "Demonstração do Resultado do Exercício": the income statement of each selected company, one result
// dataset per company ("Cds" + code) with the banded header of its grid, the levels of the statement's
// structure, and a warning where the period holds no closing entries. The result "nClientDataSet" holds a
// copy of the last company's statement, for the screens and exports that show one declared result.

#include "core/statements/consultations/VornConsultaDREInterfaces_U.h"
#include "entries/managerial_balances/ConsultaPorEmpresa.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"

#include <string>

namespace vorn {

class TVornDPConsultaDRE : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaDRE(fw::Sessao& s);

    std::string GetFormClass() const override;

    // The results by company, in the order the companies were computed.
    const TnCdsEmpresas& LstCds() const { return FResultados.LstCds(); }
    // The grid of a company's result, with its bands; nullptr for a company not computed.
    const fw::TnGerentecxGrid* Grid(int empresa) const { return FResultados.Grid(empresa); }

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    void ExecutarEmpresa(int empresa);
    void CarregarParametros(int empresa);
    void MostrarColunasPedidasNaWeb(fw::TnClientDataSet& ds) const;
    std::optional<consulta_dre::TnNiveisDRE> LerNiveis(const std::string& codigoDre);
    void VerificarZeramento(int empresa);
    void MontarDocumento(int empresa, fw::TnClientDataSet& ds);
    void MontarBandas(int empresa, fw::TnClientDataSet& ds);
    void PeriodoDoRazao();
    std::string NomeEmpresa(int empresa);

    consulta_dre::TnParametroConf FParams;
    TnConsultaPorEmpresa FResultados;
};

} // namespace vorn
