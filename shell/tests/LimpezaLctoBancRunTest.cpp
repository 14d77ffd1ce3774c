// The clean-up of statement data run from the command line as a script runs it: `vorn run
// TVornDPLimpezaLctoBanc -p ... --yes`, over the module libraries of the build and the test's database
// (SQLite, or PostgreSQL with VORN_TEST_DB) as `vorn db init` leaves it.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/LinhaComandoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stores two statement lines, one ledger entry and the link between them, runs the program on that
// same database and compares the stored rows before and after. The fixture's one helper object
// both opens connections to the database and runs the program, so the two see the same data. Three
// tables are flattened into one text, which lets a single comparison catch a change in any column
// read. The unanswered run has to come first, since the answered one deletes the rows it checks.
const std::filesystem::path kModulosLimpezaLctoBanc =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

class LimpezaLctoBancRunTest : public ::testing::Test {
protected:
    vorn::teste::ResultadoPrograma Vorn(std::vector<std::string> argumentos) const {
        return linha_.Vorn(std::move(argumentos));
    }
    // Columns are joined with "|", a row ends with ";" and a table with " / ", while a null shows
    // as "-" to keep it apart from an empty text. An emptied table leaves only its separator.
    // Ordering by the first column keeps the text comparable between calls.
    std::string Estado() const {
        auto con = linha_.Banco().Conectar();
        std::string t;
        for (const char* sql :
             {"select SEQLCTOBANC, CONCILLCTOCTB from CONCBANCLCTO order by 1",
              "select SEQLCTOBANC, CHAVELCTOCTB from CONCBANCLCTOBANC order by 1",
              "select CHAVELCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED from LCTOCTB order by 1"}) {
            const auto rs = con->ExecuteQuery(sql);
            for (const auto& l : rs->Linhas()) {
                for (std::size_t c = 0; c < l.size(); ++c)
                    t += (c ? "|" : "") + (l[c].IsNull() ? "-" : l[c].AsString());
                t += ";";
            }
            t += " / ";
        }
        return t;
    }

    fw::teste::LinhaComandoTeste linha_{VORN_EXECUTAVEL, kModulosLimpezaLctoBanc, "npmVorn"};
};

// Line 1 reconciled with entry 1, line 2 open, in March 2024 on account 10 of company 1.
TEST_F(LimpezaLctoBancRunTest, LimpaPelaLinhaDeComando) {
    {
        auto con = linha_.Banco().Conectar();
        con->ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        con->ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 1)");
        for (const int seq : {1, 2})
            con->ExecuteDirect(
                "INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                "SEQLCTOBANC, VALORLCTO, NATURLCTO, DESCRBANCO, CONCILLCTOCTB) VALUES (1, 1, 10, "
                ":d, :s, 100, 1, 'DEPOSITO', :c)",
                {fw::Data(2024, 3, 5), seq, std::string(seq == 1 ? "1" : "0")});
        // Account 10, the one of the statement lines, is on the debit side, and LCTOCONCILDEB
        // starts at '2', so a 0 there afterwards can only come from the run.
        con->ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, TIPOLANCAMENTO) "
            "VALUES (1, 1, 1, :d, 10, 20, 100, 0, '2', '0', 'LN')",
            {fw::Data(2024, 3, 5)});
        con->ExecuteDirect(
            "INSERT INTO CONCBANCLCTOBANC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
            "SEQLCTOBANC, CHAVELCTOCTB) VALUES (1, 1, 10, :d, 1, 1)",
            {fw::Data(2024, 3, 5)});
    }
    const std::vector<std::string> run{"run", "TVornDPLimpezaLctoBanc",  "-p", "pCodigoEmpresa=1",
                                       "-p",  "pDataInicial=01/03/2024", "-p", "pDataFinal=31/03/2024",
                                       "-p",  "pTipoMovimento=1",        "-p", "pTipoExclusao=1",
                                       "-p",  "pTipoLancamento=2"};
    // Without an answer to the question nothing is deleted.
    const auto antes = Estado();
    const auto semResposta = Vorn(run);
    EXPECT_NE(semResposta.codigo, 0);
    EXPECT_EQ(Estado(), antes);

    auto comSim = run;
    comSim.push_back("--yes");
    const auto r = Vorn(comSim);
    ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
    EXPECT_NE(r.saida.find("Foram excluídos 1 lançamentos."), std::string::npos) << r.saida;
    EXPECT_EQ(Estado(), "2|0; /  / 1|0|0; / ");
}

} // namespace
