// The programmed-entries process from the command line, the program run as a user runs it over the test's
// database (SQLite, or PostgreSQL with VORN_TEST_DB): the template's entry is posted on the day given, the
// run's messages are printed and the program ends well; a template without lines says so and posts nothing.

#include "framework/db/Conexao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/LinhaComandoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Resultado = vorn::teste::ResultadoPrograma;

const std::filesystem::path kModulosLancamentoProgramadoLinhaComando =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

// Company 1, fiscal year 2024: template 5001, one line of 89.90 from account 11 to 21; template 5002 has no
// line.
class LancamentoProgramadoLinhaComandoTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = banco_.Conectar();
        fw::PreencherDemoIrmaos(*con);
        for (const char* sql :
             {"DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1",
              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
              "(1, '2024-01-01', '2024-12-31')",
              "DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
              "(1, 11, 2, '1.01', 'Tarifas'), (1, 21, 2, '2.01', 'Banco')",
              "DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1",
              "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Tarifa', 0)",
              "INSERT INTO TABLCTOCTBPROGESPEC (CODIGOEMPRESA, CODIGOLCTOPROG, DESCRICAO) VALUES "
              "(1, 5001, 'Tarifa bancária'), (1, 5002, 'Sem linhas')",
              "INSERT INTO TABLCTOCTBPROGESPECDET (CODIGOEMPRESA, CODIGOLCTOPROG, SEQUENCIA, CONTACTBDEB, "
              "CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB) VALUES (1, 5001, 1, 11, 21, 1, "
              "'tarifa', "
              "89.90)"})
            con->ExecuteDirect(sql);
    }

    Resultado Vorn(std::vector<std::string> argumentos) { return linha_.Vorn(std::move(argumentos)); }

    Resultado Rodar(const std::string& programado) {
        return Vorn({"--empresa", "1", "--estab", "1", "--periodo", "01/01/2024:31/12/2024", "run",
                     "TVornDPLancamentoProgramado", "-p", "pLancamentoProgramado=" + programado, "-p",
                     "pDataLancamento=10/03/2024"});
    }

    std::string Lancados() {
        const auto rs = banco_.Conectar()->ExecuteQuery(
            "SELECT DATALCTOCTB, VALORLCTOCTB, CODIGOLCTOPROG FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
        std::string texto;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            texto += (texto.empty() ? "" : "; ") + rs->Valor(i, 0).AsData().ToString() + " " +
                     rs->Valor(i, 1).AsDecimal().ToString() + " p" + rs->Valor(i, 2).AsString();
        return texto;
    }

    // The program's database as `vorn db init` leaves it.
    fw::teste::LinhaComandoTeste linha_{VORN_EXECUTAVEL, kModulosLancamentoProgramadoLinhaComando, "npmVorn"};
    const fw::teste::BancoTeste& banco_ = linha_.Banco();
    const fw::teste::PastaTemporaria& pasta_ = linha_.Pasta();
};

TEST_F(LancamentoProgramadoLinhaComandoTest, LancaEImprimeOResultado) {
    const auto r = Rodar("5001");
    EXPECT_EQ(r.codigo, 0) << r.erros << r.saida;
    EXPECT_NE(r.saida.find("Operação concluída com Sucesso!"), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find("Lançamento Programado gerado: 5001."), std::string::npos) << r.saida;
    EXPECT_EQ(r.erros.find("Erro"), std::string::npos) << r.erros;
    EXPECT_EQ(Lancados(), "10/03/2024 89.90 p5001");
}

TEST_F(LancamentoProgramadoLinhaComandoTest, ModeloSemLinhasAvisaENaoLanca) {
    const auto r = Rodar("5002");
    EXPECT_EQ(r.erros.find("Erro"), std::string::npos) << r.erros;
    EXPECT_NE(r.saida.find("Encontrado problema ao gerar Lançamento Programado."), std::string::npos)
        << r.saida;
    EXPECT_EQ(Lancados(), "");
}

} // namespace
