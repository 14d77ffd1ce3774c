#pragma once
// What the relation step leaves: the relations the user changed stored in RELACPLANOECD, and, before the
// complete import, an analytic company account under each synthetic account a file account is related to.

#include "core/sped_ecd/VornImportacaoECDFuncoes_U.h"
#include "core/sped_ecd/VornImportacaoECDInterfaces_U.h"

#include <optional>

namespace vorn::ecd {

inline constexpr const char* kSemRelacionamentoECD =
    "Existem contas contábeis sem relacionamento. Verifique!";

// Whether an analytic row of the working dataset has no company account.
bool TemContaAnaliticaSemRelacionamentoECD(fw::TnClientDataSet& ds);

class TVornImportacaoECDRelacionamentoPlano final : public IRelacionamentoPlano {
public:
    static std::shared_ptr<IRelacionamentoPlano> New() {
        return std::make_shared<TVornImportacaoECDRelacionamentoPlano>();
    }

    IRelacionamentoPlano& DataSet(fw::TnClientDataSet& ds) override;
    IRelacionamentoPlano& WizardControl(fw::IWizardControl& controle) override;
    // Rows with Operacao 1 replace their stored relation, in one transaction; analytic rows get their
    // mark (ControleStyle 0 without a company account, 2 with one). A related account must be an account
    // of the row's company.
    IRelacionamentoPlano& Gravar() override;
    // Refuses, in every mode, when the last Gravar met an analytic row without a company account.
    IRelacionamentoPlano& Validar() override;

private:
    bool FPossuiRegistroSemPreenchimento = false;
    fw::TnClientDataSet* FClientDataSet = nullptr;
    fw::IWizardControl* FWizardControl = nullptr;
};

class TVornImportacaoECDRelacionamentoContaSintetica : public IRelacionamentoContaSintetica {
public:
    IRelacionamentoContaSintetica& DataSet(fw::TnClientDataSet& ds) override;
    IRelacionamentoContaSintetica& WizardControl(fw::IWizardControl& controle) override;
    // The new accounts and their relations are written in one transaction; the working rows take the new
    // numbers only once it is committed.
    void Executar() override;

protected:
    virtual void PrepararNumeracao(fw::Conexao& con, int empresa);
    virtual double ContaInicial(fw::Conexao& con, int empresa) = 0;
    // The number to give now: past every client and supplier range of the company's group.
    double ProximaContaDisponivel();

    std::optional<TnImpECDFuncoes::Mascaras> FMascara;
    std::array<int, 9> FNaturezas{};
    TRecCfgContaCliFor FCfgContaCliFor;
    fw::IWizardControl* FWizardControl = nullptr;
    fw::TnClientDataSet* FClientDataSet = nullptr;
    double FProximaConta = 0;
};

// Company chart built from the file ("pImportarPlanoEspec" 1).
class TVornImportacaoECDRelacionamentoContaSinteticaPlanoEspec final
    : public TVornImportacaoECDRelacionamentoContaSintetica {
public:
    static std::shared_ptr<IRelacionamentoContaSintetica> New() {
        return std::make_shared<TVornImportacaoECDRelacionamentoContaSinteticaPlanoEspec>();
    }

protected:
    double ContaInicial(fw::Conexao& con, int empresa) override;
};

// Standard chart adopted ("pImportarPlanoEspec" 0): numbers start after the standard chart's last one.
class TVornImportacaoECDRelacionamentoContaSinteticaPlanoPadrao final
    : public TVornImportacaoECDRelacionamentoContaSintetica {
public:
    static std::shared_ptr<IRelacionamentoContaSintetica> New() {
        return std::make_shared<TVornImportacaoECDRelacionamentoContaSinteticaPlanoPadrao>();
    }

protected:
    double ContaInicial(fw::Conexao& con, int empresa) override;
};

} // namespace vorn::ecd
