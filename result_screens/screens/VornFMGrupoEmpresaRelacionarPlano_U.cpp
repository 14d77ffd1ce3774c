// The result screen of relating a chart to a company group's chart: the process's relation grid, whose rows
// related in the standard chart (PodeAlterar 0) can be neither focused nor edited. The process refuses
// their change all the same; the screen keeps the user from starting it.

#include "framework/accounting/PlanoConsolidado.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "result_screens/screens/TelaGradeUnica.h"

#include <memory>

namespace vorn {
namespace {

class TVornFMGrupoEmpresaRelacionarPlano : public TnTelaGradeUnica {
public:
    explicit TVornFMGrupoEmpresaRelacionarPlano(fw::TnDMPowerParam& p)
        : TnTelaGradeUnica(p, p.Declaracao().resultados.front().nome) {}

protected:
    void ConfigurarGerente(fw::TnGerentecxGrid& grid) const override {
        const auto podeAlterar = [](fw::TnClientDataSet& ds) {
            return !fw::RelacaoPlanoGrupoNaoEditavel(ds);
        };
        grid.SetDoOnPodeFocar(podeAlterar);
        grid.SetDoOnPodeEditar(podeAlterar);
    }
};

} // namespace

static const fw::RegistrarTelaResultado telaFMGrupoEmpresaRelacionarPlano{
    "TVornFMGrupoEmpresaRelacionarPlano",
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFMGrupoEmpresaRelacionarPlano>(p); }};

} // namespace vorn
