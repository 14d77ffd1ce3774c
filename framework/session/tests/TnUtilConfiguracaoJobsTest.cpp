#include "framework/session/TnUtilConfiguracaoJobs.h"

#include "framework/base/Erros.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(TnUtilConfiguracaoJobsTest, PastaDosJobsConfiguradaECriada) {
    teste::PastaTemporaria pasta;
    const auto absoluta = pasta.Caminho() / "fora" / "fila";
    const struct {
        std::string ini;
        std::filesystem::path esperada;
    } casos[] = {
        {"", pasta.Caminho() / "dados" / "jobs"},
        {"[Jobs]\nServidor=executor/a\n", pasta.Caminho() / "dados" / "executor" / "a"},
        {"[Jobs]\nServidor=" + absoluta.string() + "\n", absoluta},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ini);
        std::filesystem::remove_all(pasta.Caminho() / "dados");
        pasta.Criar("dados/vorn.ini", c.ini);
        teste::PastaDadosTeste dados(pasta.Caminho() / "dados");
        auto s = teste::NovaSessao();
        EscopoSessao escopo(*s);
        EXPECT_EQ(TnUtilConfiguracaoJobs::GetServidor(), c.esperada);
        EXPECT_TRUE(std::filesystem::is_directory(c.esperada));
    }
}

TEST(TnUtilConfiguracaoJobsTest, PastaQueNaoPodeSerCriadaFalha) {
    teste::PastaTemporaria pasta;
    pasta.Criar("jobs", "um arquivo no lugar da pasta");
    teste::PastaDadosTeste dados(pasta.Caminho());
    auto s = teste::NovaSessao();
    EscopoSessao escopo(*s);
    // Named inside the data folder, not by the server's folders.
    try {
        TnUtilConfiguracaoJobs::GetServidor();
        ADD_FAILURE() << "não falhou";
    } catch (const ENError& e) {
        EXPECT_EQ(std::string(e.what()), "Não foi possível criar a pasta dos jobs: jobs");
    }
}

} // namespace
} // namespace fw
