// A save the database refuses, run from the command line: the user reads one line in Portuguese and the
// program exits 3; the driver's text and the statement go to the program's log file in the data folder,
// never to the terminal.

#include "framework/db/Conexao.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/LinhaComandoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::filesystem::path kModulosGravacaoRecusada =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

TEST(GravacaoRecusadaRunTest, UmaLinhaParaOUsuarioEOTextoDoBancoNoLog) {
    fw::teste::LinhaComandoTeste linha{VORN_EXECUTAVEL, kModulosGravacaoRecusada, "npmVorn"};
    {
        auto con = linha.Banco().Conectar();
        con->ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        con->ExecuteDirect("INSERT INTO TIPOORCAMENTO (CODIGOEMPRESA, CODIGOTIPOORCAM, DESCRTIPOORCAM) "
                           "VALUES (1, 5, 'Anual')");
    }
    const auto r = linha.Vorn({"--empresa", "1", "screen", "TVornDMTipoOrcamento", "insert",
                               "CODIGOTIPOORCAM=5", "DESCRTIPOORCAM=Outro"});
    EXPECT_EQ(r.codigo, 3) << r.erros;
    EXPECT_EQ(r.erros, "Erro: Registro já existe: Empresa, Tipo Orçamento já cadastrado.\n");
    for (const char* interno : {"TIPOORCAMENTO", "INSERT", "constraint", "duplicate"})
        EXPECT_EQ(r.erros.find(interno), std::string::npos) << interno;
    const auto log = fw::teste::PastaTemporaria::Ler(linha.Pasta().Caminho() / "data" / "log" / "vorn.log");
    EXPECT_NE(log.find("Gravação recusada em TIPOORCAMENTO"), std::string::npos) << log;
}

} // namespace

namespace {

// A database address the program cannot read is the user's typing: told as it stands, exit 1.
TEST(GravacaoRecusadaRunTest, EnderecoDoBancoNaoReconhecidoDitoComoEsta) {
    const fw::teste::PastaTemporaria pasta;
    const auto r = fw::teste::ExecutarPrograma(
        VORN_EXECUTAVEL, pasta, {"--db", (pasta.Caminho() / "vorn.db").string(), "db", "init"});
    EXPECT_EQ(r.codigo, 1) << r.erros;
    EXPECT_EQ(r.erros,
              "Erro: Endereço de banco de dados não reconhecido (use sqlite:CAMINHO ou postgresql://...)\n");
}

} // namespace
