// The loan payments' result screen: one grid over the payments the process lists, titled "Pagamentos". The
// grid manager is named after the process's class and "DadosPagamento"; the user's settings of it live in
// the database and come back whenever the grid is laid out again.

#include "result_screens/screens/VornFPGerarPagamentosEmprestimos_U.h"
#include "framework/dm/GradesUsuario.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "result_screens/screens/GerenteGradeUsuario.h"

namespace vorn {
namespace {

constexpr const char* kResultadoPagamentosEmprestimos = "nClientDataSet";
constexpr const char* kSufixoGradePagamentosEmprestimos = "DadosPagamento";

} // namespace

TVornFPGerarPagamentosEmprestimos::TVornFPGerarPagamentosEmprestimos(fw::TnDMPowerParam& processo)
    : TnTelaResultado(processo) {}

TVornFPGerarPagamentosEmprestimos::~TVornFPGerarPagamentosEmprestimos() = default;

std::string TVornFPGerarPagamentosEmprestimos::NomeGerente() const {
    return Processo().NomeClasse() + kSufixoGradePagamentosEmprestimos;
}

fw::TnGerentecxGrid& TVornFPGerarPagamentosEmprestimos::Gerente() const {
    auto& grade = GerenteGradeUsuario(FGerenteGridDadosPagamentos, Processo(),
                                      kResultadoPagamentosEmprestimos, kSufixoGradePagamentosEmprestimos);
    grade.SetCaption("Pagamentos");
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
