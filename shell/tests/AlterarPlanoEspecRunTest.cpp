// The deletion of a company's chart from the command line as a script runs it: `vorn run
// TVornDPAlterarPlanoEspec -p pTipoProcesso=2 -p pCodigoEmpresa=... --yes`, over the module libraries of the
// build and the test's database (SQLite, or PostgreSQL with VORN_TEST_DB) as `vorn db init` leaves it.

#include "framework/base/Data.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/LinhaComandoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::filesystem::path kModulosAlterarPlanoEspec =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

class AlterarPlanoEspecRunTest : public ::testing::Test {
protected:
    std::string Contagem(int empresa) const {
        auto con = linha_.Banco().Conectar();
        std::string t;
        for (const char* tabela : {"PLANOESPEC", "LCTOCTB", "CFGPLANOESPEC"})
            t += con->ExecuteQuery(std::string("select count(*) from ") + tabela +
                                   " where CODIGOEMPRESA = " + std::to_string(empresa))
                     ->Valor(0, 0)
                     .AsString() +
                 ";";
        return t;
    }

    fw::teste::LinhaComandoTeste linha_{VORN_EXECUTAVEL, kModulosAlterarPlanoEspec, "npmVorn"};
};

TEST_F(AlterarPlanoEspecRunTest, ExcluiOPlanoDaEmpresaPelaLinhaDeComando) {
    {
        auto con = linha_.Banco().Conectar();
        con->ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Um'), (2, 'Dois')");
        for (const int e : {1, 2}) {
            con->ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA) VALUES (:e)", {e});
            con->ExecuteDirect(
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                "VALUES (:e, 10, 2, '1.01', 'CAIXA'), (:e, 20, 2, '1.02', 'BANCO')",
                {e});
            con->ExecuteDirect(
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (:e, 1, 1, :d, 10, "
                "20, 100, 'LN')",
                {e, fw::Data(2024, 3, 5)});
        }
    }
    const std::vector<std::string> run{"run", "TVornDPAlterarPlanoEspec", "-p", "pTipoProcesso=2",
                                       "-p",  "pCodigoEmpresa=1"};
    // Without an answer to the question nothing is deleted.
    const auto semResposta = linha_.Vorn(run);
    EXPECT_NE(semResposta.codigo, 0);
    EXPECT_EQ(Contagem(1), "2;1;1;");

    auto comSim = run;
    comSim.push_back("--yes");
    const auto r = linha_.Vorn(comSim);
    ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
    EXPECT_NE(r.saida.find("Limpeza concluída com sucesso!"), std::string::npos) << r.saida;
    EXPECT_EQ(Contagem(1), "0;0;0;");
    EXPECT_EQ(Contagem(2), "2;1;1;");
}

} // namespace
