/*
 * Checks SHA-1, CRC-32, a case-blind name hash and Base64, mainly against well-known test vectors.
 * The file version of SHA-1 is measured against the in-memory one, which the first test has
 * already tied to known digests. Exact output matters as much as the value: digests are upper-case
 * hex and Base64 text carries its padding.
 */
#include "framework/base/Hash.h"

#include "framework/base/Erros.h"

#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <unistd.h>

namespace fw {
namespace {

namespace fs = std::filesystem;

using teste::PastaTemporaria;

// Repeatable filler. The factor 131 alone would repeat every 256 bytes; adding i / 256 shifts each
// run, so byte 0 is 0 and byte 256 is 1.
std::string BytesVariados(std::size_t tamanho) {
    std::string s(tamanho, '\0');
    for (std::size_t i = 0; i < tamanho; ++i)
        s[i] = static_cast<char>((i * 131 + i / 256) & 0xFF);
    return s;
}

// The third text has 56 bytes. SHA-1 adds a marker byte and an 8-byte length, which no longer fit
// in the same 64-byte block, so this row exercises the extra padding block.
TEST(HashTest, Sha1TextoVetoresConhecidos) {
    const struct {
        std::string texto;
        std::string sha1;
    } casos[] = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {"The quick brown fox jumps over the lazy dog", "2FD4E1C67A2D28FCED849EE1BB76E7391B93EB12"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Sha1Texto(c.texto), c.sha1) << c.texto;
}

TEST(HashTest, Sha1ArquivoIgualAoDoConteudo) {
    PastaTemporaria pasta;
    EXPECT_EQ(Sha1Arquivo(pasta.Criar("vazio.bin", "")), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    EXPECT_EQ(Sha1Arquivo(pasta.Criar("abc.txt", "abc")), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    // 16 KiB fits one read block; the others end exactly on and just past block boundaries.
    for (std::size_t tamanho :
         {std::size_t{16 * 1024}, std::size_t{64 * 1024}, std::size_t{2 * 64 * 1024 + 7}}) {
        std::string conteudo = BytesVariados(tamanho);
        fs::path arquivo = pasta.Criar("dados-" + std::to_string(tamanho) + ".bin", conteudo);
        // Stops here if the file on disk is not the intended size, since a hash mismatch would
        // then say nothing about Sha1Arquivo.
        ASSERT_EQ(fs::file_size(arquivo), tamanho);
        EXPECT_EQ(Sha1Arquivo(arquivo), Sha1Texto(conteudo)) << tamanho;
    }
}

TEST(HashTest, Sha1ArquivoAusenteLevantaErroComONome) {
    PastaTemporaria pasta;
    fs::path ausente = pasta.Caminho() / "nao-existe.dat";
    // EXPECT_THROW does not look at the message, so the exception is caught by hand to check that
    // it names the path.
    try {
        Sha1Arquivo(ausente);
        FAIL() << "esperava ENError";
    } catch (const ENError& e) {
        EXPECT_NE(std::string(e.what()).find(ausente.string()), std::string::npos) << e.what();
    }
    // A directory exists, and on Linux opening one for reading can succeed with the failure coming
    // at the read, so a check for existence or opening is not enough.
    EXPECT_THROW(Sha1Arquivo(pasta.Caminho()), ENError);
}

TEST(HashTest, Crc32) {
    const struct {
        std::string dados;
        std::uint32_t crc;
    } casos[] = {
        {"", 0x00000000u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Crc32(c.dados), c.crc) << c.dados;
        // The byte-vector overload must agree with the text one on the same data.
        std::vector<std::uint8_t> bytes(c.dados.begin(), c.dados.end());
        EXPECT_EQ(Crc32(bytes), c.crc) << c.dados;
    }
}

TEST(HashTest, GetHashCompIgnoraCaixa) {
    // FNV-1a of the upper-cased text.
    EXPECT_EQ(GetHashComp(""), 0x811C9DC5u);
    // Both cases give the hash of the byte 'A'. Folding to lower case instead would still make the
    // pairs below match, but would change these fixed values.
    EXPECT_EQ(GetHashComp("a"), 0xC40BF6CCu);
    EXPECT_EQ(GetHashComp("A"), 0xC40BF6CCu);
    const struct {
        std::string a, b;
    } iguais[] = {{"TFrmPlanoContas", "tfrmplanocontas"}, {"EdtCodigo", "EDTCODIGO"}, {"btn_OK1", "BTN_ok1"}};
    for (const auto& c : iguais)
        EXPECT_EQ(GetHashComp(c.a), GetHashComp(c.b)) << c.a;
    EXPECT_NE(GetHashComp("EdtCodigo"), GetHashComp("EdtCodigo2"));
    EXPECT_NE(GetHashComp("ab"), GetHashComp("ba"));
}

// The rows step through the three possible remainders: one byte left over gives two characters and
// ==, two bytes give three and =, and none gives no padding.
TEST(HashTest, Base64VetoresRfc4648) {
    const struct {
        std::string dados, base64;
    } casos[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Base64Encode(c.dados), c.base64) << c.dados;
        auto bytes = Base64Decode(c.base64);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.dados) << c.base64;
    }
}

TEST(HashTest, Base64TodosOsBytesIdaEVolta) {
    std::vector<std::uint8_t> bytes(256);
    // Counting down from 255 makes the first group 255, 254, 253, which encodes as //79. As 256
    // leaves one byte over after 85 groups of three, the text also ends in padding.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(255 - i);
    std::string texto = Base64Encode(bytes);
    // Finding '+' and '/' shows that the standard alphabet is in use, not the URL variant with '-'
    // and '_'.
    EXPECT_NE(texto.find('+'), std::string::npos);
    EXPECT_NE(texto.find('/'), std::string::npos);
    EXPECT_EQ(Base64Decode(texto), bytes);
}

// Blanks and line breaks are skipped before characters are grouped in fours, so wrapped text
// decodes as if it were one line.
TEST(HashTest, Base64DecodeIgnoraEspacosEQuebras) {
    auto bytes = Base64Decode(" Zm9v\r\nYmFy\n\tZg==\n");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "foobarf");
}

// Decoding is strict: missing padding is not supplied (Zm9), padding may not appear early (Zm=v)
// or be followed by data (Zg==x), and characters outside the alphabet are errors, not skipped like
// blanks.
TEST(HashTest, Base64DecodeRejeitaTextoInvalido) {
    for (std::string_view invalido :
         {"Zm9", "Z", "Zm9v=", "Z===", "=Zg=", "Zm=v", "Zm9*", "Zm9v-_==", "Zg==Zg==", "Zg==x"}) {
        EXPECT_THROW(Base64Decode(invalido), ENError) << invalido;
    }
}

} // namespace
} // namespace fw
