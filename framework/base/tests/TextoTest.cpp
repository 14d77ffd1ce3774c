#include "framework/base/Texto.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

struct CasoTexto {
    std::string entrada;
    std::string esperado;
};

TEST(Texto, MaiusculaMinusculaCapitalize) {
    struct CasoCaixa {
        std::string entrada, maiuscula, minuscula;
    };
    const std::vector<CasoCaixa> casos{
        {"ação", "AÇÃO", "ação"},
        {"AÇÃO Útil ñ", "AÇÃO ÚTIL Ñ", "ação útil ñ"},
        {"êÉàÕü 123 ab", "ÊÉÀÕÜ 123 AB", "êéàõü 123 ab"},
        {"", "", ""},
        {"a\xFF"
         "b",
         "A\xFF"
         "B",
         "a\xFF"
         "b"}, // invalid bytes pass through
    };
    for (const auto& c : casos) {
        EXPECT_EQ(MaiusculaBR(c.entrada), c.maiuscula) << c.entrada;
        EXPECT_EQ(MinusculaBR(c.entrada), c.minuscula) << c.entrada;
    }

    const std::vector<CasoTexto> capitalize{
        {"joão da silva", "João Da Silva"},
        {"ÁGUA-MARINHA  ÉPICA", "Água-Marinha  Épica"},
        {"maria-josé d'ávila", "Maria-José D'ávila"},
        {"2ª via (ÚLTIMA)", "2ª Via (Última)"},
        {"", ""},
    };
    for (const auto& c : capitalize)
        EXPECT_EQ(Capitalize(c.entrada), c.esperado) << c.entrada;
}

TEST(Texto, LimparAcentuacao) {
    const std::vector<CasoTexto> casos{
        {"Ação Útil", "Acao Util"},
        {"ç", "c"},
        {"ÁÉÍÓÚÂÊÔÃÕÀÜÇ áéíóúâêôãõàüç", "AEIOUAEOAOAUC aeiouaeoaoauc"},
        {"Ñandú", "Nandu"},
        {"a\u0301e\u0327", "ae"}, // already decomposed
        {"R$ 1,00 — ø ß 한국", "R$ 1,00 — ø ß 한국"},
        {"", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(LimparAcentuacao(c.entrada), c.esperado) << c.entrada;
        EXPECT_EQ(ExcluiAcentos(c.entrada), c.esperado) << c.entrada;
    }
}

TEST(Texto, CadaCaractereAsciiNosMapasDeCaixaEAcentos) {
    // Every ASCII byte, NUL included, alone and between accented and invalid bytes.
    std::string todos;
    for (int c = 0; c < 0x80; ++c)
        todos.push_back(static_cast<char>(c));
    std::string maiusculas = todos;
    std::string minusculas = todos;
    for (auto& c : maiusculas)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (auto& c : minusculas)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    EXPECT_EQ(MaiusculaBR(todos), maiusculas);
    EXPECT_EQ(MinusculaBR(todos), minusculas);
    EXPECT_EQ(LimparAcentuacao(todos), todos);

    const std::string misto = "é" + todos + "\xC3" + todos + "Ç\x80";
    EXPECT_EQ(MaiusculaBR(misto), "É" + maiusculas + "\xC3" + maiusculas + "Ç\x80");
    EXPECT_EQ(MinusculaBR(misto), "é" + minusculas + "\xC3" + minusculas + "ç\x80");
    EXPECT_EQ(LimparAcentuacao(misto), "e" + todos + "\xC3" + todos + "C\x80");
}

TEST(Texto, Trim) {
    struct CasoTrim {
        std::string entrada, ambos, esquerda, direita;
    };
    const std::vector<CasoTrim> casos{
        {" \t\r\nação \r\n\t ", "ação", "ação \r\n\t ", " \t\r\nação"},
        {"a b", "a b", "a b", "a b"},
        {" \t ", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Trim(c.entrada), c.ambos);
        EXPECT_EQ(TrimLeft(c.entrada), c.esquerda);
        EXPECT_EQ(TrimRight(c.entrada), c.direita);
    }
}

TEST(Texto, Comparacao) {
    struct CasoComparacao {
        std::string a, b;
        bool mesmo;
        int ordem;
    };
    const std::vector<CasoComparacao> casos{
        {"CodConta", "codconta", true, 0},
        {"código", "CÓDIGO", false, 0}, // MesmoTexto folds ASCII only
        {"ação", "ACAO", false, 0},
        {"Édson", "edson", false, 0},
        {"abc", "abd", false, -1},
        {"b", "Á", false, 1},
        {"abc", "abcd", false, -1},
        {"", "", true, 0},
        {"", "a", false, -1},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(MesmoTexto(c.a, c.b), c.mesmo) << c.a << " / " << c.b;
        EXPECT_EQ(CompareTextBR(c.a, c.b), c.ordem) << c.a << " / " << c.b;
        EXPECT_EQ(CompareTextBR(c.b, c.a), -c.ordem) << c.b << " / " << c.a;
    }
}

TEST(Texto, CompareTextBROrdemPtBR) {
    struct CasoOrdem {
        std::string a, b;
        int ordem;
    };
    const std::vector<CasoOrdem> casos{
        {"agua", "Água", 0},
        {"Água", "Banco", -1},
        {"çedilha", "CEDILHA", 0},
        {"Ação", "acao", 0},
        {"Éden", "edifício", -1},
        {"ÀÁÂÃÄÅ", "aaaaaa", 0},
        {"àáâãäå", "AAAAAA", 0},
        {"ÈÉÊËÌÍÎÏ", "eeeeiiii", 0},
        {"ÑÒÓÔÕÖÙÚÛÜÝ", "nooooouuuuy", 0},
        {"ÿ", "Y", 0},
        {"Zebra", "Óleo", 1},
        {"ovo", "Óleo", 1},
        {"e\u0301", "E", 0}, // a combining mark written apart goes as well
        {"Æ", "æ", 0},
        {"Ø", "o", 1}, // no decomposition: not an accent
        {"a\xff", "A\xff", 0},
        {"a\xff", "a\xfe", 1},
        {"Ωmega", "ωMEGA", 0},
        {"Banco 10", "banco 9", -1},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(CompareTextBR(c.a, c.b), c.ordem) << c.a << " / " << c.b;
        EXPECT_EQ(CompareTextBR(c.b, c.a), -c.ordem) << c.b << " / " << c.a;
    }
}

// The comparison walks the texts without building their folded forms; it must order as those forms do.
TEST(Texto, CompareTextBRIgualAFormaDobrada) {
    const std::vector<std::string> textos{
        "",
        "a",
        "A",
        "á",
        "Á",
        "ab",
        "aB",
        "áb",
        "b",
        "ç",
        "Ç",
        "c",
        "µ",
        "Μ",
        "ß",
        "SS",
        "ÿ",
        "Ÿ",
        "y",
        "æ",
        "Æ",
        "Å",
        "\u212B",
        "\u2126",
        "Ω",
        "가",
        "\u1100",
        "e\u0301",
        "é",
        "\xff",
        "a\xc3",
        "a\xc3"
        "A",
        "\xed\xa0\x80",
        "\xc0\x80",
        "×",
        "÷",
        "Þ",
        "þ",
        "ª",
        "º",
        "¡",
        "\x7f",
        "z",
        "Z{",
        "z~",
        "Ōmega",
        "ǅ",
        "ǆ",
    };
    const auto dobrada = [](const std::string& s) { return MaiusculaBR(LimparAcentuacao(s)); };
    for (const auto& a : textos)
        for (const auto& b : textos) {
            const int r = dobrada(a).compare(dobrada(b));
            EXPECT_EQ(CompareTextBR(a, b), (r > 0) - (r < 0)) << a << " / " << b;
        }
}

TEST(Texto, LimparString) {
    struct CasoLimpar {
        std::string entrada;
        ClasseChar manter;
        std::string esperado;
    };
    const std::string texto = "Ação 12,5%\t(ok)!";
    const std::vector<CasoLimpar> casos{
        {texto, ClasseChar::Letras, "Açãook"},
        {texto, ClasseChar::Digitos, "125"},
        {texto, ClasseChar::Brancos, " \t"},
        {texto, ClasseChar::Pontuacao, ",%()!"},
        {texto, ClasseChar::Letras | ClasseChar::Digitos, "Ação125ok"},
        {texto, ClasseChar::Letras | ClasseChar::Brancos, "Ação \tok"},
        {"R$ 5 + 3 = 8", ClasseChar::Pontuacao, "$+="},
        {"", ClasseChar::Letras, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LimparString(c.entrada, c.manter), c.esperado) << c.entrada;
}

TEST(Texto, LimpezaNumerica) {
    const std::vector<CasoTexto> inteiro{
        {"12.345.678/0001-95", "12345678000195"}, {"abc", ""}, {"", ""}, {"-1,5", "15"}};
    for (const auto& c : inteiro)
        EXPECT_EQ(LimparStrToInteger(c.entrada), c.esperado) << c.entrada;

    const std::vector<CasoTexto> numero{
        {"R$ -1.234,56", "-1234,56"},
        {"1,2,3", "1,23"},
        {"12-3", "123"},
        {" - 5", "-5"},
        {",5", ",5"},
        {"-", ""},
        {"abc", ""},
        {"", ""},
    };
    for (const auto& c : numero)
        EXPECT_EQ(LimparStrToNumber(c.entrada), c.esperado) << c.entrada;

    const std::vector<std::pair<std::string, int>> inteiros{
        {"42", 42}, {" -7\t", -7}, {"", 0}, {"1.5", 0}, {"12a", 0}, {"+3", 0}, {"99999999999", 0}};
    for (const auto& [entrada, esperado] : inteiros)
        EXPECT_EQ(InteiroOuZero(entrada), esperado) << entrada;

    const std::vector<CasoTexto> alfanumerico{{"Ação nº 12-B!", "Acaon12B"}, {"ø€", ""}, {"", ""}};
    for (const auto& c : alfanumerico)
        EXPECT_EQ(LimparStrToAlphaNumeric(c.entrada), c.esperado) << c.entrada;

    const std::vector<CasoTexto> zeros{{"000120", "120"}, {"120", "120"}, {"000", "0"},
                                       {"0", "0"},        {"", ""},       {"00A0", "A0"}};
    for (const auto& c : zeros)
        EXPECT_EQ(RemoverZerosAEsquerda(c.entrada), c.esperado) << c.entrada;
}

TEST(Texto, ComprimentoCorteEPreenchimento) {
    struct CasoUtf8 {
        std::string entrada;
        std::size_t comprimento;
        bool valido;
    };
    const std::vector<CasoUtf8> utf8{
        {"ação", 4, true},          {"", 0, true},          {"€𝄞a", 3, true},
        {"a\xC3", 2, false},        {"\xC0\xAF", 2, false}, // truncated sequence; overlong '/'
        {"\xED\xA0\x80", 3, false},                         // surrogate
    };
    for (const auto& c : utf8) {
        EXPECT_EQ(ComprimentoUTF8(c.entrada), c.comprimento) << c.entrada;
        EXPECT_EQ(EhTextoValidoUTF8(c.entrada), c.valido) << c.entrada;
    }

    struct CasoCorte {
        std::string entrada;
        std::size_t n;
        std::string cortado, direita, esquerda;
    };
    const std::vector<CasoCorte> casos{
        {"ação", 6, "ação", "ação  ", "  ação"},
        {"ação", 3, "açã", "açã", "açã"},
        // As many bytes as the limit: fewer characters, nothing cut.
        {"açã", 5, "açã", "açã  ", "  açã"},
        {"€𝄞a", 2, "€𝄞", "€𝄞", "€𝄞"},
        {"ab", 0, "", "", ""},
        {"", 3, "", "   ", "   "},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(CortarUTF8(c.entrada, c.n), c.cortado) << c.entrada;
        EXPECT_EQ(PreencherDireita(c.entrada, c.n), c.direita) << c.entrada;
        EXPECT_EQ(PreencherEsquerda(c.entrada, c.n), c.esquerda) << c.entrada;
    }
    EXPECT_EQ(PreencherEsquerda("42", 5, '0'), "00042");
    EXPECT_EQ(PreencherDireita("é", 3, '.'), "é..");
}

TEST(Texto, SeparacaoEBusca) {
    struct CasoArray {
        std::string entrada, sep;
        std::vector<std::string> esperado;
    };
    const std::vector<CasoArray> arrays{
        {"a;b;c", ";", {"a", "b", "c"}},
        {"a;;b;", ";", {"a", "", "b", ""}},
        {" a | b ", "|", {" a ", " b "}},
        {"ação||é", "||", {"ação", "é"}},
        {"abc", ";", {"abc"}},
        {"abc", "", {"abc"}},
        {"", ";", {}},
    };
    for (const auto& c : arrays)
        EXPECT_EQ(StrToStrArray(c.entrada, c.sep), c.esperado) << c.entrada;

    std::string resto = "um;dois;;três";
    std::vector<std::string> tokens;
    while (!resto.empty())
        tokens.push_back(PegarProximoToken(resto, ";"));
    EXPECT_EQ(tokens, (std::vector<std::string>{"um", "dois", "", "três"}));
    resto = "ab";
    EXPECT_EQ(PegarProximoToken(resto, ""), "ab");
    EXPECT_EQ(resto, "");

    struct CasoEntre {
        std::string s, inicio, fim, esperado;
    };
    const std::vector<CasoEntre> entre{
        {"x<a>y<b>", "<", ">", "a"}, {"[[ação]]", "[[", "]]", "ação"},
        {"a>b<c", "<", ">", ""},     {"sem marcas", "<", ">", ""},
        {"<>", "<", ">", ""},
    };
    for (const auto& c : entre)
        EXPECT_EQ(PegarEntre(c.s, c.inicio, c.fim), c.esperado) << c.s;

    EXPECT_EQ(ContarQtdeChar("a.b.c.", '.'), 3U);
    EXPECT_EQ(ContarQtdeChar("", '.'), 0U);

    struct CasoPos {
        std::string sub, s;
        std::size_t esperado;
    };
    const std::vector<CasoPos> pos{
        {"ab", "abcab", 4}, {"a", "abc", 1}, {"x", "abc", 0}, {"", "abc", 0}, {"a", "", 0}, {"b", "çb", 3},
    };
    for (const auto& c : pos)
        EXPECT_EQ(PosDireita(c.sub, c.s), c.esperado) << c.sub << " in " << c.s;
}

TEST(Texto, ApelidoEEscolha) {
    EXPECT_EQ(SugerirApelido("Conta Corrente Ação"), "CONTACORRE");
    EXPECT_EQ(SugerirApelido("  São\tJoão ", 20), "SAOJOAO");
    EXPECT_EQ(SugerirApelido("Ação", 2), "AC");
    EXPECT_EQ(SugerirApelido(""), "");
    EXPECT_EQ(EscolherTexto(true, "Sim", "Não"), "Sim");
    EXPECT_EQ(EscolherTexto(false, "Sim", "Não"), "Não");
}

TEST(Texto, FormatarConteudoMascara) {
    struct CasoMascara {
        std::string valor, mascara, esperado;
    };
    const std::vector<CasoMascara> casos{
        {"12345678000195", "99.999.999/9999-99", "12.345.678/0001-95"},
        {"12.345.678/0001-95", "99.999.999/9999-99", "12.345.678/0001-95"}, // already formatted
        {"12345", "99.999.999/9999-99", "12.345"},                          // stops with the value
        {"12", "99.999", "12"},
        {"1133334444", "(99) 9999-9999", "(11) 3333-4444"},
        {"123", "999%", "123%"},
        {"ab12cd", "AA-99-aa", "ab-12-cd"},
        {"ÇÃ1", "AA-9", "ÇÃ-1"},
        {"AB-CD", "XX-XX", "AB-CD"},
        {"1a2b", "9999", "12"},
        {"", "99.99", ""},
        {"123", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatarConteudoMascara(c.valor, c.mascara), c.esperado) << c.valor << " / " << c.mascara;
}

TEST(Texto, AjustarStringParaRegex) {
    const std::vector<CasoTexto> casos{
        {R"(a.b*c)", R"(a\.b\*c)"},
        {R"(\^$.|?*+()[]{})", R"(\\\^\$\.\|\?\*\+\(\)\[\]\{\})"},
        {"x-y #z", R"(x\-y\ \#z)"},
        {"ação_1", "ação_1"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(AjustarStringParaRegex(c.entrada), c.esperado) << c.entrada;
}

TEST(Texto, CategoriasUnicode) {
    for (char32_t c : U"aZçÃßªπ한")
        EXPECT_TRUE(c == 0 || EhLetra(c)) << static_cast<unsigned>(c);
    for (char32_t c : U"09٣")
        EXPECT_TRUE(c == 0 || EhDigito(c)) << static_cast<unsigned>(c);
    for (char32_t c : U" 1_-\u0301€")
        EXPECT_FALSE(EhLetra(c)) << static_cast<unsigned>(c);
    for (char32_t c : U" a½²€")
        EXPECT_FALSE(EhDigito(c)) << static_cast<unsigned>(c);

    EXPECT_EQ(ParaCodepoints("aç€𝄞"), U"aç€𝄞");
    EXPECT_EQ(ParaCodepoints("a\xFF"), U"a\uFFFD");
    EXPECT_EQ(ParaCodepoints(""), U"");
}

TEST(Texto, DicSimNao) {
    EXPECT_EQ(TnDicSimNaoHelper::ParaTexto(true), "Sim");
    EXPECT_EQ(TnDicSimNaoHelper::ParaTexto(false), "Não");
    const std::vector<CasoTexto> paraTexto{{"1", "Sim"}, {"0", "Não"}, {" 1 ", "Sim"}, {"2", ""}, {"", ""}};
    for (const auto& c : paraTexto)
        EXPECT_EQ(TnDicSimNaoHelper::ParaTexto(c.entrada), c.esperado) << c.entrada;
    EXPECT_EQ(TnDicSimNaoHelper::ParaTexto("0"), "Não"); // a literal must not pick the bool overload
    const std::vector<CasoTexto> paraValor{{"Sim", "1"},   {"SIM", "1"},   {"Não", "0"}, {"nao", "0"},
                                           {" NÃO ", "0"}, {"Talvez", ""}, {"", ""}};
    for (const auto& c : paraValor)
        EXPECT_EQ(TnDicSimNaoHelper::ParaValor(c.entrada), c.esperado) << c.entrada;
}

} // namespace
} // namespace fw
