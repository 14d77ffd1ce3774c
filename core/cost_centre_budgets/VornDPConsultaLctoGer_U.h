#pragma once
// The managerial entries consultation ("Consulta dos Lançamentos Gerenciais"): the cost-centre lines of one
// company that match the panel, each with its journal entry's data, then the managerial closings of the
// period, newest first. The entries the user's entry filter hides are left out and counted. From 400,000
// rows on, the rows leave memory for numbered text files in a folder under the user's temporary folder.

#include "core/cost_centre_budgets/ConsultaLctoGerencial.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vorn {

class TVornDPConsultaLctoGer : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaLctoGer(fw::Sessao& sessao);

    std::vector<std::string> PegarRelatorios() const override { return {"VornRRConferenciaLctoGer"}; }

    // Rows kept in memory before they go to files; 400,000 unless a test needs less.
    void SetLimiteLinhas(std::int64_t limite) { limiteLinhas_ = limite; }
    // The folder the last run exported to; empty when its rows stayed in memory.
    const std::filesystem::path& PastaExportada() const { return pastaExportada_; }
    const ResultadoConsultaLctoGer& UltimaExecucao() const { return ultima_; }
    // "Foram encontrados N lançamentos" and the filtered count, as the last run ended.
    const std::string& TextoStatus() const { return textoStatus_; }

    // The current row's journal entry ("ActAbrirCadastro"); closing rows have none.
    void AbrirCadastroAtual();
    // The browser's cost-centre split of the current row's entry side ("ActLctoGerCloud"); closing rows
    // have none, and only a client that draws its own screens opens it.
    void AbrirLctoGerCloudAtual();

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void DepoisConfigurar() override;

private:
    void ImprimirConsulta();

    ParametrosConsultaLctoGer p_;
    ResultadoConsultaLctoGer ultima_;
    std::string textoStatus_;
    std::int64_t limiteLinhas_ = 400000;
    std::filesystem::path pastaExportada_;
};

} // namespace vorn
