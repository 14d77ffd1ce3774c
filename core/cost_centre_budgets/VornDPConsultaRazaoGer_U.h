#pragma once
// The managerial ledger ("Razão de Contas Contábeis Gerencial"): the cost-centre lines of one company and
// period grouped by cost centre and account (or account and cost centre) with opening, running and closing
// balances and the managerial closings, into nClientDataSet. From 400,000 lines on, the lines leave memory
// for numbered text files in a folder under the user's temporary folder. Actions on the current line: its
// entry's managerial lines ("Cadastro"), a new entry based on it ("Novo Lancamento") and the report.

#include "core/cost_centre_budgets/RazaoGerencial.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vorn {

class TVornDPConsultaRazaoGer : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaRazaoGer(fw::Sessao& sessao);

    std::vector<std::string> PegarRelatorios() const override { return {"VornRRRazaoCentroCusto"}; }

    // Lines kept in memory before they go to files; 400,000 unless a test needs less.
    void SetLimiteLinhas(std::int64_t limite) { limiteLinhas_ = limite; }
    // The folder the last run exported to; empty when its lines stayed in memory.
    const std::filesystem::path& PastaExportada() const { return pastaExportada_; }
    const ResultadoRazaoGer& UltimaExecucao() const { return ultima_; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void DepoisExecutareFecharTransacao() override;
    void DepoisConfigurar() override;

private:
    void NovoLctoCtbAtual();
    void ImprimirConsulta();

    ParametrosRazaoGer p_;
    ResultadoRazaoGer ultima_;
    std::int64_t limiteLinhas_ = 400000;
    std::filesystem::path pastaExportada_;
};

} // namespace vorn
