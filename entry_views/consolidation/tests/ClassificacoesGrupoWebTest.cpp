// The lookup of "Incluir Grupo" and "Omitir Grupo" of the group trial balance and balance sheet over HTTP, on
// SQLite and, with VORN_TEST_DB, PostgreSQL: the accounts of the chosen business group's chart, never those
// of the chart that shares the group's code.

#include "framework/db/Conexao.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;

// Group 92 consolidates on chart 91 (accounts "1", "1.1", "1.10"); chart 92 holds account "9" only.
class ClassificacoesGrupoWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        con->ExecuteDirect("INSERT INTO PLANOGRUPOEMPRESACFG (CODIGOPLANOGRUPOEMP, DESCRPLANOGRUPOEMP, "
                           "MASCCLASSIFPLANO) VALUES (91, 'Plano do grupo', '9.99'), (92, 'Outro', '9.99')");
        con->ExecuteDirect("INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, "
                           "CLASSIFCONTA, DESCRCONTA, TIPOCONTA) VALUES (91, 10, '1', 'Ativo', 1), "
                           "(91, 11, '1.1', 'Circulante', 2), (91, 12, '1.10', 'Outros', 2), "
                           "(92, 20, '9', 'Do outro plano', 1)");
        con->ExecuteDirect("INSERT INTO RELACAOEMPCONSOLIDADAS (CODIGORELACAOEMP, NOMEEMPRESARIAL, "
                           "CODIGOPLANOGRUPOEMP) VALUES (92, 'Grupo Web', 91)");
    }

    // The classifications the item's lookup lists once the group is chosen.
    std::set<std::string> Classificacoes(const std::string& processo, const std::string& item,
                                         const std::string& grupo, const std::string& texto = {}) {
        const auto base = "/api/processes/" + processo;
        const auto r = cliente_.Put(base + "/params", {{"pGrupoEmpresarial", grupo}});
        EXPECT_EQ(r.status, 200) << r.corpo;
        const auto pagina = cliente_.Get(base + "/lookup/" + item + "?limit=500" +
                                         (texto.empty() ? std::string() : "&texto=" + texto));
        EXPECT_EQ(pagina.status, 200) << pagina.corpo;
        std::set<std::string> classificacoes;
        for (const auto& linha : pagina.json["linhas"])
            classificacoes.insert(linha["CLASSIFCONTA"].get<std::string>());
        return classificacoes;
    }

    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(ClassificacoesGrupoWebTest, ContasDoPlanoDoGrupoEscolhido) {
    using Lista = std::set<std::string>;
    struct Caso {
        const char* grupo;
        const char* texto;
        Lista esperado;
    };
    const Caso casos[] = {
        {"92", "", {"1", "1.1", "1.10"}},
        {"92", "1.1", {"1.1"}},
        {"91", "", {}}, // no business group 91, though a chart 91 exists
        {"", "", {}},
    };
    for (const char* processo : {"TVornDPGrupoEmpConsultaBalancete", "TVornDPGrupoEmpresaConsultaBalanco"})
        for (const char* item : {"pIncluirGrupo", "pOmitirGrupo"})
            for (const auto& c : casos)
                EXPECT_EQ(Classificacoes(processo, item, c.grupo, c.texto), c.esperado)
                    << processo << " " << item << " grupo " << c.grupo << " texto " << c.texto;
}

} // namespace
} // namespace vorn
