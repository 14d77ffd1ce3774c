// The result screen of relating a chart to a company group's chart: the process's relation grid, whose rows
// related in the standard chart (PodeAlterar 0) can be neither focused nor edited. The process refuses
// their change all the same; the screen keeps the user from starting it.

#include "framework/accounting/PlanoConsolidado.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "result_screens/screens/TelaGradeUnica.h"

#include <memory>
#include <string>

namespace vorn {
namespace {

// The relation processes name their grid after the chart kind; "dataset" for a process that declares none.
std::string ResultadoRelacionarPlano(const fw::TnDMPowerParam& p) {
    const auto& resultados = p.Declaracao().resultados;
    return resultados.empty() ? std::string("dataset") : resultados.front().nome;
}

class TVornFMGrupoEmpresaRelacionarPlano : public TnTelaGradeUnica {
public:
    explicit TVornFMGrupoEmpresaRelacionarPlano(fw::TnDMPowerParam& p)
        : TnTelaGradeUnica(p, ResultadoRelacionarPlano(p)) {}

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
