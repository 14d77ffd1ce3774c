/*
 * Checks a session's named text values: how they are stored, listed, refused and read back as
 * dates, numbers and flags. Names match without regard to case, and storing an empty text removes
 * the entry. The typed readers fall back to the caller's default when a value is missing, blank or
 * unreadable. ExternalVar and SetExternalVar reach the same values through the current session.
 */
#include "framework/session/Globais.h"
#include "framework/base/Erros.h"
#include "framework/session/tests/ApoioSessao.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// A single space is a real value and an empty text is a removal, so an entry can hold a blank but
// not nothing. Ler gives an empty text for a missing name.
TEST(GlobaisTest, BrancoFicaVazioRemove) {
    Globais g;
    g.Gravar("Historico", " ");
    EXPECT_TRUE(g.Existe("HISTORICO"));
    EXPECT_EQ(g.Ler("historico"), " ");
    g.Gravar("HISTORICO", "");
    EXPECT_FALSE(g.Existe("Historico"));
    EXPECT_EQ(g.Ler("Historico"), "");
    g.Gravar("NuncaGravado", ""); // removing what is not there is harmless
    EXPECT_EQ(g.Quantidade(), 0u);
}

TEST(GlobaisTest, NomesSemCaixaGuardamAPrimeiraGrafiaEAOrdem) {
    Globais g;
    g.Gravar("CodigoEmpresa", "12");
    g.Gravar("DataInicial", "2024-01-01");
    // Replaces the value 12 with 13 but keeps the first spelling and the first position in the
    // listing.
    g.Gravar("CODIGOEMPRESA", "13");
    g.Gravar("Filtro", " ");
    EXPECT_EQ(g.Ler("codigoempresa"), "13");
    EXPECT_EQ(g.Texto(), "CodigoEmpresa=13\nDataInicial=2024-01-01\nFiltro= \n");
    // Removed and stored again: the new spelling, at the end.
    g.Gravar("codigoempresa", "");
    g.Gravar("CODIGOempresa", "14");
    EXPECT_EQ(g.Texto(), "DataInicial=2024-01-01\nFiltro= \nCODIGOempresa=14\n");
}

// Texto() writes one "nome=valor" line per entry: what would read back as another entry is refused and
// leaves the entries as they were.
TEST(GlobaisTest, QuebraDeLinhaOuIgualNoNomeSaoRecusados) {
    Globais g;
    // An equals sign is accepted in a value, since the name ends at the first one on the line; in
    // a name it would move that border.
    g.Gravar("Filtro", "CONTA = 1");
    struct Caso {
        std::string nome, valor;
    };
    const Caso casos[] = {
        {"Filtro", "1\nInjetado=sim"}, {"Filtro", "1\r\nInjetado=sim"}, {"Novo", "\r"}, {"Injetado=sim", "1"},
        {"Nome\nOutro", "1"},
    };
    for (const auto& c : casos) {
        // Recusa returns the reason as text, and an empty text means that the pair is accepted.
        EXPECT_FALSE(Globais::Recusa(c.nome, c.valor).empty()) << c.nome;
        EXPECT_THROW(g.Gravar(c.nome, c.valor), ENError) << c.nome;
    }
    EXPECT_EQ(g.Texto(), "Filtro=CONTA = 1\n");
    EXPECT_TRUE(Globais::Recusa("Filtro", "a=b;c").empty());
}

TEST(GlobaisTest, LeitoresTipados) {
    Globais g;
    g.Gravar("DataISO", "2024-02-29");
    g.Gravar("DataBR", " 31/12/2023 ");
    // Well formed but not in the calendar, so it must give the default instead of rolling over
    // into March.
    g.Gravar("DataRuim", "31/02/2024");
    g.Gravar("Inteiro", "-42");
    g.Gravar("InteiroRuim", "12a");
    g.Gravar("DecimalBR", "1.234,56");
    g.Gravar("DecimalPonto", "1234.5");
    g.Gravar("DecimalRuim", "abc");
    g.Gravar("Branco", " ");

    // Differs from the stored dates, so a returned default cannot be taken for a value that was
    // read.
    const Data padraoData(2000, 1, 1);
    EXPECT_EQ(g.LerData("DataISO", padraoData), Data(2024, 2, 29));
    EXPECT_EQ(g.LerData("DataBR", padraoData), Data(2023, 12, 31));
    EXPECT_EQ(g.LerData("DataRuim", padraoData), padraoData);
    EXPECT_EQ(g.LerData("Branco", padraoData), padraoData);
    EXPECT_EQ(g.LerData("Falta", padraoData), padraoData);
    EXPECT_TRUE(g.LerData("Falta").IsNull());

    EXPECT_EQ(g.LerInteiro("Inteiro", 5), -42);
    EXPECT_EQ(g.LerInteiro("InteiroRuim", 5), 5);
    EXPECT_EQ(g.LerInteiro("Branco", 5), 5);
    EXPECT_EQ(g.LerInteiro("Falta"), 0);

    // With a comma present the dot separates thousands, so 1.234,56 gives 1234.56; alone, the dot
    // in 1234.5 is the decimal mark.
    EXPECT_EQ(g.LerDecimal("DecimalBR").ToString(), "1234.56");
    EXPECT_EQ(g.LerDecimal("DecimalPonto").ToString(), "1234.5");
    EXPECT_EQ(g.LerDecimal("DecimalRuim", Decimal(7)), Decimal(7));
    EXPECT_EQ(g.LerDecimal("Branco", Decimal(7)), Decimal(7));
}

TEST(GlobaisTest, LerBool) {
    struct Caso {
        std::string texto;
        bool padrao;
        bool esperado;
    };
    // Rows with a known word use the opposite default, so falling back would fail them. The blank,
    // the unknown word and the empty text must return whatever default was given.
    const Caso casos[] = {
        {"1", false, true},     {"0", true, false},   {"S", false, true},   {"n", true, false},
        {"Sim", false, true},   {"NÃO", true, false}, {"não", true, false}, {"True", false, true},
        {"false", true, false}, {" ", true, true},    {" ", false, false},  {"talvez", true, true},
        {"", true, true},
    };
    for (const auto& c : casos) {
        Globais g;
        // For the empty text this stores nothing, so that row reads a flag that does not exist.
        g.Gravar("Flag", c.texto);
        EXPECT_EQ(g.LerBool("Flag", c.padrao), c.esperado) << "'" << c.texto << "' padrão " << c.padrao;
    }
}

TEST(GlobaisTest, ExternalVarUsaAsGlobaisDaSessaoAtual) {
    auto s1 = teste::NovaSessao();
    auto s2 = teste::NovaSessao();
    {
        EscopoSessao escopo(*s1);
        SetExternalVar("Lote", "15");
        EXPECT_EQ(ExternalVar("LOTE"), "15");
    }
    EXPECT_EQ(s1->GetGlobais().Ler("lote"), "15");
    // Opened after the first scope has closed; the value stored under s1 must not be visible from
    // s2.
    EscopoSessao escopo(*s2);
    EXPECT_EQ(ExternalVar("Lote"), "");
}

} // namespace
} // namespace fw
