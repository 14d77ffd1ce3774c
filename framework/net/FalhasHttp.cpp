/*
 * Turns a failed HTTP call into a masked record on disk and an exception. LancarFalhaHttp writes
 * the record first, through GravarFalhaHttp, because the exception's text quotes the path that
 * comes back. The record and the texts of the exception go through MascararTextoHttp, which
 * replaces the secrets known by value before MascararSegredos looks for the rest.
 * SegredosDosCabecalhos collects such values from request or reply headers, for a caller to pass
 * in as that list.
 */
#include "framework/net/FalhasHttp.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/Log.h"
#include "framework/net/ErrosHttp.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fmt/format.h>
#include <memory>

namespace fw {

namespace {

struct FecharArquivo {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using Arquivo = std::unique_ptr<std::FILE, FecharArquivo>;

// Asks MascararSegredos itself by masking a made-up line: the name is secret when "name: x" comes
// back changed. The set of secret names is thus kept in one place only.
bool NomeDeSegredo(const std::string& nome) {
    const auto linha = nome + ": x";
    return MascararSegredos(linha) != linha;
}

std::string Carimbo() {
    const std::time_t agora = std::time(nullptr);
    std::tm tm{};
    localtime_r(&agora, &tm);
    char texto[32];
    std::strftime(texto, sizeof texto, "%Y%m%d-%H%M%S", &tm);
    return texto;
}

// A file name not taken yet, opened exclusively so that two failures never share a file.
std::pair<std::filesystem::path, Arquivo> CriarArquivoFalha() {
    const auto pasta = PegarDirTempUsuario();
    const auto carimbo = Carimbo();
    // The "x" mode makes fopen fail when the file exists, so a second failure in the same second
    // moves on to n = 2. Other failures, such as a folder that cannot be written, also run through
    // the numbers and end in the empty pair below.
    for (int n = 1; n < 10000; ++n) {
        auto caminho = pasta / fmt::format("http-falha-{}-{}.txt", carimbo, n);
        if (Arquivo f{std::fopen(caminho.c_str(), "wbx")}) return {std::move(caminho), std::move(f)};
    }
    return {};
}

std::string TextoFalha(const FalhaHttp& falha) {
    std::string texto;
    if (!falha.servico.empty()) texto += fmt::format("Serviço: {}\n", falha.servico);
    texto += fmt::format("Requisição: {} {}\nFalha: {}\n", falha.metodo, falha.url, falha.motivo);
    if (const auto* r = falha.resposta) {
        texto += fmt::format("Status: {} {}\nCabeçalhos:\n", r->status, r->motivo);
        for (const auto& [nome, valor] : r->cabecalhos)
            texto += fmt::format("{}: {}\n", nome, valor);
        texto += "\n";
        texto += r->corpo;
    }
    return texto;
}

} // namespace

std::string MascararTextoHttp(std::string_view texto, const std::vector<std::string>& segredos) {
    std::vector<std::string_view> valores(segredos.begin(), segredos.end());
    // Longest first, so that a secret holding another is hidden whole.
    std::sort(valores.begin(), valores.end(), [](auto a, auto b) { return a.size() > b.size(); });
    std::string saida(texto);
    for (auto valor : valores) {
        // An empty value matches at every position and each replacement lengthens the text, so the
        // loop below would never end.
        if (valor.empty()) continue;
        // The search resumes after the three asterisks just written, so a secret made of asterisks
        // cannot match its own mask. With "abc" in "xabcabc", the hit at 1 gives "x***abc" and the
        // search goes on from 4.
        for (auto pos = saida.find(valor); pos != std::string::npos; pos = saida.find(valor, pos + 3))
            saida.replace(pos, valor.size(), "***");
    }
    return MascararSegredos(saida);
}

std::vector<std::string> SegredosDosCabecalhos(const CabecalhosHttp& cabecalhos) {
    std::vector<std::string> segredos;
    for (const auto& [nome, valor] : cabecalhos) {
        if (valor.empty() || !NomeDeSegredo(nome)) continue;
        segredos.push_back(valor);
        // Only the first space splits the value, and a space at the very end adds nothing, which
        // keeps empty credentials out of the list.
        if (const auto espaco = valor.find(' '); espaco != std::string::npos && espaco + 1 < valor.size())
            segredos.push_back(valor.substr(espaco + 1));
    }
    return segredos;
}

std::filesystem::path GravarFalhaHttp(const FalhaHttp& falha, const std::vector<std::string>& segredos) {
    try {
        auto [caminho, arquivo] = CriarArquivoFalha();
        if (!arquivo) return {};
        const auto texto = MascararTextoHttp(TextoFalha(falha), segredos);
        const bool gravou = std::fwrite(texto.data(), 1, texto.size(), arquivo.get()) == texto.size();
        // Buffered bytes may reach the disk only at fclose, so its result counts as much as
        // fwrite's. release() comes first so that the deleter does not close the file a second
        // time.
        if (std::fclose(arquivo.release()) != 0 || !gravou) return {};
        return caminho;
    } catch (const ENError&) {
        return {};
    }
}

void LancarFalhaHttp(const FalhaHttp& falha, const std::vector<std::string>& segredos) {
    const auto arquivo = GravarFalhaHttp(falha, segredos);
    std::string texto = falha.servico.empty() ? std::string() : fmt::format("Serviço {}: ", falha.servico);
    // "<url>: ..." would read as a secret to MascararSegredos when the path ends in a word like "token".
    texto += fmt::format("{} {} falhou: {}", falha.metodo, falha.url, falha.motivo);
    texto += arquivo.empty() ? std::string(". A resposta não pôde ser gravada")
                             : fmt::format(". Resposta gravada em {}", CaminhoParaUsuario(arquivo));
    // Masked again as a whole, since the text is built here from the unmasked URL and reason; the
    // file's own masking does not reach it.
    texto = MascararTextoHttp(texto, segredos);
    auto url = MascararTextoHttp(falha.url, segredos);
    auto motivo = MascararTextoHttp(falha.motivo, segredos);
    const int status = falha.resposta ? falha.resposta->status : 0;
    if (status == 401) throw EHttpNaoAutorizado(texto, std::move(url), status, arquivo, std::move(motivo));
    throw EHttp(texto, std::move(url), status, arquivo, std::move(motivo));
}

} // namespace fw
