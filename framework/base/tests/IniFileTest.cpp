/*
 * Exercises an INI document that is loaded from a path, changed in memory and written back by
 * Salvar alone. The tests look from both ends: raw bytes on disk through Escrever and Ler, and
 * values through a second IniFile opened on the saved path. Modificado ties the two together,
 * turning true on a real change, false after a successful save and staying true after a failed
 * one. Lookups ignore case, while section order, comments and the first spelling of a name survive
 * in the file.
 */
#include "framework/base/IniFile.h"

#include "framework/base/Erros.h"

#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <unistd.h>

namespace fw {
namespace {

namespace fs = std::filesystem;

using teste::PastaTemporaria;

// Binary mode lets the tests plant exact line endings. The stream is a temporary, so it is flushed
// and closed at the end of the statement, before an IniFile opens the path.
void Escrever(const fs::path& arquivo, const std::string& texto) {
    std::ofstream(arquivo, std::ios::binary) << texto;
}

// Returns the bytes untranslated, so a leftover carriage return would show. A file that is not
// there gives empty text, which is why the tests for absence ask fs::exists instead.
std::string Ler(const fs::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

using Nomes = std::vector<std::string>;

// A path with no file is a valid start: reads return the caller's default, and neither opening nor
// reading creates the file.
TEST(IniFileTest, ArquivoAusenteEhDocumentoVazio) {
    PastaTemporaria pasta;
    IniFile ini(pasta.Caminho() / "config.ini");
    EXPECT_TRUE(ini.LerSecoes().empty());
    EXPECT_FALSE(ini.ExisteSecao("Geral"));
    EXPECT_EQ(ini.LerString("Geral", "Nome", "padrão"), "padrão");
    EXPECT_FALSE(ini.Modificado());
    EXPECT_FALSE(fs::exists(pasta.Caminho() / "config.ini"));
}

TEST(IniFileTest, GravaTextoCanonicoELeDeVolta) {
    PastaTemporaria pasta;
    const fs::path arquivo = pasta.Caminho() / "config.ini";
    IniFile ini(arquivo);
    ini.GravarString("Geral", "Nome", "Vorn");
    ini.GravarInteger("Geral", "Contador", 42);
    ini.GravarInteger("Geral", "Negativo", -7);
    ini.GravarBool("Geral", "Ativo", true);
    ini.GravarBool("Geral", "Inativo", false);
    ini.GravarDecimal("Geral", "Taxa", Decimal::Parse("1234.50"));
    ini.GravarData("Geral", "Inicio", Data(2024, 2, 29));
    ini.GravarString("Contabil", "Caminho", "/dados/contabil");
    EXPECT_TRUE(ini.Modificado());
    ini.Salvar();
    EXPECT_FALSE(ini.Modificado());

    // The stored forms do not follow the Brazilian display style: booleans are 1 and 0, decimals
    // use a dot, and dates are year-month-day. One blank line separates sections, and none follows
    // the last.
    EXPECT_EQ(Ler(arquivo), "[Geral]\nNome=Vorn\nContador=42\nNegativo=-7\nAtivo=1\nInativo=0\nTaxa=1234.50\n"
                            "Inicio=2024-02-29\n\n[Contabil]\nCaminho=/dados/contabil\n");

    // A fresh object has to get its values from the disk, not from what the first one still holds
    // in memory.
    IniFile lido(arquivo);
    EXPECT_EQ(lido.LerSecoes(), (Nomes{"Geral", "Contabil"}));
    EXPECT_EQ(lido.LerChaves("Geral"),
              (Nomes{"Nome", "Contador", "Negativo", "Ativo", "Inativo", "Taxa", "Inicio"}));
    EXPECT_EQ(lido.LerString("Geral", "Nome", ""), "Vorn");
    EXPECT_EQ(lido.LerInteger("Geral", "Contador", 0), 42);
    EXPECT_EQ(lido.LerInteger("Geral", "Negativo", 0), -7);
    EXPECT_TRUE(lido.LerBool("Geral", "Ativo", false));
    EXPECT_FALSE(lido.LerBool("Geral", "Inativo", true));
    // Compared as text because the values 1234.50 and 1234.5 are equal, so a lost trailing zero
    // would otherwise go unnoticed.
    EXPECT_EQ(lido.LerDecimal("Geral", "Taxa", Decimal()).ToString(), "1234.50");
    EXPECT_EQ(lido.LerData("Geral", "Inicio", Data()), Data(2024, 2, 29));
    EXPECT_FALSE(lido.Modificado());
}

// A value must fit on one line, so line breaks and the apostrophe are stored as {#n} with the
// character code. A CR LF pair shares one escape, while LF CR is not a pair and takes two. A brace
// is escaped, as {#123}, only where the text after it would read as an escape; {chave} and {#}
// stay as they are.
TEST(IniFileTest, EscapesIdaEVolta) {
    const struct {
        std::string valor;
        std::string noArquivo;
    } casos[] = {
        {"linha1\r\nlinha2", "linha1{#13#10}linha2"},
        {"d'água", "d{#39}água"},
        {"a\nb", "a{#10}b"},
        {"a\rb", "a{#13}b"},
        {"\r\n\r\n", "{#13#10}{#13#10}"},
        {"\n\r", "{#10}{#13}"},
        {"x=y=z", "x=y=z"},
        {"{chave}", "{chave}"},
        {"{#}", "{#}"},
        // Text that looks like an escape keeps its brace escaped so it reads back unchanged.
        {"{#39}", "{#123}#39}"},
        {"{{#13#10}", "{{#123}#13#10}"},
        {"", ""},
        {"ação ç ñ", "ação ç ñ"},
    };
    PastaTemporaria pasta;
    const fs::path arquivo = pasta.Caminho() / "escapes.ini";
    IniFile ini(arquivo);
    for (std::size_t i = 0; i < std::size(casos); ++i)
        ini.GravarString("Valores", "K" + std::to_string(i), casos[i].valor);
    ini.Salvar();

    const std::string texto = Ler(arquivo);
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        // The line breaks at both ends force a match on the entire line, so a value with something
        // extra after it does not pass.
        std::string linha = "\nK" + std::to_string(i) + "=" + casos[i].noArquivo + "\n";
        EXPECT_NE(texto.find(linha), std::string::npos) << linha;
    }
    // The ? default tells a missing key apart from the row whose value is truly empty.
    IniFile lido(arquivo);
    for (std::size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(lido.LerString("Valores", "K" + std::to_string(i), "?"), casos[i].valor)
            << casos[i].noArquivo;
}

TEST(IniFileTest, NomesSemDiferencaDeCaixaMantemPrimeiraGrafia) {
    PastaTemporaria pasta;
    const fs::path arquivo = pasta.Caminho() / "caixa.ini";
    Escrever(arquivo, "[Contabil]\nCaminho=a\n");
    IniFile ini(arquivo);
    EXPECT_TRUE(ini.ExisteSecao("CONTABIL"));
    EXPECT_TRUE(ini.ExisteChave("contabil", "CAMINHO"));
    EXPECT_EQ(ini.LerString("contABIL", "caminho", ""), "a");

    // A write under another spelling has to find the existing entry and replace its value in
    // place. Adding a second entry would leave the old value first, and the first of a repeated
    // key is the one that is read.
    ini.GravarString("CONTABIL", "CAMINHO", "b");
    ini.GravarString("contabil", "Novo", "c");
    // For a new section the first write sets the spelling, so the next line updates Uf to RJ and
    // adds neither FISCAL nor UF.
    ini.GravarString("Fiscal", "Uf", "SP");
    ini.GravarString("FISCAL", "UF", "RJ");
    EXPECT_EQ(ini.LerSecoes(), (Nomes{"Contabil", "Fiscal"}));
    ini.Salvar();
    EXPECT_EQ(Ler(arquivo), "[Contabil]\nCaminho=b\nNovo=c\n\n[Fiscal]\nUf=RJ\n");
}

// The input mixes a byte order mark, CR LF endings, padded names and a repeated key. Saving
// normalises the layout but drops no line: the mark and the padding go, endings become LF, and
// comments, blank lines and the duplicate stay in place.
TEST(IniFileTest, ComentariosEFormatoDeEntradaSobrevivem) {
    PastaTemporaria pasta;
    const fs::path arquivo = pasta.Caminho() / "comentarios.ini";
    Escrever(arquivo, "\xEF\xBB\xBF; arquivo de configuração\r\n"
                      "\r\n"
                      "[Geral]\r\n"
                      "  Nome = Vorn Contábil  \r\n"
                      "; caminho dos dados\r\n"
                      "Conexao=host=localhost;port=5432\r\n"
                      "nome=repetida\r\n"
                      "\r\n"
                      "# seção fiscal\r\n"
                      "[ Fiscal ]\r\n"
                      "Aliquota=1,5\r\n"
                      "; fim\r\n");
    const std::string esperado = "; arquivo de configuração\n"
                                 "\n"
                                 "[Geral]\n"
                                 "Nome=Vorn Contábil\n"
                                 "; caminho dos dados\n"
                                 "Conexao=host=localhost;port=5432\n"
                                 "nome=repetida\n"
                                 "\n"
                                 "# seção fiscal\n"
                                 "[Fiscal]\n"
                                 "Aliquota=1,5\n"
                                 "; fim\n";
    IniFile ini(arquivo);
    EXPECT_EQ(ini.LerSecoes(), (Nomes{"Geral", "Fiscal"}));
    // The duplicate nome stays in the file but is not listed, so the list agrees with what a
    // lookup can reach.
    EXPECT_EQ(ini.LerChaves("Geral"), (Nomes{"Nome", "Conexao"}));
    EXPECT_EQ(ini.LerString("Geral", "Nome", ""), "Vorn Contábil"); // the first of a repeated key wins
    // A semicolon starts a comment only at the start of a line, and the first '=' ends the key, so
    // the rest of the connection text is value.
    EXPECT_EQ(ini.LerString("Geral", "Conexao", ""), "host=localhost;port=5432");
    EXPECT_EQ(ini.LerDecimal("Fiscal", "Aliquota", Decimal()), Decimal::Parse("1.5"));
    // Nothing was changed through the object, yet Salvar still writes, which is what puts the
    // normalised text on disk.
    ini.Salvar();
    EXPECT_EQ(Ler(arquivo), esperado);

    // Saving text that is already normalised must give the same bytes, or a file would drift with
    // repeated saves.
    IniFile relido(arquivo);
    relido.Salvar();
    EXPECT_EQ(Ler(arquivo), esperado);

    // The comment above a section goes with it; the file's heading stays.
    relido.ApagarSecao("fiscal");
    relido.Salvar();
    // The cut falls on the blank line before the comment, so that line goes too, as does the
    // closing comment, which counts as part of the last section.
    EXPECT_EQ(Ler(arquivo), esperado.substr(0, esperado.find("\n# seção")));
}

// An empty optional in these tables means the stored text cannot be read as that type, and the
// caller's default must come back without an exception.
TEST(IniFileTest, ValoresAusentesOuInvalidosDaoOPadrao) {
    const struct {
        std::string texto;
        std::optional<int> inteiro;
    } inteiros[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+5", 5},
        {"0", 0},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12x", std::nullopt},
        {"1.5", std::nullopt},
        {"+-3", std::nullopt},
        {"99999999999", std::nullopt},
    };
    const struct {
        std::string texto;
        std::optional<bool> logico;
    } logicos[] = {
        {"1", true},    {"0", false},       {"True", true},      {"false", false},
        {"TRUE", true}, {"", std::nullopt}, {"2", std::nullopt}, {"sim", std::nullopt},
    };
    const struct {
        std::string texto;
        std::optional<std::string> decimal;
    } decimais[] = {
        {"1234.56", "1234.56"}, {"1.234,56", "1234.56"}, {"-0,5", "-0.5"},
        {"", std::nullopt},     {"abc", std::nullopt},   {"1,2,3", std::nullopt},
    };
    // Year-month-day and day/month/year are both read. An impossible day such as 31/02 is refused,
    // not moved on into March.
    const struct {
        std::string texto;
        std::optional<Data> data;
    } datas[] = {
        {"2024-02-29", Data(2024, 2, 29)}, {"29/02/2024", Data(2024, 2, 29)}, {"31/02/2024", std::nullopt},
        {"2024-13-01", std::nullopt},      {"ontem", std::nullopt},           {"", std::nullopt},
    };

    // The tables share one section, with a letter for the type and the row index as key, so I3 is
    // row 3 of the integers. The read loops further down rebuild the same names.
    std::string texto = "[V]\n";
    auto adicionar = [&](const std::string& prefixo, std::size_t i, const std::string& valor) {
        texto += prefixo + std::to_string(i) + "=" + valor + "\n";
    };
    for (std::size_t i = 0; i < std::size(inteiros); ++i)
        adicionar("I", i, inteiros[i].texto);
    for (std::size_t i = 0; i < std::size(logicos); ++i)
        adicionar("B", i, logicos[i].texto);
    for (std::size_t i = 0; i < std::size(decimais); ++i)
        adicionar("D", i, decimais[i].texto);
    for (std::size_t i = 0; i < std::size(datas); ++i)
        adicionar("T", i, datas[i].texto);
    PastaTemporaria pasta;
    Escrever(pasta.Caminho() / "valores.ini", texto);
    IniFile ini(pasta.Caminho() / "valores.ini");

    // These defaults, like the 1000 used for integers, do not occur in the tables, so a default
    // that comes back cannot pass for a parsed value.
    const Decimal decimalPadrao(99);
    const Data dataPadrao(2000, 1, 1);
    for (std::size_t i = 0; i < std::size(inteiros); ++i)
        EXPECT_EQ(ini.LerInteger("V", "I" + std::to_string(i), 1000), inteiros[i].inteiro.value_or(1000))
            << inteiros[i].texto;
    for (std::size_t i = 0; i < std::size(logicos); ++i) {
        // A boolean has no spare value to serve as a marker, so both defaults are tried: text that
        // is invalid must follow the default, and valid text must ignore it.
        for (bool padrao : {false, true})
            EXPECT_EQ(ini.LerBool("V", "B" + std::to_string(i), padrao), logicos[i].logico.value_or(padrao))
                << logicos[i].texto;
    }
    for (std::size_t i = 0; i < std::size(decimais); ++i) {
        Decimal esperado = decimais[i].decimal ? Decimal::Parse(*decimais[i].decimal) : decimalPadrao;
        EXPECT_EQ(ini.LerDecimal("V", "D" + std::to_string(i), decimalPadrao), esperado) << decimais[i].texto;
    }
    for (std::size_t i = 0; i < std::size(datas); ++i)
        EXPECT_EQ(ini.LerData("V", "T" + std::to_string(i), dataPadrao), datas[i].data.value_or(dataPadrao))
            << datas[i].texto;

    // One pair lacks the key and the other the section; I0 does exist in V, so the second shows
    // that the lookup does not stray into another section.
    for (auto [secao, chave] : {std::pair{"V", "Ausente"}, std::pair{"Ausente", "I0"}}) {
        EXPECT_EQ(ini.LerString(secao, chave, "p"), "p");
        EXPECT_EQ(ini.LerInteger(secao, chave, 1000), 1000);
        EXPECT_TRUE(ini.LerBool(secao, chave, true));
        EXPECT_EQ(ini.LerDecimal(secao, chave, decimalPadrao), decimalPadrao);
        EXPECT_EQ(ini.LerData(secao, chave, dataPadrao), dataPadrao);
    }
    EXPECT_EQ(ini.LerString("V", "I4", "p"), ""); // present but empty is not missing
}

TEST(IniFileTest, ApagarChavesESecoes) {
    PastaTemporaria pasta;
    const fs::path arquivo = pasta.Caminho() / "apagar.ini";
    Escrever(arquivo, "[A]\nk1=1\nk2=2\nk3=3\n\n[B]\nx=1\n");
    IniFile ini(arquivo);
    // Deleting something that is not there is no error and leaves the flag clear, so it does not
    // count as a change to save.
    ini.ApagarChave("A", "inexistente");
    ini.ApagarChave("Z", "k1");
    ini.ApagarSecao("Z");
    EXPECT_FALSE(ini.Modificado());

    ini.ApagarChave("a", "K2");
    EXPECT_TRUE(ini.Modificado());
    EXPECT_FALSE(ini.ExisteChave("A", "k2"));
    EXPECT_EQ(ini.LerChaves("A"), (Nomes{"k1", "k3"}));
    ini.ApagarSecao("b");
    EXPECT_FALSE(ini.ExisteSecao("B"));
    // A missing section gives an empty list, not an exception.
    EXPECT_TRUE(ini.LerChaves("B").empty());
    EXPECT_EQ(ini.LerSecoes(), (Nomes{"A"}));
    ini.Salvar();
    // The blank line that separated the two sections went with the second, leaving the file
    // without an empty line at its end.
    EXPECT_EQ(Ler(arquivo), "[A]\nk1=1\nk3=3\n");
}

TEST(IniFileTest, SalvarTrocaOArquivoInteiro) {
    PastaTemporaria pasta;
    const fs::path arquivo = pasta.Caminho() / "config.ini";
    const fs::path vinculo = pasta.Caminho() / "vinculo.ini";
    Escrever(arquivo, "[Geral]\nVersao=1\n");
    // A hard link still sees the old content only when the file was replaced, not rewritten in place.
    fs::create_hard_link(arquivo, vinculo);

    IniFile ini(arquivo);
    ini.GravarInteger("Geral", "Versao", 2);
    ini.Salvar();

    EXPECT_EQ(Ler(arquivo), "[Geral]\nVersao=2\n");
    EXPECT_EQ(Ler(vinculo), "[Geral]\nVersao=1\n");
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    Nomes restantes;
    for (const auto& e : fs::directory_iterator(pasta.Caminho()))
        restantes.push_back(e.path().filename().string());
    std::sort(restantes.begin(), restantes.end());
    EXPECT_EQ(restantes, (Nomes{"config.ini", "vinculo.ini"})); // no temporary file left behind
}

// A failed save must leave the object usable: the new value is still readable and still marked as
// unsaved, so the caller can try again. Missing parent folders are not created along the way.
TEST(IniFileTest, SalvarEmPastaInexistenteFalhaSemPerderAlteracoes) {
    PastaTemporaria pasta;
    IniFile ini(pasta.Caminho() / "nao" / "existe" / "config.ini");
    ini.GravarString("Geral", "Nome", "x");
    EXPECT_THROW(ini.Salvar(), ENError);
    EXPECT_TRUE(ini.Modificado());
    EXPECT_EQ(ini.LerString("Geral", "Nome", ""), "x");
    EXPECT_FALSE(fs::exists(pasta.Caminho() / "nao"));
}

// Changes not passed to Salvar are discarded when the object goes away, so calling it is the
// caller's duty. The inner block ends the object's life before the check.
TEST(IniFileTest, DestrutorNaoGrava) {
    PastaTemporaria pasta;
    {
        IniFile ini(pasta.Caminho() / "config.ini");
        ini.GravarString("Geral", "Nome", "x");
    }
    EXPECT_FALSE(fs::exists(pasta.Caminho() / "config.ini"));
}

// Unlike a missing file, which counts as an empty document, a path that exists but is a folder is
// refused on construction.
TEST(IniFileTest, CaminhoQueNaoEhArquivoLevantaErro) {
    PastaTemporaria pasta;
    EXPECT_THROW(IniFile{pasta.Caminho()}, ENError);
}

// A name is accepted only if the file would give it back unchanged. Key a=b would return as key a
// with value b=v, a leading ; or # would turn the line into a comment, [ would suggest a section,
// a line break would start another entry, and outer blanks are trimmed on reading.
TEST(IniFileTest, NomesQueNaoVoltariamIguaisSaoRejeitados) {
    const struct {
        std::string secao, chave;
    } casos[] = {
        {"", "k"},   {"S", ""},   {"S\n", "k"}, {"S", "k\r\nX=1"}, {"S", "a=b"},
        {" S", "k"}, {"S", "k "}, {"S", ";k"},  {"S", "#k"},       {"S", "[k"},
    };
    PastaTemporaria pasta;
    IniFile ini(pasta.Caminho() / "config.ini");
    for (const auto& c : casos)
        EXPECT_THROW(ini.GravarString(c.secao, c.chave, "v"), ENError) << c.secao << "|" << c.chave;
    // The check has to come before anything is stored: in several rows the section S is valid and
    // the key is not, and S must not be left behind empty.
    EXPECT_FALSE(ini.Modificado());
    EXPECT_TRUE(ini.LerSecoes().empty());
}

} // namespace
} // namespace fw
