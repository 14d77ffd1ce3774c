#include "core/sped_ecd/ContagemArquivoECD.h"

#include "framework/base/Erros.h"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::ecd {

namespace {

// The registers read under another one: a line of them belongs to the last line of its parent register.
constexpr std::pair<std::string_view, std::string_view> kPaisContagemECD[] = {
    {"I051", "I050"}, {"I052", "I050"}, {"I053", "I050"},
    {"I155", "I150"}, {"I157", "I155"}, {"I250", "I200"}};

std::string_view PaiContagemECD(std::string_view registro) {
    for (const auto& [filho, pai] : kPaisContagemECD)
        if (filho == registro) return pai;
    return {};
}

// The line before is the parent or lies under it.
bool SobPaiContagemECD(std::string_view anterior, std::string_view pai) {
    for (auto r = anterior; !r.empty(); r = PaiContagemECD(r))
        if (r == pai) return true;
    return false;
}

// A count register's line: where it is and what it says.
struct ContagemInformadaECD {
    std::size_t linha = 0;
    std::optional<std::size_t> quantidade;
};

struct LeituraContagemECD {
    std::size_t linhas = 0;
    std::map<std::string, std::size_t, std::less<>> porRegistro;
    std::map<char, std::size_t> porBloco;
    std::map<char, ContagemInformadaECD> encerramentos;
    std::map<std::string, ContagemInformadaECD, std::less<>> registros9900;
    std::optional<ContagemInformadaECD> total;
    // The first line after 9999.
    std::size_t linhaAposFim = 0;
    std::string anterior;
};

// The fields of "|A|B|C|": A, B, C.
std::vector<std::string_view> CamposContagemECD(std::string_view linha) {
    std::vector<std::string_view> campos;
    if (linha.empty() || linha.front() != '|') return campos;
    linha.remove_prefix(1);
    while (!linha.empty()) {
        const auto fim = linha.find('|');
        campos.push_back(linha.substr(0, fim));
        if (fim == std::string_view::npos) break;
        linha.remove_prefix(fim + 1);
    }
    return campos;
}

std::optional<std::size_t> QuantidadeContagemECD(const std::vector<std::string_view>& campos, std::size_t i) {
    if (i >= campos.size()) return std::nullopt;
    std::size_t v = 0;
    const auto texto = campos[i];
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), v);
    if (texto.empty() || erro != std::errc{} || fim != texto.data() + texto.size()) return std::nullopt;
    return v;
}

bool EhEncerramentoBlocoECD(std::string_view registro) {
    return registro.size() == 4 && registro.substr(1) == "990";
}

void ContarLinhaECD(LeituraContagemECD& l, std::string_view linha) {
    ++l.linhas;
    if (l.total) {
        if (l.linhaAposFim == 0) l.linhaAposFim = l.linhas;
        return;
    }
    const auto campos = CamposContagemECD(linha);
    if (campos.empty() || campos[0].empty()) return;
    const std::string registro(campos[0]);
    if (const auto pai = PaiContagemECD(registro); !pai.empty() && !SobPaiContagemECD(l.anterior, pai))
        throw fw::ENError(
            fmt::format("Registro {}, linha {}: não pertence a um registro {} (a linha anterior é "
                        "do registro {}).",
                        registro, l.linhas, pai, l.anterior.empty() ? "nenhum" : l.anterior));
    l.anterior = registro;
    ++l.porRegistro[registro];
    ++l.porBloco[registro[0]];
    const ContagemInformadaECD informada{l.linhas, QuantidadeContagemECD(campos, 1)};
    if (registro == "9999")
        l.total = informada;
    else if (EhEncerramentoBlocoECD(registro))
        l.encerramentos.try_emplace(registro[0], informada);
    else if (registro == "9900" && campos.size() > 1)
        l.registros9900.try_emplace(std::string(campos[1]),
                                    ContagemInformadaECD{l.linhas, QuantidadeContagemECD(campos, 2)});
}

LeituraContagemECD LerContagensECD(const std::filesystem::path& arquivo) {
    LeituraContagemECD l;
    std::ifstream entrada(arquivo, std::ios::binary);
    std::string linha;
    while (std::getline(entrada, linha)) {
        // A UTF-8 file may open with its byte-order mark, which the reader leaves out too.
        if (l.linhas == 0 && linha.starts_with("\xEF\xBB\xBF")) linha.erase(0, 3);
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (!linha.empty()) ContarLinhaECD(l, linha);
    }
    return l;
}

void ConferirQuantidadeECD(const char* registro, const ContagemInformadaECD& informada, std::size_t contadas,
                           const std::string& oQue) {
    if (!informada.quantidade)
        throw fw::ENError(fmt::format("Registro {}, linha {}: a quantidade de linhas não é um número.",
                                      registro, informada.linha));
    if (*informada.quantidade != contadas)
        throw fw::ENError(fmt::format("Registro {}, linha {}: informa {} linhas {}, o arquivo tem {}. O "
                                      "arquivo está incompleto ou foi alterado.",
                                      registro, informada.linha, *informada.quantidade, oQue, contadas));
}

} // namespace

void ConferirContagensArquivoECD(const std::filesystem::path& arquivo) {
    const auto l = LerContagensECD(arquivo);
    if (!l.total)
        throw fw::ENError(
            fmt::format("O arquivo não termina com o registro 9999 (encerramento do arquivo): está "
                        "incompleto. Última linha lida: {}.",
                        l.linhas));
    if (l.linhaAposFim != 0)
        throw fw::ENError(
            fmt::format("Linha {}: o arquivo continua depois do registro 9999 (encerramento do arquivo).",
                        l.linhaAposFim));
    for (const auto& [bloco, linhas] : l.porBloco) {
        const auto registro = fmt::format("{}990", bloco);
        const auto achado = l.encerramentos.find(bloco);
        if (achado == l.encerramentos.end())
            throw fw::ENError(
                fmt::format("O bloco {} não tem o registro {} (encerramento do bloco).", bloco, registro));
        ConferirQuantidadeECD(registro.c_str(), achado->second, linhas, fmt::format("do bloco {}", bloco));
    }
    for (const auto& [registro, informada] : l.registros9900) {
        const auto achado = l.porRegistro.find(registro);
        ConferirQuantidadeECD("9900", informada, achado == l.porRegistro.end() ? 0 : achado->second,
                              fmt::format("do registro {}", registro));
    }
    for (const auto& [registro, quantidade] : l.porRegistro)
        if (!l.registros9900.contains(registro))
            throw fw::ENError(
                fmt::format("O bloco 9 não informa a quantidade de linhas do registro {} (registro "
                            "9900).",
                            registro));
    ConferirQuantidadeECD("9999", *l.total, l.linhas, "no arquivo");
}

} // namespace vorn::ecd
