// The accounting budget-versus-actual consultation run from the command line: `vorn run
// TVornDPConsultaOrcamentoContabil -p ... --result nClientDataSet --csv` writes the month columns with the
// figures the screen shows (January under budget, February over it, March budgeted but not yet realised),
// over the module libraries of the build and the test's database (SQLite, or PostgreSQL with VORN_TEST_DB).

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/LinhaComandoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

const std::filesystem::path kModulosConsultaOrcamento =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

class ConsultaOrcamentoRunTest : public ::testing::Test {
protected:
    fw::teste::LinhaComandoTeste linha_{VORN_EXECUTAVEL, kModulosConsultaOrcamento, "npmVorn"};
};

TEST_F(ConsultaOrcamentoRunTest, OrcadoContraRealizadoEmCSV) {
    {
        auto con = linha_.Banco().Conectar();
        const auto exec = [&](std::string_view sql, const fw::Valores& v = {}) {
            con->ExecuteDirect(sql, v);
        };
        exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Matriz')");
        exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2) VALUES (1, 1, -1)");
        exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
             "NATURSALDO) VALUES (1, 1, '1', 1, 'Ativo', 1), (1, 3, '1.01', 2, 'Caixa', 1), "
             "(1, 2, '2', 1, 'Passivo', -1), (1, 9, '2.01', 2, 'Fornecedores', -1)");
        exec("INSERT INTO TIPOORCAMENTO (CODIGOEMPRESA, CODIGOTIPOORCAM, DESCRTIPOORCAM) "
             "VALUES (1, 1, 'Anual')");
        for (const auto& [mes, valor] : {std::pair{1, "100.00"}, {2, "200.00"}, {3, "300.00"}})
            exec("INSERT INTO ORCAMENTOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOTIPOORCAM, CODIGOMOEDA, "
                 "CONTACTB, DATAORCAM, VALORORCAM) VALUES (1, 1, 1, 0, 3, :d, :v)",
                 {fw::Data(2026, mes, 1), fw::Decimal::Parse(valor)});
        for (const auto& [chave, dia, valor] :
             {std::tuple{1, fw::Data(2026, 1, 5), "90.00"}, std::tuple{2, fw::Data(2026, 2, 5), "210.00"}})
            exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) "
                 "VALUES (1, :k, 1, :d, 3, 9, :v, 'LN', '01')",
                 {chave, dia, fw::Decimal::Parse(valor)});
    }

    const auto csv = (linha_.Pasta().Caminho() / "orcamento.csv").string();
    std::vector<std::string> run{"run", "TVornDPConsultaOrcamentoContabil"};
    for (const char* p : {"pCodigoEmpresa=1", "pDataInicialOrcado=01/2026", "pDataFinalOrcado=03/2026",
                          "pDataInicialRealizado=01/2026", "pDataFinalRealizado=03/2026", "pTipoOrcamento=1"})
        run.insert(run.end(), {"-p", p});
    run.insert(run.end(), {"--result", "nClientDataSet", "--csv", csv});
    const auto r = linha_.Vorn(run);
    ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
    const auto texto = fw::teste::PastaTemporaria::Ler(csv);
    const auto cabecalho = texto.substr(0, texto.find('\n'));
    for (const char* campo : {"OrcadoJaneiro", "PercentFevereiro", "OrcadoMarco", "SaldoMarco"})
        EXPECT_NE(cabecalho.find(campo), std::string::npos) << cabecalho;
    EXPECT_EQ(cabecalho.find("Abril"), std::string::npos) << cabecalho;
    // Budgeted, realised, balance (budget − realised) and percentage realised, month by month.
    const auto inicio = texto.find("Caixa,");
    ASSERT_NE(inicio, std::string::npos) << texto;
    const auto caixa = texto.substr(inicio, texto.find('\n', inicio) - inicio);
    EXPECT_TRUE(caixa.starts_with("Caixa,\"100,00\",\"90,00\",\"10,00\",\"90,00\",\"200,00\",\"210,00\","))
        << caixa;
    EXPECT_TRUE(caixa.ends_with(",\"105,00\",\"300,00\",\"0,00\",\"300,00\",\"0,00\"\r")) << caixa;
}

} // namespace
