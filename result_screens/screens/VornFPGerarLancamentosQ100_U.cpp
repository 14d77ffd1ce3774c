// The Q100 generation screen: the entries with their mark and Q100 data, company and entry key first, no
// footer; a double click on a row opens the journal entry (the process's action).

#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "result_screens/screens/TelaGradeUnica.h"

#include <memory>

namespace vorn {
namespace {

constexpr const char* kClasseFPGerarLancamentosQ100 = "TVornFPGerarLancamentosQ100";

class TVornFPGerarLancamentosQ100 : public TnTelaGradeUnica {
public:
    explicit TVornFPGerarLancamentosQ100(fw::TnDMPowerParam& p) : TnTelaGradeUnica(p, "cdsQ100") {}

protected:
    void ConfigurarGerente(fw::TnGerentecxGrid& grid) const override {
        grid.MostrarOcultarRodape(false);
        grid.SetSomenteLeitura(false);
        std::size_t indice = 0;
        for (const char* campo : {"CODIGOEMPRESA", "CHAVELCTOCTB"})
            if (grid.Colunas().Achar(campo)) grid.MoverColuna(campo, indice++);
    }

    std::string AcaoDuploClique() const override {
        return Processo().FindAction("nActAbrirCadastro") ? "nActAbrirCadastro" : "";
    }

    nlohmann::json Opcoes() const override { return {{"autoInsert", false}}; }
};

} // namespace

static const fw::RegistrarTelaResultado telaFPGerarLancamentosQ100{
    kClasseFPGerarLancamentosQ100,
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFPGerarLancamentosQ100>(p); }};

} // namespace vorn
