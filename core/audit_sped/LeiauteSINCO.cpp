#include "core/audit_sped/LeiauteSINCO.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"

#include <fmt/format.h>

namespace vorn {
namespace {

std::string SemControlesSINCO(std::string_view texto) {
    std::string r(texto);
    for (auto& c : r)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return r;
}

std::string CampoDaLinhaSINCO(const CampoSINCO& campo, std::string_view valor) {
    const auto largura = static_cast<std::size_t>(campo.tamanho);
    const auto texto = SemControlesSINCO(valor);
    if (campo.tipo != TipoCampoSINCO::Texto && fw::ComprimentoUTF8(texto) > largura)
        throw fw::ENError(
            fmt::format("O valor \"{}\" não cabe nas {} posições do campo {}.", texto, largura, campo.nome));
    if (campo.tipo == TipoCampoSINCO::Valor) return std::string(largura - texto.size(), '0') + texto;
    return fw::PreencherDireita(texto, largura);
}

} // namespace

std::string MontarLinhaSINCO(std::span<const CampoSINCO> leiaute, std::span<const std::string> valores) {
    if (valores.size() != leiaute.size())
        throw fw::ENError(
            fmt::format("A linha tem {} valores para {} campos.", valores.size(), leiaute.size()));
    std::string linha;
    for (std::size_t i = 0; i < leiaute.size(); ++i)
        linha += CampoDaLinhaSINCO(leiaute[i], valores[i]);
    return linha;
}

std::string DataSINCO(fw::Data data) {
    return fmt::format("{:02}{:02}{:04}", data.Dia(), data.Mes(), data.Ano());
}

std::string ValorSINCO(const fw::Decimal& valor) {
    // Whatever the locale: the digits of the amount in cents.
    std::string texto = valor.Abs().Rescale(2).ToString();
    std::erase_if(texto, [](char c) { return c < '0' || c > '9'; });
    const auto inicio = texto.find_first_not_of('0');
    return inicio == std::string::npos ? "0" : texto.substr(inicio);
}

FormaCodigoSINCO FormaCodigoSINCODe(int valor) {
    return valor == 2 ? FormaCodigoSINCO::Codigo : FormaCodigoSINCO::ClassificacaoECodigo;
}

std::string SemPontosSINCO(std::string_view texto) {
    std::string r(texto);
    std::erase(r, '.');
    return r;
}

std::string CodigoSINCO(FormaCodigoSINCO forma, std::string_view classificacao, std::int64_t codigo) {
    if (forma == FormaCodigoSINCO::Codigo) return std::to_string(codigo);
    return SemPontosSINCO(classificacao) + std::to_string(codigo);
}

} // namespace vorn
