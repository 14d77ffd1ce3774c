// The entry consultations' result screens (journal entries and managerial entries): history and type
// columns at their widths, the value summed in the footer and under each group, a double click opening the
// entry's register.

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "result_screens/screens/TelaGradeUnica.h"

namespace vorn {
namespace {

class TnTelaConsultaLancamentos : public TnTelaGradeUnica {
public:
    TnTelaConsultaLancamentos(fw::TnDMPowerParam& p, std::string resultado, std::string campoValor,
                              int larguraTipo)
        : TnTelaGradeUnica(p, std::move(resultado)), campoValor_(std::move(campoValor)),
          larguraTipo_(larguraTipo) {}

protected:
    void ConfigurarGerente(fw::TnGerentecxGrid& grid) const override {
        if (grid.Colunas().Achar("HISTORICO")) grid.SetColunaLargura("HISTORICO", 80);
        if (grid.Colunas().Achar("TIPOLANCAMENTO")) grid.SetColunaLargura("TIPOLANCAMENTO", larguraTipo_);
        if (grid.Colunas().Achar(campoValor_)) grid.CriarColunasSomatorias(campoValor_);
        grid.MostrarOcultarRodape(true);
    }

    std::string AcaoDuploClique() const override {
        return Processo().FindAction("ActAbrirCadastro") ? "ActAbrirCadastro" : "";
    }

private:
    std::string campoValor_;
    int larguraTipo_;
};

} // namespace

static const fw::RegistrarTelaResultado telaConsultaLctoctb{
    "TVornFMConsultaLctoctb", [](fw::TnDMPowerParam& p) {
        return std::make_unique<TnTelaConsultaLancamentos>(p, "nClientDataSetMem", "VALORLCTOCTB", 40);
    }};
static const fw::RegistrarTelaResultado telaConsultaLctoGer{
    "TVornFMConsultaLctoGer", [](fw::TnDMPowerParam& p) {
        return std::make_unique<TnTelaConsultaLancamentos>(p, "nClientDataSet", "VALORLCTOGER", 60);
    }};

} // namespace vorn
