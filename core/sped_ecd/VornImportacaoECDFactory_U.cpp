// Where every service of the wizard's ECD import is made.

#include "core/sped_ecd/VornImportacaoECDConfigPlanoEspec_U.h"
#include "core/sped_ecd/VornImportacaoECDDataSet_U.h"
#include "core/sped_ecd/VornImportacaoECDGerarArvoreClassificacao_U.h"
#include "core/sped_ecd/VornImportacaoECDGerarMascara_U.h"
#include "core/sped_ecd/VornImportacaoECDRelacionamento_U.h"
#include "core/sped_ecd/VornImportacaoECD_U.h"
#include "framework/base/Texto.h"
#include "framework/dm/IWizard.h"

namespace vorn::ecd {
namespace {

// "pImportarPlanoEspec": 0 standard chart, 1 company chart from the file; anything else neither.
int RoteiroFactoryECD(const fw::IWizardControl& controle) {
    // The comparison is on text after trimming: " 1 " selects the company chart, while "01" or an
    // empty parameter gives -1.
    const auto texto = fw::Trim(controle.GetParametro("pImportarPlanoEspec"));
    return texto == "0" ? 0 : texto == "1" ? 1 : -1;
}

class TVornImportacaoECDFactory final : public IImportacaoECDFactory {
public:
    // The route is read from the wizard at each call, so a parameter changed between two calls
    // changes the class made. A value that is neither 0 nor 1 gives a null pointer, which the
    // caller must test before use.
    std::shared_ptr<IImportacaoECD> ImportacaoParcial(fw::IWizardControl& controle) override {
        switch (RoteiroFactoryECD(controle)) {
        case 0:
            return TVornImportacaoECDParcialPlanoPadrao::New();
        case 1:
            return TVornImportacaoECDParcialPlanoEspec::New();
        default:
            return nullptr;
        }
    }
    std::shared_ptr<IImportacaoECD> ImportacaoCompleta() override {
        return TVornImportacaoECDCompleta::New();
    }
    std::shared_ptr<IConfigPlanoEspec> ConfigPlanoEspec() override {
        return TVornImportacaoECDConfigPlanoEspec::New();
    }
    std::shared_ptr<IDataSetECD> DataSetECD(fw::TnClientDataSet& ds) override {
        auto servico = TVornImportacaoECDDataSet::New();
        // Inicializar returns a reference to the interface, so the shared pointer itself is
        // returned to keep the service alive. The service holds only the dataset's address, so the
        // caller must keep the dataset alive for longer.
        servico->Inicializar(ds);
        return servico;
    }
    std::shared_ptr<IGerarArvoreClassificacao> GerarArvoreClassificacao() override {
        return TVornImportacaoECDGerarArvoreClassificacao::New();
    }
    std::shared_ptr<IRelacionamentoPlano> RelacionamentoPlano() override {
        return TVornImportacaoECDRelacionamentoPlano::New();
    }
    std::shared_ptr<IGerarMascara> GerarMascara() override { return TVornImportacaoECDGerarMascara::New(); }
    // Follows the same route as ImportacaoParcial, null result included, so both services match as
    // long as the parameter is unchanged.
    std::shared_ptr<IRelacionamentoContaSintetica>
    RelacionamentoContaSintetica(fw::IWizardControl& controle) override {
        switch (RoteiroFactoryECD(controle)) {
        case 0:
            return TVornImportacaoECDRelacionamentoContaSinteticaPlanoPadrao::New();
        case 1:
            return TVornImportacaoECDRelacionamentoContaSinteticaPlanoEspec::New();
        default:
            return nullptr;
        }
    }
};

} // namespace

// Each call makes a new factory. It has no fields, so the services it hands out do not need it to
// stay alive.
std::shared_ptr<IImportacaoECDFactory> ImportacaoECDFactory() {
    return std::make_shared<TVornImportacaoECDFactory>();
}

} // namespace vorn::ecd
