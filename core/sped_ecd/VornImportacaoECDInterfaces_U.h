#pragma once
// The wizard's ECD import engine as small services: the steps start at ImportacaoECDFactory() and chain the
// setters of the service they get before its final operation. A service lives while a reference to it is
// held; datasets, wizard control, progress panel and message tree handed to it stay the caller's. Every
// service works on the current session (fw::SessaoAtual).

#include "core/sped_ecd/VornImportacaoECDRecord_U.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace fw {
class IWizardControl;
class TnClientDataSet;
class TnControleMensagem;
class TnFraProgresso;
} // namespace fw

namespace vorn::ecd {

// A partial (chart only) or complete reading of the ECD file.
class IImportacaoECD {
public:
    virtual ~IImportacaoECD() = default;
    virtual IImportacaoECD& WizardControl(fw::IWizardControl& controle) = 0;
    virtual IImportacaoECD& Progresso(fw::TnFraProgresso& progresso) = 0;
    // Where the reader's confirmation, warnings and errors go; none: they are kept by the service.
    virtual IImportacaoECD& Mensagens(fw::TnControleMensagem& mensagens) = 0;
    // A working dataset with the given rows (a copy).
    virtual IImportacaoECD& CarregarDataSet(fw::TnClientDataSet& dados) = 0;
    // A new, empty working dataset.
    virtual IImportacaoECD& CriarDataSet() = 0;
    virtual void Executar() = 0;
    // The working dataset (after CriarDataSet or CarregarDataSet).
    virtual fw::TnClientDataSet& DataSet() = 0;
};

// The 17 fields of the working dataset and the grid's read-only list.
class IDataSetECD {
public:
    virtual ~IDataSetECD() = default;
    virtual IDataSetECD& Inicializar(fw::TnClientDataSet& ds) = 0;
    virtual IDataSetECD& CriarCampos() = 0;
    virtual IDataSetECD& CamposSomenteLeitura(bool contaCtb) = 0;
};

// Writes the company chart's configuration from the file (masks, natures, group types).
class IConfigPlanoEspec {
public:
    virtual ~IConfigPlanoEspec() = default;
    virtual IConfigPlanoEspec& WizardControl(fw::IWizardControl& controle) = 0;
    virtual void Gravar() = 0;
};

// Derives the asset/liability mask and the other groups' mask from the file's account codes.
class IGerarMascara {
public:
    virtual ~IGerarMascara() = default;
    // The file is read line by line when Gerar runs.
    virtual IGerarMascara& ArquivoECD(std::filesystem::path arquivo) = 0;
    virtual IGerarMascara& RegistroParaMascara(const std::string& registro) = 0;
    virtual TRecMascara Gerar() = 0;
};

struct NoArvoreECD;

// Classifies the working rows of the file's chart tree in the company chart's groups.
class IGerarArvoreClassificacao {
public:
    virtual ~IGerarArvoreClassificacao() = default;
    virtual IGerarArvoreClassificacao& WizardControl(fw::IWizardControl& controle) = 0;
    virtual IGerarArvoreClassificacao& DataSet(fw::TnClientDataSet& ds) = 0;
    virtual IGerarArvoreClassificacao& Arvore(const NoArvoreECD& raiz) = 0;
    // The groups' masks and natures to classify with; not given: the company's configuration.
    virtual IGerarArvoreClassificacao& Grupos(const std::array<std::string, 9>& mascaras,
                                              const std::array<int, 9>& naturezas) = 0;
    virtual void Gerar() = 0;
};

// Stores the relation rows that changed in RELACPLANOECD and refuses unrelated analytic rows.
class IRelacionamentoPlano {
public:
    virtual ~IRelacionamentoPlano() = default;
    virtual IRelacionamentoPlano& DataSet(fw::TnClientDataSet& ds) = 0;
    virtual IRelacionamentoPlano& WizardControl(fw::IWizardControl& controle) = 0;
    virtual IRelacionamentoPlano& Gravar() = 0;
    virtual IRelacionamentoPlano& Validar() = 0;
};

// Creates an analytic company account under each synthetic account a file account is related to.
class IRelacionamentoContaSintetica {
public:
    virtual ~IRelacionamentoContaSintetica() = default;
    virtual IRelacionamentoContaSintetica& DataSet(fw::TnClientDataSet& ds) = 0;
    virtual IRelacionamentoContaSintetica& WizardControl(fw::IWizardControl& controle) = 0;
    virtual void Executar() = 0;
};

class IImportacaoECDFactory {
public:
    virtual ~IImportacaoECDFactory() = default;
    // "pImportarPlanoEspec" 0: the standard-chart road, 1: the company-chart road; otherwise none.
    virtual std::shared_ptr<IImportacaoECD> ImportacaoParcial(fw::IWizardControl& controle) = 0;
    virtual std::shared_ptr<IImportacaoECD> ImportacaoCompleta() = 0;
    virtual std::shared_ptr<IConfigPlanoEspec> ConfigPlanoEspec() = 0;
    virtual std::shared_ptr<IDataSetECD> DataSetECD(fw::TnClientDataSet& ds) = 0;
    virtual std::shared_ptr<IGerarArvoreClassificacao> GerarArvoreClassificacao() = 0;
    virtual std::shared_ptr<IRelacionamentoPlano> RelacionamentoPlano() = 0;
    virtual std::shared_ptr<IGerarMascara> GerarMascara() = 0;
    // "pImportarPlanoEspec" 0: the standard-chart variant, 1: the company-chart variant; otherwise none.
    virtual std::shared_ptr<IRelacionamentoContaSintetica>
    RelacionamentoContaSintetica(fw::IWizardControl& controle) = 0;
};

std::shared_ptr<IImportacaoECDFactory> ImportacaoECDFactory();

} // namespace vorn::ecd
