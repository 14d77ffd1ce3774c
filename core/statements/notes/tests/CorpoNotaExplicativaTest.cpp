// The texts around a note's body: placeholder stripping, menu captions and download names.

#include "core/statements/notes/CorpoNotaExplicativa.h"
#include "core/statements/notes/MenusPlaceholderNota.h"

#include <fmt/format.h>

#include <gtest/gtest.h>
#include <string_view>

namespace vorn {
namespace {

// Whole strings are compared, so the cases also fix what must stay. Only RTF control words inside
// an @var( placeholder go, each with the one space that ends it; other spaces and the text outside
// placeholders come back unchanged.
TEST(CorpoNotaExplicativaTest, RetiraControlesDosPlaceholders) {
    struct Caso {
        const char* corpo;
        const char* esperado;
    };
    for (const auto& c : {
             // In "@var(ctb\b0 EMP\i ;1)" the runs "\b0 " and "\i " drop out and leave
             // "@var(ctbEMP;1)", while the spaces of "; + ;" follow no control word and stay. The
             // last two cases have no closing parenthesis and are still stripped up to the end of
             // the text.
             Caso{"{\\rtf1 Texto sem marcador}", "{\\rtf1 Texto sem marcador}"},
             Caso{"A @var(ctb\\b EMP;1) B", "A @var(ctbEMP;1) B"},
             Caso{"@var(ctb\\b0 EMP\\i ;1)", "@var(ctbEMP;1)"},
             Caso{"@var(expr;1; + ;2) e @var(ctb\\b San;10;3)", "@var(expr;1; + ;2) e @var(ctbSan;10;3)"},
             Caso{"{\\b negrito} @var(ctb\\i Sat;5", "{\\b negrito} @var(ctbSat;5"},
             Caso{"@var(\\b", "@var("},
         }) {
        SCOPED_TRACE(c.corpo);
        EXPECT_EQ(RetirarControlesPlaceholders(c.corpo), c.esperado);
    }
}

// The placeholder is what precedes the " - " of a caption, without a leading "&". The file name
// loses accents and spaces and gains ".rtf".
TEST(CorpoNotaExplicativaTest, PlaceholderDoMenuENomeDoArquivo) {
    EXPECT_EQ(PlaceholderDoMenu("@var(ctbEMP;1) - Código Empresa"), "@var(ctbEMP;1)");
    EXPECT_EQ(PlaceholderDoMenu("&@var(ctbSocios) - Sócios e Informações da Participação"),
              "@var(ctbSocios)");
    EXPECT_EQ(NomeArquivoNotaExplicativa("Balanço Patrimonial 2024"), "BalancoPatrimonial2024.rtf");
    // Dots and slashes are dropped, so the name cannot point to another folder.
    EXPECT_EQ(NomeArquivoNotaExplicativa("../../etc/passwd"), "etcpasswd.rtf");
    // Nothing usable is left of this title, so the name falls back to "nota".
    EXPECT_EQ(NomeArquivoNotaExplicativa(" /\\: "), "nota.rtf");
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

// Searches depth first, the children of an entry before its next sibling, and returns null when no
// caption matches exactly. The pointer leads into the vector passed in, so callers keep that
// vector in a local variable while they use the result.
const MenuPlaceholder* AcharMenuPlaceholder(const std::vector<MenuPlaceholder>& menus,
                                            std::string_view caption) {
    for (const auto& m : menus) {
        if (m.caption == caption) return &m;
        if (const auto* achado = AcharMenuPlaceholder(m.itens, caption)) return achado;
    }
    return nullptr;
}

TEST(MenusPlaceholderNotaTest, EmpresaNumeradaDeUmASessentaEQuatroEExtrasPorMenu) {
    const auto formulas = MenusPlaceholder(TipoMenuPlaceholder::Formulas);
    const auto* empresa = AcharMenuPlaceholder(formulas, "Empresa");
    ASSERT_NE(empresa, nullptr);
    int numero = 0;
    // The counter runs on across the groups instead of restarting in each, so a gap, a repeat or a
    // swap fails at the first item out of step.
    for (const auto& grupo : empresa->itens)
        for (const auto& item : grupo.itens)
            EXPECT_TRUE(item.caption.starts_with(fmt::format("@var(ctbEMP;{}) - ", ++numero)))
                << item.caption;
    EXPECT_EQ(numero, 64);
    EXPECT_NE(AcharMenuPlaceholder(formulas, "@var(ctbEMP;57) - Código Sócio"), nullptr);
    EXPECT_EQ(PlaceholderDoMenu(empresa->itens[0].itens[0].caption), "@var(ctbEMP;1)");

    struct Caso {
        TipoMenuPlaceholder tipo;
        bool lancamentos;
        bool sociosAtivos;
    };
    // The formula menu has neither extra, the general editor both, and the period editor only the
    // active partners.
    for (const auto& c : {Caso{TipoMenuPlaceholder::Formulas, false, false},
                          Caso{TipoMenuPlaceholder::EditorGeral, true, true},
                          Caso{TipoMenuPlaceholder::EditorPeriodo, false, true}}) {
        const auto menus = MenusPlaceholder(c.tipo);
        EXPECT_EQ(AcharMenuPlaceholder(menus, "@var(ctbLan;nOrigem) - Lançamentos com a origem informada") !=
                      nullptr,
                  c.lancamentos);
        const auto* outras = AcharMenuPlaceholder(menus, "Outras");
        ASSERT_NE(outras, nullptr);
        // Position counts as well as presence: the active partners must be the second entry of
        // "Outras". at() throws if that submenu has fewer than two entries.
        EXPECT_EQ(outras->itens.at(1).caption ==
                      "@var(ctbSociosAtivos) - Sócios Ativos e Informações da Participação",
                  c.sociosAtivos);
    }
}

} // namespace
} // namespace vorn
