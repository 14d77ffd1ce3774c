// The loan payments' result screen: one grid over the payments the process lists, titled "Pagamentos". The
// grid manager is named after the process's class and "DadosPagamento"; the user's settings of it live in
// the database and come back whenever the grid is laid out again.

#include "result_screens/screens/VornFPGerarPagamentosEmprestimos_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/GradesUsuario.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"

namespace vorn {
namespace {

constexpr const char* kResultadoPagamentosEmprestimos = "nClientDataSet";

} // namespace

TVornFPGerarPagamentosEmprestimos::TVornFPGerarPagamentosEmprestimos(fw::TnDMPowerParam& processo)
    : TnTelaResultado(processo) {}

TVornFPGerarPagamentosEmprestimos::~TVornFPGerarPagamentosEmprestimos() = default;

std::string TVornFPGerarPagamentosEmprestimos::NomeGerente() const {
    return Processo().NomeClasse() + "DadosPagamento";
}

fw::TnGerentecxGrid& TVornFPGerarPagamentosEmprestimos::Gerente() const {
    auto& dados = Processo().Resultado(kResultadoPagamentosEmprestimos);
    if (!FGerenteGridDadosPagamentos || &FGerenteGridDadosPagamentos->DataSet() != &dados)
        FGerenteGridDadosPagamentos = std::make_unique<fw::TnGerentecxGrid>(NomeGerente(), dados);
    auto& grade = *FGerenteGridDadosPagamentos;
    grade.SetCaption("Pagamentos");
    grade.ConfigurarGridFields(true, true);
    grade.ColumnAutoWidth(true);
    fw::RestaurarLayoutUsuario(Processo().GetSessao(), grade);
    return grade;
}

void TVornFPGerarPagamentosEmprestimos::SalvarConfiguracaoGrade(const nlohmann::json& layout) {
    auto& grade = Gerente();
    grade.AplicarLayout(layout);
    fw::SalvarLayoutUsuario(Processo().GetSessao(), grade);
}

nlohmann::json TVornFPGerarPagamentosEmprestimos::Declaracao() const {
    return {
        {"tipo", "grade"}, {"resultado", kResultadoPagamentosEmprestimos}, {"grade", Gerente().ParaJson()}};
}

const fw::TnGerentecxGrid* TVornFPGerarPagamentosEmprestimos::Grade(std::string_view resultado) const {
    return resultado == kResultadoPagamentosEmprestimos ? &Gerente() : nullptr;
}

static const fw::RegistrarTelaResultado telaFPGerarPagamentosEmprestimos{
    "TVornFPGerarPagamentosEmprestimos",
    [](fw::TnDMPowerParam& p) { return std::make_unique<TVornFPGerarPagamentosEmprestimos>(p); }};

} // namespace vorn
