#include "framework/base/TColuna.h"

#include "framework/base/Erros.h"

#include <fmt/format.h>

namespace fw {

namespace {

bool EhDigitoColuna(char c) {
    return c >= '0' && c <= '9';
}

// DDMMYYYY, a real calendar day.
std::optional<Data> LerDataDDMMAAAA(std::string_view t) {
    if (t.size() != 8) return std::nullopt;
    for (const char c : t)
        if (!EhDigitoColuna(c)) return std::nullopt;
    const auto numero = [&](std::size_t de, std::size_t n) {
        int v = 0;
        for (std::size_t i = de; i < de + n; ++i)
            v = v * 10 + (t[i] - '0');
        return v;
    };
    return Data::TryMake(numero(4, 4), numero(2, 2), numero(0, 2));
}

// Digits, then optionally a decimal comma and at most `decimais` digits; a leading minus is allowed. Digit
// grouping and exponents are refused: "1.234,56" could mean 1.23456 to one reader and 1234.56 to another.
std::optional<Decimal> LerNumeroColuna(std::string_view t, int largura, int decimais) {
    bool negativo = !t.empty() && t.front() == '-';
    if (negativo) t.remove_prefix(1);
    const auto virgula = t.find(',');
    const std::string_view inteira = t.substr(0, virgula);
    const std::string_view fracao =
        virgula == std::string_view::npos ? std::string_view{} : t.substr(virgula + 1);
    if (inteira.empty() || (virgula != std::string_view::npos && fracao.empty())) return std::nullopt;
    if (static_cast<int>(fracao.size()) > decimais) return std::nullopt;
    if (static_cast<int>(inteira.size() + fracao.size()) > std::max(largura, 1)) return std::nullopt;
    Int128 mantissa = 0;
    for (const auto parte : {inteira, fracao})
        for (const char c : parte) {
            if (!EhDigitoColuna(c)) return std::nullopt;
            mantissa = mantissa * 10 + (c - '0');
        }
    return Decimal::FromRaw(negativo ? -mantissa : mantissa, static_cast<int>(fracao.size()));
}

} // namespace

TColuna::TColuna(std::string nome, TipoCampoLeiaute tipo, int largura, int decimais)
    : nome_(std::move(nome)), tipo_(tipo), largura_(largura), decimais_(decimais) {}

void TColuna::Atribuir(std::string texto) {
    texto_ = std::move(texto);
    valor_ = std::monostate{};
    if (texto_.empty() || tipo_ == TipoCampoLeiaute::Texto) return;
    if (tipo_ == TipoCampoLeiaute::Data) {
        const auto data = LerDataDDMMAAAA(texto_);
        if (!data)
            throw EConversao(fmt::format("o campo {} não é uma data DDMMAAAA válida: \"{}\"", nome_, texto_));
        valor_ = *data;
        return;
    }
    const auto numero = LerNumeroColuna(texto_, largura_, decimais_);
    if (!numero) {
        const auto esperado = decimais_ > 0
                                  ? fmt::format("um número com até {} decimais após a vírgula, sem separador "
                                                "de milhar",
                                                decimais_)
                                  : std::string("um número inteiro");
        throw EConversao(fmt::format("o campo {} não é {}: \"{}\"", nome_, esperado, texto_));
    }
    valor_ = *numero;
}

Decimal TColuna::AsDecimal() const {
    if (const auto* v = std::get_if<Decimal>(&valor_)) return *v;
    if (tipo_ == TipoCampoLeiaute::Numero || texto_.empty()) return Decimal{};
    throw EConversao(fmt::format("o campo {} não é numérico", nome_));
}

Data TColuna::AsDateTime() const {
    if (const auto* v = std::get_if<Data>(&valor_)) return *v;
    if (tipo_ == TipoCampoLeiaute::Data || texto_.empty()) return Data{};
    throw EConversao(fmt::format("o campo {} não é uma data", nome_));
}

} // namespace fw
