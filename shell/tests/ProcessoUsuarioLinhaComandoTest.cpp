// User process files from the command line, the program run as a user runs it over the test's database
// (SQLite, or PostgreSQL with VORN_TEST_DB): `vorn menu` lists the file's action, `vorn run FILE` runs the
// file's entries with the panel's values, and a file named outside the process folder is refused before
// anything is read or written.

#include "framework/base/Variant.h"
#include "framework/db/Conexao.h"
#include "framework/siblings/AcessoUsuario.h"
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

const std::filesystem::path kModulosProcessoUsuarioLinhaComando =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

constexpr const char* kAluguelLinhaComando = "[Acao]\nNome=actAluguel\nCaption=Aluguel do mês\n"
                                             "[Parametros]\npValor=Valor|Valor|800,00\n"
                                             "[Lancamento1]\nFilial=1\nData=05/03/2024\nHistorico=1\n"
                                             "Debito=11\nCredito=21\nValor=pValor\n";

// Company 1 with its fiscal year 2024, accounts 11 and 21 and history 1; the rent file in the program's
// process folder (data/Processos, beside the program's working folder).
class ProcessoUsuarioLinhaComandoTest : public ::testing::Test {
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
              "(1, 11, 2, '1.01', 'Despesa'), (1, 21, 2, '2.01', 'Provisão')",
              "DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1",
              "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Aluguel', 0)"})
            con->ExecuteDirect(sql);
        pasta_.Criar("data/Processos/aluguel.ndl", kAluguelLinhaComando);
    }

    Resultado Vorn(std::vector<std::string> argumentos) { return linha_.Vorn(std::move(argumentos)); }

    Resultado Rodar(const std::string& arquivo, std::vector<std::string> parametros = {}) {
        std::vector<std::string> argumentos{"--empresa", "1",    "--periodo", "01/01/2024:31/12/2024",
                                            "run",       arquivo};
        for (auto& p : parametros) {
            argumentos.emplace_back("-p");
            argumentos.push_back(std::move(p));
        }
        return Vorn(std::move(argumentos));
    }

    std::string Valores() {
        const auto rs = banco_.Conectar()->ExecuteQuery(
            "SELECT VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY CHAVELCTOCTB");
        std::string texto;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            texto += (texto.empty() ? "" : " ") + rs->Valor(i, 0).AsDecimal().ToString();
        return texto;
    }

    // The program's database as `vorn db init` leaves it.
    fw::teste::LinhaComandoTeste linha_{VORN_EXECUTAVEL, kModulosProcessoUsuarioLinhaComando, "npmVorn"};
    const fw::teste::BancoTeste& banco_ = linha_.Banco();
    const fw::teste::PastaTemporaria& pasta_ = linha_.Pasta();
};

TEST_F(ProcessoUsuarioLinhaComandoTest, MenuListaAAcaoDoArquivo) {
    pasta_.Criar("data/Processos/quebrado.ndl", "[Acao]\nNome=1errado\nCaption=Quebrado\n");
    const auto r = Vorn({"menu"});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    const auto categoria = r.saida.find("Lançamentos Automáticos\n");
    ASSERT_NE(categoria, std::string::npos) << r.saida;
    const auto acao = r.saida.find("Aluguel do mês [actAluguel]");
    EXPECT_NE(acao, std::string::npos) << r.saida;
    EXPECT_GT(acao, categoria) << r.saida;
    // The file it skipped is named on the error output, once.
    EXPECT_NE(r.erros.find("quebrado.ndl"), std::string::npos) << r.erros;
    EXPECT_EQ(r.saida.find("Quebrado"), std::string::npos) << r.saida;
}

// By name in the folder, or by a path that leads there: the entries posted with the panel's values and the
// run's messages printed.
TEST_F(ProcessoUsuarioLinhaComandoTest, RunDoArquivoLancaComOsValores) {
    const auto r = Rodar("aluguel.ndl", {"pValor=812,50"});
    EXPECT_EQ(r.codigo, 0) << r.erros << r.saida;
    EXPECT_NE(r.saida.find("Operação finalizada."), std::string::npos) << r.saida;
    const auto caminho = Rodar("data/Processos/../Processos/aluguel.ndl");
    EXPECT_EQ(caminho.codigo, 0) << caminho.erros << caminho.saida;
    EXPECT_EQ(Valores(), "812.50 800.00");
    // A value the entry refuses posts nothing and fails the run.
    const auto recusado = Rodar("aluguel.ndl", {"pValor=0"});
    EXPECT_EQ(recusado.codigo, 1) << recusado.erros << recusado.saida;
    EXPECT_NE(recusado.saida.find("Nenhum lançamento foi feito."), std::string::npos) << recusado.saida;
    EXPECT_EQ(Valores(), "812.50 800.00");
}

// The file's user: without the right to the entry screen nothing is posted.
TEST_F(ProcessoUsuarioLinhaComandoTest, RunDoArquivoSoComODireitoDeLancar) {
    auto con = banco_.Conectar();
    const auto usuario =
        fw::CriarUsuario(*con, {.login = "semlancar", .senha = "segredo-1", .empresas = {1}});
    // Rights are controlled once any is given: this user holds another one only.
    con->ExecuteDirect(
        "INSERT INTO USUARIODIREITO (CODIGOUSUARIO, NOMEDIREITO) VALUES (:pU, 'actOutraCoisa')",
        {fw::Variant(usuario.codigo)});
    const auto r = Vorn({"--user", "semlancar", "--empresa", "1", "--periodo", "01/01/2024:31/12/2024", "run",
                         "aluguel.ndl"});
    EXPECT_EQ(r.codigo, 1) << r.erros << r.saida;
    EXPECT_NE(r.erros.find("Sem direito de acesso a \"Lançamentos Contábeis\""), std::string::npos)
        << r.erros;
    EXPECT_EQ(Valores(), "");
}

// A file outside the process folder (a path that climbs out, an absolute path elsewhere, a link in the
// folder that leads out) or not there is refused as a wrong parameter, and nothing is posted.
TEST_F(ProcessoUsuarioLinhaComandoTest, ArquivoForaDaPastaRecusado) {
    pasta_.Criar("data/fora.ndl", kAluguelLinhaComando);
    pasta_.Criar("fora.ndl", kAluguelLinhaComando);
    std::filesystem::create_symlink(pasta_.Caminho() / "fora.ndl",
                                    pasta_.Caminho() / "data/Processos/link.ndl");
    struct Caso {
        std::string nome;
        const char* motivo;
    };
    for (const auto& [nome, motivo] :
         std::vector<Caso>{{"data/Processos/../fora.ndl", "fora da pasta"},
                           {"../fora.ndl", "não encontrado"},
                           {(pasta_.Caminho() / "fora.ndl").string(), "fora da pasta"},
                           {"link.ndl", "fora da pasta"},
                           {"data/Processos/link.ndl", "fora da pasta"},
                           {"nenhum.ndl", "não encontrado"}}) {
        const auto r = Rodar(nome);
        EXPECT_EQ(r.codigo, 2) << nome << ": " << r.erros << r.saida;
        EXPECT_NE(r.erros.find(motivo), std::string::npos) << nome << ": " << r.erros;
    }
    EXPECT_EQ(Valores(), "");
}

} // namespace
