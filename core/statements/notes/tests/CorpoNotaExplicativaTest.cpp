// The texts around a note's body: placeholder stripping, menu captions and download names.

#include "core/statements/notes/CorpoNotaExplicativa.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(CorpoNotaExplicativaTest, RetiraControlesDosPlaceholders) {
    struct Caso {
        const char* corpo;
        const char* esperado;
    };
    for (const auto& c : {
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

TEST(CorpoNotaExplicativaTest, PlaceholderDoMenuENomeDoArquivo) {
    EXPECT_EQ(PlaceholderDoMenu("@var(ctbEMP;1) - Código Empresa"), "@var(ctbEMP;1)");
    EXPECT_EQ(PlaceholderDoMenu("&@var(ctbSocios) - Sócios e Informações da Participação"),
              "@var(ctbSocios)");
    EXPECT_EQ(NomeArquivoNotaExplicativa("Balanço Patrimonial 2024"), "BalancoPatrimonial2024.rtf");
    EXPECT_EQ(NomeArquivoNotaExplicativa("../../etc/passwd"), "etcpasswd.rtf");
    EXPECT_EQ(NomeArquivoNotaExplicativa(" /\\: "), "nota.rtf");
}

} // namespace
} // namespace vorn
