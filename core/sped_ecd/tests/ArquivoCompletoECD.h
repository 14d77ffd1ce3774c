#pragma once
// Test files written by hand hold the lines a test is about; a file the reader takes also closes its blocks
// and ends with block 9. This completes one: each block's closing line (added where missing, its count put
// right) and block 9 with the lines of every register and of the file.

#include <fmt/format.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::ecd {

inline std::string RegistroLinhaCompletoECD(std::string_view linha) {
    if (linha.size() < 2 || linha.front() != '|') return {};
    return std::string(linha.substr(1, linha.find('|', 1) - 1));
}

// `fecharBlocos` false leaves the blocks as given (a test of a missing closing).
inline std::string CompletarArquivoECD(const std::string& conteudo, bool fecharBlocos = true) {
    const std::string fim = conteudo.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::vector<std::string> linhas;
    for (std::size_t i = 0; i < conteudo.size();) {
        auto j = conteudo.find('\n', i);
        if (j == std::string::npos) j = conteudo.size();
        auto linha = conteudo.substr(i, j - i);
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (!linha.empty() && RegistroLinhaCompletoECD(linha).starts_with('9') == false)
            linhas.push_back(linha);
        i = j + 1;
    }
    std::vector<std::string> saida;
    std::size_t noBloco = 0;
    char bloco = 0;
    bool fechado = true;
    const auto fechar = [&] {
        if (fecharBlocos && !fechado && bloco != 0)
            saida.push_back(fmt::format("|{}990|{}|", bloco, noBloco + 1));
    };
    for (const auto& linha : linhas) {
        const auto registro = RegistroLinhaCompletoECD(linha);
        const char deste = registro.empty() ? bloco : registro[0];
        if (deste != bloco) {
            fechar();
            bloco = deste;
            noBloco = 0;
            fechado = false;
        }
        if (registro.size() == 4 && registro.substr(1) == "990") {
            saida.push_back(fecharBlocos ? fmt::format("|{}|{}|", registro, noBloco + 1) : linha);
            fechado = true;
        } else {
            saida.push_back(linha);
        }
        ++noBloco;
    }
    fechar();
    std::map<std::string, std::size_t> porRegistro;
    for (const auto& linha : saida)
        if (const auto r = RegistroLinhaCompletoECD(linha); !r.empty()) ++porRegistro[r];
    porRegistro["9001"] = 1;
    porRegistro["9990"] = 1;
    porRegistro["9999"] = 1;
    porRegistro["9900"] = 0;
    porRegistro["9900"] = porRegistro.size();
    std::string texto;
    for (const auto& linha : saida)
        texto += linha + fim;
    texto += "|9001|0|" + fim;
    for (const auto& [registro, n] : porRegistro)
        texto += fmt::format("|9900|{}|{}|{}", registro, n, fim);
    texto += fmt::format("|9990|{}|{}", porRegistro.size() + 3, fim);
    texto += fmt::format("|9999|{}|{}", saida.size() + porRegistro.size() + 3, fim);
    return texto;
}

} // namespace vorn::ecd
