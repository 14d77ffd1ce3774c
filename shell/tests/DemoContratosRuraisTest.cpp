// The demonstration's rural registers pass the checks a typed row passes: each exploitation contract, each
// contract's counterparty and each third-party exploitation of the demo saved again through its register is
// accepted (the shares within the property's area and the contract's, one open contract of a type at a
// time). The demonstration is built once, with the program's module libraries loaded in this process; SQLite
// and, with VORN_TEST_DB, PostgreSQL.

#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/DemoCompletaTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <string>

namespace vorn {
namespace {

const std::filesystem::path kPastaModulosDemoContratosRurais =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

class DemoContratosRuraisTest : public ::testing::Test {
protected:
    // Members end in reverse: the sessions' modules before the libraries.
    fw::teste::PastaTemporaria pasta_;
    fw::teste::PastaDadosTeste dados_{pasta_.Caminho()};
    fw::BibliotecasModulo bibliotecas_ = fw::CarregarBibliotecas(kPastaModulosDemoContratosRurais, "npmVorn");
    fw::teste::BancoDemoTeste banco_{fw::teste::PreparoDemoCompleta(20)};
    fw::Sessao sessao_{banco_.Conectar()};
    fw::EscopoSessao escopo_{sessao_};
};

TEST_F(DemoContratosRuraisTest, CadaLinhaDaDemonstracaoPassaNoSeuCadastro) {
    std::string recusas;
    int linhas = 0;
    for (const char* classe :
         {"TVornDMContratoExploracao", "TVornDMContratoExploracaoDet", "TVornDMExploracaoMedianteContrato"}) {
        auto dono = sessao_.Servico<fw::Instancias>().CriarDMNovo(classe);
        auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
        dm.Abrir();
        auto& ds = dm.CDS();
        for (ds.First(); !ds.Eof(); ds.Next()) {
            ++linhas;
            ds.Edit();
            try {
                ds.Post();
            } catch (const fw::EnField& e) {
                recusas += fmt::format("{} linha {}: {}: {}\n", classe, ds.RecNo(), e.Campo(), e.what());
                ds.Cancel();
            }
        }
    }
    EXPECT_GE(linhas, 6);
    EXPECT_EQ(recusas, "");
}

} // namespace
} // namespace vorn
