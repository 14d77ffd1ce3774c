#pragma once
// The ledger as a semicolon-separated file: every cell in double quotes followed by ";" (the last one too),
// lines ended by CR LF, the columns' labels on the first line and each field's plain text after, double
// quotes removed. The columns depend on the query type: the entry value in one column (Movimento) or debit
// and credit apart (Débito e Crédito). Lines are written as they come, so a file of any size is written
// with flat memory; a totalised previous balance, updated after later lines, is written in its final state
// in its place (the lines after it wait in a spool file beside the output).

#include "entry_views/ledger_processes/RazaoContaCtb.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fw {
class TnClientDataSet;
}

namespace vorn {

class ArquivoCsvRazaoCtb : public DestinoRazaoCtb {
public:
    // A new file name in the export folder ("ConsultaContaCtb") under `base`, which is created when missing
    // and emptied of the files of earlier exports.
    static std::filesystem::path NovoNaPasta(const std::filesystem::path& base, const std::string& cnpjEstab);

    // The labels of the columns come from the result dataset's fields.
    ArquivoCsvRazaoCtb(std::filesystem::path arquivo, const fw::TnClientDataSet& resultado,
                       const ParametrosRazaoCtb& p);
    ~ArquivoCsvRazaoCtb() override;
    ArquivoCsvRazaoCtb(const ArquivoCsvRazaoCtb&) = delete;
    ArquivoCsvRazaoCtb& operator=(const ArquivoCsvRazaoCtb&) = delete;

    void Acrescentar(const LinhaRazaoCtb& linha) override;
    void AtualizarSaldoTotalizado(const LinhaRazaoCtb& linha) override;
    // Flushes and closes; raises ENError when the file could not be written whole.
    void Concluir();

    const std::filesystem::path& Arquivo() const { return arquivo_; }
    std::int64_t Linhas() const { return linhas_; }

    // The data line of one ledger line for the columns of the query type (without the line end).
    static std::string LinhaCsv(const LinhaRazaoCtb& linha, int tipoConsulta);
    // The column names of the query type, in order.
    static const std::vector<std::string>& Colunas(int tipoConsulta);

private:
    std::ofstream& Saida() { return spool_.is_open() ? spool_ : saida_; }

    std::filesystem::path arquivo_;
    std::filesystem::path arquivoSpool_;
    int tipoConsulta_;
    bool totalizar_;
    std::ofstream saida_;
    std::ofstream spool_;
    std::optional<LinhaRazaoCtb> totalizado_;
    std::int64_t linhas_ = 0;
    bool concluido_ = false;
};

} // namespace vorn
