#pragma once
// Synthetic totals of a classification tree: every row's values are added, exactly, to its own
// classification and to each ancestor ("1.1.01" feeds "1.1.01", "1.1" and "1"). Rows with the same
// classification add up. Each row is read once and each classification is added into its parent once, so
// a chart of n rows with m classifications costs O(n + m log m).

#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fw {

// A row's ancestor is not among the rows and the totalisation was told not to create it.
class EAncestralAusente : public ENError {
public:
    EAncestralAusente(std::string classificacao, std::string ancestral);
    // The classification whose parent is missing, and that parent.
    const std::string& Classificacao() const { return classificacao_; }
    const std::string& Ancestral() const { return ancestral_; }

private:
    std::string classificacao_;
    std::string ancestral_;
};

enum class AncestralAusente {
    Criar, // a missing ancestor becomes a total of its own, marked criada
    Falhar // raises EAncestralAusente
};

struct TotalClassificacao {
    std::string classificacao;
    std::vector<Decimal> valores;
    bool criada = false;
};

class TotalizacaoSintetica {
public:
    explicit TotalizacaoSintetica(std::size_t qtdValores, AncestralAusente ausente = AncestralAusente::Criar);
    // The names index the map's keys.
    TotalizacaoSintetica(const TotalizacaoSintetica&) = delete;
    TotalizacaoSintetica& operator=(const TotalizacaoSintetica&) = delete;
    TotalizacaoSintetica(TotalizacaoSintetica&&) = default;
    TotalizacaoSintetica& operator=(TotalizacaoSintetica&&) = default;

    // A row's own values; their count must be the one given at construction (std::invalid_argument).
    void Adicionar(std::string_view classificacao, std::span<const Decimal> valores);
    void Adicionar(std::string_view classificacao, std::initializer_list<Decimal> valores) {
        Adicionar(classificacao, std::span<const Decimal>(valores.begin(), valores.size()));
    }

    // One total per classification (own values plus every descendant's), in text order, so that every
    // classification comes right before its descendants. With AncestralAusente::Falhar the deepest
    // classification whose parent is missing is reported, the first one added winning between equals.
    std::vector<TotalClassificacao> Totalizar() const;

private:
    struct HashTexto {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using Indice = std::unordered_map<std::string, std::size_t, HashTexto, std::equal_to<>>;

    std::size_t qtdValores_;
    AncestralAusente ausente_;
    Indice indice_;                         // classification -> its position in nomes_
    std::vector<const std::string*> nomes_; // in the order first added
    std::vector<Decimal> valores_;          // qtdValores_ per classification, in the same order
};

} // namespace fw
