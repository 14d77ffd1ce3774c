/*
 * Covers the session's filter on accounting entries: two dates and a list of origin codes held as
 * global text values. The first two tests store those values and check whether the filter counts
 * as active and how it is read into typed form. The last one builds typed filters directly and
 * runs the resulting SQL condition on a small table.
 */
#include "framework/accounting/FiltroLctoCtbAtivo.h"

#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <set>

namespace fw {
namespace {

class FiltroLctoCtbAtivoTest : public ::testing::Test {
protected:
    // Writes all three values at once, so nothing from the previous case in a loop remains.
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
    // A single blank counts as unset just like an empty text, and one filled value out of three is
    // enough.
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
    // Dates are read day first or in ISO form, so "01/02/2024" is 1 February. Text that is no
    // date, like "x", gives an empty date and no error.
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

// The entries the exclusion keeps, on a table of entries with and without an origin, inside and outside the
// filter's dates; markers bound by name.
TEST_F(FiltroLctoCtbAtivoTest, ExclusaoDeixaDeForaSoAsOrigensDoFiltroEmSuasDatas) {
    auto& con = sessao.GetConexao();
    con.ExecuteDirect("CREATE TABLE LCTOFILTROTESTE (K INTEGER NOT NULL, CODIGOORIGLCTOCTB VARCHAR(2), "
                      "DATALCTOCTB DATE NOT NULL)");
    // Row 4 has no origin and must survive the exclusion; a bare NOT IN would drop it, because
    // comparing with NULL is never true in SQL.
    con.ExecuteDirect("INSERT INTO LCTOFILTROTESTE VALUES (1, 'FI', '2024-01-10'), (2, 'FI', '2024-03-10'), "
                      "(3, 'CB', '2024-01-10'), (4, NULL, '2024-01-10'), (5, 'ZZ', '2024-02-10')");
    struct Caso {
        const char* nome;
        FiltroLctoCtb filtro;
        std::set<std::int64_t> mantidas;
    };
    // An entry is left out when both its origin and its date match. With FI from February on, row
    // 2 of 10 March goes, while row 1 of 10 January stays although it is FI too.
    const Caso casos[] = {
        {"no origins: nothing left out", {Data(2024, 1, 1), Data(2024, 1, 31), {}}, {1, 2, 3, 4, 5}},
        {"FI in January", {Data(2024, 1, 1), Data(2024, 1, 31), {"FI"}}, {2, 3, 4, 5}},
        {"FI and ZZ, window open at both ends", {Data(), Data(), {"FI", "ZZ"}}, {3, 4}},
        {"FI from February on", {Data(2024, 2, 1), Data(), {"FI"}}, {1, 3, 4, 5}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto exclusao = ExcluirFiltroLctoCtb(c.filtro, "L", "pFiltro");
        // The condition is appended straight after "1 = 1", so it has to bring its own AND, or be
        // empty when the filter has no origins.
        auto cmd = con.Preparar("SELECT L.K FROM LCTOFILTROTESTE L WHERE 1 = 1" + exclusao.condicao);
        // The names come with the values, so the test need not know how many markers the condition
        // uses.
        for (const auto& [nome, valor] : exclusao.valores)
            cmd->Bind(nome, valor);
        cmd->Abrir();
        std::set<std::int64_t> mantidas;
        while (cmd->Proximo())
            mantidas.insert(cmd->GetInt64(0));
        EXPECT_EQ(mantidas, c.mantidas);
    }
}

} // namespace
} // namespace fw
