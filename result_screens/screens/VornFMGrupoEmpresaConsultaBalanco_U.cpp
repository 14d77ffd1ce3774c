// The group balance sheet's result screen: banded tabs, the consolidated one first. In the two-column model
// ("pModeloBalanco" 1) every column whose field holds "Ativo" sits in the band "Ativo", every other in
// "Passivo", and a side's synthetic accounts take the total style; in the standard model no column is in a
// band.

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/dm/nDMcxStyles.h"
#include "result_screens/screens/TelaAbasGrupo.h"

namespace vorn {
namespace {

std::string LadoColunaBalancoGrupo(std::string_view campo) {
    return campo.find("Ativo") != std::string_view::npos ? "Ativo" : "Passivo";
}

class TVornFMGrupoEmpresaConsultaBalanco : public TnTelaAbasGrupo {
public:
    using TnTelaAbasGrupo::TnTelaAbasGrupo;

    int ModeloBalanco() const { return FModeloBalanco; }

protected:
    std::string_view ChaveLista() const override { return "LstDataSetBalanco"; }
    bool Banded() const override { return true; }

    void AntesDasAbas() override {
        auto& processo = Processo();
        FModeloBalanco = processo.TemParam("pModeloBalanco")
                             ? fw::InteiroOuZero(processo.Param("pModeloBalanco").GetAsString())
                             : 0;
    }

    void PrepararAba(Aba& aba, bool) override {
        auto& grade = *aba.grade;
        grade.ConfigurarGridFields(true, false);
        grade.LimparBandas();
        if (FModeloBalanco != 1) return;
        grade.SetDoOnGetContentStyle({});
        grade.SetDoOnGetCellStyle([](fw::TnClientDataSet& ds, std::string_view campo) {
            const auto* tipo = ds.FindField(LadoColunaBalancoGrupo(campo) + "TipoConta");
            return tipo != nullptr && !tipo->IsNull() && tipo->AsString() == "S"
                       ? std::string(fw::nDMcxStyles::Total)
                       : std::string();
        });
        for (const auto& coluna : grade.Colunas().Todas())
            grade.SetarBandaField(LadoColunaBalancoGrupo(coluna.campo), coluna.campo);
        for (const char* banda : {"Ativo", "Passivo"})
            if (grade.AcharBanda(banda) != nullptr) grade.SetarBandaNegrito(banda, true);
    }

private:
    int FModeloBalanco = 0;
};

} // namespace

static const fw::RegistrarTelaResultado telaGrupoEmpresaConsultaBalanco{
    "TVornFMGrupoEmpresaConsultaBalanco",
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFMGrupoEmpresaConsultaBalanco>(p); }};

} // namespace vorn
