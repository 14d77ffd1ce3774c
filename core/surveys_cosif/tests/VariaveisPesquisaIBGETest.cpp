// The questionnaires' variable list written with the schema: every questionnaire's column codes from its
// own layout, once each, on an installation that never ran the demonstration; running it again adds nothing
// and leaves the rows there. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/surveys_cosif/VariaveisPesquisaIBGE.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DadosReferencia.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

class VariaveisPesquisaIBGETest : public ::testing::Test {
protected:
    std::int64_t Contar(const std::string& sql, const fw::Valores& v = {}) {
        return con->ExecuteQuery(sql, v)->Valor(0, 0).AsInt64();
    }
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    std::unique_ptr<fw::Conexao> con = banco.Conectar();
};

TEST_F(VariaveisPesquisaIBGETest, CadaQuestionarioComSuasVariaveis) {
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONFIGIBGECOLUNAS"), 0);
    EXPECT_GE(fw::PreencherDadosReferencia(*con), 1);
    struct Caso {
        int tipo;
        const char* nome;
        const char* codigo; // a variable its layout reads
    };
    for (const auto& c :
         {Caso{1, "PAC-Completo", "021A"}, Caso{2, "PAC-Simplificado", ""}, Caso{3, "PAS", ""},
          Caso{4, "PAIC", "022A"}, Caso{5, "PIA-Completo", ""}, Caso{6, "PIA-Simplificado", ""}}) {
        SCOPED_TRACE(c.nome);
        EXPECT_GT(Contar("SELECT COUNT(*) FROM CONFIGIBGECOLUNAS WHERE TIPOPESQUISA = :t", {c.tipo}), 0);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONFIGIBGECOLUNAS WHERE TIPOPESQUISA = :t AND "
                         "DESCRICAOCOLUNAIBGE NOT LIKE :d",
                         {c.tipo, std::string("Questionário ") + c.nome + " - variável %"}),
                  0);
        if (*c.codigo)
            EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONFIGIBGECOLUNAS WHERE TIPOPESQUISA = :t AND "
                             "CODIGOCOLUNAIBGE = :c",
                             {c.tipo, std::string(c.codigo)}),
                      1);
    }
    const auto total = Contar("SELECT COUNT(*) FROM CONFIGIBGECOLUNAS");
    EXPECT_EQ(total, static_cast<std::int64_t>(VariaveisPesquisaIBGE().size()));
    // Again: nothing added, a description there kept.
    con->ExecuteDirect(
        "UPDATE CONFIGIBGECOLUNAS SET DESCRICAOCOLUNAIBGE = 'Minha' WHERE TIPOPESQUISA = 4 AND "
        "CODIGOCOLUNAIBGE = '022A'");
    EXPECT_EQ(PreencherVariaveisPesquisaIBGE(*con), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONFIGIBGECOLUNAS"), total);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONFIGIBGECOLUNAS WHERE DESCRICAOCOLUNAIBGE = 'Minha'"), 1);
}

} // namespace
} // namespace vorn
