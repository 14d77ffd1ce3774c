#pragma once
// "Converter Plano Específico para Padrão": the relation grid of a company's accounts to the accounts of a
// standard chart (suggestions by description, copy to sister accounts, check of unrelated accounts,
// relation files), and, on the panel's save, the swap itself.

#include "core/chart_conversion/DescritoresTrocaPlano.h"
#include "core/chart_conversion/TrocaPlano.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// The folder of a company's swap files, under the data folder.
std::filesystem::path PastaEmpresaTrocaPlano(fw::Conexao& con, int empresa);
// Where the relation of a company to a standard chart is kept, per database the connection works on.
std::filesystem::path ArquivoRelacionamentoTrocaPlano(fw::Conexao& con,
                                                      const std::filesystem::path& pastaDados, int empresa,
                                                      int padrao);

class DiagnosticoTrocaPlano;

class TVornDPTrocaPlano : public fw::TnDMPowerParam {
public:
    explicit TVornDPTrocaPlano(fw::Sessao& s);

    fw::TnClientDataSet& cdsPlanoEspec() const { return Resultado("cdsPlanoEspec"); }
    std::string GetFormClass() const override { return "TVornFPTrocaPlano"; }

    void nActSugerirRelacionamentoExecute();
    void nActReplicarParaContasIrmasExecute();
    // True when some analytic row was marked as unrelated.
    bool nActAuditarRelacionamentoExecute();
    // The full form adds the columns the preview reads.
    void SalvarRelacionamento(const std::filesystem::path& arquivo, bool completo);
    void CarregarRelacionamento(const std::filesystem::path& arquivo);
    // The full relation file the preview reads (its folder emptied first); none while no analytic row has a
    // new account. The path is relative to the data folder.
    std::optional<std::filesystem::path> PrepararPreVisualizacao();
    // The company's own relation file, under the data folder.
    std::filesystem::path NomeArquivoRelacionamento();
    // Marks the saved relation as the one the last swap failed with, or clears the mark.
    void MarcarFalhaRelacionamento(bool falhou);
    // The swap of the grid's relations; false when nothing was written.
    bool ExecutarTrocaPlano();
    const ResultadoTrocaPlano& UltimaTroca() const { return ultima_; }
    // "TrocaPlanoInconsistencias.txt" of the last swap that listed collisions; none otherwise.
    const std::optional<std::filesystem::path>& ArquivoInconsistencias() const { return inconsistencias_; }
    // The diagnostic archive of the last swap run with [TrocaPlano] GravarDiagnostico; none otherwise.
    const std::optional<std::filesystem::path>& ArquivoDiagnostico() const { return diagnostico_; }
    // "Salvar configurações": the short relation file of the grid, among the files the run leaves its user
    // (the job's folder in the web mode), offered for download.
    std::filesystem::path Salvarconfiguraes1Click();

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void DepoisConfigurar() override;

private:
    void CarregarGrade();
    void ConfigurarGradeTela();
    void ReiniciarConfiguracoes();
    std::vector<LinhaRelacaoTP> LinhasDaGrade();
    std::filesystem::path PastaEmpresa();
    void GravarInconsistencias(const std::vector<std::string>& linhas);
    void FecharDiagnostico(DiagnosticoTrocaPlano& diagnostico);
    std::filesystem::path PastaArquivosUsuario();

    int codigoEmpresa_ = 0;
    int codigoPadrao_ = 0;
    std::optional<SumariosTrocaPlano> sumarios_;
    std::vector<int> estabs_;
    bool podeInserir_ = false;
    ResultadoTrocaPlano ultima_;
    std::optional<std::filesystem::path> inconsistencias_;
    std::optional<std::filesystem::path> diagnostico_;
};

} // namespace vorn
