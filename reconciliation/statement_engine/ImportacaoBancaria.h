#pragma once
// The statement-file import of one file or of every file of a folder: each file's format is recognised
// (".ofx", ".ofc", otherwise CNAB by the length of its first line), it is read whole before anything is
// stored, its bank account is found among the accounts of the companies the user may see, the company's
// import configuration and fiscal year are checked, and it is stored as one transaction; then the
// post-import step runs. A folder is imported file by file, in name order, and stops at the first file
// that fails (the files before it stay imported).

#include "framework/base/Data.h"
#include "reconciliation/statement_engine/ExtratoBancario.h"
#include "reconciliation/statement_engine/ImportExtratoConciliacao.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fw {
class Conexao;
class Sessao;
class TnControleMensagem;
} // namespace fw

namespace vorn {

struct TImportacaoBancariaParams {
    int TipoLocal = 1; // 1 one file, 2 a folder
    std::string Arquivo;
    std::string Diretorio;
    int TipoExtrato = 1; // 1 national, 2 international
    fw::Data DataInicial;
    fw::Data DataFinal;
};

struct ArquivoImportado {
    std::string arquivo;
    int empresa = 0;
    std::int64_t contaBancaria = 0;
    ResultadoImportacaoExtrato resultado;
};

// A path typed on a panel item, accepted only inside the installation's data folder (a web upload lies
// there too); refused on the item otherwise. Empty stays empty.
std::string CaminhoExtratoNaPastaDados(const std::string& texto, const char* alias);

// The suite's register must link the bank account to the company before its lines are stored: the
// conference of the statement asks for that link. Refuses naming the fix.
void ExigirContaBancariaDaEmpresa(fw::Conexao& con, std::int64_t contaBancaria, int empresa);

// Whether the company's import configuration asks the statement's balances to be checked.
bool ValidarSaldosExtrato(fw::Sessao& sessao, int empresa);

// Raises when the company's fiscal year starts after `inicio` or, given `fim`, ends before it; a company
// without fiscal-year dates passes.
void ValidarPeriodoExercicio(fw::Sessao& sessao, int empresa, fw::Data inicio, fw::Data fim = {});

class TVornImportacaoBancaria {
public:
    // The run's messages go to `mensagens` (the screen's message tree).
    TVornImportacaoBancaria(fw::Sessao& sessao, fw::TnControleMensagem& mensagens)
        : sessao_(sessao), mensagens_(mensagens) {}

    // Raises the first failure (after the files before it are stored). A missing path or folder is an
    // error message and nothing is imported.
    std::vector<ArquivoImportado> Importar(const TImportacaoBancariaParams& params);
    // A single-file import opens the conference afterwards; a folder import never does.
    bool ExecutarConferenciaBancaria() const { return conferencia_; }
    void SetLinhasPorLote(std::size_t linhas) { linhasPorLote_ = linhas; }

    // The format and content of one file, read before anything is looked up.
    static ExtratoBancario LerArquivo(const std::filesystem::path& arquivo);
    // The file read as the given type, whatever its name says.
    static ExtratoBancario LerArquivo(const std::filesystem::path& arquivo, TipoArquivoExtrato tipo);

private:
    struct ContaEncontrada {
        int empresa = 0;
        int estab = 0;
        std::int64_t contaCtb = 0;
        std::int64_t contaBancaria = 0;
    };

    ArquivoImportado ProcessarArquivo(const TImportacaoBancariaParams& params,
                                      const std::filesystem::path& arquivo);
    ContaEncontrada LocalizarContaBancaria(const ExtratoBancario& extrato, int tipoExtrato);
    void ValidarConfiguracaoImportacao(int empresa);

    fw::Sessao& sessao_;
    fw::TnControleMensagem& mensagens_;
    bool conferencia_ = false;
    std::size_t linhasPorLote_ = 2000;
};

} // namespace vorn
