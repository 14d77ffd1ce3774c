/*
 * Finds the rule for a statement line and builds the proposed entry from it. RegrasGerarLctoCtb
 * normalises and sorts the rules once, and Achar searches them by description. ProporGerarLctoCtb
 * takes the rule found, or null, and fills the proposal, whose complement comes from replacing
 * bracketed variables one after another in the rule's template or in the text of history 0. The
 * bar separates values during that filling, so it is removed from the templates first.
 */
#include "framework/accounting/PropostaGerarLctoCtb.h"

#include "framework/base/Texto.h"

#include <algorithm>

namespace fw {
namespace {

constexpr const char* kSeparadorGerarLctoCtb = "|";

std::string SemBarrasGerarLctoCtb(std::string_view texto) {
    std::string s(texto);
    std::erase(s, '|');
    return s;
}

// Document and description, or the description alone when there is no document.
std::string DocumentoEDescricaoGerarLctoCtb(const LinhaGerarLctoCtb& linha) {
    const auto documento = DocumentoGerarLctoCtb(linha.documento);
    return documento.empty() ? linha.descricao : documento + " - " + linha.descricao;
}

std::string ValorVariavelGerarLctoCtb(std::string_view variavel, const LinhaGerarLctoCtb& linha) {
    if (MaiusculaASCII(variavel) == "[NUMDOC]") return DocumentoGerarLctoCtb(linha.documento);
    if (variavel == "[DESBAN]") return linha.descricao;
    // Any variable not recognised above receives document and description together.
    return DocumentoEDescricaoGerarLctoCtb(linha);
}

// The template's variables, each followed by "|"; inconsistent when one is not closed, none is there, or
// a "]" comes before the next "[" (which would never end otherwise).
std::pair<std::string, bool> VariaveisGerarLctoCtb(std::string_view modelo) {
    std::string w(modelo);
    // Without a complete pair of brackets the whole text comes back as the list, marked
    // inconsistent.
    if (w.find('[') == std::string::npos || w.find(']') == std::string::npos) return {w, true};
    std::string lista;
    while (w.find('[') != std::string::npos) {
        const auto p = w.find('[');
        const auto q = w.find(']');
        if (q == std::string::npos || q < p) return {lista + w.substr(p), true};
        lista += kSeparadorGerarLctoCtb + w.substr(p, q - p + 1);
        // Removing the variable just read makes the next find start at the following one.
        w.erase(p, q - p + 1);
    }
    // Moves the bar from the front to the end: "|[NUMDOC]|[DESBAN]" becomes "[NUMDOC]|[DESBAN]|".
    if (!lista.empty()) lista = lista.substr(1) + kSeparadorGerarLctoCtb;
    return {lista, false};
}

} // namespace

std::string NormalizarDescrGerarLctoCtb(std::string_view descricao) {
    return MaiusculaBR(LimparAcentuacao(Trim(descricao)));
}

std::string DocumentoGerarLctoCtb(std::string_view documento) {
    auto d = Trim(documento);
    // Only the exact text "0" counts as none; "00" is kept.
    return d == "0" ? std::string() : d;
}

std::string PreencherVariavelGerarLctoCtb(std::string_view texto, std::string valor) {
    std::string saida;
    bool preencheu = false;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] != '[') {
            saida += texto[i];
            continue;
        }
        saida += PegarProximoToken(valor, kSeparadorGerarLctoCtb);
        preencheu = true;
        const auto fim = texto.find(']', i);
        // With no closing bracket, the rest of the text is dropped: "A [B" filled with "X" gives
        // "A X".
        if (fim == std::string_view::npos) break;
        // Once the values run out, the rest is copied untouched, so later variables remain for
        // another call: "[A] - [B]" with "X" gives "X - [B]".
        if (valor.empty()) return saida + std::string(texto.substr(fim + 1));
        i = fim;
    }
    // Values left over after the last variable go at the end: "[A]" with "X|Y" gives "XY".
    if (preencheu) saida += valor;
    return saida;
}

ComplementoGerarLctoCtb ComplementoRegraGerarLctoCtb(std::string_view modelo,
                                                     const LinhaGerarLctoCtb& linha) {
    const auto [variaveis, inconsistente] = VariaveisGerarLctoCtb(modelo);
    const auto lista = StrToStrArray(variaveis, kSeparadorGerarLctoCtb);
    auto texto = SemBarrasGerarLctoCtb(modelo);
    if (lista.empty()) return {texto, inconsistente};
    // Each pass fills the first variable still open, so the list must follow the template's order:
    // with document 12 and description TARIFA, "[NUMDOC] [DESBAN]" becomes "12 [DESBAN]", then "12
    // TARIFA".
    for (const auto& variavel : lista)
        texto = PreencherVariavelGerarLctoCtb(texto, ValorVariavelGerarLctoCtb(variavel, linha));
    return {texto, inconsistente};
}

std::string ComplementoSemRegraGerarLctoCtb(std::string_view textoHistorico0,
                                            const LinhaGerarLctoCtb& linha) {
    return PreencherVariavelGerarLctoCtb(SemBarrasGerarLctoCtb(textoHistorico0),
                                         DocumentoEDescricaoGerarLctoCtb(linha));
}

RegrasGerarLctoCtb::RegrasGerarLctoCtb(std::vector<RegraGerarLctoCtb> regras) : regras_(std::move(regras)) {
    for (auto& r : regras_)
        r.normalizada = NormalizarDescrGerarLctoCtb(r.descricao);
    // The binary search in Achar depends on this order; being stable, the sort leaves rules with
    // equal text as given, and the first of them is the one found.
    std::stable_sort(regras_.begin(), regras_.end(),
                     [](const auto& a, const auto& b) { return a.normalizada < b.normalizada; });
}

// The pointer returned refers to an element of regras_, so it must not be used after this object
// is gone.
const RegraGerarLctoCtb* RegrasGerarLctoCtb::Achar(std::string_view descricao) const {
    const auto chave = NormalizarDescrGerarLctoCtb(descricao);
    const auto exata =
        std::lower_bound(regras_.begin(), regras_.end(), chave,
                         [](const auto& r, const std::string& c) { return r.normalizada < c; });
    if (exata != regras_.end() && exata->normalizada == chave) return &*exata;
    // An exact match ignores avaliar; only rules with 2 are tried as partial text. In sorted order
    // "PAG" is met before "PAGAMENTO" when a description contains both. An empty rule is skipped
    // because it would be contained in everything.
    for (const auto& r : regras_)
        if (r.avaliar == 2 && !r.normalizada.empty() && chave.find(r.normalizada) != std::string::npos)
            return &r;
    return nullptr;
}

PropostaGerarLctoCtb ProporGerarLctoCtb(const LinhaGerarLctoCtb& linha, const Decimal& valor,
                                        const RegraGerarLctoCtb* regra, std::string_view textoHistorico0) {
    PropostaGerarLctoCtb p;
    (linha.natureza == 1 ? p.debito : p.credito) = valor;
    if (!regra) {
        p.complemento = ComplementoSemRegraGerarLctoCtb(textoHistorico0, linha);
        return p;
    }
    // A rule names the counterpart of money in (debit lines) and of money out apart.
    const auto conta = linha.natureza == 1 ? regra->contaCpartDeb : regra->contaCpartCred;
    // A rule with account 0 leaves the counterpart empty, while its history and complement still
    // apply.
    if (conta != 0) p.contrapartida = conta;
    p.historico = regra->historico;
    const auto complemento = ComplementoRegraGerarLctoCtb(regra->template_, linha);
    p.complemento = complemento.texto;
    // Keeps the caller's pointer, so the rule must outlive the proposal.
    if (complemento.inconsistente) p.regraInconsistente = regra;
    return p;
}

} // namespace fw
