#pragma once
// "Balanço Patrimonial": the balance sheet of each selected company at a base date, optionally beside a
// previous date, in the standard or the two-column model; one result dataset per company ("Cds" + code)
// with the banded header of its grid. The result "nClientDataSet" holds a copy of the last company's
// standard-model sheet, for the screens and exports that show one declared result.

#include "core/statements/consultations/ListaCdsEmpresas.h"
#include "core/statements/consultations/VornConsultaBalancoPatrimonialInterfaces_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/reports/DocumentoDemonstracao.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorn {

class TVornDPConsultaBalancoPatrimonial : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaBalancoPatrimonial(fw::Sessao& s);

    std::string GetFormClass() const override;

    fw::TnClientDataSet* RetornaDataSet() const { return FCdsAtual; }
    const std::vector<std::pair<int, std::unique_ptr<fw::TnClientDataSet>>>& LstCds() const {
        return FLstCds;
    }
    const fw::TnGerentecxGrid* Grid(int empresa) const;

protected:
    void ExecutarProcesso() override;

private:
    void MontarDocumento(int empresa, fw::TnClientDataSet& ds);
    void ExecutarEmpresa(int empresa);
    void GruposAtivoPassivo(int empresa);
    void CarregarParametros(int empresa);

    consulta_balanco::TnParametroConf FParams;
    std::vector<std::string> FGruposAtivo;
    std::vector<std::string> FGruposPassivo;
    TnCdsEmpresas FLstCds;
    TnGridsEmpresas FGrids;
    fw::reports::ListaDocumentos FDocumentos;
    fw::TnClientDataSet* FCdsAtual = nullptr;
};

} // namespace vorn
