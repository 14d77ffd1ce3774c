#include "framework/base/Aleatorio.h"

#include "framework/base/Erros.h"

#include <climits>
#include <openssl/rand.h>

namespace fw {

std::vector<std::uint8_t> BytesAleatorios(std::size_t n) {
    if (n > static_cast<std::size_t>(INT_MAX)) throw ENError("Quantidade de bytes aleatórios grande demais");
    std::vector<std::uint8_t> bytes(n);
    if (n > 0 && RAND_bytes(bytes.data(), static_cast<int>(n)) != 1)
        throw ENError("Falha ao gerar bytes aleatórios");
    return bytes;
}

std::string IdAleatorio(std::size_t bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(bytes * 2);
    for (const std::uint8_t b : BytesAleatorios(bytes)) {
        id += kHex[b >> 4];
        id += kHex[b & 0x0F];
    }
    return id;
}

} // namespace fw
