// The person a description names best, against the whole count the rule describes: every person's name key
// searched for "." + each word key of the description. No database.

#include "core/chart_conversion/IndicePalavrasPessoa.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vorn {
namespace {

using ChavesIndiceTest = std::vector<std::string>;

// The rule as written: each key scores its length for every person whose name key holds "." + key; with a
// key longer than two letters only the persons such a key found take part; the highest total, the earlier
// person on a tie.
std::optional<std::size_t> MelhorContandoTodas(const std::vector<ChavesIndiceTest>& pessoas,
                                               const ChavesIndiceTest& chaves) {
    bool temTermo = false;
    for (const auto& k : chaves)
        temTermo = temTermo || k.size() > 2;
    std::size_t melhor = 0;
    std::optional<std::size_t> escolhida;
    for (std::size_t p = 0; p < pessoas.size(); ++p) {
        std::string chaveNome;
        for (const auto& k : pessoas[p])
            if (!k.empty()) chaveNome += "." + k;
        std::size_t soma = 0;
        bool termo = false;
        for (const auto& k : chaves)
            if (!k.empty() && chaveNome.find("." + k) != std::string::npos) {
                soma += k.size();
                termo = termo || k.size() > 2;
            }
        if ((temTermo && !termo) || soma <= melhor) continue;
        melhor = soma;
        escolhida = p;
    }
    return escolhida;
}

TEST(IndicePalavrasPessoaTest, Casos) {
    const std::vector<ChavesIndiceTest> pessoas{
        {"KMRS", "PK"}, {"KMRS", "D", "PK"}, {"PK", "KMRS"}, {"TRNPRT"}, {"SLV", "KMRS"}, {"K", ""},
    };
    IndicePalavrasPessoa indice;
    for (std::size_t p = 0; p < pessoas.size(); ++p)
        indice.Adicionar(p, pessoas[p]);
    indice.Preparar();
    const std::vector<std::pair<ChavesIndiceTest, std::optional<std::size_t>>> casos{
        {{}, std::nullopt},                // no key
        {{"", ""}, std::nullopt},          // only words without a key ("Ltda", numbers)
        {{"KMRS", "PK"}, 0},               // a tie goes to the earlier person
        {{"KMRS", "D", "PK"}, 1},          // the connective's letter decides
        {{"KM"}, 0},                       // the beginning of a word
        {{"MRS"}, std::nullopt},           // never the middle of one
        {{"K"}, 0},                        // short keys alone take every person
        {{"K", "TRNPRT"}, 3},              // with a term, only the persons a term found
        {{"XX", "TRN"}, 3},                //
        {{"ZZZ", "K"}, std::nullopt},      // a term nobody has keeps the short keys out
        {{"SLV", "SLV", "PK", "KMRS"}, 4}, // a repeated key scores each time
        {{"PK", "PK", "PK", "SLV"}, 4},    //
    };
    for (const auto& [chaves, esperada] : casos) {
        EXPECT_EQ(indice.Melhor(chaves), esperada) << ::testing::PrintToString(chaves);
        EXPECT_EQ(MelhorContandoTodas(pessoas, chaves), esperada) << ::testing::PrintToString(chaves);
    }
}

// Many persons sharing a few words (so most searches meet long lists, ties and prefixes of one another),
// each description searched both ways.
TEST(IndicePalavrasPessoaTest, IgualAContarTodasAsPessoas) {
    const std::vector<std::string> palavras{"K",      "KM", "KMRS", "KMRSL", "PK", "P", "SLV",  "SL",
                                            "TRNPRT", "TR", "D",    "MZ",    "JZ", "",  "BRBZ", "RX"};
    std::mt19937 gerador(20261219);
    const auto palavra = [&] { return palavras[gerador() % palavras.size()]; };
    const auto algumas = [&](std::size_t maximo) {
        ChavesIndiceTest r(1 + gerador() % maximo);
        for (auto& k : r)
            k = palavra();
        return r;
    };
    for (const std::size_t n : {1, 7, 60, 400}) {
        std::vector<ChavesIndiceTest> pessoas;
        IndicePalavrasPessoa indice;
        for (std::size_t p = 0; p < n; ++p) {
            pessoas.push_back(algumas(4));
            indice.Adicionar(p, pessoas.back());
        }
        indice.Preparar();
        for (int i = 0; i < 400; ++i) {
            const auto chaves = algumas(6);
            ASSERT_EQ(indice.Melhor(chaves), MelhorContandoTodas(pessoas, chaves))
                << n << " persons, " << ::testing::PrintToString(chaves);
        }
    }
}

} // namespace
} // namespace vorn
