// The demonstration's company-chart accounts go through the company-chart module: the demo charts are
// written, a second run adds nothing, and an account the register refuses stops the run with nothing of it
// written. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <sstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Runs registered demo fillers by name against a test database and checks the account rows they
// leave in PLANOESPEC for company 1. The fixture owns the database, the session and its scope, and
// both tests read and write through that one connection. Each test fills the standard chart before
// the companies' chart, then takes a row count as the baseline for what follows. The refusal test
// bypasses the fillers and hands its own accounts to GravarContasDemo.
class ContasDemoPlanoEmpresaTest : public ::testing::Test {
protected:
    // The name must match a registered demo exactly. An unknown name records a failure without
    // throwing, so the test carries on with nothing filled.
    void Preencher(const std::string& nome) {
        fw::OpcoesDemo opcoes;
        opcoes.pastaDados = banco.Pasta();
        std::ostringstream saida;
        for (const auto& demo : fw::DemosRegistradas())
            if (demo.nome == nome) {
                fw::Transacao t(con);
                demo.preencher(con, opcoes, saida);
                t.Confirmar();
                return;
            }
        ADD_FAILURE() << "sem demonstração " << nome;
    }

    std::int64_t Contas(int empresa) {
        return fw::ExecutarSQL(con, "SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = :e",
                               {Variant(empresa)})
            ->Valor(0, 0)
            .AsInt64();
    }

    // Declaration order matters: members are built top to bottom and destroyed in reverse, so the
    // session connects to a database that already exists, and con refers into a live session.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(ContasDemoPlanoEmpresaTest, OsPlanosDaDemonstracaoPassamPeloCadastro) {
    Preencher("Plano de contas padrão");
    Preencher("Plano de contas das empresas");
    const auto contas = Contas(1);
    EXPECT_EQ(contas, static_cast<std::int64_t>(fw::demo::ContasPlanoDemo().size()));
    // Who registered them: the register stamps every account it saves.
    EXPECT_EQ(fw::ExecutarSQL(con,
                              "SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND DATAHORACADAST IS "
                              "NULL")
                  ->Valor(0, 0)
                  .AsInt64(),
              0);
    Preencher("Plano de contas das empresas");
    EXPECT_EQ(Contas(1), contas);
}

TEST_F(ContasDemoPlanoEmpresaTest, UmaContaRecusadaPeloCadastroNaoGravaNadaDaCorrida) {
    Preencher("Plano de contas padrão");
    Preencher("Plano de contas das empresas");
    const auto antes = Contas(1);
    // Only the code and classification vary, so a refusal can be traced to the classification.
    const auto conta = [](std::int64_t codigo, const char* classif) {
        return fw::CamposValores{{"CODIGOEMPRESA", 1},      {"CONTACTB", codigo},   {"TIPOCONTA", 2},
                                 {"CLASSIFCONTA", classif}, {"DESCRCONTA", "Nova"}, {"NATURSALDO", 1}};
    };
    struct Caso {
        const char* nome;
        const char* classif;
    };
    const Caso casos[] = {
        {"a classification out of the mask", "1.1.1.01.0001"},
        {"a classification whose title is missing", "8.8.8.88.001"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(fmt::format("{} ({})", caso.nome, fw::teste::NomeBancoTeste()));
        // The batch session shares the fixture's connection, so Contas counts on the connection
        // that did the writing.
        fw::Sessao lote(con, fw::ModoExecucao::Lote);
        fw::EscopoSessao escopoLote(lote);
        std::string obtido;
        try {
            fw::Transacao t(con);
            // 90001 goes first so that the refusal of 90002 comes with another account in the same
            // batch; the exception skips Confirmar.
            fw::demo::GravarContasDemo(lote, {conta(90001, "1.1.1.01.901"), conta(90002, caso.classif)});
            t.Confirmar();
        } catch (const std::exception& e) {
            obtido = e.what();
        }
        // If nothing was thrown, obtido stays empty and this fails too.
        EXPECT_NE(obtido.find("Conta 90002 da empresa 1"), std::string::npos) << obtido;
        // An unchanged count means 90001 was not kept either.
        EXPECT_EQ(Contas(1), antes);
    }
}

} // namespace
} // namespace vorn
