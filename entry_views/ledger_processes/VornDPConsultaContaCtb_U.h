#pragma once
// The ledger ("Razão de Contas Contábeis"): for each analytic account chosen, a header, the previous balance
// and every entry side of the period with the running balance, into the result dataset nClientDataSet.
// From a size on, the lines leave memory for numbered files packed into one zip; "Exportar CSV" streams a
// fresh run straight to a semicolon-separated file, whatever its size. The two work-area subclasses only
// hang the same ledger elsewhere in the menu.

#include "entry_views/ledger_processes/RazaoContaCtb.h"
#include "framework/dm/TnDMPowerParam.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vorn {

class TVornDPConsultaContaCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaContaCtb(fw::Sessao& sessao);

    std::string GetFormClass() const override { return "TVornFMConsultaContaCtb"; }
    std::vector<std::string> PegarRelatorios() const override;

    // The CSV export ("Exportar CSV"): a fresh run written line by line; answers the file written.
    std::filesystem::path ExportarDadosCSV();

    // Lines kept in memory before they go to files; 400,000 unless a test needs less.
    void SetLimiteLinhas(std::int64_t limite) { limiteLinhas_ = limite; }
    // The values the last check read (the start date possibly moved).
    const ParametrosRazaoCtb& Parametros() const { return p_; }
    // Debit and credit totals of the last run.
    const ResultadoRazaoCtb& UltimaExecucao() const { return ultima_; }

protected:
    TVornDPConsultaContaCtb(fw::Sessao& sessao, const fw::DeclaracaoProcesso& declaracao);

    void ValidarDado() override;
    void ExecutarProcesso() override;
    void DepoisExecutareFecharTransacao() override;

private:
    void ConfigurarCampos();

    ParametrosRazaoCtb p_;
    std::string cnpjEstab_;
    ResultadoRazaoCtb ultima_;
    std::int64_t limiteLinhas_ = 400000;
};

class TVornDPConsultaContaCtbAreaTrabalhoEmprestimo : public TVornDPConsultaContaCtb {
public:
    explicit TVornDPConsultaContaCtbAreaTrabalhoEmprestimo(fw::Sessao& sessao);
};

class TVornDPConsultaContaCtbAreaTrabalhoParcelamento : public TVornDPConsultaContaCtb {
public:
    explicit TVornDPConsultaContaCtbAreaTrabalhoParcelamento(fw::Sessao& sessao);
    std::vector<std::string> PegarRelatorios() const override { return {"DrubRRRazao"}; }
};

} // namespace vorn
