// The group trial balance's result screen: the consolidated tab, then one per member company. Each tab's
// dataset is named after it: "DataSetSaldo" for the consolidated result, "DataSetSaldo" + code for a company.

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "result_screens/screens/TelaAbasGrupo.h"

#include <fmt/format.h>

namespace vorn {
namespace {

class TVornFMGrupoEmpresaConsultaBalancete : public TnTelaAbasGrupo {
public:
    using TnTelaAbasGrupo::TnTelaAbasGrupo;

protected:
    std::string_view ChaveLista() const override { return "LstPlanoBalancete"; }

    void PrepararAba(Aba& aba, bool nova) override {
        if (nova)
            aba.dados->SetNome(aba.empresa > 0 ? fmt::format("DataSetSaldo{}", aba.empresa) : "DataSetSaldo");
        // A tab built before follows the fields' visibility of the new run.
        aba.grade->ConfigurarGridFields(true, !nova);
    }
};

} // namespace

static const fw::RegistrarTelaResultado telaGrupoEmpresaConsultaBalancete{
    "TVornFMGrupoEmpresaConsultaBalancete",
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFMGrupoEmpresaConsultaBalancete>(p); }};

} // namespace vorn
