#pragma once
// Import of integration files (payroll and other modules): every company batch of a file is read, checked
// day by day and posted through the integrations' posting engine in one transaction, or not at all.

#include "framework/dm/ConfigParamJob.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn {

class TnDMContabilizaContabil;

class TVornDPIntegracaoFPA : public fw::TnDMPowerParam, public fw::IConfigBrevoProcedimento {
public:
    explicit TVornDPIntegracaoFPA(fw::Sessao& sessao);
    ~TVornDPIntegracaoFPA() override;

    // The panel, for the job-executor variant that presets it.
    static const fw::DeclaracaoProcesso& Declaracao();
    // A job reads the folder, not a file.
    void ConfigurarParamsBrevo(std::vector<fw::ConfigParamJob>& configuracoes) override;

protected:
    TVornDPIntegracaoFPA(fw::Sessao& sessao, const fw::DeclaracaoProcesso& declaracao);
    void ValidarDado() override;
    void ExecutarProcesso() override;
    // Every file of the jobs folder instead of one file: the job-executor variant, and the job executor.
    virtual bool ImportaPasta();

private:
    struct TLoteEmpresaFPA;

    std::vector<std::filesystem::path> ListarArquivos();
    void ImportarArquivo(const std::filesystem::path& arquivo);
    void ImportarEmpresaIndividual(const std::filesystem::path& arquivo);
    void ImportarMultiplasEmpresas(const std::filesystem::path& arquivo);
    std::unique_ptr<TLoteEmpresaFPA> IniciarLote(int empresa);
    void ProcessarLinha(TLoteEmpresaFPA& lote, std::size_t numero, const std::string& linha);
    void ErroLinha(TLoteEmpresaFPA& lote, std::size_t numero, const std::string& texto, bool aviso = false);
    // Account code of a column: a number, or "C"/"F" + a person's tax id. Raises ENError (a line error)
    // for a column that names no account.
    std::int64_t PegarContaCtb(TLoteEmpresaFPA& lote, const std::string& coluna, const char* lado);
    std::int64_t ContaDaPessoa(TLoteEmpresaFPA& lote, const std::string& inscricao, const std::string& letra);
    void ConcluirLote(TLoteEmpresaFPA& lote);
    bool VerificarDiferencaDia(TLoteEmpresaFPA& lote);
    void GravarNovoLote(TLoteEmpresaFPA& lote);
    void PrepararLoteCtb(TLoteEmpresaFPA& lote);
    int PegarEmpresaPorInscricao(const std::string& inscricao);
    // When the file was imported before (by its content), says so and answers true.
    bool ArquivoJaImportado(const std::filesystem::path& arquivo);
    void RegistrarArquivoImportado(int empresa);

    int formato_ = 1;
    int empresaParam_ = 0;
    int estabParam_ = 0;
    int criarLote_ = 0;
    std::int64_t codigoLote_ = -1;
    std::string origem_;
    bool manterHist_ = true;
    std::filesystem::path pasta_;
    // The file being imported: its content's digest and its name, recorded with each company's entries.
    std::string hashArquivo_;
    std::string nomeArquivo_;
    // The companies the file already posted to in this run (a file may hold several blocks of one).
    std::set<int> empresasDoArquivo_;
    std::map<int, std::string> historicos_;
    // (company, tax id, "C"/"F") -> account, kept for the whole run.
    std::map<std::tuple<int, std::string, std::string>, std::int64_t> pessoaConta_;
    std::unique_ptr<TnDMContabilizaContabil> motor_;
};

} // namespace vorn
