// The accounting budget against realised values, month by month.

#include "core/cost_centre_budgets/VornConsultaOrcamentoBase_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParam.h"

#include <memory>

namespace vorn {
namespace {

// False picks the accounting variant. ExecutarProcesso gives the consultation the same flag, and
// the two have to agree for the declared panel to fit the query.
const fw::DeclaracaoProcesso kDeclDPConsultaOrcamentoContabil = DeclaracaoConsultaOrcamento(false);

class TVornDPConsultaOrcamentoContabil : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaOrcamentoContabil(fw::Sessao& sessao)
        : TnDMPowerParam(sessao, kDeclDPConsultaOrcamentoContabil) {}

    std::string GetFormClass() const override { return "TVornFMConsultaOrcamentoContabil"; }
    std::vector<std::string> PegarRelatorios() const override {
        return {"VornRROrcadoRealizadoEmPeriodosCtb"};
    }

protected:
    void ValidarDado() override {
        TnDMPowerParam::ValidarDado();
        // Comes after the base validation, so the dates are looked at only once the base has
        // accepted the panel.
        ValidarDatasConsultaOrcamento(*this);
    }
    void ExecutarProcesso() override {
        TnDMPowerParam::ExecutarProcesso();
        Progresso().Iniciar(0, "Buscando Lançamentos Contábeis...");
        // Held in a member, so the consultation outlives this call; the next run replaces it.
        consulta_ = std::make_unique<TVornConsultaOrcamentoBase>(*this, false);
        auto& resultado = Resultado("nClientDataSet");
        consulta_->Executar(resultado);
        // The report and the result form read them by name.
        SetObjeto("FLstPeriodo", consulta_->Periodos());
        // The process keeps ownership of the dataset: the empty deleter makes this pointer a mere
        // loan, and with the default one the last release would delete an object the process still
        // uses.
        SetObjeto("dataset", std::shared_ptr<fw::TnClientDataSet>(&resultado, [](fw::TnClientDataSet*) {}));
    }

private:
    std::unique_ptr<TVornConsultaOrcamentoBase> consulta_;
};

} // namespace

static const fw::RegistrarClasse<TVornDPConsultaOrcamentoContabil> regDPConsultaOrcamentoContabil{
    "TVornDPConsultaOrcamentoContabil", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConsultaOrcamentoContabil, "TVornDPConsultaOrcamentoContabil")};

} // namespace vorn
