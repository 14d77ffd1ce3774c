// The card conference's result screen: the card platform's rows and the entries made from them side by side,
// each under its three total boxes. The process drives the boxes and the card columns of the kind of
// movement through IFPConferenciaDadosEquals after every load; each grid is named after the process's class
// and its suffix ("DadosEquals", "LctosContabeis"), which keeps the user's settings of it, and a double
// click on an entry opens it.

#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/dm/ConferenciaDadosEquals.h"
#include "framework/dm/TelasResultado.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "result_screens/screens/GerenteGradeUsuario.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace vorn {
namespace {

constexpr const char* kResultadoDadosEqualsTela = "CdsDadosEquals";
constexpr const char* kResultadoLctosContabeisTela = "CdsLctosContabeis";
constexpr const char* kAcaoAbrirLctoContabilTela = "nActAbrirLctoContabil";

using ValoresCaixasEquals = std::array<fw::Decimal, 3>;

class TVornFPConferenciaEquals : public fw::TnTelaResultado, public fw::IFPConferenciaDadosEquals {
public:
    explicit TVornFPConferenciaEquals(fw::TnDMPowerParam& processo) : TnTelaResultado(processo) {}

    void Configurar() override {}
    nlohmann::json Declaracao() const override;
    const fw::TnGerentecxGrid* Grade(std::string_view resultado) const override;

    void MostrarValoresBrutoLiquido(bool mostrar) override { mostrarBrutoLiquido_ = mostrar; }
    void ConfigurarColunasTipoMovimento(int tipoMovimento) override { tipoMovimento_ = tipoMovimento; }
    void SetValorBrutoEquals(const fw::Decimal& valor) override { FValoresDadosEquals[0] = valor; }
    void SetValorTaxaEquals(const fw::Decimal& valor) override { FValoresDadosEquals[1] = valor; }
    void SetValorLiquidoEquals(const fw::Decimal& valor) override { FValoresDadosEquals[2] = valor; }
    void SetValorTotalLctosContabeis(const fw::Decimal& valor) override { FValoresLctosContabeis[0] = valor; }
    void SetValorTaxaLctosContabeis(const fw::Decimal& valor) override { FValoresLctosContabeis[1] = valor; }
    void SetValorLiquidoLctosContabeis(const fw::Decimal& valor) override {
        FValoresLctosContabeis[2] = valor;
    }

private:
    fw::TnGerentecxGrid& GerenteDadosEquals() const;
    fw::TnGerentecxGrid& GerenteLctosContabeis() const;
    nlohmann::json Caixas(const std::array<std::string_view, 3>& captions,
                          const ValoresCaixasEquals& valores) const;

    bool mostrarBrutoLiquido_ = true;
    int tipoMovimento_ = 0;
    ValoresCaixasEquals FValoresDadosEquals{};
    ValoresCaixasEquals FValoresLctosContabeis{};
    mutable std::unique_ptr<fw::TnGerentecxGrid> FGerenteGridDadosEquals;
    mutable std::unique_ptr<fw::TnGerentecxGrid> FGerenteGridLctosContabeis;
};

// The kind's columns win over the user's settings, as they are set after the screen is configured.
fw::TnGerentecxGrid& TVornFPConferenciaEquals::GerenteDadosEquals() const {
    auto& grade =
        GerenteGradeUsuario(FGerenteGridDadosEquals, Processo(), kResultadoDadosEqualsTela, "DadosEquals");
    for (const auto& [campo, visivel] : fw::ColunasTipoMovimentoEquals(tipoMovimento_))
        if (grade.Colunas().Achar(campo) != nullptr) grade.SetColunaVisivel(campo, visivel);
    return grade;
}

fw::TnGerentecxGrid& TVornFPConferenciaEquals::GerenteLctosContabeis() const {
    auto& grade = GerenteGradeUsuario(FGerenteGridLctosContabeis, Processo(), kResultadoLctosContabeisTela,
                                      "LctosContabeis");
    auto& processo = Processo();
    grade.SetDoubleClickCelulaGrid([&processo](fw::TnClientDataSet&, const std::string&) {
        processo.ExecutarAction(kAcaoAbrirLctoContabilTela);
    });
    return grade;
}

// The gross and net boxes go with the flag; the middle one names the receipts' total without them.
nlohmann::json TVornFPConferenciaEquals::Caixas(const std::array<std::string_view, 3>& captions,
                                                const ValoresCaixasEquals& valores) const {
    auto caixas = nlohmann::json::array();
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const bool meio = i == 1;
        caixas.push_back(
            {{"caption", meio && !mostrarBrutoLiquido_ ? fw::kCaixaTotalRecebimentosEquals : captions[i]},
             {"valor", fw::FormatFloat(fw::kFormatoValorConferenciaEquals, valores[i])},
             {"visivel", meio || mostrarBrutoLiquido_}});
    }
    return caixas;
}

nlohmann::json TVornFPConferenciaEquals::Declaracao() const {
    auto dados = nlohmann::json{{"nome", "pnlDadosEquals"},
                                {"titulo", "Vendas / Recebimentos / Antecipações"},
                                {"caixas", Caixas(fw::kCaixasDadosEquals, FValoresDadosEquals)},
                                {"resultado", kResultadoDadosEqualsTela},
                                {"grade", GerenteDadosEquals().ParaJson()}};
    auto lctos = nlohmann::json{{"nome", "pnlLctosContabeis"},
                                {"titulo", "Lançamentos Contábeis"},
                                {"caixas", Caixas(fw::kCaixasLctosContabeis, FValoresLctosContabeis)},
                                {"resultado", kResultadoLctosContabeisTela},
                                {"grade", GerenteLctosContabeis().ParaJson()},
                                {"duploClique", kAcaoAbrirLctoContabilTela}};
    return {{"tipo", "ladoALado"}, {"paineis", {std::move(dados), std::move(lctos)}}};
}

const fw::TnGerentecxGrid* TVornFPConferenciaEquals::Grade(std::string_view resultado) const {
    if (resultado == kResultadoDadosEqualsTela) return &GerenteDadosEquals();
    if (resultado == kResultadoLctosContabeisTela) return &GerenteLctosContabeis();
    return nullptr;
}

} // namespace

static const fw::RegistrarTelaResultado telaFPConferenciaEquals{
    "TVornFPConferenciaEquals",
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFPConferenciaEquals>(p); }};

} // namespace vorn
