// A standard chart configuration whose statement plans change: the new plan reaches the chart's accounts and
// the companies that had the old one, the DRE links are kept per plan and restored on the way back, a "Não"
// keeps everything as it was, and the work stays inside the caller's transaction.

#include "core/standard_chart/VornDMCfgPlanoPadrao_U.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vorn {
namespace {

using fw::Variant;

// Runs a chart-configuration change end to end against a test database and reads back what it did
// to the tables. The fixture builds one standard chart, followed by companies 1 and 2 but not by
// 3, and gives company 2 a different DVA plan, so a change can be seen to reach some rows and pass
// over others. Dialog answers are queued by key before the save that asks for them; then the data
// module edits, posts and saves, and the checks query the tables through the same session.
class PropagacaoDemonstrativosPadraoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sql("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, "
            "INTCONTAFORINI, "
            "INTCONTAFORFIM) VALUES (1, 'Padrão', 100000, 199999, 200000, 299999)");
        // Builds the columns and values of the nine groups side by side, so both strings must grow
        // in the same order; g = 2 adds MASCGRUPO2, NATURGRUPO2, TIPOGRUPO2 with '9.9.99', -1, 2.
        std::string colunas, valores;
        for (int g = 1; g <= 9; ++g) {
            colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}, TIPOGRUPO{0}", g);
            valores += fmt::format(", '9.9.99', {}, {}", g % 2 == 1 ? 1 : -1, g == 1 ? 1 : g == 2 ? 2 : 3);
        }
        Sql(fmt::format(
            "INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL, "
            "CODIGOGRUPESSOA, PLANOREFER, CODIGODRE, CODIGODVA{}) VALUES (1, 'Padrão', 1, 99999, 1, 10, "
            "1, 3{})",
            colunas, valores));
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta'), (3, 'Gama')");
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 1), (2, 1), (3, NULL)");
        Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGODRE, CODIGODVA) VALUES (1, 1, 3), (2, 1, 5), "
            "(3, 1, 3)");
        Sql("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
            "CODIGODRE, CONTADRE, "
            "CODIGODVA, CONTADVA) VALUES (1, 10, 2, '3.1.01', 'Vendas', 1, 101, 3, 301), (1, 11, 2, "
            "'3.1.02', "
            "'Serviços', 1, 102, 3, 302)");
        for (const auto& [empresa, dre, dva, linhaDva] : std::vector<std::tuple<int, int, int, int>>{
                 {1, 101, 3, 301}, {2, 111, 5, 501}, {3, 121, 3, 321}})
            Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                "CODIGODRE, "
                "CONTADRE, CODIGODVA, CONTADVA) VALUES (:e, 10, 2, '3.1.01', 'Vendas', 1, :d, :v, :l)",
                {Variant(empresa), Variant(dre), Variant(dva), Variant(linhaDva)});
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    void Sql(const std::string& sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    Variant Valor(const char* tabela, const char* coluna, const std::string& condicao) {
        return sessao.SQL().PegarValorCampo(tabela, coluna, condicao);
    }

    // Edits the chart's configuration, posts and saves.
    void Alterar(const char* campo, const Variant& valor) {
        // Works on the data module that CriarDM returns by reference and destroys it by name at
        // the end, so a second call in the same test opens the configuration anew instead of
        // meeting the old dataset.
        auto& dm = dynamic_cast<TVornDMCfgPlanoPadrao&>(fw::CriarDM("TVornDMCfgPlanoPadrao"));
        dm.Abrir();
        auto& ds = dm.CDS();
        ds.Edit();
        ds.FieldByName(campo).SetValue(valor);
        ds.Post();
        dm.Salvar();
        fw::InstanciasAtuais().DestruirDM("TVornDMCfgPlanoPadrao");
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(PropagacaoDemonstrativosPadraoTest, PlanoRetiradoLimpaPadraoEEmpresasQueTinhamOPlanoAntigo) {
    dialogos->Responder("TVornDMCfgPlanoPadrao.LimparDVA", 0);
    dialogos->Responder("TVornDMCfgPlanoPadrao.LimparDVASucesso", 0);
    Alterar("CODIGODVA", Variant());
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("PLANOPADRAO", "CODIGODVA IS NOT NULL OR CONTADVA IS NOT NULL"),
              0);
    EXPECT_TRUE(Valor("CFGPLANOESPEC", "CODIGODVA", "CODIGOEMPRESA = 1").IsNull());
    EXPECT_TRUE(Valor("PLANOESPEC", "CONTADVA", "CODIGOEMPRESA = 1").IsNull());
    // Another plan, or a company not following the chart: untouched.
    EXPECT_EQ(Valor("CFGPLANOESPEC", "CODIGODVA", "CODIGOEMPRESA = 2").AsInt(), 5);
    EXPECT_EQ(Valor("PLANOESPEC", "CONTADVA", "CODIGOEMPRESA = 2").AsInt(), 501);
    EXPECT_EQ(Valor("PLANOESPEC", "CONTADVA", "CODIGOEMPRESA = 3").AsInt(), 321);
    // The DRE links were kept under plan 1 though the DRE did not change.
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("PLANOPADRAOPLANODRE", "CODIGOPADRAO = 1 AND CODIGODRE = 1"), 2);
    // Three company accounts carry DRE 1, but only two rows are expected: company 3 does not
    // follow the chart.
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("PLANOESPECPLANODRE", "CODIGODRE = 1"), 2);
}

TEST_F(PropagacaoDemonstrativosPadraoTest, VoltarAoPlanoDREComSimRestauraOsRelacionamentos) {
    // Leaving plan 1 queues no answer for Restaurar; only the way back does, since plan 1 then has
    // links kept from the first change and plan 2 had none.
    dialogos->Responder("TVornDMCfgPlanoPadrao.LimparDRE", 0);
    Alterar("CODIGODRE", Variant(2));
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("PLANOPADRAO", "CODIGODRE = 2 AND CONTADRE IS NULL"), 2);
    // Company 2 is cleared here although the DVA test passes over it: its DRE plan is 1, the same
    // as the chart's old one.
    EXPECT_TRUE(Valor("PLANOESPEC", "CONTADRE", "CODIGOEMPRESA = 2").IsNull());

    dialogos->Responder("TVornDMCfgPlanoPadrao.LimparDRE", 0);
    dialogos->Responder("TVornDMCfgPlanoPadrao.Restaurar", 0);
    Alterar("CODIGODRE", Variant(1));
    struct Caso {
        const char* tabela;
        std::string condicao;
        int linha;
    };
    const Caso casos[] = {{"PLANOPADRAO", "CONTACTB = 10", 101},
                          {"PLANOPADRAO", "CONTACTB = 11", 102},
                          {"PLANOESPEC", "CODIGOEMPRESA = 1", 101},
                          {"PLANOESPEC", "CODIGOEMPRESA = 2", 111},
                          // Not following the chart: it kept plan 1 and its line all along.
                          {"PLANOESPEC", "CODIGOEMPRESA = 3", 121}};
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("{} {}", c.tabela, c.condicao));
        EXPECT_EQ(Valor(c.tabela, "CODIGODRE", c.condicao).AsInt(), 1);
        // Company 2 must get back its own 111 and not the chart's 101, which shows that links are
        // kept by company as well as by plan.
        EXPECT_EQ(Valor(c.tabela, "CONTADRE", c.condicao).AsInt(), c.linha);
    }
    EXPECT_EQ(Valor("CFGPLANOESPEC", "CODIGODRE", "CODIGOEMPRESA = 2").AsInt(), 1);
}

TEST_F(PropagacaoDemonstrativosPadraoTest, NaoNaDesktopDeixaORegistroEmEdicaoComOCodigoAntigo) {
    // Alterar is not used because Post throws here and the dataset has to stay open for the checks
    // on its state.
    auto& dm = dynamic_cast<TVornDMCfgPlanoPadrao&>(fw::CriarDM("TVornDMCfgPlanoPadrao"));
    dm.Abrir();
    auto& ds = dm.CDS();
    ds.Edit();
    ds.FieldByName("CODIGODRE").SetValue(Variant(2));
    dialogos->Responder("TVornDMCfgPlanoPadrao.LimparDRE", 1);
    // The refusal, answer 1 where 0 accepts, surfaces as EAbort from Post, so nothing is saved and
    // the accounts keep plan 1.
    EXPECT_THROW(ds.Post(), fw::EAbort);
    EXPECT_EQ(ds.State(), fw::EstadoDataSet::Edit);
    EXPECT_EQ(ds.FieldByName("CODIGODRE").AsInteger(), 1);
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("PLANOPADRAO", "CODIGODRE = 1"), 2);
}

TEST_F(PropagacaoDemonstrativosPadraoTest, TrabalhoFicaNaTransacaoDeQuemChama) {
    dialogos->Responder("TVornDMCfgPlanoPadrao.LimparDVA", 0);
    dialogos->Responder("TVornDMCfgPlanoPadrao.LimparDVASucesso", 0);
    con.StartTransaction();
    Alterar("CODIGODVA", Variant());
    // A commit inside the save would end the caller's transaction and leave the rollback below
    // with nothing to undo.
    EXPECT_TRUE(con.InTransaction());
    con.RollBack();
    EXPECT_EQ(Valor("CFGPLANOPADRAO", "CODIGODVA", "CODIGOPADRAO = 1").AsInt(), 3);
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("PLANOPADRAO", "CODIGODVA = 3"), 2);
    EXPECT_EQ(Valor("PLANOESPEC", "CONTADVA", "CODIGOEMPRESA = 1").AsInt(), 301);
    // The kept DRE links are counted without a condition: they too are written in the caller's
    // transaction and go with the rollback.
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("PLANOPADRAOPLANODRE"), 0);
}

} // namespace
} // namespace vorn
