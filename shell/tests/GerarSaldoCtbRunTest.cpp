// The balance engine run from the command line as a user or a script runs it: `vorn run
// TVornDPGerarSaldoCtbIndividual -p ... --result nClientDataSet --csv`, over the module libraries of the
// build and the test's database (SQLite, or PostgreSQL with VORN_TEST_DB) as `vorn db init` leaves it.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/LinhaComandoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The libraries the program loads, beside the test ones.
const std::filesystem::path kModulos =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

using Resultado = vorn::teste::ResultadoPrograma;

// GoogleTest builds a new fixture object for each test, so linha_ and its folder are not shared
// between them. The tests write their rows through Conectar and then start the program through
// Vorn, passing only the command's own arguments.
class GerarSaldoCtbRunTest : public ::testing::Test {
protected:
    Resultado Vorn(std::vector<std::string> argumentos) const { return linha_.Vorn(std::move(argumentos)); }
    std::unique_ptr<fw::Conexao> Conectar() const { return linha_.Banco().Conectar(); }

    // Must stay declared before pasta, which is a reference taken from it; members are initialised
    // in declaration order.
    fw::teste::LinhaComandoTeste linha_{VORN_EXECUTAVEL, kModulos, "npmVorn"};
    const fw::teste::PastaTemporaria& pasta = linha_.Pasta();
};

TEST_F(GerarSaldoCtbRunTest, SaldosDaLinhaDeComandoEmCSV) {
    {
        // The block closes the connection before the program opens the database.
        auto con = Conectar();
        con->ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        // Group 1 is entered with sign 1 and group 2 with -1; the expected figures of account 21
        // below follow the second.
        con->ExecuteDirect(
            "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2) VALUES (1, 1, -1)");
        con->ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) "
            "VALUES (1, 1, '1', 1, 'Ativo'), (1, 10, '1.1', 2, 'Caixa'), (1, 21, '2.1', 2, 'Fornec')");
        // Stored balances written directly: January's month, a day of February and its month.
        const auto saldo = [&](const char* tabela, int conta, fw::Data data, const char* deb,
                               const char* cred) {
            con->ExecuteDirect(
                std::string("INSERT INTO ") + tabela +
                    " (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, VALORDEB, "
                    "VALORCRED) VALUES (1, 1, :pConta, :pData, 'LN', :pDeb, :pCred)",
                {conta, data, fw::Decimal::Parse(deb), fw::Decimal::Parse(cred)});
        };
        // January moves 100.10 from 21 to 10 and is the opening balance of the run. The February
        // movement of 40 goes the other way and is stored twice, by day and by month, with equal
        // amounts. No entry is inserted, so the result can come only from these stored balances.
        saldo("SALDOCTBMENSAL", 10, {2024, 1, 1}, "100.10", "0");
        saldo("SALDOCTBMENSAL", 21, {2024, 1, 1}, "0", "100.10");
        saldo("SALDOCTB", 10, {2024, 2, 15}, "0", "40");
        saldo("SALDOCTB", 21, {2024, 2, 15}, "40", "0");
        saldo("SALDOCTBMENSAL", 10, {2024, 2, 1}, "0", "40");
        saldo("SALDOCTBMENSAL", 21, {2024, 2, 1}, "40", "0");
    }

    const auto csv = (pasta.Caminho() / "saldos.csv").string();
    std::vector<std::string> run;
    // The period is the whole of February 2024, a leap year. The rows checked below carry its
    // first day as their date.
    run.insert(run.end(), {"run", "TVornDPGerarSaldoCtbIndividual", "-p", "pCodigoEmpresa=1", "-p",
                           "pDataInicial=01/02/2024", "-p", "pDataFinal=29/02/2024", "-p",
                           "pTipoAgruparData=2", "--result", "nClientDataSet", "--csv", csv});
    const auto r = Vorn(run);
    ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
    const auto texto = fw::teste::PastaTemporaria::Ler(csv);
    // The text is cut at the line feed, so the carriage return stays at the end: the CSV's lines
    // end in both characters.
    EXPECT_EQ(texto.substr(0, texto.find('\n')),
              "CONTACTB,CLASSIFCONTA,TIPOCONTA,DESCRCONTA,CODIGOESTAB,DATASALDO,SALDOANTERIOR,DEBITO,CREDITO,"
              "MOVIMENTO,SALDOATUAL,SEMSALDOMOV,SINTFILIAL,TIPOCONTACALC,APELIDOCONTA\r")
        << texto;
    // Account 1 has no stored balance of its own; its figures are those of account 10 below it.
    // 100,10 + 0,00 - 40,00 gives 60,10. Amounts are quoted because their decimal comma is also
    // the field separator.
    EXPECT_NE(texto.find("1,1,1,Ativo,0,01/02/2024,\"100,10\",\"0,00\",\"40,00\",\"-40,00\",\"60,10\""),
              std::string::npos)
        << texto;
    EXPECT_NE(texto.find("10,1.1,2,Caixa,0,01/02/2024,\"100,10\",\"0,00\",\"40,00\",\"-40,00\",\"60,10\""),
              std::string::npos)
        << texto;
    // On this account credits count as positive: the opening credit of 100,10 less the debit of
    // 40,00 gives a movement of -40,00 and a balance of 60,10.
    EXPECT_NE(texto.find("21,2.1,2,Fornec,0,01/02/2024,\"100,10\",\"40,00\",\"0,00\",\"-40,00\",\"60,10\""),
              std::string::npos)
        << texto;

    // A parameter the engine does not have is refused before anything runs.
    std::vector<std::string> errado;
    errado.insert(errado.end(), {"run", "TVornDPGerarSaldoCtbIndividual", "-p", "pReferReport=140234"});
    EXPECT_NE(Vorn(errado).codigo, 0);
}

// A value naming nothing, or outside its list, is refused on its parameter before anything runs: exit 2,
// "alias: message", never "[OK]".
TEST_F(GerarSaldoCtbRunTest, ParametrosQueNaoNomeiamNadaSaoRecusados) {
    {
        // Company 1 and its branch exist, so only the codes 77 and 99 used below name nothing.
        auto con = Conectar();
        con->ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        con->ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 1)");
    }
    // The field item is the parameter that the error message has to start with.
    struct Caso {
        std::string processo;
        std::vector<std::string> parametros;
        std::string item;
    };
    const std::vector<std::string> periodo{"pCodigoEmpresa=1", "pDataInicial=01/02/2024",
                                           "pDataFinal=29/02/2024"};
    // Adds to a copy of the valid company and period, so the extra parameter is the only thing
    // wrong in the case.
    const auto com = [&](std::vector<std::string> extras) {
        auto r = periodo;
        r.insert(r.end(), extras.begin(), extras.end());
        return r;
    };
    // Each case holds one bad value among good ones, either outside the parameter's list or a code
    // with no record, so the refusal can only be about that parameter.
    const std::vector<Caso> casos{
        {"TVornDPConsultaBalancoPatrimonial",
         {"pCodigoEmpresa=1", "pDataBase=29/02/2024", "pModelo=2"},
         "pModelo"},
        {"TVornDPConsultaBalanceteMovimento", com({"pTipoSaldoCtb=7"}), "pTipoSaldoCtb"},
        {"TVornDPGerarSaldoGerIndividual", com({"pCodigoMoeda=77"}), "pCodigoMoeda"},
        {"TVornDPGerarSaldoGerIndividual",
         {"pCodigoEmpresa=77", "pDataInicial=01/02/2024", "pDataFinal=29/02/2024"},
         "pCodigoEmpresa"},
        {"TVornDPGerarSaldoGerIndividual", com({"pTipoAgruparData=5"}), "pTipoAgruparData"},
        {"TVornDPDuplicarLctoProgEspec",
         {"pCodigoEmpresa=1", "pCodigoEmpresaDestino=99"},
         "pCodigoEmpresaDestino"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.processo + " " + c.item);
        std::vector<std::string> run;
        run.insert(run.end(), {"run", c.processo});
        for (const auto& p : c.parametros)
            run.insert(run.end(), {"-p", p});
        const auto r = Vorn(run);
        // Exit 2 marks a refused parameter, unlike the 1 of a cancelled run in the next test. The
        // line break put before the error text lets the search for a line starting with the alias
        // also match the very first line.
        EXPECT_EQ(r.codigo, 2) << r.erros << r.saida;
        // Progress lines may come first.
        EXPECT_NE(("\n" + r.erros).find("\n" + c.item + ": "), std::string::npos) << r.erros;
        EXPECT_EQ(r.saida.find("[OK]"), std::string::npos) << r.saida;
    }
}

// Answering "Não" to the new fiscal year ends as a cancelled run: its message and exit 1, nothing changed.
TEST_F(GerarSaldoCtbRunTest, NaoAoNovoExercicioTerminaCancelado) {
    {
        // The process is an administrator's.
        auto con = Conectar();
        // The flags are bound as booleans rather than written into the SQL. The name 'ana' is the
        // one that --user gives below.
        con->ExecuteDirect("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO, ADMINISTRADOR, ISENTO) "
                           "VALUES (7, 'ana', :pAdm, :pIsento)",
                           {fw::Variant(true), fw::Variant(false)});
    }
    std::vector<std::string> run;
    // The answer to the question is given beforehand, by the question's name; the value 1 is the
    // one that declines.
    run.insert(run.end(), {"--user", "ana", "run", "TVornDPNovoPeriodoExercSocial", "-p",
                           "pDATAINICIALEXERC_Pad=01/01/2025", "-p", "pDATAFINALEXERC_Pad=31/12/2025",
                           "--answer", "NovoPeriodoExercSocialConfirmar=1"});
    const auto r = Vorn(run);
    ASSERT_EQ(r.codigo, 1) << r.erros << r.saida;
    // The notice goes to the standard output and "Operação cancelada" to the error output, so each
    // is looked for in its own stream.
    EXPECT_NE(r.saida.find("[AVISO] O processo foi cancelado e nada foi alterado."), std::string::npos)
        << r.saida;
    EXPECT_NE(r.erros.find("Operação cancelada"), std::string::npos) << r.erros;
}

} // namespace
