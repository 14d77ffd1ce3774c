#include "framework/accounting/FiltroLctoCtbAtivo.h"

#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class FiltroLctoCtbAtivoTest : public ::testing::Test {
protected:
    void Gravar(std::string_view inicio, std::string_view fim, std::string_view origens) {
        sessao.GetGlobais().Gravar("gFiltroLctoCtbDataInicial", inicio);
        sessao.GetGlobais().Gravar("gFiltroLctoCtbDataFinal", fim);
        sessao.GetGlobais().Gravar("gFiltroLctoCtb", origens);
    }

    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
};

TEST_F(FiltroLctoCtbAtivoTest, AtivoQuandoAlgumValorPreenchido) {
    struct Caso {
        std::string inicio, fim, origens;
        bool ativo;
    };
    for (const auto& c :
         {Caso{" ", " ", " ", false}, Caso{"", "", "", false}, Caso{"01/01/2024", " ", " ", true},
          Caso{" ", "31/01/2024", " ", true}, Caso{" ", " ", "FI", true}}) {
        Gravar(c.inicio, c.fim, c.origens);
        EXPECT_EQ(FiltroLctoCtbAtivo(sessao), c.ativo) << c.inicio << "|" << c.fim << "|" << c.origens;
    }
}

TEST_F(FiltroLctoCtbAtivoTest, DatasTipadasEOrigensExatas) {
    struct Caso {
        std::string inicio, fim, origens;
        Data dataInicial, dataFinal;
        std::vector<std::string> esperadas;
    };
    for (const auto& c : {
             Caso{"01/01/2024", "31/01/2024", "FI;CP", Data(2024, 1, 1), Data(2024, 1, 31), {"FI", "CP"}},
             // Blanks around and empty items dropped.
             Caso{" 01/02/2024 ",
                  "2024-02-29",
                  " FI ; CR;;",
                  Data(2024, 2, 1),
                  Data(2024, 2, 29),
                  {"FI", "CR"}},
             // A code is never a part of another: "F" stays "F".
             Caso{"01/01/2024", "x", "F", Data(2024, 1, 1), Data{}, {"F"}},
             Caso{" ", " ", " ", Data{}, Data{}, {}},
         }) {
        Gravar(c.inicio, c.fim, c.origens);
        const auto filtro = CarregarFiltroLctoCtbAtivo(sessao);
        EXPECT_EQ(filtro.dataInicial, c.dataInicial) << c.inicio;
        EXPECT_EQ(filtro.dataFinal, c.dataFinal) << c.fim;
        EXPECT_EQ(filtro.origens, c.esperadas) << c.origens;
    }
}

} // namespace
} // namespace fw
