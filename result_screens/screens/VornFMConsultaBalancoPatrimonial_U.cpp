// The balance sheet's result screen: one tab per company. In the two-column model the assets sit beside the
// liabilities, each side's synthetic accounts in the total style; a double click opens the ledger of the
// clicked side's account up to the base date.

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/dm/nDMcxStyles.h"
#include "result_screens/screens/TelaAbasEmpresa.h"

namespace vorn {
namespace {

// The first column of the liabilities' side in the two-column model.
constexpr std::size_t kPrimeiraColunaPassivoBalanco = 15;

std::string TextoCampoBalanco(const fw::TnClientDataSet& ds, std::string_view campo) {
    const auto* f = ds.FindField(campo);
    return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

class TVornFMConsultaBalancoPatrimonial : public TnTelaAbasEmpresa {
public:
    using TnTelaAbasEmpresa::TnTelaAbasEmpresa;

protected:
    void AplicarRegraColunas(Aba& aba) override {
        VisivelColunas(aba, {"CODIGOCENTROCUSTO", "DESCRCENTROCUSTO", "Filial"}, false, false);
        VisivelColunas(aba, {"SALDOATUAL"}, true, true);
        if (fw::InteiroOuZero(TextoItem("pModelo")) != 1) return;
        auto& grid = *aba.grade;
        grid.SetDoOnGetContentStyle({});
        grid.SetDoOnGetCellStyle([](fw::TnClientDataSet& ds, std::string_view campo) {
            const std::string lado = campo.find("Ativo") != std::string_view::npos ? "Ativo" : "Passivo";
            return TextoCampoBalanco(ds, lado + "TipoConta") == "S" ? std::string(fw::nDMcxStyles::Total)
                                                                    : std::string();
        });
    }

    std::optional<TnRegistroRazaoAba> RegistroRazao(const Aba& aba, fw::TnClientDataSet& ds,
                                                    std::string_view campo) override {
        std::string coluna = "CodigoConta";
        if (fw::Trim(TextoItem("pModelo")) == "1")
            coluna = IndiceColuna(*aba.grade, campo) < kPrimeiraColunaPassivoBalanco ? "AtivoCodigoConta"
                                                                                     : "PassivoCodigoConta";
        const auto conta = TextoCampoBalanco(ds, coluna);
        if (fw::Trim(conta).empty()) return std::nullopt;
        return TnRegistroRazaoAba{.empresa = aba.resultado.substr(3),
                                  .estab = TextoItem("pCodigoEstab"),
                                  .conta = conta,
                                  .dataInicial = "01/01/0001",
                                  .dataFinal = TextoItem("pDataBase")};
    }

    std::string AcaoDuploClique() const override { return "nActConsultarRazao"; }

private:
    static std::size_t IndiceColuna(const fw::TnGerentecxGrid& grid, std::string_view campo) {
        const auto& colunas = grid.Colunas().Todas();
        for (std::size_t i = 0; i < colunas.size(); ++i)
            if (fw::MesmoTexto(colunas[i].campo, campo)) return i;
        return colunas.size();
    }
};

} // namespace

static const fw::RegistrarTelaResultado telaConsultaBalancoPatrimonial{
    "TVornFMConsultaBalancoPatrimonial",
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFMConsultaBalancoPatrimonial>(p); }};

} // namespace vorn
