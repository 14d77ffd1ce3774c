#pragma once
// Classifies the file's chart in the company chart's groups: each first-level synthetic account is a group
// (ATIVO 1, PASSIVO 2, the others 3 on), its subtree numbered under the group's mask. Only the working rows
// change; a group past 9 or a level past the mask stops with the "Definir máscara" message.

#include "core/sped_ecd/VornImportacaoECDInterfaces_U.h"

#include <optional>
#include <string>

namespace vorn::ecd {

class TVornImportacaoECDGerarArvoreClassificacao final : public IGerarArvoreClassificacao {
public:
    static std::shared_ptr<IGerarArvoreClassificacao> New() {
        return std::make_shared<TVornImportacaoECDGerarArvoreClassificacao>();
    }

    IGerarArvoreClassificacao& WizardControl(fw::IWizardControl& controle) override;
    IGerarArvoreClassificacao& DataSet(fw::TnClientDataSet& ds) override;
    IGerarArvoreClassificacao& Arvore(const NoArvoreECD& raiz) override;
    IGerarArvoreClassificacao& Grupos(const std::array<std::string, 9>& mascaras,
                                      const std::array<int, 9>& naturezas) override;
    void Gerar() override;

private:
    void ClassificarGrupo(int grupo, const NoArvoreECD& no);
    // `detalhe` (a sentence with its leading blank) says where the file did not fit.
    [[noreturn]] void ErroMascara(const std::string& detalhe = {}) const;

    std::optional<std::array<int, 9>> FNaturGrupo;
    std::optional<std::array<std::string, 9>> FMascGrupo;
    fw::IWizardControl* FWizardControl = nullptr;
    fw::TnClientDataSet* FClientDataSet = nullptr;
    const NoArvoreECD* FArvorePlanoConta = nullptr;
};

} // namespace vorn::ecd
