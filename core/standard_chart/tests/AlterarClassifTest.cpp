// Changing the group masks of a chart in use: the checks of the new masks, the re-laid classifications in
// one statement and the stored masks, all or nothing; the company chart's engine mode for the company update.
// SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Textos = std::vector<std::string>;

// Standard chart 1 (range 1 to 5000, groups 1 and 2 on "9.9.99") followed by company 7; company 8 follows
// none (its chart on "9.9.99"). The active company is 8.
class AlterarClassifTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL, MASCGRUPO1, "
            "MASCGRUPO2) VALUES (1, 'Um', 1, 5000, '9.9.99', '9.9.99')");
        for (const auto& [conta, classif] : {std::pair{1, "1"}, {2, "1.1"}, {3, "1.1.01"}, {4, "2.1.01"}})
            Sql("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                "VALUES "
                "(1, :pC, 1, :pClassif, 'x')",
                {Variant(conta), Variant(classif)});
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (7, 1)");
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (8, NULL)");
        for (int empresa : {7, 8}) {
            Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, MASCGRUPO2) VALUES (:pE, '9.99.999', "
                "'9.9.99')",
                {Variant(empresa)});
            for (const auto& [conta, classif] :
                 {std::pair{3, "1.1.01"}, {5000, "1.1.02"}, {5001, "1.2"}, {6000, "1.2.07"}, {6001, "2.1"}})
                Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                    "VALUES (:pE, :pC, 1, :pClassif, 'x')",
                    {Variant(empresa), Variant(conta), Variant(classif)});
        }
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "8");
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    Textos NoBanco(std::string_view sql) {
        Textos r;
        auto rs = con.ExecuteQuery(sql);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(rs->Valor(i, 0).AsString());
        return r;
    }
    Textos Padrao() { return NoBanco("SELECT CLASSIFCONTA FROM PLANOPADRAO ORDER BY CONTACTB"); }
    Textos Empresa(int e) {
        return NoBanco("SELECT CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = " + std::to_string(e) +
                       " ORDER BY CONTACTB");
    }

    // Runs a process with the masks given (group, mask); returns its messages, or the error.
    std::string Alterar(const char* classe, const std::vector<std::pair<int, std::string>>& mascaras,
                        const std::vector<std::pair<std::string, std::string>>& outros = {}) {
        auto dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        for (const auto& [alias, valor] : outros)
            p.Param(alias).SetValue(valor);
        for (const auto& [g, m] : mascaras)
            p.Param("pNewMascGrupo" + std::to_string(g)).SetValue(m);
        dialogos->Responder("TVornDPAlterarClassif.Confirmar", 0);
        try {
            p.Executar();
        } catch (const fw::ENError& e) {
            return std::string("erro: ") + e.what();
        }
        return p.ControleMensagem().ParaTexto();
    }
    std::string Padrao(const std::vector<std::pair<int, std::string>>& mascaras) {
        return Alterar("TVornDPAlterarClassifPlanoPadrao", mascaras, {{"pPlanoPadrao", "1"}});
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(AlterarClassifTest, StandardChartIsReLaidAndItsMaskStored) {
    const auto texto = Padrao({{1, "9.99.999"}});
    EXPECT_EQ(Padrao(), (Textos{"1", "1.01", "1.01.001", "2.1.01"})) << texto;
    EXPECT_EQ(NoBanco("SELECT MASCGRUPO1 || '/' || MASCGRUPO2 FROM CFGPLANOPADRAO"),
              (Textos{"9.99.999/9.9.99"}));
    EXPECT_NE(texto.find("Classificações alteradas: 3."), std::string::npos) << texto;
    EXPECT_NE(
        texto.find("Operação concluída! É necessário atualizar as empresas que utilizam este Plano Padrão"),
        std::string::npos)
        << texto;
    // The companies' charts are not touched.
    EXPECT_EQ(Empresa(7), (Textos{"1.1.01", "1.1.02", "1.2", "1.2.07", "2.1"}));
}

// More accounts than one block of rows, re-laid twice in one session: every account gets its own new
// classification, none is left behind or swapped, and the second run finds nothing of the first.
TEST_F(AlterarClassifTest, ManyAccountsReLaidTwiceInOneSession) {
    Sql("DELETE FROM PLANOPADRAO");
    Sql("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 450) INSERT INTO "
        "PLANOPADRAO "
        "(CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) SELECT 1, I, 2, '1.' || CAST(1 + I / "
        "100 "
        "AS TEXT) || '.' || SUBSTR(CAST(100 + I % 100 AS TEXT), 2), 'x' FROM N");
    const auto esperado = [](int zerosSub, int zerosConta) {
        Textos r;
        for (int i = 1; i <= 450; ++i)
            r.push_back(fmt::format("1.{}{}.{}{:02}", std::string(zerosSub, '0'), 1 + i / 100,
                                    std::string(zerosConta, '0'), i % 100));
        return r;
    };
    ASSERT_EQ(Padrao(), esperado(0, 0));
    for (const auto& [mascara, zerosSub, zerosConta] :
         {std::tuple{"9.99.999", 1, 1}, std::tuple{"9.999.9999", 2, 2}}) {
        SCOPED_TRACE(mascara);
        const auto texto = Padrao({{1, mascara}});
        EXPECT_NE(texto.find("Classificações alteradas: 450."), std::string::npos) << texto;
        EXPECT_EQ(Padrao(), esperado(zerosSub, zerosConta));
        EXPECT_EQ(NoBanco("SELECT MASCGRUPO1 FROM CFGPLANOPADRAO"), (Textos{mascara}));
    }
}

TEST_F(AlterarClassifTest, MasksAreCheckedBeforeAnythingChanges) {
    const std::string mascara30 = "9.9." + std::string(26, '9');
    ASSERT_EQ(mascara30.size(), 30u);
    struct Caso {
        std::vector<std::pair<int, std::string>> mascaras;
        std::string inicio;
    };
    const Caso casos[] = {
        {{{1, mascara30 + "9"}}, "erro: A nova máscara do grupo 1 do plano de contas padrão tem mais de 30"},
        {{{1, "8.9.99"}}, "erro: A máscara do grupo 1 deve começar com \"9.\""},
        {{{1, "9..99"}}, "erro: A nova máscara do grupo 1 do plano de contas padrão é inválida!"},
        {{{1, "9.9.99"}}, "erro: Informe a nova máscara de ao menos um grupo"},
        {{}, "erro: Informe a nova máscara de ao menos um grupo"},
        // A level more or less cannot keep the levels of the accounts: the first one of the group is named.
        {{{1, "9.9.99.999"}},
         "erro: Ocorreu um problema ao alterar a estrutura do plano de contas padrão!\r\nA "
         "classificação 1 não pode ser reestruturada"},
        {{{2, "9.99"}},
         "erro: Ocorreu um problema ao alterar a estrutura do plano de contas padrão!\r\nA "
         "classificação 2.1.01 não pode ser reestruturada"},
    };
    for (const auto& c : casos) {
        const auto r = Padrao(c.mascaras);
        EXPECT_EQ(r.rfind(c.inicio, 0), 0u) << r;
        EXPECT_EQ(Padrao(), (Textos{"1", "1.1", "1.1.01", "2.1.01"}));
        EXPECT_EQ(NoBanco("SELECT MASCGRUPO1 || '/' || MASCGRUPO2 FROM CFGPLANOPADRAO"),
                  (Textos{"9.9.99/9.9.99"}));
    }
    // Exactly 30 characters pass.
    Padrao({{1, mascara30}});
    EXPECT_EQ(Padrao()[2], "1.1." + std::string(25, '0') + "1");
    // Groups without accounts: nothing written, not even the mask, and nothing said.
    EXPECT_EQ(Padrao({{5, "9.99"}}), "");
    EXPECT_EQ(NoBanco("SELECT COALESCE(MASCGRUPO5, '-') FROM CFGPLANOPADRAO"), (Textos{"-"}));
}

// Of several accounts that do not fit, the one named is the lowest code, though the higher one was written
// first and the lower one, updated afterwards, lies after it in a PostgreSQL table.
TEST_F(AlterarClassifTest, TheAccountNamedIsTheLowestCodeThatDoesNotFit) {
    for (const auto& [conta, classif] : {std::pair{800, "1.1.15"}, {700, "1.1.12"}})
        Sql("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
            "(1, "
            ":pC, 2, :pClassif, 'x')",
            {Variant(conta), Variant(classif)});
    Sql("UPDATE PLANOPADRAO SET CLASSIFCONTA = '1.1.13' WHERE CONTACTB = 700");
    const auto r = Padrao({{1, "9.9.9"}});
    EXPECT_EQ(r.rfind("erro: Ocorreu um problema ao alterar a estrutura do plano de contas padrão!\r\nA "
                      "classificação 1.1.13 não pode ser reestruturada",
                      0),
              0u)
        << r;
    EXPECT_EQ(Padrao(), (Textos{"1", "1.1", "1.1.01", "2.1.01", "1.1.13", "1.1.15"}));
}

TEST_F(AlterarClassifTest, CompanyChartOnScreenAndAsTheUpdatesEngine) {
    // On screen: the active company 8 (no standard chart), every account of the group.
    Alterar("TVornDPAlterarClassifPlanoEspecifico", {{2, "9.99.99"}});
    EXPECT_EQ(Empresa(8), (Textos{"1.1.01", "1.1.02", "1.2", "1.2.07", "2.01"}));
    EXPECT_EQ(NoBanco("SELECT MASCGRUPO2 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 8"), (Textos{"9.99.99"}));
    // A company on a standard chart changes its structure through the standard's.
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "7");
    EXPECT_EQ(Alterar("TVornDPAlterarClassifPlanoEspecifico", {{2, "9.99.99"}})
                  .rfind("erro: A empresa utiliza plano", 0),
              0u);
    // As the engine, on company 7 while 8 is active: only its own accounts (above the standard's range), no
    // question, and the masks are the caller's.
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "8");
    const auto feitas = dialogos->Feitas().size();
    Alterar("TVornDPAlterarClassifPlanoEspecifico", {{1, "9.99.999"}, {2, "9.9.99"}},
            {{"pCodigoEmpresa", "7"}, {"pAtualizandoEmpresaPlano", "1"}});
    EXPECT_EQ(Empresa(7), (Textos{"1.1.01", "1.1.02", "1.02", "1.02.007", "2.1"}));
    EXPECT_EQ(NoBanco("SELECT MASCGRUPO1 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 7"), (Textos{"9.99.999"}));
    EXPECT_EQ(dialogos->Feitas().size(), feitas);
    EXPECT_EQ(Empresa(8), (Textos{"1.1.01", "1.1.02", "1.2", "1.2.07", "2.01"}));
}

} // namespace
} // namespace vorn
