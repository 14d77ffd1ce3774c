/*
 * Prints the registered classes, the main menu and the work areas as text on the stream the caller
 * passes. The class listing derives each role from the letters of the class name and aligns its
 * columns in a second pass. The menu listing builds the menu, turns it into JSON and walks that
 * tree recursively, two spaces per level. The work area listing creates an instance of each area
 * on offer and walks the menu objects it returns. Each listing returns 0, so a failure in one
 * reaches the caller only as an exception.
 */
#include "shell/ComandosRegistro.h"

#include "framework/base/Texto.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParamAreaTrabalho.h"
#include "framework/dm/TnMenu.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vorn {
namespace {

bool Maiuscula(char c) {
    return c >= 'A' && c <= 'Z';
}

bool MinusculaOuDigito(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The two letters after the module's name, when a capital follows them.
std::string_view CodigoPapel(std::string_view nome) {
    // The leading T goes only when a capital follows; in a name like "Tabela" it belongs to the
    // first word.
    if (nome.size() > 1 && nome[0] == 'T' && Maiuscula(nome[1])) nome.remove_prefix(1);
    if (nome.empty() || !Maiuscula(nome[0])) return {};
    std::size_t i = 1;
    while (i < nome.size() && MinusculaOuDigito(nome[i]))
        ++i;
    // With "TVornDMPlano" the loop stops at i = 4 of "VornDMPlano", and the P at index 6 confirms
    // "DM". A name that ends right after the two letters, such as "TVornDM", yields an empty code
    // and so the role "outro".
    if (i + 2 >= nome.size() || !Maiuscula(nome[i + 2])) return {};
    return nome.substr(i, 2);
}

struct LinhaClasse {
    std::string nome;
    std::string papel;
    std::string biblioteca;
};

std::string Recuo(int nivel) {
    return std::string(static_cast<std::size_t>(nivel) * 2, ' ');
}

// Recurses through "acoes", which must be present in each action, since at() throws without it;
// the other keys fall back to defaults. An empty list ends the recursion.
void ImprimirAcoes(const nlohmann::json& acoes, int nivel, std::ostream& saida) {
    bool primeira = true;
    for (const auto& acao : acoes) {
        // A separator is drawn above its action, so the first of a list gets none.
        if (acao.value("separador", false) && !primeira) saida << Recuo(nivel) << "----\n";
        primeira = false;
        saida << Recuo(nivel) << acao.value("caption", "") << " [" << acao.value("nome", "") << "]\n";
        ImprimirAcoes(acao.at("acoes"), nivel + 1, saida);
    }
}

// The node's own name is printed by its caller, which leaves the root unnamed.
void ImprimirNo(const nlohmann::json& no, int nivel, std::ostream& saida) {
    ImprimirAcoes(no.at("acoes"), nivel, saida);
    for (const auto& filho : no.at("filhos")) {
        saida << Recuo(nivel) << filho.value("nome", "") << "\n";
        ImprimirNo(filho, nivel + 1, saida);
    }
}

} // namespace

std::string PapelClasse(std::string_view nome) {
    const auto codigo = CodigoPapel(nome);
    if (codigo == "DM") return "manutenção";
    if (codigo == "DC") return "consulta";
    if (codigo == "DP") return "processo";
    if (codigo == "FM" || codigo == "FP" || codigo == "FC") return "formulário";
    return "outro";
}

int ListarClasses(const fw::BibliotecasModulo& bibliotecas, std::ostream& saida) {
    std::vector<LinhaClasse> linhas;
    std::size_t largNome = 0, largPapel = 0;
    for (auto& nome : fw::ClassesRegistradas()) {
        const auto* biblioteca = bibliotecas.BibliotecaDaClasse(nome);
        LinhaClasse linha{nome, PapelClasse(nome), biblioteca ? biblioteca->nome : "framework"};
        // Widths count characters, not bytes: "manutenção" is 10 characters in 12 UTF-8 bytes.
        // They are measured before the row is moved into the list.
        largNome = std::max(largNome, fw::ComprimentoUTF8(linha.nome));
        largPapel = std::max(largPapel, fw::ComprimentoUTF8(linha.papel));
        linhas.push_back(std::move(linha));
    }
    for (const auto& linha : linhas)
        saida << fw::PreencherDireita(linha.nome, largNome) << "  "
              << fw::PreencherDireita(linha.papel, largPapel) << "  " << linha.biblioteca << "\n";
    return 0;
}

int ListarMenu(const std::set<int>& modulos, const fw::ListaAcoes& proprias, std::ostream& saida,
               std::ostream& avisos) {
    std::vector<std::string> textosAviso;
    auto menu = fw::MontarMenu(modulos, &textosAviso);
    // The program's own actions go in before the categories are joined, so that step covers them
    // too.
    fw::AcrescentarAcoesMenu(menu, proprias);
    fw::JuntarCategorias(menu);
    for (const auto& aviso : textosAviso)
        avisos << "Aviso: " << aviso << "\n";
    ImprimirNo(fw::MenuParaJson(menu), 0, saida);
    return 0;
}

namespace {

void ImprimirItensArea(const fw::TnMenu& no, int nivel, std::ostream& saida) {
    for (const auto& item : no.Itens()) {
        saida << std::string(static_cast<std::size_t>(nivel) * 2, ' ') << item->Caption();
        if (!item->Classe().empty()) saida << " [" << item->Classe() << "]";
        saida << "\n";
        ImprimirItensArea(*item, nivel + 1, saida);
    }
}

} // namespace

int ListarAreasTrabalho(fw::Sessao& sessao, std::ostream& saida) {
    const auto& modulos = sessao.GetPersonalizacao().Modulos();
    fw::AcoesAreasTrabalho acoesAreas(sessao);
    for (const auto& nome : fw::ClassesRegistradas()) {
        const auto descritor = fw::CopiarClasse(nome);
        if (!descritor || !fw::MesmoNomeClasse(descritor->classeBase, fw::kBaseAreaTrabalho)) continue;
        fw::ListaAcoes acoes;
        // A class without this callback, or whose callback adds no action for these modules, is
        // skipped before any instance is created.
        if (descritor->gerarPrincAction) descritor->gerarPrincAction(acoes, modulos);
        if (acoes.empty()) continue;
        const auto dm = sessao.Servico<fw::Instancias>().CriarDMNovo(descritor->nome);
        // The reference form throws std::bad_cast if the instance is of another type; `dm` must
        // outlive `area`.
        auto& area = dynamic_cast<fw::TnDMPowerParamAreaTrabalho&>(*dm);
        saida << "Área de trabalho: " << area.GetTituloArea() << " [" << descritor->nome << "]\n";
        ImprimirItensArea(*area.MontarMenuArea(acoesAreas), 1, saida);
    }
    return 0;
}

} // namespace vorn
