#pragma once
// The diagnostic dumps of a chart swap (setting [TrocaPlano] GravarDiagnostico, off by default): the
// company's rows of each step as text files, gathered at the end into one archive beside the swap's other
// files. The text files are the archive's pieces: they live in a work folder that goes in every case.

#include "core/chart_conversion/DescritoresTrocaPlano.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class DiagnosticoTrocaPlano {
public:
    static constexpr const char* kNomeArquivo = "TrocaPlanoDiagnostico.zip";

    // The archive goes to `pasta`, its pieces to a work folder inside it.
    DiagnosticoTrocaPlano(fw::Conexao& con, std::filesystem::path pasta);
    ~DiagnosticoTrocaPlano();
    DiagnosticoTrocaPlano(const DiagnosticoTrocaPlano&) = delete;
    DiagnosticoTrocaPlano& operator=(const DiagnosticoTrocaPlano&) = delete;

    // The rows of the query as `nome` (";"-separated, a first line of column names); nothing when none.
    void Gravar(const std::string& nome, std::string_view sql, const ParametrosTP& valores = {});
    // The company's rows of a descriptor's table, in its key order.
    void GravarTabela(const std::string& nome, const TnDadoTP& d, int codigoEmpresa);
    // Adds a file written elsewhere (the inconsistency list).
    void Anexar(const std::filesystem::path& arquivo);

    // The archive of everything written, the work folder removed; none when nothing was written.
    std::optional<std::filesystem::path> Fechar();

private:
    fw::Conexao& con_;
    std::filesystem::path pasta_;
    std::filesystem::path trabalho_;
    std::vector<std::filesystem::path> arquivos_;
};

} // namespace vorn
