#include "framework/base/Codificacao.h"

#include "framework/base/Erros.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using teste::PastaTemporaria;

TEST(CodificacaoTest, Cp1252IdaEVolta) {
    const std::string texto = "ação ÇÉ €";
    const std::string bytes = "a\xE7\xE3o \xC7\xC9 \x80";
    EXPECT_EQ(Utf8ParaCp1252(texto), bytes);
    EXPECT_EQ(Cp1252ParaUtf8(bytes), texto);
    EXPECT_EQ(Cp1252ParaUtf8("\x93x\x94 \x96 \x85"), "“x” – …");
}

TEST(CodificacaoTest, TodoByteSobreviveAIdaEVolta) {
    std::string todos;
    for (int b = 0; b < 256; ++b)
        todos.push_back(static_cast<char>(b));
    const auto utf8 = Cp1252ParaUtf8(todos);
    EXPECT_EQ(Utf8ParaCp1252(utf8), todos);
}

TEST(CodificacaoTest, ForaDoCp1252ViraSubstituto) {
    const struct {
        std::string texto;
        char substituto;
        std::string esperado;
    } casos[] = {
        {"日本 ok", '?', "?? ok"},
        {"Ω ≠ €", '_', "_ _ \x80"},
        {"a\xFF"
         "b",
         '?', "a?b"},       // invalid UTF-8 byte
        {"\xC3", '?', "?"}, // truncated sequence
    };
    for (const auto& c : casos)
        EXPECT_EQ(Utf8ParaCp1252(c.texto, c.substituto), c.esperado) << c.texto;
}

TEST(CodificacaoTest, LerArquivoDecideACodificacao) {
    PastaTemporaria pasta;
    const struct {
        std::string nome;
        std::string bytes;
        std::string esperado;
    } casos[] = {
        {"utf8-bom",
         "\xEF\xBB\xBF"
         "ação",
         "ação"},
        {"utf8", "ação €", "ação €"},
        {"utf16le",
         std::string("\xFF\xFE"
                     "a\0\xE7\0\xE3\0o\0 \0\xAC\x20",
                     14),
         "ação €"},
        {"utf16be", std::string("\xFE\xFF\0a\0\xE7\0\xE3\0o", 10), "ação"},
        {"utf16le-par", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\U0001F600"},
        {"utf16le-orfao", std::string("\xFF\xFE\x3D\xD8x\0", 6), "\uFFFDx"},
        {"utf16le-impar",
         std::string("\xFF\xFE"
                     "a\0b",
                     5),
         "a\uFFFD"},
        {"cp1252", "a\xE7\xE3o \x80", "ação €"},
        {"vazio", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LerArquivo(pasta.Criar(c.nome, c.bytes)), c.esperado) << c.nome;
}

TEST(CodificacaoTest, LerArquivoAusenteOuPastaFalha) {
    PastaTemporaria pasta;
    EXPECT_THROW(LerArquivo(pasta.Caminho() / "nao-existe.txt"), ENError);
    EXPECT_THROW(LerArquivo(pasta.Caminho()), ENError);
}

TEST(CodificacaoTest, GravarArquivoNaCodificacaoPedida) {
    PastaTemporaria pasta;
    const std::string texto = "ação € 日";
    const struct {
        Codificacao cod;
        std::string bytes;
        std::string relido;
    } casos[] = {
        {Codificacao::Utf8, texto, texto},
        {Codificacao::Utf8ComBom, "\xEF\xBB\xBF" + texto, texto},
        {Codificacao::Cp1252, "a\xE7\xE3o \x80 ?", "ação € ?"},
    };
    for (const auto& c : casos) {
        const auto arquivo = pasta.Caminho() / "saida.txt";
        GravarArquivo(arquivo, texto, c.cod);
        EXPECT_EQ(PastaTemporaria::Ler(arquivo), c.bytes);
        EXPECT_EQ(LerArquivo(arquivo), c.relido);
    }
}

// The file is judged whole, in blocks of 10,000,000 bytes: what lies past the first block decides too, and a
// character cut by a block's end is judged with the next block.
TEST(CodificacaoTest, ArquivoEhUtf8ValidoJulgaOArquivoInteiro) {
    PastaTemporaria pasta;
    const std::string longo(10'000'000 - 1, 'a');
    const struct {
        const char* nome;
        std::string bytes;
        bool utf8;
    } casos[] = {
        {"vazio", "", true},
        {"ascii", "|0000|LECD|\n", true},
        {"acento no início", "ação\n", true},
        {"acento utf-8 depois do primeiro bloco", longo + "xx" + "ação", true},
        {"caractere cortado pela borda do bloco", longo + "ç" + "fim", true},
        {"byte cp1252 depois do primeiro bloco", longo + "xx" + "a\xE7\xE3o", false},
        {"caractere cortado pelo fim do arquivo", "a\xC3", false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ArquivoEhUtf8Valido(pasta.Criar(std::string(caso.nome) + ".txt", caso.bytes)), caso.utf8)
            << caso.nome;
    EXPECT_THROW(ArquivoEhUtf8Valido(pasta.Caminho() / "nao-existe.txt"), ENError);
}

} // namespace
} // namespace fw
