// The integration file import and the MANAD file run from the command line as a script runs them: `vorn
// run TVornDPIntegracaoFPA -p ...` and `vorn run TVornDPGerarArqMagnetico -p ...`, over the module libraries
// of the build and the test's database (SQLite, or PostgreSQL with VORN_TEST_DB) as `vorn db init` leaves
// it, the files in the data folder of the program's folder.

#include "framework/base/Codificacao.h"
#include "framework/db/Conexao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/LinhaComandoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Resultado = vorn::teste::ResultadoPrograma;

const std::filesystem::path kModulosIntegracaoFPARun =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

// Company 1 of the demonstration, fiscal year 2024, a chart of two analytic accounts under two titles.
class IntegracaoFPARunTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = linha_.Banco().Conectar();
        fw::PreencherDemoIrmaos(*con);
        for (const char* sql :
             {"DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1",
              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
              "(1, '2024-01-01', '2024-12-31')",
              "DELETE FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 1",
              "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, TIPOGRUPO1, NATURGRUPO1, TIPOGRUPO2, NATURGRUPO2) "
              "VALUES (1, 1, 1, 2, -1)",
              "DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
              "(1, 1, 1, '1', 'Ativo'), (1, 1101, 2, '1.01', 'Caixa'), (1, 2, 1, '2', 'Passivo'), "
              "(1, 2201, 2, '2.01', 'Salários a pagar')",
              "DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1",
              "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Folha', 0)"})
            con->ExecuteDirect(sql);
    }

    Resultado Vorn(std::vector<std::string> argumentos) const {
        std::vector<std::string> todos{"--empresa", "1", "--estab", "1", "run"};
        todos.insert(todos.end(), argumentos.begin(), argumentos.end());
        return linha_.Vorn(std::move(todos));
    }

    Resultado Importar(const std::string& conteudo) const {
        linha_.Pasta().Criar("data/folha.fpa", fw::Utf8ParaCp1252(conteudo));
        return Vorn({"TVornDPIntegracaoFPA", "-p", "pArquivo=folha.fpa", "-p", "pFormatoArquivo=1", "-p",
                     "pCodigoEmpresa=1", "-p", "pCodigoEstab=1", "-p", "pCodigoOrigLctoCtb=FP"});
    }

    std::string Lancados() const {
        const auto rs = linha_.Banco().Conectar()->ExecuteQuery(
            "SELECT CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY "
            "CHAVELCTOCTB");
        std::string texto;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            texto += (texto.empty() ? "" : "; ") + rs->Valor(i, 0).AsString() + "/" +
                     rs->Valor(i, 1).AsString() + " " + rs->Valor(i, 2).AsDecimal().Rescale(2).ToString();
        return texto;
    }

    fw::teste::LinhaComandoTeste linha_{VORN_EXECUTAVEL, kModulosIntegracaoFPARun, "npmVorn"};
    const std::filesystem::path dados_ = linha_.Pasta().Caminho() / "data";
};

TEST_F(IntegracaoFPARunTest, ImportaPelaLinhaDeComandoEGeraOMANAD) {
    // An unbalanced day: the batch is cancelled, the program says so and ends with an error.
    const auto desequilibrado =
        Importar("1,31/01/2024,1101,0,100.00,1,a\r\n1,31/01/2024,0,2201,90.00,1,b\r\n");
    EXPECT_NE(desequilibrado.codigo, 0) << desequilibrado.saida;
    EXPECT_NE(desequilibrado.saida.find("Operação Cancelada!"), std::string::npos) << desequilibrado.saida;
    EXPECT_EQ(Lancados(), "");

    const auto r = Importar("1,31/01/2024,1101,2201,1500.00,1,Salários de janeiro\r\n");
    ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
    EXPECT_NE(r.saida.find("1 lançamento(s) integrado(s)."), std::string::npos) << r.saida;
    EXPECT_EQ(Lancados(), "1101/2201 1500.00");

    const auto manad = Vorn({"TVornDPGerarArqMagnetico", "-p", "pCodigoEmpresa=1", "-p",
                             "pDataInicial=01/01/2024", "-p", "pDataFinal=31/01/2024", "-p",
                             "pArqDestino=manad/PREVI.TXT", "-p", "pCodigoMunicipio=3550308"});
    ASSERT_EQ(manad.codigo, 0) << manad.erros << manad.saida;
    EXPECT_NE(manad.saida.find("Arquivo gerado em PREVI.TXT"), std::string::npos) << manad.saida;
    const auto texto = fw::Cp1252ParaUtf8(fw::teste::PastaTemporaria::Ler(dados_ / "manad" / "PREVI.TXT"));
    EXPECT_EQ(texto.rfind("0000|Exatta Assessoria Contábil|48082027000105|", 0), 0u) << texto;
    for (const char* linha : {"I150|11101|31012024|0.00|D|1500.00|0.00|1500.00|D|\r\n",
                              "I150|22201|31012024|0.00|C|0.00|1500.00|1500.00|C|\r\n", "I990|11|\r\n",
                              "9900|I200|2|\r\n", "9990|13|\r\n"})
        EXPECT_NE(texto.find(linha), std::string::npos) << linha << texto;
    // A path outside the data folder is refused before anything is written.
    const auto fora =
        Vorn({"TVornDPGerarArqMagnetico", "-p", "pCodigoEmpresa=1", "-p", "pDataInicial=01/01/2024", "-p",
              "pDataFinal=31/01/2024", "-p", "pArqDestino=../PREVI.TXT", "-p", "pCodigoMunicipio=3550308"});
    EXPECT_NE(fora.codigo, 0);
    EXPECT_NE(fora.erros.find("pasta de dados"), std::string::npos) << fora.erros;
    EXPECT_FALSE(std::filesystem::exists(linha_.Pasta().Caminho() / "PREVI.TXT"));
}

} // namespace
