#include "framework/session/Globais.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"

#include <algorithm>
#include <charconv>

namespace fw {

Globais::Entradas::const_iterator Globais::Achar(std::string_view nome) const {
    return std::find_if(valores_.begin(), valores_.end(),
                        [&](const auto& e) { return MesmoTexto(e.first, nome); });
}

std::string Globais::Recusa(std::string_view nome, std::string_view valor) {
    const auto quebra = [](std::string_view t) { return t.find_first_of("\r\n") != std::string_view::npos; };
    if (quebra(nome) || nome.find('=') != std::string_view::npos)
        return "O nome de um global não pode ter quebra de linha nem \"=\"";
    if (quebra(valor)) return "O valor do global \"" + std::string(nome) + "\" não pode ter quebra de linha";
    return {};
}

void Globais::Gravar(std::string_view nome, std::string_view valor) {
    if (auto recusa = Recusa(nome, valor); !recusa.empty()) throw ENError(std::move(recusa));
    auto it = Achar(nome);
    if (valor.empty()) {
        if (it != valores_.end()) valores_.erase(it);
        return;
    }
    if (it == valores_.end()) {
        valores_.emplace_back(std::string(nome), std::string(valor));
        return;
    }
    valores_[static_cast<std::size_t>(it - valores_.begin())].second = std::string(valor);
}

std::string Globais::Ler(std::string_view nome) const {
    auto it = Achar(nome);
    return it == valores_.end() ? std::string() : it->second;
}

bool Globais::Existe(std::string_view nome) const {
    return Achar(nome) != valores_.end();
}

Data Globais::LerData(std::string_view nome, Data padrao) const {
    return Data::TryParse(Trim(Ler(nome))).value_or(padrao);
}

std::int64_t Globais::LerInteiro(std::string_view nome, std::int64_t padrao) const {
    const std::string texto = Trim(Ler(nome));
    std::int64_t valor = 0;
    const char* fim = texto.data() + texto.size();
    auto [p, ec] = std::from_chars(texto.data(), fim, valor);
    return texto.empty() || ec != std::errc() || p != fim ? padrao : valor;
}

Decimal Globais::LerDecimal(std::string_view nome, const Decimal& padrao) const {
    return Decimal::TryParseAny(Trim(Ler(nome))).value_or(padrao);
}

bool Globais::LerBool(std::string_view nome, bool padrao) const {
    const std::string texto = MaiusculaBR(Trim(Ler(nome)));
    for (std::string_view sim : {"1", "S", "SIM", "TRUE"})
        if (texto == sim) return true;
    for (std::string_view nao : {"0", "N", "NÃO", "NAO", "FALSE"})
        if (texto == nao) return false;
    return padrao;
}

std::string Globais::Texto() const {
    std::string texto;
    for (const auto& [nome, valor] : valores_)
        texto += nome + "=" + valor + "\n";
    return texto;
}

} // namespace fw
