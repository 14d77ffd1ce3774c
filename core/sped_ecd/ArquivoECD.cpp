#include "core/sped_ecd/ArquivoECD.h"

#include "framework/base/Erros.h"
#include "framework/base/Zip.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace vorn::ecd {

namespace {

bool EhZip(const std::filesystem::path& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    char assinatura[4] = {};
    entrada.read(assinatura, sizeof assinatura);
    return entrada.gcount() == 4 && std::string_view(assinatura, 4) == std::string_view("PK\x03\x04", 4);
}

// The first line, without a UTF-8 mark or the line end; a file that has none answers what it has.
std::string PrimeiraLinhaArquivoECD(const std::filesystem::path& texto) {
    std::ifstream entrada(texto, std::ios::binary);
    std::string linha;
    char c = 0;
    while (linha.size() < 64 && entrada.get(c) && c != '\n' && c != '\r')
        linha += c;
    if (linha.starts_with("\xEF\xBB\xBF")) linha.erase(0, 3);
    return linha;
}

} // namespace

void ExigirTextoECD(const std::filesystem::path& texto, const std::string& item) {
    if (PrimeiraLinhaArquivoECD(texto).starts_with("|0000|LECD|")) return;
    throw fw::EnParam(item,
                      "O arquivo informado não é um arquivo da ECD (SPED Contábil): a primeira linha de "
                      "um arquivo da ECD é o registro 0000 com \"LECD\".");
}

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
