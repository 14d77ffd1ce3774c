/*
 * Builds a tree of messages in one flat vector, where a node's id is its position and parent and
 * child links are ids too. Every insertion ends in Criar, which appends the node, links it under
 * its parent and, if it has a name, indexes that name so later messages can be attached by it.
 * Nothing is removed singly, so ids hold until Limpar restarts the tree. Counts and the error test
 * scan the vector flat, while the JSON and text outputs walk it recursively from the root's
 * children.
 */
#include "framework/messages/ControleMensagem.h"

#include "framework/base/Erros.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

namespace {

// Only A to Z are folded, independent of locale, so the bytes of accented UTF-8 letters pass
// unchanged: "EMP" and "emp" give one key, "Ç" and "ç" give two.
std::string DobrarAscii(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return r;
}

// Without a default label, a compiler can warn when a new kind lacks its case. Titulo yields an
// empty prefix because NoParaTexto draws headings itself.
std::string_view Prefixo(TipoMensagem tipo) {
    switch (tipo) {
    case TipoMensagem::Erro:
        return "[ERRO]";
    case TipoMensagem::Aviso:
        return "[AVISO]";
    case TipoMensagem::Inconsistencia:
        return "[INCONSISTÊNCIA]";
    case TipoMensagem::Informacao:
    case TipoMensagem::Informacao2:
        return "[INFO]";
    case TipoMensagem::Sucesso:
        return "[OK]";
    case TipoMensagem::Observacao:
        return "[OBS]";
    case TipoMensagem::Titulo:
        break;
    }
    return "";
}

} // namespace

TnControleMensagem::TnControleMensagem() {
    Limpar();
}

// The root must go back in at once: it has to sit at index 0, and the scans that start at begin()
// + 1 need it there. Ids and references obtained before this call no longer denote their old
// nodes.
void TnControleMensagem::Limpar() {
    nos_.clear();
    porId_.clear();
    nos_.push_back(No{Raiz, -1, TipoMensagem::Titulo, {}, {}, false, {}});
}

// Tests the sign before the cast to unsigned. The reference returned points into nos_, so adding a
// node may invalidate it; hold the id rather than the reference while the tree is growing.
const TnControleMensagem::No& TnControleMensagem::NoValido(int no, std::string_view operacao) const {
    if (no < 0 || static_cast<std::size_t>(no) >= nos_.size())
        throw ENError(fmt::format("{}: nó de mensagem inexistente: {}", operacao, no));
    return nos_[static_cast<std::size_t>(no)];
}

const TnControleMensagem::No& TnControleMensagem::GetNo(int no) const {
    return NoValido(no, "GetNo");
}

const std::vector<int>& TnControleMensagem::Filhos(int no) const {
    return NoValido(no, "Filhos").filhos;
}

// Uses pai as an index unchecked, so callers pass a validated id, Raiz or one found by name.
int TnControleMensagem::Criar(TipoMensagem tipo, std::string texto, int pai, std::string idTexto) {
    const int id = static_cast<int>(nos_.size());
    // Runs before idTexto is moved into the node below. try_emplace leaves an existing entry
    // alone, so with a repeated name the later node is still stored but lookups keep finding the
    // first.
    if (!idTexto.empty()) porId_.try_emplace(DobrarAscii(idTexto), id);
    nos_.push_back(No{id, pai, tipo, std::move(texto), std::move(idTexto), false, {}});
    // Links after the push_back, which may reallocate the vector; a reference to the parent taken
    // earlier could dangle.
    nos_[static_cast<std::size_t>(pai)].filhos.push_back(id);
    return id;
}

int TnControleMensagem::MsgTree(TipoMensagem tipo, std::string texto, int pai) {
    NoValido(pai, "MsgTree");
    return Criar(tipo, std::move(texto), pai, {});
}

void TnControleMensagem::Msg(TipoMensagem tipo, std::string texto) {
    Criar(tipo, std::move(texto), Raiz, {});
}

int TnControleMensagem::Adicionar(TipoMensagem tipo, std::string texto, std::string_view idPai,
                                  std::string idProprio) {
    // A parent name that is not found falls back to the root instead of failing, so the message is
    // still reported, just ungrouped.
    const int pai = idPai.empty() ? Raiz : AcharNo(idPai).value_or(Raiz);
    return Criar(tipo, std::move(texto), pai, std::move(idProprio));
}

int TnControleMensagem::AddErro(std::string texto, std::string idPai, std::string idProprio) {
    return Adicionar(TipoMensagem::Erro, std::move(texto), idPai, std::move(idProprio));
}

int TnControleMensagem::AddAviso(std::string texto, std::string idPai, std::string idProprio) {
    return Adicionar(TipoMensagem::Aviso, std::move(texto), idPai, std::move(idProprio));
}

int TnControleMensagem::AddInconsistencia(std::string texto, std::string idPai, std::string idProprio) {
    return Adicionar(TipoMensagem::Inconsistencia, std::move(texto), idPai, std::move(idProprio));
}

int TnControleMensagem::AddConfirmacao(std::string texto, std::string idPai, std::string idProprio) {
    return Adicionar(TipoMensagem::Sucesso, std::move(texto), idPai, std::move(idProprio));
}

int TnControleMensagem::AddInformacao(std::string texto, std::string idPai, std::string idProprio) {
    return Adicionar(TipoMensagem::Informacao, std::move(texto), idPai, std::move(idProprio));
}

std::optional<int> TnControleMensagem::AcharNo(std::string_view idTexto) const {
    if (idTexto.empty()) return std::nullopt;
    const auto it = porId_.find(DobrarAscii(idTexto));
    if (it == porId_.end()) return std::nullopt;
    return it->second;
}

// An existing node of that name is returned as it stands, whatever its kind, and texto and pai are
// then ignored.
int TnControleMensagem::AcharOuCriarTitulo(std::string texto, int pai, std::string idTexto) {
    if (const auto no = AcharNo(idTexto)) return *no;
    return Criar(TipoMensagem::Titulo, std::move(texto), pai, std::move(idTexto));
}

// Splits at the first ';': "1;2" finds or creates "Empresa 1", named "1", then "Estabelecimento 2"
// under it, named "1;2". Using the whole pair as the name keeps establishment 2 of company 1 apart
// from establishment 2 of company 3.
int TnControleMensagem::CriarNoEstab(std::string_view empEstab) {
    const auto sep = empEstab.find(';');
    const std::string empresa(empEstab.substr(0, sep));
    if (empresa.empty())
        throw ENError(fmt::format("CriarNoEstab: empresa não informada em \"{}\"", empEstab));
    const int noEmpresa = AcharOuCriarTitulo("Empresa " + empresa, Raiz, empresa);
    if (sep == std::string_view::npos) return noEmpresa;
    const std::string estab(empEstab.substr(sep + 1));
    return AcharOuCriarTitulo("Estabelecimento " + estab, noEmpresa, std::string(empEstab));
}

// Only the node itself is flagged, not its ancestors; TemErro still notices because it visits all
// nodes. The root is refused, as the scans and outputs skip it.
void TnControleMensagem::MarcarFalha(int no) {
    NoValido(no, "MarcarFalha");
    if (no == Raiz) throw ENError("MarcarFalha: a raiz não é um nó de mensagem");
    nos_[static_cast<std::size_t>(no)].falhou = true;
}

bool TnControleMensagem::TemErro() const {
    return std::any_of(nos_.begin() + 1, nos_.end(),
                       [](const No& n) { return n.falhou || n.tipo == TipoMensagem::Erro; });
}

// Starts after the root, which is itself a Titulo and would otherwise add one to the count of
// headings.
std::size_t TnControleMensagem::Quantidade(TipoMensagem tipo) const {
    return static_cast<std::size_t>(
        std::count_if(nos_.begin() + 1, nos_.end(), [tipo](const No& n) { return n.tipo == tipo; }));
}

std::size_t TnControleMensagem::QuantidadeAvisos() const {
    return Quantidade(TipoMensagem::Aviso) + Quantidade(TipoMensagem::Inconsistencia);
}

// Recurses through the children in insertion order. The kind goes out as its enum number, so a
// heading has "tipo" 77, and "filhos" is present even when empty.
nlohmann::json TnControleMensagem::NoParaJson(const No& no) const {
    nlohmann::json j = {{"tipo", static_cast<int>(no.tipo)}, {"texto", no.texto}};
    if (!no.idTexto.empty()) j["id"] = no.idTexto;
    if (no.falhou) j["falhou"] = true;
    auto filhos = nlohmann::json::array();
    for (const int f : no.filhos)
        filhos.push_back(NoParaJson(nos_[static_cast<std::size_t>(f)]));
    j["filhos"] = std::move(filhos);
    return j;
}

nlohmann::json TnControleMensagem::ParaJson() const {
    auto nos = nlohmann::json::array();
    for (const int f : nos_[Raiz].filhos)
        nos.push_back(NoParaJson(nos_[static_cast<std::size_t>(f)]));
    return {{"temErro", TemErro()}, {"nos", std::move(nos)}};
}

// Indents by nivel * 2 spaces: a message under an establishment under a company is at nivel 2 and
// starts after four. Only the first line of a multi-line text is indented.
void TnControleMensagem::NoParaTexto(const No& no, int nivel, std::string& saida) const {
    saida.append(static_cast<std::size_t>(nivel) * 2, ' ');
    if (no.tipo == TipoMensagem::Titulo)
        saida += fmt::format("== {} ==", no.texto);
    else
        saida += fmt::format("{} {}", Prefixo(no.tipo), no.texto);
    if (no.falhou) saida += " (falhou)";
    saida += '\n';
    for (const int f : no.filhos)
        NoParaTexto(nos_[static_cast<std::size_t>(f)], nivel + 1, saida);
}

std::string TnControleMensagem::ParaTexto() const {
    std::string saida;
    for (const int f : nos_[Raiz].filhos)
        NoParaTexto(nos_[static_cast<std::size_t>(f)], 0, saida);
    return saida;
}

} // namespace fw
