/*
 * Checks the registration line that FormatarNomeDataCadastro builds, with the name, the date or
 * both left out.
 */
#include "framework/dm/RotinasForm.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(RotinasFormTest, FormatarNomeDataCadastro) {
    const DataHora quando(Data(2024, 3, 5), 14, 7, 59);
    struct Caso {
        const char* nome;
        DataHora dataHora;
        const char* esperado;
    };
    // 14:07:59 gives 14:07, so seconds are cut, not rounded; a name made of blanks counts as none.
    for (const auto& c :
         {Caso{"Ana Souza", quando, "Cadastrado por Ana Souza em 05/03/2024 14:07"},
          Caso{"  Ana  ", DataHora(Data(2024, 12, 31)), "Cadastrado por Ana em 31/12/2024 00:00"},
          Caso{"", quando, "Cadastrado em 05/03/2024 14:07"}, Caso{"Ana", DataHora(), "Cadastrado por Ana"},
          Caso{" ", DataHora(), ""}}) {
        EXPECT_EQ(FormatarNomeDataCadastro(c.nome, c.dataHora), c.esperado) << c.nome;
    }
}

} // namespace
} // namespace fw
