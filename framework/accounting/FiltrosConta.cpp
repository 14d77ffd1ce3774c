/*
 * Turns selections of accounts, written as reduced codes or classifications, into lists of codes
 * and SQL conditions. The text is split into items, the company chart is loaded whole into memory,
 * and the accounts the items name are gathered together with those below them. The results are
 * plain codes, which the condition builders place in "in" or "not in" tests on the caller's
 * columns. Nothing is kept between calls: a function that needs the chart reads it anew.
 */
#include "framework/accounting/FiltrosConta.h"

#include "framework/db/Filtros.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RotinasSQL.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <span>
#include <unordered_set>

namespace fw {
namespace {

constexpr int kTipoAnalitica = 2;
// EMITIRBALANCO values that keep an account out of the balance sheet.
constexpr int kNaoExibirNemCalcular = 3;
constexpr int kNaoSeAplica = 9;

using Niveis = std::vector<std::int64_t>;

// The levels of a classification as numbers ("1.1.01" -> {1, 1, 1}); none when a level is empty or not
// made of digits.
std::optional<Niveis> NiveisClassificacao(std::string_view classif) {
    Niveis niveis;
    std::size_t ini = 0;
    while (true) {
        // The last level has no dot after it; find then gives npos, which min turns into the end
        // of the text, the sign that the loop is done.
        const auto fim = std::min(classif.find('.', ini), classif.size());
        const auto nivel = classif.substr(ini, fim - ini);
        std::int64_t n = 0;
        const auto [p, ec] = std::from_chars(nivel.data(), nivel.data() + nivel.size(), n);
        // from_chars accepts a leading minus and stops without error at a later non-digit, so both
        // are tested apart; a level too big for 64 bits fails through ec. "1..2", "1." and "1.a"
        // all give none.
        if (nivel.empty() || nivel[0] == '-' || ec != std::errc() || p != nivel.data() + nivel.size())
            return std::nullopt;
        niveis.push_back(n);
        if (fim == classif.size()) return niveis;
        ini = fim + 1;
    }
}

struct ContaPlano {
    std::int64_t conta = 0;
    int tipo = 0;
    std::string classif;
    std::optional<Niveis> niveis;
    int emitirBalanco = 0; // 0 when not set
};

// The company chart ordered by classification bytes, so that the accounts below C, which begin with C + ".",
// follow one another.
class PlanoEmMemoria {
public:
    PlanoEmMemoria(Conexao& con, int empresa) {
        auto cursor =
            ExecutarSQLCursor(con,
                              "select CONTACTB, TIPOCONTA, CLASSIFCONTA, EMITIRBALANCO from PLANOESPEC "
                              "where CODIGOEMPRESA = :pCodigoEmpresa",
                              {Variant(empresa)});
        while (cursor->Proximo()) {
            ContaPlano c;
            c.conta = cursor->GetInt64(0);
            // A null type reads as 0, which is not analytic: the account is handled like a title,
            // its subordinates visited and itself left out of analytic-only results.
            c.tipo = cursor->IsNull(1) ? 0 : static_cast<int>(cursor->GetInt64(1));
            c.classif = cursor->IsNull(2) ? std::string() : cursor->GetTexto(2);
            c.niveis = NiveisClassificacao(c.classif);
            c.emitirBalanco = cursor->IsNull(3) ? 0 : static_cast<int>(cursor->GetInt64(3));
            contas_.push_back(std::move(c));
        }
        // The classification must stay the first key, since ParaCadaSubordinada searches by it;
        // the code only settles the order of equal ones.
        std::sort(contas_.begin(), contas_.end(), [](const ContaPlano& a, const ContaPlano& b) {
            return a.classif != b.classif ? a.classif < b.classif : a.conta < b.conta;
        });
    }

    const std::vector<ContaPlano>& Contas() const { return contas_; }

    // Calls fn on every account below `c` (not on c itself).
    template <class F> void ParaCadaSubordinada(const ContaPlano& c, F&& fn) const {
        if (c.classif.empty()) return;
        // The closing dot keeps siblings out: "1.1." is the start of "1.1.01" but not of "1.10".
        const auto prefixo = c.classif + ".";
        auto it = std::lower_bound(contas_.begin(), contas_.end(), prefixo,
                                   [](const ContaPlano& x, const std::string& p) { return x.classif < p; });
        for (; it != contas_.end() && it->classif.starts_with(prefixo); ++it)
            fn(*it);
    }

private:
    std::vector<ContaPlano> contas_;
};

[[noreturn]] void ClassificacaoInvalida(std::string_view item) {
    throw EFiltroInvalido("Classificação inválida: \"" + TrechoParaMensagem(item) +
                          "\". Use níveis numéricos separados por \".\", como \"1.1.01\".");
}

// One item of a selection: a range of reduced codes or a range of classifications (from == to for one).
struct ItemSelecao {
    bool classificacao = false;
    std::int64_t codigoDe = 0;
    std::int64_t codigoAte = 0;
    Niveis classifDe;
    Niveis classifAte;
};

ItemSelecao ItemClassificacao(const std::string& de, const std::string& ate) {
    const auto item = de == ate ? de : de + ".." + ate;
    auto a = NiveisClassificacao(de);
    auto b = NiveisClassificacao(ate);
    if (!a || !b) ClassificacaoInvalida(item);
    // Compared level by level as numbers, so "1.9..1.10" is in order because 9 < 10, though as
    // text "1.10" would come first.
    if (*b < *a)
        throw EFiltroInvalido("Intervalo inválido: \"" + TrechoParaMensagem(item) +
                              "\". O início da faixa é maior que o fim.");
    return {.classificacao = true, .classifDe = std::move(*a), .classifAte = std::move(*b)};
}

ItemSelecao ItemCodigo(const std::string& de, const std::string& ate) {
    // The framework's reading of a numeric item: whole numbers and an ordered range, or its error.
    const auto itens = ParseIntervalo(de == ate ? de : de + ".." + ate, TipoFiltro::Numerico);
    return {.codigoDe = std::stoll(itens.at(0).first), .codigoAte = std::stoll(itens.at(0).second)};
}

// The items of a selection. With `numerosSaoCodigos` an item without a dot is a reduced code; otherwise
// every item is a classification.
std::vector<ItemSelecao> LerSelecao(std::string_view texto, bool numerosSaoCodigos) {
    std::vector<ItemSelecao> itens;
    for (const auto& [de, ate] : ParseIntervalo(texto, TipoFiltro::Texto)) {
        // A dot on either side makes the whole item a classification. With `numerosSaoCodigos`,
        // "1" is the account of reduced code 1 and "1.1" a classification; without it, "1" is the
        // classification of a single level.
        const bool classif =
            !numerosSaoCodigos || de.find('.') != std::string::npos || ate.find('.') != std::string::npos;
        itens.push_back(classif ? ItemClassificacao(de, ate) : ItemCodigo(de, ate));
    }
    return itens;
}

// Which chart accounts a selection names: single codes and classifications by lookup, ranges one by one.
class Selecao {
public:
    explicit Selecao(std::vector<ItemSelecao> itens) {
        // Items whose ends are equal go to the sets, so only true ranges are tested one by one for
        // each account of the chart.
        for (auto& i : itens) {
            if (i.classificacao && i.classifDe == i.classifAte)
                classifs_.insert(std::move(i.classifDe));
            else if (!i.classificacao && i.codigoDe == i.codigoAte)
                codigos_.insert(i.codigoDe);
            else
                faixas_.push_back(std::move(i));
        }
    }

    bool Nomeia(const ContaPlano& c) const {
        if (codigos_.contains(c.conta)) return true;
        // Levels are compared as numbers, so "1.1.1" also names an account written "1.1.01". An
        // account whose classification is not numeric can be named only by its code.
        if (c.niveis && classifs_.contains(*c.niveis)) return true;
        return std::any_of(faixas_.begin(), faixas_.end(), [&](const ItemSelecao& f) {
            if (!f.classificacao) return f.codigoDe <= c.conta && c.conta <= f.codigoAte;
            // A shorter classification sorts before those that extend it. For "1.1..1.2", {1,1,5}
            // lies inside, while {1,2,3} is past {1,2} and comes in only as a subordinate of 1.2.
            return c.niveis && f.classifDe <= *c.niveis && *c.niveis <= f.classifAte;
        });
    }

private:
    std::unordered_set<std::int64_t> codigos_;
    std::set<Niveis> classifs_;
    std::vector<ItemSelecao> faixas_;
};

std::vector<std::int64_t> Ordenadas(std::vector<std::int64_t> contas) {
    std::sort(contas.begin(), contas.end());
    // unique drops only neighbours, hence the sort first: {7, 3, 7} becomes {3, 7}. Repeats are
    // normal, as a selection can name both a title and an account below it.
    contas.erase(std::unique(contas.begin(), contas.end()), contas.end());
    return contas;
}

// Every account the selection names, with all the accounts below each; only analytic ones when asked.
std::vector<std::int64_t> ContasCobertas(const PlanoEmMemoria& plano, const Selecao& selecao,
                                         bool somenteAnaliticas) {
    std::vector<std::int64_t> contas;
    auto juntar = [&](const ContaPlano& c) {
        if (!somenteAnaliticas || c.tipo == kTipoAnalitica) contas.push_back(c.conta);
    };
    for (const auto& c : plano.Contas()) {
        if (!selecao.Nomeia(c)) continue;
        juntar(c);
        // The title is expanded even when `juntar` left it out, which is how naming "1.1" yields
        // its analytic accounts. Analytic accounts are not expanded.
        if (c.tipo != kTipoAnalitica) plano.ParaCadaSubordinada(c, juntar);
    }
    return Ordenadas(std::move(contas));
}

std::vector<Variant> ComoValores(std::span<const std::int64_t> contas) {
    return std::vector<Variant>(contas.begin(), contas.end());
}

// Column names are pasted into the SQL text, where a parameter cannot stand, so a name that is not
// an identifier is refused before a condition is built.
void ExigirColuna(const std::string& coluna) {
    if (!EhIdentificadorSQL(coluna))
        throw EValorSQLInvalido("Nome de campo inválido: \"" + TrechoParaMensagem(coluna) + "\"");
}

std::string ComAnd(std::string condicao, bool comAnd) {
    return comAnd ? " and " + condicao : condicao;
}

} // namespace

std::vector<std::int64_t> PegarContasAnaliticas(Conexao& con, int empresa, std::string_view selecao) {
    auto itens = LerSelecao(selecao, true);
    // An empty selection names no account and returns before the chart is read.
    if (itens.empty()) return {};
    return ContasCobertas(PlanoEmMemoria(con, empresa), Selecao(std::move(itens)), true);
}

std::string FiltroContaCrediteDebiteCtb(const std::string& colunaDeb, const std::string& colunaCred,
                                        const std::vector<std::int64_t>& contas, int debiteCredite,
                                        bool comAnd) {
    ExigirColuna(colunaDeb);
    ExigirColuna(colunaCred);
    // No accounts means no entry may match, so the condition is a false one rather than an empty
    // filter.
    if (contas.empty()) return ComAnd("1=0", comAnd);
    const auto valores = ComoValores(contas);
    const auto deb = CriarFiltroIn(colunaDeb, valores, TipoCampo::Largeint);
    const auto cred = CriarFiltroIn(colunaCred, valores, TipoCampo::Largeint);
    if (debiteCredite == kDebiteCrediteDebito) return ComAnd(deb, comAnd);
    if (debiteCredite == kDebiteCrediteCredito) return ComAnd(cred, comAnd);
    // Values other than the debit and credit ones take both sides. The parentheses keep a
    // preceding " and " applied to the whole test, as "and" binds tighter than "or".
    return ComAnd("(" + deb + " or " + cred + ")", comAnd);
}

std::vector<std::string> MontarListaSqlContasParaFiltro(const std::vector<std::int64_t>& contas,
                                                        const std::string& sql, const std::string& colunaDeb,
                                                        const std::string& colunaCred,
                                                        std::size_t contasPorComando) {
    // Here an empty list leaves the command as it came, unlike FiltroContaCrediteDebiteCtb, which
    // would match nothing.
    if (contas.empty()) return {sql};
    const std::size_t porComando = contasPorComando == 0 ? kContasPorComando : contasPorComando;
    std::vector<std::string> comandos;
    const std::span<const std::int64_t> todas(contas);
    for (std::size_t i = 0; i < todas.size(); i += porComando) {
        // The last slice takes what remains: 25 accounts at 10 per command give slices of 10, 10
        // and 5. An entry whose debit and credit accounts fall in different slices meets the
        // filter of both commands.
        const auto fatia = todas.subspan(i, std::min(porComando, todas.size() - i));
        const std::vector<std::int64_t> daFatia(fatia.begin(), fatia.end());
        comandos.push_back(AdicionarFiltroNoSQL(
            sql, FiltroContaCrediteDebiteCtb(colunaDeb, colunaCred, daFatia, kDebiteCrediteAmbos, false)));
    }
    return comandos;
}

std::string MontarFiltroContaBalanco(Conexao& con, int empresa, const std::string& coluna) {
    ExigirColuna(coluna);
    const PlanoEmMemoria plano(con, empresa);
    std::vector<std::int64_t> fora;
    auto juntar = [&](const ContaPlano& c) { fora.push_back(c.conta); };
    for (const auto& c : plano.Contas()) {
        if (c.emitirBalanco != kNaoExibirNemCalcular && c.emitirBalanco != kNaoSeAplica) continue;
        juntar(c);
        // Subordinates leave with the account whatever their own EMITIRBALANCO says; those marked
        // themselves are collected twice and reduced to one by Ordenadas.
        plano.ParaCadaSubordinada(c, juntar);
    }
    // With nothing to leave out the answer is an empty text, so the caller must not join it with
    // "and" unchecked.
    if (fora.empty()) return {};
    return "not " + CriarFiltroIn(coluna, ComoValores(Ordenadas(std::move(fora))), TipoCampo::Largeint);
}

std::string IncluiExcluiGruposClassif(Conexao& con, int empresa, ModoGruposClassif modo,
                                      std::string_view classificacoes, const std::string& coluna) {
    ExigirColuna(coluna);
    auto itens = LerSelecao(classificacoes, false);
    // An empty text asks for no filter and gives an empty condition, in either mode.
    if (itens.empty()) return {};
    const auto contas = ContasCobertas(PlanoEmMemoria(con, empresa), Selecao(std::move(itens)), false);
    if (modo == ModoGruposClassif::Incluir)
        return CriarFiltroIn(coluna, ComoValores(contas), TipoCampo::Largeint);
    // Classifications that match no account exclude nothing, so the condition is a true one and
    // can still be joined to others.
    if (contas.empty()) return "1=1";
    return "not " + CriarFiltroIn(coluna, ComoValores(contas), TipoCampo::Largeint);
}

} // namespace fw
