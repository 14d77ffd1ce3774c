/*
 * Checks how the text of an accounting entry's history is put together. Descriptions hold
 * bracketed placeholders of two kinds: dictionary tags, filled from the entry's accounts and date,
 * and free ones, filled from a complement whose pieces are split by "|". The tests cover each step
 * alone and then both in sequence, dictionary first, because the complement step takes any
 * bracketed name as its own.
 */
#include "framework/accounting/HistoricoTexto.h"

#include <gtest/gtest.h>

#include <string>

namespace fw {
namespace {

// MontarHist fills the placeholders from left to right by position; the name inside the brackets
// plays no part.
TEST(HistoricoTexto, MontarHist) {
    struct Caso {
        const char* descricao;
        const char* complemento;
        const char* esperado;
    };
    // Without a complete placeholder the "|" is ordinary text and blanks are kept, so "Pagamento "
    // and " NF 1|2|" join with three blanks. Once a placeholder is filled, the ends of the result
    // are trimmed but inner blanks stay, as in "Devolução  avaria".
    const Caso casos[] = {
        // no placeholder: description, one blank, complement as typed
        {"Pagamento de fornecedor", "NF 123", "Pagamento de fornecedor NF 123"},
        {"Pagamento de fornecedor", "", "Pagamento de fornecedor"},
        {"", "Só o complemento", "Só o complemento"},
        {"Pagamento ", " NF 1|2|", "Pagamento   NF 1|2|"},
        // each placeholder takes the next piece; a final "|" closes the last piece
        {"Pagamento NF [NUMERO] a [FORNECEDOR]", "123|Aço Forte|", "Pagamento NF 123 a Aço Forte"},
        {"Pagamento NF [NUMERO] a [FORNECEDOR]", "123|Aço Forte", "Pagamento NF 123 a Aço Forte"},
        {"[DICTEXTOCONTACRED]", "Caixa|", "Caixa"},
        {"Pago[X]ontem", "-", "Pago-ontem"},
        // pieces left over follow, each after one blank; empty ones are dropped
        {"NF [NUMERO]", "123|parcela 2|juros|", "NF 123 parcela 2 juros"},
        {"NF [NUMERO]", "123||juros", "NF 123 juros"},
        // missing pieces are empty
        {"NF [NUMERO] de [DATA]", "123|", "NF 123 de"},
        {"NF [NUMERO] de [DATA] ok", "", "NF  de  ok"},
        {"[A][B]", "", ""},
        // a "[" without "]" ends the placeholders; the rest is kept as written
        {"NF [NUMERO] saldo [parcial", "123|4|", "NF 123 saldo [parcial 4"},
        {"Pagamento [parcial", "1|2|", "Pagamento [parcial 1|2|"},
        // accented text on both sides
        {"Aquisição de [ITEM] — ação nº [N]", "máquina açucareira|ºº|",
         "Aquisição de máquina açucareira — ação nº ºº"},
        {"  Devolução [MOTIVO]  ", " avaria |", "Devolução  avaria"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(MontarHist(c.descricao, c.complemento), c.esperado)
            << "\"" << c.descricao << "\" + \"" << c.complemento << "\"";
}

TEST(HistoricoTexto, TagsDoDicionario) {
    // Checked first because front and back are undefined on an empty container.
    ASSERT_EQ(kTagsDicHistorico.size(), 8U);
    EXPECT_EQ(kTagsDicHistorico.front(), "[DICTEXTOCONTACRED]");
    EXPECT_EQ(kTagsDicHistorico.back(), "[DICDATAMESANOATUAL]");
    for (auto tag : kTagsDicHistorico)
        EXPECT_TRUE(EhTagDicHistorico(tag)) << tag;
    // Letter case does not matter, but the brackets do, and a blank inside them is enough to make
    // it another tag.
    EXPECT_TRUE(EhTagDicHistorico("[DicTextoContaDeb]"));
    for (const char* outra : {"DICTEXTOCONTADEB", "[DICTEXTOCONTA]", "[NUMERO]", "[ DICDATAMESANOATUAL]", ""})
        EXPECT_FALSE(EhTagDicHistorico(outra)) << outra;
}

TEST(HistoricoTexto, ValoresDasTags) {
    const DadosDicHistorico dados{
        .descrContaCred = "Banco Ação S.A.", .descrContaDeb = "Fornecedores", .dataLcto = Data(2024, 1, 15)};
    struct Caso {
        const char* tag;
        std::optional<std::string> valor;
    };
    // The previous month of 15 January 2024 crosses the year and gives "12/2023". A name outside
    // the dictionary gives no value, which differs from an empty one.
    const Caso casos[] = {
        {"[DICTEXTOCONTACRED]", "Banco Ação S.A."},
        {"[DICTEXTOCONTACREDLOWER]", "banco ação s.a."},
        {"[DICTEXTOCONTACREDUPPER]", "BANCO AÇÃO S.A."},
        {"[dictextocontacredupper]", "BANCO AÇÃO S.A."},
        {"[DICTEXTOCONTADEB]", "Fornecedores"},
        {"[DICTEXTOCONTADEBLOWER]", "fornecedores"},
        {"[DICTEXTOCONTADEBUPPER]", "FORNECEDORES"},
        {"[DICDATAMESANOANTERIOR]", "12/2023"},
        {"[DICDATAMESANOATUAL]", "01/2024"},
        {"[NUMERO]", std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValorTagDicHistorico(c.tag, dados), c.valor) << c.tag;

    // The month before the last day of March is February's.
    EXPECT_EQ(ValorTagDicHistorico(kDicDataMesAnoAnterior, {.dataLcto = Data(2024, 3, 31)}), "02/2024");
    // Items not given leave their tags without value.
    const DadosDicHistorico soCredito{.descrContaCred = ""};
    // An account given as empty text yields an empty value; one not given yields none, and
    // substitution then leaves its tag in place.
    EXPECT_EQ(ValorTagDicHistorico(kDicTextoContaCred, soCredito), "");
    EXPECT_EQ(ValorTagDicHistorico(kDicTextoContaDeb, soCredito), std::nullopt);
    EXPECT_EQ(ValorTagDicHistorico(kDicDataMesAnoAtual, soCredito), std::nullopt);
    // An empty date counts as not given.
    EXPECT_EQ(ValorTagDicHistorico(kDicDataMesAnoAtual, {.dataLcto = Data()}), std::nullopt);
}

TEST(HistoricoTexto, SubstituirERemoverDicionario) {
    const DadosDicHistorico dados{.descrContaCred = "Caixa Geral", .dataLcto = Data(2024, 1, 15)};
    struct Caso {
        const char* texto;
        const char* substituido;
        const char* removido;
    };
    // Substitution touches dictionary tags that have a value, while removal takes out all
    // dictionary tags, with or without one, and closes the gap in the blanks: "De [..] para [..]"
    // becomes "De para". Free placeholders such as [NUMERO] and a tag without its "]" pass through
    // both unchanged.
    const Caso casos[] = {
        {"Pagamento [DICTEXTOCONTACRED] ref. [DICDATAMESANOATUAL]", "Pagamento Caixa Geral ref. 01/2024",
         "Pagamento ref."},
        {"[dicTextoContaCredUpper] - NF [NUMERO]", "CAIXA GERAL - NF [NUMERO]", "- NF [NUMERO]"},
        // no debit account given: its tag stays to be filled later
        {"De [DICTEXTOCONTADEB] para [DICTEXTOCONTACREDLOWER]", "De [DICTEXTOCONTADEB] para caixa geral",
         "De para"},
        {"Competência [DICDATAMESANOANTERIOR] [DICDATAMESANOATUAL] fim", "Competência 12/2023 01/2024 fim",
         "Competência fim"},
        {"Saldo([DICDATAMESANOATUAL])", "Saldo(01/2024)", "Saldo()"},
        {"Sem marcadores", "Sem marcadores", "Sem marcadores"},
        {"Aberto [DICDATAMESANOATUAL", "Aberto [DICDATAMESANOATUAL", "Aberto [DICDATAMESANOATUAL"},
        {"", "", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(SubstituirDic(c.texto, dados), c.substituido) << c.texto;
        EXPECT_EQ(RemoveDicionarioHistorico(c.texto), c.removido) << c.texto;
    }
}

TEST(HistoricoTexto, DicionarioSubstituidoAntesDoComplemento) {
    // The history editor fills the dictionary first; the user's placeholders then take the complement.
    const std::string descricao =
        SubstituirDic("Pagto NF [NUMERO] a [DICTEXTOCONTACRED]", {.descrContaCred = "Fornecedor Ômega"});
    // In the reverse order the tag would count as a second placeholder with no piece left for it,
    // and the result would be "Pagto NF 4521 a".
    EXPECT_EQ(MontarHist(descricao, "4521|"), "Pagto NF 4521 a Fornecedor Ômega");
}

} // namespace
} // namespace fw
