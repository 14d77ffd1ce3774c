// The rural apportionment from the command line: `vorn run TVornDPRateioLancamentoLCDPR -p ... --result
// CdsLancamentos --csv` lists the period's source entries with their saved operation (a detail written by
// an earlier apportionment is never one of them), and the question about the entries' origin is answered
// by its id or fails the run naming it. Over the build's module libraries and the test's database (SQLite,
// or PostgreSQL with VORN_TEST_DB).

#include "framework/db/Conexao.h"
#include "tests/support/LinhaComandoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::filesystem::path kModulosRateioLCDPR =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

class RateioLCDPRRunTest : public ::testing::Test {
protected:
    RateioLCDPRRunTest() {
        auto con = linha_.Banco().Conectar();
        for (const char* sql :
             {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Fazenda')",
              "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, 'Sede', "
              "'SEDE')",
              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
              "'2026-01-01', '2026-12-31')",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) VALUES "
              "(1, 10, '1.01', 2, 'Caixa'), (1, 30, '3.01', 2, 'Receita')",
              "INSERT INTO OPERACAOLCDPR (CODIGOOPERACAOLCDPR, NOMEOPERACAO, TIPODOCUMENTO, "
              "TIPOLANCAMENTOLCDPR) VALUES (1, 'Venda', 1, 1)",
              "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
              "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (1, 90001, 1, '2026-03-10', 10, 30, 100, "
              "'LN'), (1, 90002, 1, '2026-03-12', 10, 30, 200, 'LN'), (1, 90003, 1, '2026-03-10', 10, 30, "
              "100, "
              "'LN')",
              // 90003 is 90001's detail.
              "INSERT INTO LCTOCTBRELACLCDPR (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOEMPRESADET, "
              "CHAVELCTOCTBDET, "
              "CODIGOOPERACAOLCDPR) VALUES (1, 90001, 1, 90003, 1)"})
            con->ExecuteDirect(sql);
    }

    std::vector<std::string> Run(const std::string& csv) const {
        return {"run",      "TVornDPRateioLancamentoLCDPR",
                "-p",       "pDataInicial=01/03/2026",
                "-p",       "pDataFinal=31/03/2026",
                "-p",       "pCodigoEmpresa=1",
                "-p",       "pCodigoEstab=1",
                "-p",       "pCodigoContaCtb=30",
                "--result", "CdsLancamentos",
                "--csv",    csv};
    }

    fw::teste::LinhaComandoTeste linha_{VORN_EXECUTAVEL, kModulosRateioLCDPR, "npmVorn"};
};

TEST_F(RateioLCDPRRunTest, ListaAsOrigensComAOperacaoGravada) {
    const auto csv = (linha_.Pasta().Caminho() / "lancamentos.csv").string();
    // No origin in the system options: unanswered, the question fails the run by its id.
    const auto semResposta = linha_.Vorn(Run(csv));
    EXPECT_NE(semResposta.codigo, 0);
    EXPECT_NE((semResposta.saida + semResposta.erros).find("RateioLCDPROrigemCB"), std::string::npos)
        << semResposta.erros << semResposta.saida;

    auto run = Run(csv);
    run.insert(run.end(), {"--answer", "RateioLCDPROrigemCB=Sim"});
    const auto r = linha_.Vorn(run);
    ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
    const auto texto = fw::teste::PastaTemporaria::Ler(csv);
    std::vector<std::string> linhas;
    for (std::size_t inicio = 0, fim; (fim = texto.find('\n', inicio)) != std::string::npos; inicio = fim + 1)
        linhas.push_back(texto.substr(inicio, fim - inicio));
    ASSERT_EQ(linhas.size(), 3u) << texto;
    // Key, date, accounts, value, history, complement, operation and participant, then the row's state: 90001
    // with its saved relation and operation.
    const auto semCR = [](std::string l) { return l.ends_with('\r') ? l.substr(0, l.size() - 1) : l; };
    EXPECT_EQ(semCR(linhas[1]),
              "1,1,90001,10/03/2026,10,1.01 - Caixa,30,3.01 - Receita,\"100,00\",,,,1,,1,0,0,,,,,,1,");
    EXPECT_EQ(semCR(linhas[2]),
              "1,1,90002,12/03/2026,10,1.01 - Caixa,30,3.01 - Receita,\"200,00\",,,,,,0,0,0,,,,,,,");
    EXPECT_EQ(texto.find("90003"), std::string::npos) << texto;
}

} // namespace
