// Phonetic keys of words and names.

#include "framework/base/ChaveFonetica.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace fw {
namespace {

TEST(ChaveFoneticaTest, Palavras) {
    const std::vector<std::pair<std::string, std::string>> casos{
        {"", ""},
        {"Ltda", "LTD"},
        {"CASA", "KZ"},
        {"CHAVES", "XV"},
        {"PHARMA", "FRM"},
        {"QUEIJO", "KJ"},
        {"GESSO", "JZ"},
        {"SHOPPING", "XPNG"},
        {"PAZ", "PS"},
        {"ZEBRA", "ZBR"},
        {"WEB", "VB"},
        {"TRANSPORTES", "TRNPRT"},
        {"MADEIRAS E FERRAGENS", "MDRFRJN"},
        {"MASSA", "MZ"},
        {"MASA", "MZ"},
        {"COSME", "KM"},
        {"PECAS", "PK"},
        {"AÇÃO", "K"},
        {"ação", "K"},
        {"ÁGUA", "G"},
        {"AAA", ""},
        {"AAAB", "B"},
        {"1234", ""},
        {"YARA", "R"},
        {"ØSTER", "TR"},
    };
    for (const auto& [texto, chave] : casos)
        EXPECT_EQ(ChaveFonetica(texto), chave) << texto;
}

// The connectives are taken out as the text is folded, and the doubled letters collapsed with the sounds:
// chains of connectives, a blank doubled before one, connectives at the edges (kept: they lack a blank on
// one side), invalid bytes, and a text longer than the key's work area on the stack.
TEST(ChaveFoneticaTest, ConectivosDobradosETextosLongos) {
    std::string longo;
    std::string chaveLonga;
    for (int i = 0; i < 40; ++i) {
        longo += "Ferragens do Sul ";
        chaveLonga += "FRJNSL";
    }
    const std::vector<std::pair<std::string, std::string>> casos{
        {"CASA DE DA MASSA", "KZMZ"},
        {"SALA  E LUZ", "SLLS"},
        {"DOS SANTOS DE", "DSNTD"},
        {"PEDRO DOS", "PDRD"},
        {"ANA E", "N"},
        {"MARIA\xff DE SOUZA", "MRSZ"},
        {"JOS\xc3\x89 \xc3 DA SILVA", "JZSLV"},
        {longo, chaveLonga},
    };
    for (const auto& [texto, chave] : casos)
        EXPECT_EQ(ChaveFonetica(texto), chave) << texto;
}

TEST(ChaveFoneticaTest, Nomes) {
    const std::vector<std::pair<std::string, std::string>> casos{
        {"", ""},
        {"Ltda", ""},
        {"LTDA", ""},
        {"Comercio de Pecas Ltda", ".KMRS.D.PK"},
        {"COMERCIO DE PECAS LTDA", ".KMRS.D.PK"},
        {"Madeiras  Sul", ".MDR.SL"},
        {"Posto 123 Sul", ".PT.SL"},
    };
    for (const auto& [nome, chave] : casos)
        EXPECT_EQ(ChaveNome(nome), chave) << nome;
}

} // namespace
} // namespace fw
