/*
 * Writes query results as text files into a work folder and packs them into one archive. Gravar,
 * GravarTabela and Anexar each put a file in the folder and its path on a list; Fechar compresses
 * that list and removes the folder, and the destructor removes it when Fechar was not reached.
 */
#include "core/chart_conversion/DiagnosticoTrocaPlano.h"

#include "framework/base/Zip.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/data/TnClientDataSet.h"

#include <fmt/format.h>

#include <system_error>

namespace vorn {

DiagnosticoTrocaPlano::DiagnosticoTrocaPlano(fw::Conexao& con, std::filesystem::path pasta)
    : con_(con), pasta_(std::move(pasta)), trabalho_(pasta_ / "TrocaPlanoDiagnostico") {
    // Pieces an interrupted run left behind go first, so the folder starts empty.
    std::filesystem::remove_all(trabalho_);
    std::filesystem::create_directories(trabalho_);
}

DiagnosticoTrocaPlano::~DiagnosticoTrocaPlano() {
    std::error_code erro;
    // The overload with an error code does not throw, so a failed removal cannot escape the
    // destructor.
    std::filesystem::remove_all(trabalho_, erro);
}

void DiagnosticoTrocaPlano::Gravar(const std::string& nome, std::string_view sql,
                                   const ParametrosTP& valores) {
    auto cmd = PrepararTP(con_, sql, valores);
    cmd->Abrir();
    fw::TnClientDataSet ds(nome);
    ds.Carregar(*cmd);
    if (ds.IsEmpty()) return;
    const auto arquivo = trabalho_ / nome;
    fw::GravarTXT(ds, arquivo);
    arquivos_.push_back(arquivo);
}

void DiagnosticoTrocaPlano::GravarTabela(const std::string& nome, const TnDadoTP& d, int codigoEmpresa) {
    const auto f = FiltroDoDescritor(con_, d, codigoEmpresa);
    if (f.condicao == "0 = 1") return;
    std::string ordem;
    for (const auto& c : ChaveDescritor(d))
        ordem += (ordem.empty() ? "" : ", ") + c;
    Gravar(nome, fmt::format("SELECT * FROM {} WHERE {} ORDER BY {}", TabelaDescritor(d), f.condicao, ordem),
           f.valores);
}

void DiagnosticoTrocaPlano::Anexar(const std::filesystem::path& arquivo) {
    const auto copia = trabalho_ / arquivo.filename();
    std::filesystem::copy_file(arquivo, copia, std::filesystem::copy_options::overwrite_existing);
    arquivos_.push_back(copia);
}

// The work folder is gone afterwards, so this is the last call on the object.
std::optional<std::filesystem::path> DiagnosticoTrocaPlano::Fechar() {
    std::optional<std::filesystem::path> r;
    if (!arquivos_.empty()) {
        r = pasta_ / kNomeArquivo;
        fw::CompressLista(*r, arquivos_);
    }
    arquivos_.clear();
    std::filesystem::remove_all(trabalho_);
    return r;
}

} // namespace vorn
