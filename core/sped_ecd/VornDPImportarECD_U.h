#pragma once
// The one-screen ECD import. The run reads the file's chart into the grid
// ("Dados Contas"), each account related to the company account whose
// previous-chart row (PLANOESPECPLANOANTERIOR) names it; the user gives the
// others a classification and a nature, helped by the suggestions, and saves
// them, which creates them in the company chart with their previous-chart row;
// "Importar" then imports the file in one transaction through TGravadorECD and
// brings the previous-chart balances up to date. A run whose analytic accounts
// are all related leaves nothing to the user and imports at once, so that the
// process also works unattended
// (`vorn run`).

#include "core/sped_ecd/ContasArquivoECD.h"
#include "core/sped_ecd/ImportarECDClasses_U.h"
#include "framework/base/Data.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <functional>
#include <optional>
#include <vector>

namespace vorn::ecd {

class TVornDPImportarECD : public fw::TnDMPowerParamTab {
public:
    explicit TVornDPImportarECD(fw::Sessao& sessao);

    fw::TnClientDataSet& Grade() const { return Resultado("nClientDataSet"); }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    void CriarAcoes();
    TnConfigImpECD Configuracao();
    void CarregarContas();
    void PreencherGrade(const std::vector<ContaArquivoECD>& contas);
    std::vector<ContaArquivoECD> LerGrade();
    // Runs `sugerir` over the grid's rows and writes the rows back, the current
    // one kept.
    void AlterarGrade(const std::function<bool(std::vector<ContaArquivoECD>&, std::size_t)>& sugerir);
    void actProximaNaoInformada();
    void actSugerirClassifConta();
    void actSugerirClassifExecute();
    void actImportarExecute();
    void Importar();

    bool manutencao_ = false;
    std::optional<SugestaoClassificacaoECD> sugestao_;
};

} // namespace vorn::ecd
