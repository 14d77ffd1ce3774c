// The budget against realised values, month by month: the accounting and the managerial consultation are one
// process declared twice.

#include "core/cost_centre_budgets/VornConsultaOrcamentoBase_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParam.h"

#include <memory>

namespace vorn {
namespace {

// What sets the two processes apart at compile time: the flag given to the consultation, the form
// class and the one report offered.
struct VarianteConsultaOrcamento {
    bool gerencial;
    const char* formulario;
    const char* relatorio;
};

// Objects at namespace scope have static storage, which lets the template take them by reference
// as arguments; a local variable could not serve.
constexpr VarianteConsultaOrcamento kConsultaOrcamentoContabil{false, "TVornFMConsultaOrcamentoContabil",
                                                               "VornRROrcadoRealizadoEmPeriodosCtb"};
constexpr VarianteConsultaOrcamento kConsultaOrcamentoGerencial{true, "TVornFPConsultaOrcamentoGerencial",
                                                                "VornRROrcadoRealizadoEmPeriodosGer"};

// Built at start-up before the registration objects further down, which read them: the globals of
// one source file are initialised from top to bottom, so these have to stay above.
const fw::DeclaracaoProcesso kDeclDPConsultaOrcamentoContabil = DeclaracaoConsultaOrcamento(false);
const fw::DeclaracaoProcesso kDeclDPConsultaOrcamentoGerencial = DeclaracaoConsultaOrcamento(true);

// Each pair of arguments yields a separate class. V and D must describe the same variant, since
// the compiler would accept the managerial texts with the accounting declaration.
template <const VarianteConsultaOrcamento& V, const fw::DeclaracaoProcesso& D>
class TVornDPConsultaOrcamento : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaOrcamento(fw::Sessao& sessao) : TnDMPowerParam(sessao, D) {}

    std::string GetFormClass() const override { return V.formulario; }
    std::vector<std::string> PegarRelatorios() const override { return {V.relatorio}; }

protected:
    void ValidarDado() override {
        TnDMPowerParam::ValidarDado();
        ValidarDatasConsultaOrcamento(*this);
    }
    void ExecutarProcesso() override {
        TnDMPowerParam::ExecutarProcesso();
        Progresso().Iniciar(0, "Buscando Lançamentos Contábeis...");
        // Each run builds a new consultation; the member keeps it alive after the call, when the
        // objects published below may still be read.
        consulta_ = std::make_unique<TVornConsultaOrcamentoBase>(*this, V.gerencial);
        auto& resultado = Resultado("nClientDataSet");
        consulta_->Executar(resultado);
        // The report and the result form read them by name.
        SetObjeto("FLstPeriodo", consulta_->Periodos());
        // The empty deleter leaves the dataset with the process; the pointer only lends it under a
        // name.
        SetObjeto("dataset", std::shared_ptr<fw::TnClientDataSet>(&resultado, [](fw::TnClientDataSet*) {}));
        // A result form open on the process lays its month bands out from them.
        if (FindAction("actConfigurarCxGrid") != nullptr) ExecutarAction("actConfigurarCxGrid");
    }

private:
    std::unique_ptr<TVornConsultaOrcamentoBase> consulta_;
};

using TVornDPConsultaOrcamentoContabil =
    TVornDPConsultaOrcamento<kConsultaOrcamentoContabil, kDeclDPConsultaOrcamentoContabil>;
using TVornDPConsultaOrcamentoGerencial =
    TVornDPConsultaOrcamento<kConsultaOrcamentoGerencial, kDeclDPConsultaOrcamentoGerencial>;

} // namespace

// Registration is a side effect of building this object at start-up; nothing refers to it
// afterwards.
static const fw::RegistrarClasse<TVornDPConsultaOrcamentoContabil> regDPConsultaOrcamentoContabil{
    "TVornDPConsultaOrcamentoContabil", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConsultaOrcamentoContabil, "TVornDPConsultaOrcamentoContabil")};
static const fw::RegistrarClasse<TVornDPConsultaOrcamentoGerencial> regDPConsultaOrcamentoGerencial{
    "TVornDPConsultaOrcamentoGerencial", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConsultaOrcamentoGerencial, "TVornDPConsultaOrcamentoGerencial")};

} // namespace vorn
