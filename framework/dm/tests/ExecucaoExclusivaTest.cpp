// A bulk process's hold on its companies, between two connections to one database (SQLite and, with
// VORN_TEST_DB, PostgreSQL): a second run is refused naming the one in progress, companies it does not hold
// stay free, and the hold ends with the run.

#include "framework/dm/ExecucaoExclusiva.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fw::teste {
namespace {

class ExecucaoExclusivaTest : public ::testing::Test {
protected:
    ExecucaoExclusivaTest() {
        primeira.GetUsuario().nome = "ana";
        segunda.GetUsuario().nome = "beto";
    }
    // The refusal's text; empty when the company was taken.
    static std::string Recusa(ExecucaoExclusiva& execucao, std::int64_t empresa) {
        try {
            execucao.Tomar(empresa);
        } catch (const EExecucaoEmAndamento& e) {
            return e.what();
        }
        return {};
    }

    BancoTeste banco{comEsquema};
    Sessao primeira{banco.Conectar()};
    Sessao segunda{banco.Conectar()};
};

TEST_F(ExecucaoExclusivaTest, SegundaExecucaoRecusadaNasEmpresasDaPrimeira) {
    auto emAndamento = std::make_unique<ExecucaoExclusiva>(primeira, "TProcessoLote", "Processo em Lote");
    ASSERT_EQ(Recusa(*emAndamento, 1), "");
    ASSERT_EQ(Recusa(*emAndamento, 2), "");
    // Taking a company it holds again changes nothing.
    EXPECT_EQ(Recusa(*emAndamento, 1), "");

    ExecucaoExclusiva outra{segunda, "TProcessoLote", "Processo em Lote"};
    const auto recusa = Recusa(outra, 1);
    EXPECT_TRUE(recusa.starts_with(
        "O processo \"Processo em Lote\" já está em execução para a empresa 1, iniciada por ana em "))
        << recusa;
    EXPECT_EQ(Recusa(outra, 3), "");
    // Another process is not held by this one.
    ExecucaoExclusiva diferente{segunda, "TOutroProcesso", "Outro"};
    EXPECT_EQ(Recusa(diferente, 1), "");

    // A company given back, and then every company at the run's end, is free for the other run.
    emAndamento->Liberar(2);
    EXPECT_EQ(Recusa(outra, 2), "");
    emAndamento.reset();
    EXPECT_EQ(Recusa(outra, 1), "");
    ExecucaoExclusiva terceira{primeira, "TProcessoLote", "Processo em Lote"};
    EXPECT_TRUE(Recusa(terceira, 1).find("iniciada por beto") != std::string::npos);
}

// The description a run that died left behind holds nothing: the next run takes the company and replaces it.
TEST_F(ExecucaoExclusivaTest, DescricaoDeixadaNaoPrendeAEmpresa) {
    ExecutarSQLDireto(primeira.GetConexao(),
                      "INSERT INTO EXECUCAOPROCESSO (PROCESSO, CODIGOEMPRESA, NOMEUSUARIO) VALUES "
                      "('TPROCESSOLOTE', 5, 'caio')");
    ExecucaoExclusiva nova{segunda, "TProcessoLote", "Processo em Lote"};
    ASSERT_EQ(Recusa(nova, 5), "");
    ExecucaoExclusiva outra{primeira, "TProcessoLote", "Processo em Lote"};
    EXPECT_TRUE(Recusa(outra, 5).find("iniciada por beto") != std::string::npos);
}

} // namespace
} // namespace fw::teste
