#pragma once
// What "Gerar Lançamentos Contábeis" proposes for one open statement line: the bank-description rule of the
// line's account that its description meets (the same text once both are trimmed, without accents and in
// upper case; else the first partial rule, in that text's order, contained in it), and from the rule the
// counterpart, the history and the history complement built from the rule's template ("[NUMDOC]" the
// document, "[DESBAN]" the bank description); the complement ends where its text ends, with no separator
// after it. A template the fill cannot read whole is reported. Shared by
// the entry generation and the older statement import's grid, which live in two module libraries.

#include "framework/base/Decimal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Trimmed, without accents, in upper case: how descriptions and rules are compared.
std::string NormalizarDescrGerarLctoCtb(std::string_view descricao);

// The first variable of `texto` filled with `valor` (several when the value carries "|" separators).
std::string PreencherVariavelGerarLctoCtb(std::string_view texto, std::string valor);

struct RegraGerarLctoCtb {
    int historico = 0;
    std::string template_;
    std::string descricao;
    std::int64_t contaCpartDeb = 0;
    std::int64_t contaCpartCred = 0;
    int avaliar = 1;
    // Filled by RegrasGerarLctoCtb.
    std::string normalizada;
};

struct LinhaGerarLctoCtb {
    // 1 money in (the bank account's debit), -1 money out.
    int natureza = 1;
    std::string documento;
    std::string descricao;
};

struct ComplementoGerarLctoCtb {
    std::string texto;
    // The template has no variable, or one left open ("[" without "]", or "]" before "[").
    bool inconsistente = false;
};

// The document as the complement carries it: empty for none or "0".
std::string DocumentoGerarLctoCtb(std::string_view documento);

ComplementoGerarLctoCtb ComplementoRegraGerarLctoCtb(std::string_view modelo, const LinhaGerarLctoCtb& linha);
// A line without a rule: the text of history 0 with its first variable filled.
std::string ComplementoSemRegraGerarLctoCtb(std::string_view textoHistorico0, const LinhaGerarLctoCtb& linha);

// The rules of one company and account, looked up by a line's description.
class RegrasGerarLctoCtb {
public:
    explicit RegrasGerarLctoCtb(std::vector<RegraGerarLctoCtb> regras);
    const RegraGerarLctoCtb* Achar(std::string_view descricao) const;
    bool Vazia() const { return regras_.empty(); }

private:
    // In normalised-text order.
    std::vector<RegraGerarLctoCtb> regras_;
};

struct PropostaGerarLctoCtb {
    std::optional<std::int64_t> contrapartida;
    // Amount on the bank account's debit (money in) or credit (money out).
    std::optional<Decimal> debito;
    std::optional<Decimal> credito;
    int historico = 0;
    std::string complemento;
    // The rule whose template could not be read whole.
    const RegraGerarLctoCtb* regraInconsistente = nullptr;
};

PropostaGerarLctoCtb ProporGerarLctoCtb(const LinhaGerarLctoCtb& linha, const Decimal& valor,
                                        const RegraGerarLctoCtb* regra, std::string_view textoHistorico0);

} // namespace fw
