// The ledger's result screen: the value columns the consultation kind asks for, rows without account as
// totals, and the balance painted where it lies on the side opposite to the account's nature.

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/dm/nDMcxStyles.h"
#include "result_screens/screens/TelaGradeUnica.h"

namespace vorn {
namespace {

constexpr const char* kAcaoAbrirLctoContaCtb = "nActAbrirLctoCtb";

std::string TextoContaCtb(const fw::TnClientDataSet& ds, std::string_view campo) {
    const auto* f = ds.FindField(campo);
    return f == nullptr || f->IsNull() ? std::string() : fw::Trim(f->AsString());
}

class TVornFMConsultaContaCtb : public TnTelaGradeUnica {
public:
    explicit TVornFMConsultaContaCtb(fw::TnDMPowerParam& p) : TnTelaGradeUnica(p, "nClientDataSet") {}

protected:
    void ConfigurarGerente(fw::TnGerentecxGrid& grid) const override {
        const int tipo = Processo().Param("pTipoConsulta").GetAsInteger();
        grid.SetColunaVisivel("VALORLCTOCTB", tipo == 0);
        grid.SetColunaVisivel("VALORLCTODEB", tipo == 1);
        grid.SetColunaVisivel("VALORLCTOCRED", tipo == 1);
        grid.MostrarOcultarRodape(true);
        grid.SetDoOnGetContentStyle([](fw::TnClientDataSet& ds) {
            return TextoContaCtb(ds, "CONTACTB").empty() ? std::string(fw::nDMcxStyles::Total)
                                                         : std::string();
        });
        grid.SetDoOnGetCellStyle([](fw::TnClientDataSet& ds, std::string_view campo) {
            return campo == "VALORSALDOCTB" ? EstiloSaldo(ds) : std::string();
        });
    }

    std::string AcaoDuploClique() const override {
        return Processo().FindAction(kAcaoAbrirLctoContaCtb) ? kAcaoAbrirLctoContaCtb : "";
    }

private:
    // A balance text ends in its side ("150,00C"); an empty balance is on no side.
    static std::string EstiloSaldo(fw::TnClientDataSet& ds) {
        std::string estilo;
        if (!TextoContaCtb(ds, "VALORSALDOANT").empty()) estilo = fw::nDMcxStyles::Destaque;
        const auto saldo = TextoContaCtb(ds, "VALORSALDOCTB");
        const auto conta = TextoContaCtb(ds, "CONTACTB");
        if (!conta.empty() && !saldo.empty() &&
            saldo.substr(saldo.size() - 1) != TextoContaCtb(ds, "NATURCONTA"))
            estilo = fw::nDMcxStyles::Alerta;
        return estilo;
    }
};

} // namespace

static const fw::RegistrarTelaResultado telaConsultaContaCtb{
    "TVornFMConsultaContaCtb",
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFMConsultaContaCtb>(p); }};

} // namespace vorn
