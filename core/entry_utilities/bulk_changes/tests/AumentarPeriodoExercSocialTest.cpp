// The fiscal-year extension over a real database (SQLite and, with VORN_TEST_DB, PostgreSQL): only years that
// end before the new date move, the others and the companies outside the choice keep theirs, each changed
// company's configuration is announced, and bad input or a company the user may not see changes nothing.

#include "framework/accounting/VersoesEmpresa.h"
#include "framework/base/Data.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

class AumentarPeriodoExercSocialTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Company 2 ends on the new date, 3 after it, 4 has no configuration, 5 is left out of the choice.
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31'), (2, '2024-07-01', '2025-06-30'), "
            "(3, '2025-01-01', '2025-12-31'), (5, '2024-01-01', '2024-12-31')");
    }
    // Runs it; the messages as "kind: text", or the refusal.
    std::vector<std::string> Rodar(const std::string& empresas, const std::string& data) {
        auto dm = fw::CriarDMNovo("TVornDPAumentarPeriodoExercSocial");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        std::vector<std::string> r;
        try {
            // The panel refuses at entry a text outside its grammar.
            p.AplicarTextos({{"pCodigoEmpresa", empresas}, {"pDataFinal", data}});
            p.Executar();
        } catch (const fw::EnParam& e) {
            r.push_back(e.Item() + ": " + e.what());
        } catch (const std::exception& e) {
            r.push_back(std::string("-: ") + e.what());
        }
        for (const int no : p.ControleMensagem().Filhos()) {
            const auto& m = p.ControleMensagem().GetNo(no);
            r.push_back(fmt::format("{}: {}", static_cast<int>(m.tipo), m.texto));
        }
        return r;
    }
    std::vector<std::string> Fins() {
        std::vector<std::string> r;
        const auto rs =
            fw::ExecutarSQL(con, "SELECT CODIGOEMPRESA, DATAFINALEXERC FROM CFGEMPRESACTB ORDER BY 1");
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("{} {}", l[0].AsInt64(), l[1].AsData().ToISO()));
        return r;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(AumentarPeriodoExercSocialTest, OnlyExtendsAndAnnouncesEachChangedCompany) {
    const auto versao1 = fw::versoes_empresa::Versao("CFGEMPRESACTB", 1);
    const auto versao2 = fw::versoes_empresa::Versao("CFGEMPRESACTB", 2);
    EXPECT_EQ(Rodar("1..4", "30/06/2025"), std::vector<std::string>{"5: Foram alterardas 1 empresas"});
    EXPECT_EQ(Fins(),
              (std::vector<std::string>{"1 2025-06-30", "2 2025-06-30", "3 2025-12-31", "5 2024-12-31"}));
    EXPECT_GT(fw::versoes_empresa::Versao("CFGEMPRESACTB", 1), versao1);
    EXPECT_EQ(fw::versoes_empresa::Versao("CFGEMPRESACTB", 2), versao2);
    // A second run finds nothing left to extend.
    EXPECT_EQ(Rodar("1..4", "30/06/2025"), std::vector<std::string>{"5: Foram alterardas 0 empresas"});
}

TEST_F(AumentarPeriodoExercSocialTest, BadInputOrAnUnseenCompanyChangesNothing) {
    const auto antes = Fins();
    // The panel refuses a text that is no date; an empty one stops the run on the item.
    const auto semData = Rodar("1", "");
    ASSERT_FALSE(semData.empty());
    EXPECT_EQ(semData[0].rfind("pDataFinal: ", 0), 0u) << semData[0];
    const auto hostil = Rodar("1) or (1=1", "31/12/2030");
    ASSERT_FALSE(hostil.empty());
    EXPECT_EQ(hostil[0].rfind("pCodigoEmpresa: ", 0), 0u) << hostil[0];
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1, 2};
    const auto semAcesso = Rodar("1;5", "31/12/2030");
    ASSERT_FALSE(semAcesso.empty());
    EXPECT_EQ(semAcesso[0].rfind("-: ", 0), 0u) << semAcesso[0];
    EXPECT_EQ(Fins(), antes);
}

} // namespace
} // namespace vorn
