#pragma once
// A consultation's result kept under a number of rows: once it holds the limit, its rows go to the next of
// the numbered text files "exportacao_0001.txt", ... (a header row, lines ended by CR LF) in a folder of its
// own under `base` ("<prefix><time>"), in the order of the named index when one is given, and the result is
// emptied. Memory stays flat whatever the run produces.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fw {
class TnClientDataSet;
}

namespace vorn {

class ExportacaoResultadoGer {
public:
    ExportacaoResultadoGer(fw::TnClientDataSet& ds, std::int64_t limite, std::filesystem::path base,
                           std::string prefixoPasta, std::string indice = {});

    // To be called after every row posted to the result.
    void Postado() { Postados(1); }
    // The same after `n` rows appended at once; they must not take the result past the limit.
    void Postados(std::int64_t n);
    // Writes what is left once files were started; answers the folder, empty when all stayed in memory.
    std::filesystem::path Concluir();

    // Rows posted in the run, written away or not.
    std::int64_t Linhas() const { return linhas_; }
    const std::vector<std::filesystem::path>& Arquivos() const { return arquivos_; }

private:
    void GravarParte();

    fw::TnClientDataSet& ds_;
    std::int64_t limite_;
    std::filesystem::path base_;
    std::string prefixo_;
    std::string indice_;
    std::int64_t linhas_ = 0;
    std::filesystem::path pasta_;
    std::vector<std::filesystem::path> arquivos_;
};

} // namespace vorn
