#include "tests/support/DocumentosLidos.h"

#include "framework/base/Zip.h"
#include "tests/support/PastaTemporaria.h"

#include <pugixml.hpp>

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace fw::teste {

std::vector<std::string> PaginasPDF(const std::filesystem::path& pdf) {
    const std::string comando = "pdftotext -layout '" + pdf.string() + "' -";
    std::unique_ptr<FILE, int (*)(FILE*)> saida(::popen(comando.c_str(), "r"), &::pclose);
    if (!saida) throw std::runtime_error("pdftotext não executou");
    std::string texto;
    std::array<char, 4096> buffer{};
    while (const auto lidos = std::fread(buffer.data(), 1, buffer.size(), saida.get()))
        texto.append(buffer.data(), lidos);
    std::vector<std::string> paginas;
    std::size_t inicio = 0;
    for (std::size_t fim; (fim = texto.find('\f', inicio)) != std::string::npos; inicio = fim + 1)
        paginas.push_back(texto.substr(inicio, fim - inicio));
    return paginas;
}

namespace {

std::string SaidaDoComando(const std::string& comando) {
    std::unique_ptr<FILE, int (*)(FILE*)> saida(::popen(comando.c_str(), "r"), &::pclose);
    if (!saida) throw std::runtime_error("o comando não executou: " + comando);
    std::string texto;
    std::array<char, 4096> buffer{};
    while (const auto lidos = std::fread(buffer.data(), 1, buffer.size(), saida.get()))
        texto.append(buffer.data(), lidos);
    return texto;
}

} // namespace

std::vector<PalavraPDF> PalavrasPDF(const std::filesystem::path& pdf) {
    pugi::xml_document html;
    html.load_string(SaidaDoComando("pdftotext -bbox '" + pdf.string() + "' -").c_str());
    std::vector<PalavraPDF> palavras;
    std::size_t numero = 0;
    for (const auto& no : html.select_nodes("//page")) {
        const auto pagina = no.node();
        ++numero;
        for (const auto palavra : pagina.children("word"))
            palavras.push_back({.pagina = numero,
                                .larguraPagina = pagina.attribute("width").as_double(),
                                .alturaPagina = pagina.attribute("height").as_double(),
                                .xMin = palavra.attribute("xMin").as_double(),
                                .yMin = palavra.attribute("yMin").as_double(),
                                .xMax = palavra.attribute("xMax").as_double(),
                                .yMax = palavra.attribute("yMax").as_double(),
                                .texto = palavra.text().get()});
    }
    return palavras;
}

std::vector<std::string> LinhasDadosPDF(const std::vector<std::string>& paginas) {
    std::vector<std::string> linhas;
    for (const auto& pagina : paginas) {
        bool dados = false;
        std::size_t inicio = 0;
        for (std::size_t fim; inicio < pagina.size(); inicio = fim + 1) {
            fim = pagina.find('\n', inicio);
            if (fim == std::string::npos) fim = pagina.size();
            const auto linha = pagina.substr(inicio, fim - inicio);
            if (dados && linha.find_first_not_of(' ') != std::string::npos) linhas.push_back(linha);
            if (linha.find("Descrição") != std::string::npos) dados = true;
        }
    }
    return linhas;
}

bool ContemEmOrdem(const std::string& linha, const std::vector<std::string>& textos) {
    std::size_t pos = 0;
    for (const auto& t : textos) {
        if (t.empty()) continue;
        pos = linha.find(t, pos);
        if (pos == std::string::npos) return false;
        pos += t.size();
    }
    return true;
}

std::string ArquivoDoXLSX(const std::filesystem::path& xlsx, const std::string& membro) {
    PastaTemporaria pasta;
    ExtrairTudo(xlsx, pasta.Caminho());
    return PastaTemporaria::Ler(pasta.Caminho() / membro);
}

std::map<std::string, std::string> CelulasXLSX(const std::filesystem::path& xlsx, int planilha) {
    pugi::xml_document compartilhados;
    compartilhados.load_string(ArquivoDoXLSX(xlsx, "xl/sharedStrings.xml").c_str());
    std::vector<std::string> textos;
    for (const auto si : compartilhados.child("sst").children("si"))
        textos.emplace_back(si.child("t").text().get());
    pugi::xml_document folha;
    folha.load_string(ArquivoDoXLSX(xlsx, "xl/worksheets/sheet" + std::to_string(planilha) + ".xml").c_str());
    std::map<std::string, std::string> celulas;
    for (const auto linha : folha.child("worksheet").child("sheetData").children("row"))
        for (const auto c : linha.children("c")) {
            const std::string valor = c.child("v").text().get();
            celulas[c.attribute("r").value()] =
                std::string(c.attribute("t").value()) == "s" ? textos.at(std::stoul(valor)) : valor;
        }
    return celulas;
}

} // namespace fw::teste
