// The movement trial balance's result screen: one tab per company, its value columns following the panel
// (debit and credit, movement, cost centres, establishments, one set per month when broken by period); a
// double click opens the ledger of the row's account.

#include "result_screens/screens/VornFMConsultaBalanceteMovimento_U.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "result_screens/screens/TelaAbasEmpresa.h"

#include <fmt/format.h>

namespace vorn {
namespace {

void VisivelColunaBalancete(fw::TnGerentecxGrid& grid, const std::string& campo, bool visivel) {
    if (auto* coluna = grid.Colunas().Achar(campo)) coluna->visivel = visivel;
}

class TVornFMConsultaBalanceteMovimento : public TnTelaAbasEmpresa {
public:
    using TnTelaAbasEmpresa::TnTelaAbasEmpresa;

protected:
    void AplicarRegraColunas(Aba& aba) override {
        auto& grid = *aba.grade;
        const bool centros = fw::Trim(TextoItem("pGerarCentroCusto")) == "1";
        VisivelColunas(aba, {"CODIGOCENTROCUSTO", "DESCRCENTROCUSTO"}, centros, centros);
        const bool filial = fw::Trim(TextoItem("pRelacionarEstab")) != "0";
        VisivelColunas(aba, {"Filial"}, filial, filial);
        VisivelColunas(aba, {"SALDOATUAL"}, true, true);
        const int tipo = fw::InteiroOuZero(TextoItem("pTipoConsultaBalancete"));
        std::vector<std::string> sufixos{""};
        if (fw::Trim(TextoItem("pQuebrarMovPeriodo")) == "1")
            sufixos = MesesBalanceteMovimento(Processo().Param("pDataInicial").GetAsDate(),
                                              Processo().Param("pDataFinal").GetAsDate());
        for (const auto& sufixo : sufixos) {
            VisivelColunaBalancete(grid, "MOVIMENTO" + sufixo, tipo != 0);
            VisivelColunaBalancete(grid, "DEBITO" + sufixo, tipo != 2);
            VisivelColunaBalancete(grid, "CREDITO" + sufixo, tipo != 2);
        }
    }

    std::optional<TnRegistroRazaoAba> RegistroRazao(const Aba& aba, fw::TnClientDataSet& ds,
                                                    std::string_view) override {
        const auto* conta = ds.FindField("CodigoConta");
        return TnRegistroRazaoAba{.empresa = aba.resultado.substr(3),
                                  .estab = TextoItem("pCodigoEstab"),
                                  .conta =
                                      conta == nullptr || conta->IsNull() ? std::string() : conta->AsString(),
                                  .dataInicial = TextoItem("pDataInicial"),
                                  .dataFinal = TextoItem("pDataFinal"),
                                  .tipoSaldo = TextoItem("pTipoSaldoCtb")};
    }
};

} // namespace

std::vector<std::string> MesesBalanceteMovimento(fw::Data inicio, fw::Data fim) {
    std::vector<std::string> meses;
    for (auto mes = inicio.PrimeiroDiaMes(); !(fim < mes); mes = mes.UltimoDiaMes().AddDias(1))
        meses.push_back(fmt::format("{:02}{:04}", mes.Mes(), mes.Ano()));
    return meses;
}

static const fw::RegistrarTelaResultado telaConsultaBalanceteMovimento{
    "TVornFMConsultaBalanceteMovimento",
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFMConsultaBalanceteMovimento>(p); }};

} // namespace vorn
