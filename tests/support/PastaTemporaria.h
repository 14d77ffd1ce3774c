#pragma once
// A folder of its own for one test under the system temp dir, removed with everything in it.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fw::teste {

class PastaTemporaria {
public:
    PastaTemporaria() {
        std::random_device rd;
        caminho_ = std::filesystem::temp_directory_path() /
                   ("vorn-teste-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(caminho_);
    }
    ~PastaTemporaria() {
        std::error_code ec;
        std::filesystem::remove_all(caminho_, ec);
    }
    PastaTemporaria(const PastaTemporaria&) = delete;
    PastaTemporaria& operator=(const PastaTemporaria&) = delete;

    const std::filesystem::path& Caminho() const { return caminho_; }

    // Writes the bytes to a file under the folder (creating subfolders) and answers its path.
    std::filesystem::path Criar(const std::filesystem::path& relativo, std::string_view bytes) const {
        const auto p = caminho_ / relativo;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }

    static std::string Ler(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path caminho_;
};

} // namespace fw::teste
