// Chart screens run from the command line as a user or a script runs them, over the module libraries of the
// build and the test's database (SQLite, or PostgreSQL with VORN_TEST_DB): the answers given with --answer
// and --yes reach the questions of a batch run, a client account is saved beside the others of its
// classification, and a group chart is typed through its register's rules.

#include "framework/base/Variant.h"
#include "framework/db/Conexao.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/LinhaComandoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using fw::Variant;
using Resultado = vorn::teste::ResultadoPrograma;

// The libraries the program loads, beside the test ones.
const std::filesystem::path kModulosTelasDoPlano =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

class TelasDoPlanoLinhaComandoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Standard chart 1, followed by company 1; company 2 keeps its own chart with a client
        // classification.
        std::string colunas, valores;
        for (int g = 1; g <= 9; ++g) {
            colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}, TIPOGRUPO{0}", g);
            valores += fmt::format(", '9.9.9.99', {}, {}", g % 2 == 1 ? 1 : -1, g == 1 ? 1 : g == 2 ? 2 : 3);
        }
        Sql("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, "
            "INTCONTAFORINI, INTCONTAFORFIM) VALUES (1, 'Padrão', 100000, 199999, 200000, 299999)");
        Sql(fmt::format(
            "INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL, "
            "CODIGOGRUPESSOA, PLANOREFER, CODIGODRE, CODIGODVA{}) VALUES (1, 'Padrão', 1, 99999, 1, "
            "10, 1, 3{})",
            colunas, valores));
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 1), (2, NULL)");
        Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGODRE, CODIGODVA) VALUES (1, 1, 3)");
        Sql(fmt::format(
            "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CLASSIFCLIENTE{}) VALUES (2, '1.1.1.01'{})", colunas,
            valores));
        Sql("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
            "CODIGODRE, "
            "CONTADRE, CODIGODVA, CONTADVA) VALUES (1, 10, 2, '3.1.1.01', 'Vendas', 1, 101, 3, 301)");
        Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
            "CODIGODRE, "
            "CONTADRE, CODIGODVA, CONTADVA) VALUES (1, 10, 2, '3.1.1.01', 'Vendas', 1, 101, 3, 301)");
        for (const auto& [conta, tipo, classif] : std::vector<std::tuple<int, int, const char*>>{
                 {1, 1, "1"}, {2, 1, "1.1"}, {3, 1, "1.1.1"}, {4, 2, "1.1.1.02"}, {7001, 2, "1.1.1.01"}})
            Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                "NATURSALDO) VALUES (2, :pConta, :pTipo, :pClassif, :pDescr, 1)",
                {Variant(conta), Variant(tipo), Variant(classif), Variant("Conta " + std::to_string(conta))});
    }

    Resultado Vorn(std::vector<std::string> argumentos) { return linha_.Vorn(std::move(argumentos)); }

    void Sql(const std::string& sql, const fw::Valores& valores = {}) {
        banco_.Conectar()->ExecuteDirect(sql, valores);
    }

    std::string Valor(const std::string& sql) {
        const auto v = banco_.Conectar()->ExecuteQuery(sql)->Valor(0, 0);
        return v.IsNull() ? "null" : v.AsString();
    }

    // The program's database as `vorn db init` leaves it.
    fw::teste::LinhaComandoTeste linha_{VORN_EXECUTAVEL, kModulosTelasDoPlano, "npmVorn"};
    const fw::teste::BancoTeste& banco_ = linha_.Banco();
    const fw::teste::PastaTemporaria& pasta_ = linha_.Pasta();
};

// Clearing the standard chart's DVA plan asks whether to clear it: the answer given on the command line
// decides, by the question's id, in order or by --yes; without one the run fails naming the question.
TEST_F(TelasDoPlanoLinhaComandoTest, PlanosDeDemonstracaoDoPadraoSeguemAResposta) {
    const struct {
        const char* nome;
        std::vector<std::string> respostas;
        int codigo;
        const char* erro; // part of the error output; nullptr: changed
    } casos[] = {
        {"sem resposta", {}, 1, "TVornDMCfgPlanoPadrao.LimparDVA"},
        {"não pelo id", {"--answer", "TVornDMCfgPlanoPadrao.LimparDVA=Não"}, 1, "cancelada"},
        {"sim pelo id", {"--answer", "TVornDMCfgPlanoPadrao.LimparDVA=Sim"}, 0, nullptr},
        {"sim na ordem", {"--answer", "0"}, 0, nullptr},
        {"padrão", {"--yes"}, 0, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Sql("UPDATE CFGPLANOPADRAO SET CODIGODVA = 3");
        Sql("UPDATE CFGPLANOESPEC SET CODIGODVA = 3 WHERE CODIGOEMPRESA = 1");
        Sql("UPDATE PLANOESPEC SET CODIGODVA = 3, CONTADVA = 301 WHERE CODIGOEMPRESA = 1");
        std::vector<std::string> argumentos{
            "screen", "TVornDMCfgPlanoPadrao", "update", "CODIGOPADRAO=1", "--set", "CODIGODVA="};
        argumentos.insert(argumentos.end(), c.respostas.begin(), c.respostas.end());
        const auto r = Vorn(argumentos);
        EXPECT_EQ(r.codigo, c.codigo) << r.erros << r.saida;
        const bool alterado = c.erro == nullptr;
        if (!alterado) {
            EXPECT_NE(r.erros.find(c.erro), std::string::npos) << r.erros;
        }
        const auto esperado = alterado ? "null" : "3";
        EXPECT_EQ(Valor("SELECT CODIGODVA FROM CFGPLANOPADRAO WHERE CODIGOPADRAO = 1"), esperado);
        EXPECT_EQ(Valor("SELECT CODIGODVA FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 1"), esperado);
        EXPECT_EQ(Valor("SELECT CONTADVA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB = 10"),
                  alterado ? "null" : "301");
    }
}

// A second client account takes the client classification the first one has; another classification in use
// stays refused.
TEST_F(TelasDoPlanoLinhaComandoTest, ContaDeClienteGravadaAoLadoDasOutras) {
    const auto inserir = [&](const char* conta, const char* classif) {
        return Vorn({"--empresa", "2", "screen", "TVornDMPlanoEspec", "insert",
                     std::string("CONTACTB=") + conta, "TIPOCONTA=2", std::string("CLASSIFCONTA=") + classif,
                     "DESCRCONTA=Cliente Gama", "EMITIRBALANCO=1", "NATURSALDO=1", "CTRLSALDO=1",
                     "TIPOCOTACAO=1", "CONTAIMOB=0"});
    };
    auto r = inserir("7002", "1.1.1.01");
    ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
    EXPECT_EQ(r.saida, "Incluído: CODIGOEMPRESA=2 CONTACTB=7002\n");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 AND CLASSIFCONTA = '1.1.1.01'"),
              "2");

    r = inserir("7003", "1.1.1.02");
    EXPECT_EQ(r.codigo, 3) << r.erros << r.saida;
    EXPECT_EQ(r.erros, "CLASSIFCONTA: Conta existente!\n");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 AND CONTACTB = 7003"), "0");
}

// A group chart typed on the command line goes through the register's rules: the code numbered, the group
// natures by default, the mask's characters and required fields checked, one plan for two statements
// refused, and the mask closed once the chart has an account. A refusal writes nothing.
TEST_F(TelasDoPlanoLinhaComandoTest, PlanoDoGrupoDeEmpresasPelaLinhaDeComando) {
    Sql("INSERT INTO CFGDRE (CODIGODRE, DESCRDRE) VALUES (1, 'DRE'), (2, 'DFC')");
    const auto inserir = [&](std::vector<std::string> campos) {
        campos.insert(campos.begin(), {"screen", "TVornDMPlanoGrupoEmpresaCfg", "insert"});
        return Vorn(campos);
    };
    auto r =
        inserir({"DESCRPLANOGRUPOEMP=Consolidado", "MASCCLASSIFPLANO=9.9.99", "CODIGODRE=1", "CODIGODFCD=2"});
    ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
    EXPECT_EQ(r.saida, "Incluído: CODIGOPLANOGRUPOEMP=1\n");
    EXPECT_EQ(Valor("SELECT MASCCLASSIFPLANO FROM PLANOGRUPOEMPRESACFG WHERE CODIGOPLANOGRUPOEMP = 1"),
              "9.9.99");
    EXPECT_EQ(Valor("SELECT NATUREZAGRUPO3 FROM PLANOGRUPOEMPRESACFG WHERE CODIGOPLANOGRUPOEMP = 1"), "1");
    EXPECT_EQ(Valor("SELECT NATUREZAGRUPO8 FROM PLANOGRUPOEMPRESACFG WHERE CODIGOPLANOGRUPOEMP = 1"), "-1");

    const struct {
        const char* nome;
        std::vector<std::string> campos;
        const char* erro;
    } recusados[] = {
        {"letra na máscara", {"DESCRPLANOGRUPOEMP=Outro", "MASCCLASSIFPLANO=9.A.99"}, "MASCCLASSIFPLANO: "},
        {"sem descrição", {"MASCCLASSIFPLANO=9.9.99"}, "DESCRPLANOGRUPOEMP: "},
        {"mesmo plano em duas demonstrações",
         {"DESCRPLANOGRUPOEMP=Outro", "MASCCLASSIFPLANO=9.9.99", "CODIGODRE=1", "CODIGODFCI=1"},
         "CODIGODRE: Não é permitido informar o mesmo código para demonstrações distintas!"},
    };
    for (const auto& c : recusados) {
        SCOPED_TRACE(c.nome);
        r = inserir(c.campos);
        EXPECT_EQ(r.codigo, 3) << r.erros << r.saida;
        EXPECT_EQ(r.erros.rfind(c.erro, 0), 0u) << r.erros;
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PLANOGRUPOEMPRESACFG"), "1");

    // Once the chart has an account its mask field is closed; the description still changes.
    Sql("INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, CLASSIFCONTA, "
        "DESCRCONTA, TIPOCONTA) VALUES (1, 1, '1', 'Ativo', 1)");
    r = Vorn({"screen", "TVornDMPlanoGrupoEmpresaCfg", "update", "CODIGOPLANOGRUPOEMP=1", "--set",
              "MASCCLASSIFPLANO=9.99.99"});
    EXPECT_EQ(r.codigo, 3) << r.erros << r.saida;
    EXPECT_EQ(r.erros, "MASCCLASSIFPLANO: O campo Máscara Classificação é somente leitura\n");
    r = Vorn({"screen", "TVornDMPlanoGrupoEmpresaCfg", "update", "CODIGOPLANOGRUPOEMP=1", "--set",
              "DESCRPLANOGRUPOEMP=Consolidado Grupo"});
    EXPECT_EQ(r.codigo, 0) << r.erros << r.saida;
    EXPECT_EQ(Valor("SELECT MASCCLASSIFPLANO || ' ' || DESCRPLANOGRUPOEMP FROM PLANOGRUPOEMPRESACFG"),
              "9.9.99 Consolidado Grupo");
}

} // namespace
