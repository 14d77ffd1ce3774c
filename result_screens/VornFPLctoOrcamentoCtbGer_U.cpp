// The result form of the budget month grid: the account rows with a band per month, synthetic rows drawn as
// totals, and under them the level of the account's cost-centre rows with the same bands and the month
// totals in its footer ("Totais" under the cost centre). Only analytic accounts are edited, and only those
// of a company that keeps cost centres open their cost-centre level. A double click opens the fill dialog of
// the row clicked; "ActTipoLancamento" opens it for the grid being worked on.

#include "framework/accounting/TnUtilCtb.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnFrmPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/dm/nDMcxStyles.h"
#include "framework/session/Sessao.h"

#include <memory>
#include <string>
#include <utility>

namespace vorn {
namespace {

constexpr const char* kClasseFPLctoOrcamentoCtbGer = "TVornFPLctoOrcamentoCtbGer";
constexpr const char* kContasFPLctoOrcamentoCtbGer = "CDSLctoCtb";
constexpr const char* kCentrosFPLctoOrcamentoCtbGer = "CDSLctoGer";
constexpr const char* kNivelCentrosFPLctoOrcamentoCtbGer = "ORCAMENTOGER";
constexpr const char* kLigacaoFPLctoOrcamentoCtbGer = "CODIGOEMPRESA;CONTACTB;TIPOCONTA";
constexpr const char* kAcaoTipoLancamento = "ActTipoLancamento";
constexpr const char* kAcaoLctoCtb = "ActLctoCtb";
constexpr const char* kAcaoLctoGer = "ActLctoGer";
constexpr int kMesesFPLctoOrcamentoCtbGer = 12;

// The process names a month's cell after the month in capitals without accents ("SALDO_MARCO").
std::string CampoMesFPLctoOrcamentoCtbGer(int mes) {
    return "SALDO_" + fw::MaiusculaASCII(fw::ExcluiAcentos(fw::MesExtenso(mes)));
}

// An empty kind counts as synthetic.
bool ContaAnaliticaFPLctoOrcamentoCtbGer(fw::TnClientDataSet& ds) {
    const auto* tipo = ds.FindField("TIPOCONTA");
    return tipo != nullptr && !tipo->IsNull() && tipo->AsString() == "A";
}

// The row's company keeps cost centres (its configuration read through the session's cache).
bool EmpresaUsaCentroCustoFPLctoOrcamentoCtbGer(fw::Sessao& sessao, fw::TnClientDataSet& ds) {
    const auto* empresa = ds.FindField("CODIGOEMPRESA");
    if (empresa == nullptr || empresa->IsNull()) return false;
    const auto cfg = sessao.Servico<fw::TnUtilCtb>().GetCFGEmpresaCtb(empresa->AsInteger());
    return cfg && cfg->UsaCentroCusto();
}

// A band per month captioned with the month, over that month's cell.
void BandasDosMeses(fw::TnGerentecxGrid& grade) {
    for (int m = 1; m <= kMesesFPLctoOrcamentoCtbGer; ++m) {
        const auto campo = CampoMesFPLctoOrcamentoCtbGer(m);
        const auto banda = "bnd" + fw::ExcluiAcentos(fw::MesExtenso(m));
        grade.CriarBanda(banda, fw::MesExtenso(m));
        grade.SetarBandaField(banda, campo);
        grade.SetColunaCaption(campo, "Valor Saldo R$");
    }
}

class TVornFPLctoOrcamentoCtbGer : public fw::TnFrmPowerParam {
public:
    using TnFrmPowerParam::TnFrmPowerParam;

    // The fill dialog of the grid being worked on: the cost-centre rows while one of them is typed.
    void TipoLancamento();

protected:
    void FormCreate() override;

private:
    void ConfigurarContas(fw::TnGerentecxGrid& contas);
    void ConfigurarCentros(fw::TnGerentecxGrid& contas);
    void ExecutarAcaoProcesso(const char* nome);
};

// The process outlives its forms: the action finds the form open at the time, if any.
void TVornFPLctoOrcamentoCtbGer::FormCreate() {
    TnFrmPowerParam::FormCreate();
    auto& processo = Processo();
    auto* acao = processo.FindAction(kAcaoTipoLancamento);
    if (acao == nullptr)
        acao =
            &processo.AddAction(kAcaoTipoLancamento, "Lançamento de Orçamento", [&processo](fw::TnAction&) {
                auto& abertos = processo.GetSessao().Servico<fw::FormulariosAbertos>();
                if (auto* form = dynamic_cast<TVornFPLctoOrcamentoCtbGer*>(abertos.FormDe(processo)))
                    form->TipoLancamento();
            });
    CriarToolButton("btnLancamentoOrcamento", "Lançamento de Orçamento", "Abrir tela de lançamento", acao);
    auto* contas = GridResultado(kContasFPLctoOrcamentoCtbGer);
    if (contas == nullptr) return;
    ConfigurarContas(*contas);
    ConfigurarCentros(*contas);
}

void TVornFPLctoOrcamentoCtbGer::ConfigurarContas(fw::TnGerentecxGrid& contas) {
    contas.ConfigurarGridFields(true, true);
    const auto bandaConta = std::string("bndConta");
    contas.CriarBanda(bandaConta).caption.clear();
    for (const char* campo : {"CONTACTB", "TIPOCONTA", "CLASSDESCR"})
        contas.SetarBandaField(bandaConta, campo);
    BandasDosMeses(contas);
    contas.SetDoOnGetContentStyle([](fw::TnClientDataSet& ds) {
        const auto* tipo = ds.FindField("TIPOCONTA");
        const bool sintetica = tipo != nullptr && !tipo->IsNull() && tipo->AsString() == "S";
        return sintetica ? std::string(fw::nDMcxStyles::Total) : std::string();
    });
    contas.SetDoubleClickCelulaGrid(
        [this](fw::TnClientDataSet&, const std::string&) { ExecutarAcaoProcesso(kAcaoLctoCtb); });
    contas.SetDoOnPodeEditar(ContaAnaliticaFPLctoOrcamentoCtbGer);
    contas.SetDoOnPodeExpandir([&sessao = Processo().GetSessao()](fw::TnClientDataSet& ds) {
        return ContaAnaliticaFPLctoOrcamentoCtbGer(ds) &&
               EmpresaUsaCentroCustoFPLctoOrcamentoCtbGer(sessao, ds);
    });
}

// The cost-centre rows move from their own tab to the level under their account.
void TVornFPLctoOrcamentoCtbGer::ConfigurarCentros(fw::TnGerentecxGrid& contas) {
    auto& processo = Processo();
    Raiz().Remover(std::string("ts") + kCentrosFPLctoOrcamentoCtbGer);
    auto& centros = contas.CriarDetalheBanded(kNivelCentrosFPLctoOrcamentoCtbGer,
                                              processo.Resultado(kCentrosFPLctoOrcamentoCtbGer),
                                              kLigacaoFPLctoOrcamentoCtbGer, kLigacaoFPLctoOrcamentoCtbGer);
    const auto bandaCentro = std::string("bndCentro");
    centros.CriarBanda(bandaCentro).caption.clear();
    centros.SetarBandaField(bandaCentro, "CODIGOCENTROCUSTO");
    BandasDosMeses(centros);
    std::string somados;
    for (int m = 1; m <= kMesesFPLctoOrcamentoCtbGer; ++m)
        somados += (m > 1 ? ";" : "") + CampoMesFPLctoOrcamentoCtbGer(m);
    centros.CriarColunasSomatorias(somados);
    centros.SetTextoRodape("CODIGOCENTROCUSTO", "Totais");
    centros.SetNavegadorVisivel(true);
    centros.SetDoubleClickCelulaGrid(
        [this](fw::TnClientDataSet&, const std::string&) { ExecutarAcaoProcesso(kAcaoLctoGer); });
}

void TVornFPLctoOrcamentoCtbGer::TipoLancamento() {
    auto& processo = Processo();
    const bool centro = processo.Resultado(kCentrosFPLctoOrcamentoCtbGer).EmEdicao();
    ExecutarAcaoProcesso(centro ? kAcaoLctoGer : kAcaoLctoCtb);
}

void TVornFPLctoOrcamentoCtbGer::ExecutarAcaoProcesso(const char* nome) {
    Processo().ExecutarAction(nome);
}

} // namespace

static const fw::RegistrarFormulario formFPLctoOrcamentoCtbGer{
    kClasseFPLctoOrcamentoCtbGer, [](fw::TnDM& dm) -> std::unique_ptr<fw::TnFrmVisual> {
        auto* processo = dynamic_cast<fw::TnDMPowerParam*>(&dm);
        if (processo == nullptr || processo->GetFormClass() != kClasseFPLctoOrcamentoCtbGer) return nullptr;
        return std::make_unique<TVornFPLctoOrcamentoCtbGer>(*processo);
    }};

} // namespace vorn
