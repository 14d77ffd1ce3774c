// The demonstration's rows pass the link check typed rows pass: every link field of every declared register
// holds a value its lookup has. The demonstration is built once, with the program's module libraries loaded
// in this process; SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/ReferenciasTela.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/DemoCompletaTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <set>
#include <string>

namespace vorn {
namespace {

const std::filesystem::path kPastaModulosDemoLigacoes =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

class DemoLigacoesTest : public ::testing::Test {
protected:
    // Members end in reverse: the sessions' modules before the libraries.
    fw::teste::PastaTemporaria pasta_;
    fw::teste::PastaDadosTeste dados_{pasta_.Caminho()};
    fw::BibliotecasModulo bibliotecas_ = fw::CarregarBibliotecas(kPastaModulosDemoLigacoes, "npmVorn");
    fw::teste::BancoDemoTeste banco_{fw::teste::PreparoDemoCompleta(20)};
    fw::Sessao sessao_{banco_.Conectar()};
    fw::EscopoSessao escopo_{sessao_};
};

TEST_F(DemoLigacoesTest, CadaCampoDeLigacaoDaDemonstracaoTemOValorNaSuaConsulta) {
    std::set<std::string> tabelas;
    std::string faltas;
    for (const auto& classe : fw::ClassesRegistradas()) {
        fw::PtrDM dm;
        try {
            dm = sessao_.Servico<fw::Instancias>().CriarDMNovo(classe);
        } catch (const std::exception&) {
            continue;
        }
        const auto* tela = dynamic_cast<const fw::TnDMClientDataSet*>(dm.get());
        // A register and its lookup share the table; each table is read once.
        if (!tela || tela->Declaracao().tabela.empty() || !tabelas.insert(tela->Declaracao().tabela).second)
            continue;
        for (const auto& falta : fw::LigacoesSemValorGravadas(sessao_, tela->Declaracao()))
            faltas += fmt::format("{} ({}): {}.{} = {}\n", classe, tela->Declaracao().caption,
                                  tela->Declaracao().tabela, falta.campo, falta.valor.AsString());
    }
    EXPECT_GT(tabelas.size(), 50U);
    EXPECT_EQ(faltas, "");
}

} // namespace
} // namespace vorn
