#pragma once
// The readings of the ECD file by the wizard: the partial one (the chart only, into the working dataset and
// the file's account tree, then the company chart built from the file or a standard chart adopted) and the
// complete one (every register, written in one transaction with the working dataset as the relation).

#include "core/sped_ecd/ImportarECDClasses_U.h"
#include "core/sped_ecd/VornImportacaoECDInterfaces_U.h"
#include "framework/base/Data.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/messages/ControleMensagem.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn::ecd {

// One account of the file's chart tree; the root has an empty key.
struct NoArvoreECD {
    std::string Chave;
    std::string Pai;
    // The account's row in the working dataset; none for the root.
    fw::Bookmark Linha;
    std::vector<NoArvoreECD*> Itens;
    std::string AClassif;
};

// The file's chart as a tree: every account under its superior whatever the file order, children in file
// order; an account whose superior is not in the file (or a loop of superiors) stays out.
class ArvoreContasECD {
public:
    struct Conta {
        std::string codigo;
        std::string superior;
        fw::Bookmark linha;
    };
    // The accounts in file order.
    explicit ArvoreContasECD(const std::vector<Conta>& contas);
    const NoArvoreECD& Raiz() const { return raiz_; }
    // Rows in depth-first order (a node before its children, children in order).
    std::vector<fw::Bookmark> LinhasEmOrdem() const;

private:
    NoArvoreECD raiz_;
    std::vector<std::unique_ptr<NoArvoreECD>> nos_;
};

class TVornImportacaoECDBase : public IImportacaoECD {
public:
    TVornImportacaoECDBase();
    ~TVornImportacaoECDBase() override;

    IImportacaoECD& WizardControl(fw::IWizardControl& controle) override;
    IImportacaoECD& Progresso(fw::TnFraProgresso& progresso) override;
    IImportacaoECD& Mensagens(fw::TnControleMensagem& mensagens) override;
    IImportacaoECD& CarregarDataSet(fw::TnClientDataSet& dados) override;
    IImportacaoECD& CriarDataSet() override;
    void Executar() override;
    fw::TnClientDataSet& DataSet() override;

protected:
    virtual void AntesImportar();
    virtual void Importar();
    virtual void DepoisImportar() {}

    fw::IWizardControl& Controle() const;
    int Empresa() const;
    fw::TnControleMensagem& MensagensDaImportacao() { return FMensagens ? *FMensagens : FMensagensProprias; }

    std::optional<fw::Data> FDataSaldoInicial;
    fw::TnFraProgresso* FProgresso = nullptr;
    std::unique_ptr<TnConfigImpECD> FConfigImpECD;
    std::unique_ptr<fw::TnClientDataSet> FClientDataSet;
    fw::IWizardControl* FWizardControl = nullptr;

private:
    void CriarConfiguracao();
    void PrepararProgresso();

    fw::TnControleMensagem* FMensagens = nullptr;
    fw::TnControleMensagem FMensagensProprias;
};

class TVornImportacaoECDParcial : public TVornImportacaoECDBase {
protected:
    void AntesImportar() override;
    void Importar() override;
    void DepoisImportar() override;
    // Numbers the rows in tree order ("Ordem") and orders the dataset by it.
    void MontarArvore();
    void SalvarDadosTemporarios();

    std::unique_ptr<ArvoreContasECD> FArvore;

private:
    void CarregarI050(fw::TRecord& registro);
    void CarregarI052(fw::TRecord& registro);

    // The chart as read, in file order, before it goes into the working dataset.
    struct ContaLida {
        std::string codigo, superior, descricao, aglutinacao, indicador;
        double nivel = 0;
    };
    std::vector<ContaLida> FContas;
    std::map<std::string, std::size_t, std::less<>> FIndiceContas;
};

// The company chart built from the file.
class TVornImportacaoECDParcialPlanoEspec final : public TVornImportacaoECDParcial {
public:
    static std::shared_ptr<IImportacaoECD> New() {
        return std::make_shared<TVornImportacaoECDParcialPlanoEspec>();
    }

protected:
    void DepoisImportar() override;

private:
    void CriarPlanoEspec();
    double FProximaConta = 0;
};

// A standard chart adopted; the file's accounts stay unrelated for the relation step.
class TVornImportacaoECDParcialPlanoPadrao final : public TVornImportacaoECDParcial {
public:
    static std::shared_ptr<IImportacaoECD> New() {
        return std::make_shared<TVornImportacaoECDParcialPlanoPadrao>();
    }

protected:
    void DepoisImportar() override;

private:
    void AdotarPlanoPadrao();
};

class TVornImportacaoECDCompleta final : public TVornImportacaoECDBase {
public:
    static std::shared_ptr<IImportacaoECD> New() { return std::make_shared<TVornImportacaoECDCompleta>(); }

protected:
    void AntesImportar() override;
    void Importar() override;
};

} // namespace vorn::ecd
