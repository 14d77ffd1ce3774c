#include "core/sped_ecd/ArquivoECD.h"

#include "framework/base/Erros.h"
#include "framework/base/Zip.h"

#include <algorithm>
#include <fstream>

namespace vorn::ecd {

namespace {

bool EhZip(const std::filesystem::path& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    char assinatura[4] = {};
    entrada.read(assinatura, sizeof assinatura);
    return entrada.gcount() == 4 && std::string_view(assinatura, 4) == std::string_view("PK\x03\x04", 4);
}

} // namespace

std::filesystem::path ArquivoECDParaLeitura(const std::filesystem::path& enviado,
                                            const std::filesystem::path& pastaTrabalho) {
    if (!EhZip(enviado)) return enviado;
    std::error_code ec;
    const auto tamanho = std::filesystem::file_size(enviado, ec);
    const auto limite = std::max<std::uint64_t>(kMinDescompactado, tamanho * kMaxDescompactadoPorByte);
    std::filesystem::create_directories(pastaTrabalho, ec);
    const auto destino = pastaTrabalho / (enviado.stem().string() + ".txt");
    fw::ExtrairMembroUnico(enviado, destino, limite);
    return destino;
}

} // namespace vorn::ecd
