/*
 * Turns values into fixed-width text records. The small formatters turn dates, amounts and account
 * codes into strings, which the caller passes in layout order, one per field. Each is then fitted
 * to its field's width and appended to the same buffer, with no separator or line end added.
 */
#include "core/audit_sped/LeiauteSINCO.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"

#include <fmt/format.h>

#include <vector>

namespace vorn {
namespace {

bool EhControleSINCO(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// Counts characters by their first byte; a text field is cut at its width, anything else that does not fit
// is refused.
void AcrescentarCampoSINCO(std::string& destino, const CampoSINCO& campo, std::string_view valor) {
    const auto largura = static_cast<std::size_t>(campo.tamanho);
    std::size_t caracteres = 0;
    std::size_t fim = valor.size();
    for (std::size_t i = 0; i < valor.size(); ++i) {
        // UTF-8 continuation bytes don't count, so widths are in characters, not bytes. The cut
        // falls on a lead byte: "São" at width 2 gives fim = 3 and keeps "Sã" whole.
        if ((static_cast<unsigned char>(valor[i]) & 0xC0) == 0x80) continue;
        if (caracteres == largura) {
            if (campo.tipo != TipoCampoSINCO::Texto)
                throw fw::ENError(fmt::format("O valor \"{}\" não cabe nas {} posições do campo {}.", valor,
                                              largura, campo.nome));
            fim = i;
            break;
        }
        ++caracteres;
    }
    // Amounts are zero-filled on the left ("1250" at width 6 becomes "001250"), the other types
    // space-filled on the right. The loop stops at largura, so the subtraction can't wrap around.
    if (campo.tipo == TipoCampoSINCO::Valor) destino.append(largura - caracteres, '0');
    // A line break inside a value would split the record, so control characters become spaces, one
    // for one, keeping the width.
    for (std::size_t i = 0; i < fim; ++i)
        destino.push_back(EhControleSINCO(valor[i]) ? ' ' : valor[i]);
    if (campo.tipo != TipoCampoSINCO::Valor) destino.append(largura - caracteres, ' ');
}

} // namespace

void AcrescentarLinhaSINCO(std::string& destino, std::span<const CampoSINCO> leiaute,
                           std::span<const std::string_view> valores) {
    if (valores.size() != leiaute.size())
        throw fw::ENError(
            fmt::format("A linha tem {} valores para {} campos.", valores.size(), leiaute.size()));
    for (std::size_t i = 0; i < leiaute.size(); ++i)
        AcrescentarCampoSINCO(destino, leiaute[i], valores[i]);
}

std::string MontarLinhaSINCO(std::span<const CampoSINCO> leiaute, std::span<const std::string> valores) {
    std::vector<std::string_view> vistas(valores.begin(), valores.end());
    std::string linha;
    AcrescentarLinhaSINCO(linha, leiaute, vistas);
    return linha;
}

std::string DataSINCO(fw::Data data) {
    return fmt::format("{:02}{:02}{:04}", data.Dia(), data.Mes(), data.Ano());
}

std::string ValorSINCO(const fw::Decimal& valor) {
    // Whatever the locale: the digits of the amount in cents.
    auto centavos = valor.Rescale(2).Mantissa();
    // The sign is dropped: -12.50 yields "1250", the same as 12.50.
    if (centavos < 0) centavos = -centavos;
    std::string digitos;
    // Digits come out lowest first and are reversed on return; do-while lets zero yield "0".
    do {
        digitos.push_back(static_cast<char>('0' + static_cast<int>(centavos % 10)));
        centavos /= 10;
    } while (centavos != 0);
    return {digitos.rbegin(), digitos.rend()};
}

FormaCodigoSINCO FormaCodigoSINCODe(int valor) {
    // Any value other than 2 selects classification plus code.
    return valor == 2 ? FormaCodigoSINCO::Codigo : FormaCodigoSINCO::ClassificacaoECodigo;
}

std::string SemPontosSINCO(std::string_view texto) {
    std::string r(texto);
    std::erase(r, '.');
    return r;
}

std::string CodigoSINCO(FormaCodigoSINCO forma, std::string_view classificacao, std::int64_t codigo) {
    if (forma == FormaCodigoSINCO::Codigo) return std::to_string(codigo);
    // "1.1.01" with code 25 gives "110125".
    return SemPontosSINCO(classificacao) + std::to_string(codigo);
}

} // namespace vorn
