// The result forms of the budget-versus-actual consultations: one form over the banded result, declared
// twice. After each run the process asks for "actConfigurarCxGrid"; the form then lays its grid out again
// from what the run published: the account columns in a band without caption, and one band per month of
// "FLstPeriodo" captioned with the month, holding that month's budgeted, realised, balance and percentage.
// The managerial form also highlights a month's balance and percentage where the realised value exceeds the
// budget, in the synthetic style on synthetic rows; its result screen lays the same grid out for the browser.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/TelasResultado.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnFrmPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/dm/nDMcxStyles.h"
#include "framework/session/Sessao.h"
#include "result_screens/screens/TelaGradeUnica.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kAcaoConfigurarConsultaOrcamento = "actConfigurarCxGrid";
constexpr const char* kResultadoConsultaOrcamento = "nClientDataSet";
constexpr const char* kBandaContaConsultaOrcamento = "bndConta";

// The month's four columns, by the prefix of their fields, with the caption each takes under its band.
constexpr std::array<std::pair<const char*, const char*>, 4> kColunasMesConsultaOrcamento{
    {{"Orcado", "Orçado"}, {"Realizado", "Realizado"}, {"Saldo", "Saldo"}, {"Percent", "% Realizado"}}};

fw::Decimal ValorConsultaOrcamento(const fw::TnClientDataSet& ds, const std::string& campo) {
    const auto* f = ds.FindField(campo);
    if (f == nullptr || f->IsNull()) return {};
    return f->Value().AsDecimal();
}

// Lays the grid out in the account band and one band per month of the last run; gives the month field
// names ("Marco" for March) of the bands.
std::vector<std::string> BandasConsultaOrcamento(fw::TnGerentecxGrid& grade, fw::TnDMPowerParam& processo) {
    std::vector<std::string> meses;
    grade.LimparBandas();
    grade.CriarBanda(kBandaContaConsultaOrcamento).caption.clear();
    for (const char* campo : {"TipoConta", "ClassifDescricao"})
        grade.SetarBandaField(kBandaContaConsultaOrcamento, campo);
    if (!processo.TemObjeto("FLstPeriodo")) return meses;
    for (const auto data : processo.GetObjeto<std::vector<fw::Data>>("FLstPeriodo")) {
        // The process names a month's fields after the month without accents ("Marco").
        const auto caption = fw::MesExtenso(data.Mes());
        const auto mes = fw::ExcluiAcentos(caption);
        const auto banda = "bnd" + mes;
        grade.CriarBanda(banda, caption);
        // The band names the month: each column keeps only its own caption.
        for (const auto& [prefixo, rotulo] : kColunasMesConsultaOrcamento) {
            grade.SetarBandaField(banda, prefixo + mes);
            grade.SetColunaCaption(prefixo + mes, rotulo);
        }
        meses.push_back(mes);
    }
    return meses;
}

// A month's balance and percentage where the realised value exceeds the budget: the alert style, the
// synthetic alert on synthetic rows.
std::string EstiloCelulaConsultaOrcamento(const std::vector<std::string>& meses, fw::TnClientDataSet& ds,
                                          std::string_view campo) {
    for (const auto& mes : meses) {
        if (campo != "Saldo" + mes && campo != "Percent" + mes) continue;
        if (ValorConsultaOrcamento(ds, "Realizado" + mes) <= ValorConsultaOrcamento(ds, "Orcado" + mes))
            return {};
        const auto* tipo = ds.FindField("TipoConta");
        const bool sintetica = tipo != nullptr && !tipo->IsNull() && tipo->Value().AsString() == "S";
        return std::string(sintetica ? fw::nDMcxStyles::AlertaSintetico : fw::nDMcxStyles::Alerta);
    }
    return {};
}

class TVornFMConsultaOrcamento : public fw::TnFrmPowerParam {
public:
    TVornFMConsultaOrcamento(fw::TnDMPowerParam& processo, bool gerencial)
        : TnFrmPowerParam(processo), gerencial_(gerencial) {}

    void ConfigurarGrade();

protected:
    void FormCreate() override;

private:
    bool gerencial_;
    // The month field names ("Marco" for March) of the last run's bands.
    std::vector<std::string> meses_;
};

// The process outlives its forms: the action finds the form open at the time, if any.
void TVornFMConsultaOrcamento::FormCreate() {
    TnFrmPowerParam::FormCreate();
    auto& processo = Processo();
    if (processo.FindAction(kAcaoConfigurarConsultaOrcamento) != nullptr) return;
    processo.AddAction(kAcaoConfigurarConsultaOrcamento, "Configurar Grade", [&processo](fw::TnAction&) {
        auto& abertos = processo.GetSessao().Servico<fw::FormulariosAbertos>();
        if (auto* form = dynamic_cast<TVornFMConsultaOrcamento*>(abertos.FormDe(processo)))
            form->ConfigurarGrade();
    });
}

void TVornFMConsultaOrcamento::ConfigurarGrade() {
    auto* grade = GridResultado(kResultadoConsultaOrcamento);
    if (grade == nullptr) return;
    grade->ConfigurarGridFields(true, true);
    meses_ = BandasConsultaOrcamento(*grade, Processo());
    if (gerencial_)
        grade->SetDoOnGetCellStyle([this](fw::TnClientDataSet& ds, std::string_view campo) {
            return EstiloCelulaConsultaOrcamento(meses_, ds, campo);
        });
}

// The managerial consultation in the browser: the form's grid, its over-budget months painted.
class TVornTelaConsultaOrcamentoGerencial : public TnTelaGradeUnica {
public:
    explicit TVornTelaConsultaOrcamentoGerencial(fw::TnDMPowerParam& processo)
        : TnTelaGradeUnica(processo, kResultadoConsultaOrcamento) {}

protected:
    void ConfigurarGerente(fw::TnGerentecxGrid& grade) const override {
        auto meses = BandasConsultaOrcamento(grade, Processo());
        grade.SetDoOnGetCellStyle(
            [meses = std::move(meses)](fw::TnClientDataSet& ds, std::string_view campo) {
                return EstiloCelulaConsultaOrcamento(meses, ds, campo);
            });
    }
};

// The form serves the processes that name it as their result form.
fw::FabricaForm FabricaConsultaOrcamento(std::string nome, bool gerencial) {
    return [nome = std::move(nome), gerencial](fw::TnDM& dm) -> std::unique_ptr<fw::TnFrmVisual> {
        auto* processo = dynamic_cast<fw::TnDMPowerParam*>(&dm);
        if (processo == nullptr || processo->GetFormClass() != nome) return nullptr;
        return std::make_unique<TVornFMConsultaOrcamento>(*processo, gerencial);
    };
}

} // namespace

static const fw::RegistrarFormulario formConsultaOrcamentoContabil{
    "TVornFMConsultaOrcamentoContabil", FabricaConsultaOrcamento("TVornFMConsultaOrcamentoContabil", false)};
static const fw::RegistrarFormulario formConsultaOrcamentoGerencial{
    "TVornFPConsultaOrcamentoGerencial", FabricaConsultaOrcamento("TVornFPConsultaOrcamentoGerencial", true)};
static const fw::RegistrarTelaResultado telaConsultaOrcamentoGerencial{
    "TVornFPConsultaOrcamentoGerencial",
    [](fw::TnDMPowerParam& processo) -> std::unique_ptr<fw::TnTelaResultado> {
        return std::make_unique<TVornTelaConsultaOrcamentoGerencial>(processo);
    }};

} // namespace vorn
