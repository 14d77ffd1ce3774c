// The group chart registers (header, accounts, standard relation), the consolidated-chart service and the
// import of a whole chart into an empty group chart. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/closing_groups/holding/VornDMPlanoGrupoEmpresaContas_U.h"
#include "framework/accounting/PlanoConsolidado.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw::teste {
namespace {

// Group chart 1 (mask "9.9.99") with accounts 10 "1" synthetic and 11 "1.1" synthetic and 12 "1.1.01"
// analytic; group chart 2 (same mask) empty; standard chart 1 with mask "9.9.99" and accounts 100 "1"
// synthetic, 101 "1.1" synthetic and 102 "1.1.01" analytic; company 1's chart with mask "9.99".
class PlanoGrupoEmpresaTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto d = std::make_unique<DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        Sql("INSERT INTO PLANOGRUPOEMPRESACFG (CODIGOPLANOGRUPOEMP, DESCRPLANOGRUPOEMP, MASCCLASSIFPLANO, "
            "NATUREZAGRUPO3, NATUREZAGRUPO4, NATUREZAGRUPO5, NATUREZAGRUPO6, NATUREZAGRUPO7, NATUREZAGRUPO8, "
            "NATUREZAGRUPO9) VALUES (1, 'Grupo', '9.9.99', 1, -1, 1, -1, 1, -1, 1), "
            "(2, 'Vazio', '9.9.99', 1, -1, 1, -1, 1, -1, 1)");
        Sql("INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, CLASSIFCONTA, "
            "DESCRCONTA, TIPOCONTA) VALUES (1, 10, '1', 'Ativo', 1), (1, 11, '1.1', 'Circulante', 1), "
            "(1, 12, '1.1.01', 'Caixa', 2)");
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, MASCGRUPO1) VALUES (1, 'Padrão', "
            "'9.9.99')");
        Sql("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) VALUES "
            "(1, 100, '1', 'Ativo', 1), (1, 101, '1.1', 'Circulante', 1), (1, 102, '1.1.01', 'Caixa', 2)");
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1) VALUES (1, '9.99')");
        Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) VALUES "
            "(1, 5, '1', 'Ativo', 1), (1, 6, '1.01', 'Caixa', 2)");
    }

    void Sql(const std::string& texto, const Valores& valores = {}) {
        ExecutarSQLDireto(con, texto, valores);
    }
    TnDMClientDataSet& Tela(const char* classe) {
        auto& tela = CriarDMComo<TnDMClientDataSet>(classe);
        tela.Abrir();
        return tela;
    }
    // The refusal "CAMPO: texto"; empty when `fn` went through.
    static std::string Erro(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const EnField& e) {
            return e.Campo() + ": " + e.what();
        } catch (const ENError& e) {
            return std::string("-: ") + e.what();
        }
        return {};
    }
    std::string Valor(const std::string& sql) { return ExecutarSQL(con, sql)->Valor(0, 0).AsString(); }
    // The import of `tipo` ("Padrao" or "Especifico") into chart `plano`; the message tree's lines.
    std::string Importar(const std::string& tipo, int plano, int origem) {
        auto& p = CriarDMComo<TnDMPowerParam>("TVornDPImportarPlano" + tipo + "ParaGrupoEmpresa");
        p.Param("pCodigoPlanoGrupoEmp").SetValue(std::to_string(plano));
        p.Param(tipo == "Padrao" ? "pCodigoPadrao" : "pCodigoEmpresa").SetValue(std::to_string(origem));
        try {
            p.Executar();
        } catch (const fw::EnParam& e) {
            return e.Item() + ": " + e.what();
        }
        std::string linhas;
        const auto& mensagens = p.GetMsgTreeLista();
        for (const int no : mensagens.Filhos())
            linhas += mensagens.GetNo(no).texto + "\n";
        return linhas;
    }

    BancoTeste banco{fw::teste::comEsquema};
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
    DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(PlanoGrupoEmpresaTest, MascaraSoMudaEmPlanoSemContas) {
    const std::string comContas = "MASCCLASSIFPLANO: Não é permitido alterar a classificação do plano que já "
                                  "possui contas cadastradas!";
    auto& tela = Tela("TVornDMPlanoGrupoEmpresaCfg");
    auto& ds = tela.CDS();
    // A chart with accounts keeps its mask closed; saving it unchanged is accepted.
    ASSERT_TRUE(ds.Locate("CODIGOPLANOGRUPOEMP", {Variant(1)}));
    ds.Edit();
    EXPECT_NE(Erro([&] { ds.FieldByName("MASCCLASSIFPLANO").SetValue(Variant("9.99")); }), "");
    ds.FieldByName("DESCRPLANOGRUPOEMP").SetValue(Variant("Grupo Alfa"));
    EXPECT_EQ(Erro([&] {
                  ds.Post();
                  tela.Salvar();
              }),
              "");
    // An empty chart takes a new mask ...
    ASSERT_TRUE(ds.Locate("CODIGOPLANOGRUPOEMP", {Variant(2)}));
    ds.Edit();
    ds.FieldByName("MASCCLASSIFPLANO").SetValue(Variant("9.99"));
    EXPECT_EQ(Erro([&] {
                  ds.Post();
                  tela.Salvar();
              }),
              "");
    // ... unless an account was saved meanwhile by another session.
    ds.Edit();
    ds.FieldByName("MASCCLASSIFPLANO").SetValue(Variant("9.9"));
    Sql("INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, CLASSIFCONTA, "
        "DESCRCONTA, "
        "TIPOCONTA) VALUES (2, 1, '1', 'Ativo', 1)");
    EXPECT_EQ(Erro([&] {
                  ds.Post();
                  tela.Salvar();
              }),
              comContas);
    ds.Cancel();
    EXPECT_EQ(Valor("SELECT DESCRPLANOGRUPOEMP FROM PLANOGRUPOEMPRESACFG WHERE CODIGOPLANOGRUPOEMP = 1"),
              "Grupo Alfa");
    EXPECT_EQ(Valor("SELECT MASCCLASSIFPLANO FROM PLANOGRUPOEMPRESACFG WHERE CODIGOPLANOGRUPOEMP = 1"),
              "9.9.99");
    EXPECT_EQ(Valor("SELECT MASCCLASSIFPLANO FROM PLANOGRUPOEMPRESACFG WHERE CODIGOPLANOGRUPOEMP = 2"),
              "9.99");
}

TEST_F(PlanoGrupoEmpresaTest, PlanosDeDemonstracaoDistintos) {
    const std::string repetido =
        "CODIGODRE: Não é permitido informar o mesmo código para demonstrações distintas!";
    struct Caso {
        Variant dre, dfcd, dfci;
        std::string erro;
    };
    const Caso casos[] = {
        {Variant(4), Variant(), Variant(4), repetido}, {Variant(), Variant(4), Variant(4), repetido},
        {Variant(4), Variant(4), Variant(), repetido}, {Variant(), Variant(), Variant(), ""},
        {Variant(1), Variant(2), Variant(3), ""},
    };
    for (const auto& c : casos) {
        auto& tela = Tela("TVornDMPlanoGrupoEmpresaCfg");
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("DESCRPLANOGRUPOEMP").SetValue(Variant("Novo"));
        ds.FieldByName("MASCCLASSIFPLANO").SetValue(Variant("9.9"));
        ds.FieldByName("CODIGODRE").SetValue(c.dre);
        ds.FieldByName("CODIGODFCD").SetValue(c.dfcd);
        ds.FieldByName("CODIGODFCI").SetValue(c.dfci);
        EXPECT_EQ(Erro([&] {
                      ds.Post();
                      tela.Salvar();
                  }),
                  c.erro);
        if (!c.erro.empty()) ds.Cancel();
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PLANOGRUPOEMPRESACFG"), "4");
    // A new chart takes the default natures.
    EXPECT_EQ(Valor("SELECT NATUREZAGRUPO4 FROM PLANOGRUPOEMPRESACFG WHERE CODIGODRE = 1"), "-1");
}

TEST_F(PlanoGrupoEmpresaTest, SalvarCabecalhoLimpaNaturezasDoPlanoConsolidado) {
    auto& plano = PlanoConsolidado(sessao);
    EXPECT_EQ(plano.NaturezaGrupo(1, 4), -1);
    EXPECT_EQ(plano.NaturezaGrupo(1, 2), std::nullopt);
    EXPECT_EQ(plano.NaturezaGrupo(9, 4), std::nullopt);
    // Written behind the service's back: the cache still answers the old nature.
    Sql("UPDATE PLANOGRUPOEMPRESACFG SET NATUREZAGRUPO4 = 1 WHERE CODIGOPLANOGRUPOEMP = 1");
    EXPECT_EQ(plano.NaturezaGrupo(1, 4), -1);
    // Another session's cache is cleared by a save here as well.
    Sessao outra{banco.Conectar()};
    EXPECT_EQ(PlanoConsolidado(outra).NaturezaGrupo(1, 4), 1);
    Sql("UPDATE PLANOGRUPOEMPRESACFG SET NATUREZAGRUPO4 = -1 WHERE CODIGOPLANOGRUPOEMP = 1");
    auto& tela = Tela("TVornDMPlanoGrupoEmpresaCfg");
    auto& ds = tela.CDS();
    ASSERT_TRUE(ds.Locate("CODIGOPLANOGRUPOEMP", {Variant(2)}));
    ds.Edit();
    ds.FieldByName("NATUREZAGRUPO5").SetValue(Variant(-1));
    ds.Post();
    tela.Salvar();
    EXPECT_EQ(plano.NaturezaGrupo(1, 4), -1);
    EXPECT_EQ(plano.NaturezaGrupo(2, 5), -1);
    EXPECT_EQ(PlanoConsolidado(outra).NaturezaGrupo(1, 4), -1);
}

// The nature of a classification's group: assets debit and liabilities credit in every chart, the others as
// the chart's header says (chart 1 keeps group 4 credit) and debit for a chart that is not there.
TEST_F(PlanoGrupoEmpresaTest, NaturezaDaClassificacaoNoPlanoConsolidado) {
    struct Caso {
        int plano;
        const char* classif;
        int natureza;
    };
    auto& plano = PlanoConsolidado(sessao);
    for (const auto& c : {Caso{1, "1.01", 1}, Caso{1, "2.1", -1}, Caso{1, "4.01", -1}, Caso{1, "3", 1},
                          Caso{9, "4.01", 1}, Caso{9, "2", -1}, Caso{1, "", 1}})
        EXPECT_EQ(plano.NaturezaClassificacao(c.plano, c.classif), c.natureza) << c.plano << " " << c.classif;
}

TEST_F(PlanoGrupoEmpresaTest, ClassificacaoFormatadaPelaMascaraDoPlano) {
    struct Caso {
        int plano;
        std::string digitado;
        std::string gravado; // empty: refused
    };
    const Caso casos[] = {
        {1, "1102", "1.1.02"},
        {1, "1.1.3", "1.1.03"},
        {1, "1.1.a", ""},    // letters refused
        {3, "1102", "1102"}, // a chart whose mask cannot be read: as typed
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        auto& tela = Tela("TVornDMPlanoGrupoEmpresaContas");
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("CODIGOPLANOGRUPOEMP").SetValue(Variant(c.plano));
        const auto erro = Erro([&] { ds.FieldByName("CLASSIFCONTA").SetText(c.digitado); });
        if (c.gravado.empty()) {
            EXPECT_NE(erro, "");
        } else {
            EXPECT_EQ(erro, "");
            EXPECT_EQ(ds.FieldByName("CLASSIFCONTA").AsString(), c.gravado);
        }
        ds.Cancel();
    }
}

TEST_F(PlanoGrupoEmpresaTest, ChecagensDeClassificacaoDasContas) {
    struct Caso {
        std::int64_t conta;
        std::string classif;
        int tipo;
        std::string erro;
    };
    const Caso casos[] = {
        {13, "1.1.01", 2, "CLASSIFCONTA: Conta existente!"},
        {13, "1.2.01", 2, "CLASSIFCONTA: Falta conta título nivel anterior!"},
        {13, "2", 2, "CLASSIFCONTA: Contas c/ 1 nível devem ser Título!"},
        {13, "1.1.02", 2, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classif);
        auto& tela = Tela("TVornDMPlanoGrupoEmpresaContas");
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("CODIGOPLANOGRUPOEMP").SetValue(Variant(1));
        ds.FieldByName("CODIGOCONTAGRUPOEMP").SetValue(Variant(c.conta));
        ds.FieldByName("CLASSIFCONTA").SetText(c.classif);
        ds.FieldByName("DESCRCONTA").SetValue(Variant("Conta"));
        ds.FieldByName("TIPOCONTA").SetValue(Variant(c.tipo));
        EXPECT_EQ(Erro([&] {
                      ds.Post();
                      tela.Salvar();
                  }),
                  c.erro);
        if (!c.erro.empty()) ds.Cancel();
    }
    // A synthetic account with subordinates stays.
    auto& tela = Tela("TVornDMPlanoGrupoEmpresaContas");
    auto& ds = tela.CDS();
    ASSERT_TRUE(
        ds.Locate("CODIGOPLANOGRUPOEMP;CODIGOCONTAGRUPOEMP", {Variant(1), Variant(std::int64_t{11})}));
    dialogos->Responder("TVornDMPlanoGrupoEmpresaContas.ConfirmarExclusao", 0);
    EXPECT_EQ(Erro([&] { ds.Delete(); }), "CLASSIFCONTA: Conta com subordinadas no plano!");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PLANOGRUPOEMPRESACONTAS WHERE CODIGOPLANOGRUPOEMP = 1"), "4");
}

// Deleting group account 12 asks where it is used: each use refuses it naming itself and writes nothing;
// once unused it goes, its definitions with it.
TEST_F(PlanoGrupoEmpresaTest, ContaUsadaNaoEExcluida) {
    Sql("INSERT INTO RELACAOEMPCONSOLIDADAS (CODIGORELACAOEMP, NOMEEMPRESARIAL, CODIGOPLANOGRUPOEMP) VALUES "
        "(3, 'Grupo', 1)");
    Sql("INSERT INTO DEFPLANOGRUPOEMP (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, NATUREZACONTA) VALUES (1, "
        "12, 3)");
    struct Caso {
        std::string uso;
        std::string tabela;
        std::string mensagem;
    };
    const Caso casos[] = {
        {"INSERT INTO PLANOGRUPOEMPRELACPADRAO (CODIGOPADRAO, CONTACTBPADRAO, CODIGOPLANOGRUPOEMP, "
         "CODIGOCONTAGRUPOEMP) VALUES (1, 102, 1, 12)",
         "PLANOGRUPOEMPRELACPADRAO", "relacionamentos com o plano padrão"},
        {"INSERT INTO GRUPOEMPCFGDEMONSTRACOES (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, "
         "CODIGODEMONSTRACAO, "
         "CONTADEMONSTRACAO) VALUES (1, 12, 5, 500)",
         "GRUPOEMPCFGDEMONSTRACOES", "configurações de demonstrações"},
        {"INSERT INTO VALORELIMINADOEMPDETENTORA (SEQUENCIA, COMPETENCIA, CODIGORELACAOEMP, "
         "EMPRESADETENTORA, "
         "CODIGOPLANOGRUPOEMP, CONTADETENTORA) VALUES (1, '2025-01-01', 3, 1, 1, 12)",
         "VALORELIMINADOEMPDETENTORA", "valores de eliminação"},
        {"INSERT INTO VALORELIMINADOEMPCONTRAPARTE (SEQUENCIA, CODIGOPLANOGRUPOEMP, EMPRESACONTRAPARTE, "
         "CONTACONTRAPARTE, VALORELIMINADO) VALUES (2, 1, 1, 12, 10)",
         "VALORELIMINADOEMPCONTRAPARTE", "valores de eliminação contraparte"},
        {"INSERT INTO LCTOAJUSTEHOLDINGDET (COMPETENCIA, CODIGORELACAOEMP, CODIGOPLANOGRUPOEMP, SEQ, "
         "CODIGOCONTAGRUPOEMPDEB, CODIGOCONTAGRUPOEMPCRE, VALOR) VALUES ('2025-01-01', 3, 1, 1, 12, 10, 10)",
         "LCTOAJUSTEHOLDINGDET", "lançamentos de ajuste do grupo"},
    };
    const auto excluir = [&] {
        auto& tela = Tela("TVornDMPlanoGrupoEmpresaContas");
        auto& ds = tela.CDS();
        EXPECT_TRUE(
            ds.Locate("CODIGOPLANOGRUPOEMP;CODIGOCONTAGRUPOEMP", {Variant(1), Variant(std::int64_t{12})}));
        dialogos->Responder("TVornDMPlanoGrupoEmpresaContas.ConfirmarExclusao", 0);
        return Erro([&] {
            ds.Delete();
            tela.Salvar();
        });
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabela);
        Sql(c.uso);
        EXPECT_EQ(excluir(),
                  "CODIGOCONTAGRUPOEMP: Não é possível excluir: o registro é usado em " + c.mensagem + ".");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM PLANOGRUPOEMPRESACONTAS WHERE CODIGOCONTAGRUPOEMP = 12"), "1");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM DEFPLANOGRUPOEMP"), "1");
        Sql("DELETE FROM " + c.tabela);
    }
    EXPECT_EQ(excluir(), "");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PLANOGRUPOEMPRESACONTAS WHERE CODIGOCONTAGRUPOEMP = 12"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM DEFPLANOGRUPOEMP"), "0");
}

TEST_F(PlanoGrupoEmpresaTest, RelacaoPadraoExigeContaAnaliticaParaAnalitica) {
    const std::string analitica = "CODIGOPLANOGRUPOEMP: Informe uma conta do tipo analítica!";
    struct Caso {
        std::int64_t contaPadrao, contaGrupo;
        std::string erro;
    };
    const Caso casos[] = {
        {102, 11, analitica}, // analytic standard, synthetic group
        {102, 99, analitica}, // group account missing
        {101, 11, ""},        // synthetic to synthetic
        {102, 12, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.contaPadrao);
        auto& tela = Tela("TVornDMPlanoGrupoEmpRelacPadrao");
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("CODIGOPADRAO").SetValue(Variant(1));
        ds.FieldByName("CONTACTBPADRAO").SetValue(Variant(c.contaPadrao));
        ds.FieldByName("CODIGOPLANOGRUPOEMP").SetValue(Variant(1));
        ds.FieldByName("CODIGOCONTAGRUPOEMP").SetValue(Variant(c.contaGrupo));
        EXPECT_EQ(Erro([&] {
                      ds.Post();
                      tela.Salvar();
                  }),
                  c.erro);
        if (!c.erro.empty()) ds.Cancel();
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PLANOGRUPOEMPRELACPADRAO"), "2");
}

TEST_F(PlanoGrupoEmpresaTest, PlanoPadraoMostraRelacaoComoDetalhe) {
    auto& tela = Tela("TVornDMPlanoPadrao");
    const TnDMClientDataSet::PaginaDetalhe* pagina = nullptr;
    for (const auto& [p, detalhe] : tela.PaginasDetalhe())
        if (p->classe == "TVornDMPlanoGrupoEmpRelacPadrao") pagina = p;
    ASSERT_NE(pagina, nullptr);
    EXPECT_EQ(pagina->titulo, "Plano Grupo de Empresas");
    EXPECT_EQ(pagina->camposMestre, (std::vector<std::string>{"CODIGOPADRAO", "CONTACTB"}));
    EXPECT_EQ(pagina->camposDetalhe, (std::vector<std::string>{"CODIGOPADRAO", "CONTACTBPADRAO"}));
}

TEST_F(PlanoGrupoEmpresaTest, ImportacaoRecusadaNaoAlteraNada) {
    const std::string prefixo = "Não foi possivel importar o plano! Mensagem original: ";
    Sql("INSERT INTO PLANOGRUPOEMPRESACFG (CODIGOPLANOGRUPOEMP, DESCRPLANOGRUPOEMP, MASCCLASSIFPLANO, "
        "NATUREZAGRUPO3, NATUREZAGRUPO4, NATUREZAGRUPO5, NATUREZAGRUPO6, NATUREZAGRUPO7, NATUREZAGRUPO8, "
        "NATUREZAGRUPO9) VALUES (3, 'Outra', '9.99', 1, -1, 1, -1, 1, -1, 1)");
    struct Caso {
        std::string tipo;
        int plano, origem;
        std::string mensagem;
    };
    const Caso casos[] = {
        {"Padrao", 1, 1, prefixo + "Já existem contas cadastradas podendo duplicar o mesmo!\n"},
        {"Padrao", 3, 1,
         prefixo + "A máscara do plano do grupo de empresas está diferente do plano padrão selecionado!\n"},
        // A standard chart without configuration is not in the register.
        {"Padrao", 2, 7, "pCodigoPadrao: Plano Padrão: 7 não existe ou está inativo, verifique."},
        {"Especifico", 2, 1,
         prefixo + "A máscara do plano do grupo de empresas está diferente do plano específico da empresa "
                   "selecionada!\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.plano);
        EXPECT_EQ(Importar(c.tipo, c.plano, c.origem), c.mensagem);
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PLANOGRUPOEMPRESACONTAS"), "3");
}

TEST_F(PlanoGrupoEmpresaTest, ImportacaoCopiaPlanoEMostraNaTelaAberta) {
    auto& tela = Tela("TVornDMPlanoGrupoEmpresaContas");
    EXPECT_EQ(tela.CDS().RecordCount(), 3);
    EXPECT_EQ(Importar("Padrao", 2, 1), "Processo finalizado com sucesso!\n");
    EXPECT_EQ(tela.CDS().RecordCount(), 6);
    EXPECT_EQ(Valor("SELECT DESCRCONTA FROM PLANOGRUPOEMPRESACONTAS WHERE CODIGOPLANOGRUPOEMP = 2 AND "
                    "CODIGOCONTAGRUPOEMP = 102 AND CLASSIFCONTA = '1.1.01' AND TIPOCONTA = 2"),
              "Caixa");
    // The open screen's checker knows the copied accounts.
    auto& ds = tela.CDS();
    ds.Append();
    ds.FieldByName("CODIGOPLANOGRUPOEMP").SetValue(Variant(2));
    ds.FieldByName("CODIGOCONTAGRUPOEMP").SetValue(Variant(std::int64_t{200}));
    ds.FieldByName("CLASSIFCONTA").SetText("1.1.01");
    ds.FieldByName("DESCRCONTA").SetValue(Variant("Repetida"));
    ds.FieldByName("TIPOCONTA").SetValue(Variant(2));
    EXPECT_EQ(Erro([&] { ds.Post(); }), "CLASSIFCONTA: Conta existente!");
    ds.Cancel();
    // A company chart into an empty chart of its mask; source 0 does nothing.
    Sql("UPDATE PLANOGRUPOEMPRESACFG SET MASCCLASSIFPLANO = '9.99' WHERE CODIGOPLANOGRUPOEMP = 1");
    Sql("DELETE FROM PLANOGRUPOEMPRESACONTAS WHERE CODIGOPLANOGRUPOEMP = 1");
    EXPECT_EQ(Importar("Especifico", 1, 0), "");
    EXPECT_EQ(Importar("Especifico", 1, 1), "Processo finalizado com sucesso!\n");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PLANOGRUPOEMPRESACONTAS WHERE CODIGOPLANOGRUPOEMP = 1"), "2");
}

} // namespace
} // namespace fw::teste

namespace fw::teste {
namespace {

// Business group 3 with companies 1 (from 2024-01-01, open), 2 (2024-01-01 to 2024-03-31) and 3 (from
// 2024-04-01); group 4 without members.
class GrupoEmpresarialTest : public ::testing::Test {
protected:
    void SetUp() override {
        ExecutarSQLDireto(con,
                          "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta'), "
                          "(3, 'Gama')");
        auto& tela = CriarDMComo<TnDMClientDataSet>("TVornDMRelacaoEmpConsolidadas");
        tela.Abrir();
        auto& ds = tela.CDS();
        for (const int grupo : {3, 4}) {
            ds.Append();
            ds.FieldByName("CODIGORELACAOEMP").SetValue(Variant(grupo));
            ds.FieldByName("NOMEEMPRESARIAL").SetValue(Variant("Grupo " + std::to_string(grupo)));
            ds.Post();
        }
        tela.Salvar();
        auto& membros = CriarDMComo<TnDMClientDataSet>("TVornDMRelacaoEmpConsolidadasDet");
        membros.Abrir();
        auto& dm = membros.CDS();
        struct Membro {
            int empresa;
            Data inicio;
            Variant fim;
        };
        for (const auto& m :
             {Membro{1, Data(2024, 1, 1), Variant()}, Membro{2, Data(2024, 1, 1), Variant(Data(2024, 3, 31))},
              Membro{3, Data(2024, 4, 1), Variant()}}) {
            dm.Append();
            dm.FieldByName("CODIGORELACAOEMP").SetValue(Variant(3));
            dm.FieldByName("CODIGOEMPRESA").SetValue(Variant(m.empresa));
            dm.FieldByName("DATAINICIAL").SetValue(Variant(m.inicio));
            dm.FieldByName("DATAFINAL").SetValue(m.fim);
            dm.FieldByName("PERCENTPARTICIPACAO").SetValue(Variant(Decimal(100)));
            dm.Post();
        }
        membros.Salvar();
    }

    BancoTeste banco{fw::teste::comEsquema};
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
};

TEST_F(GrupoEmpresarialTest, MembrosNaData) {
    struct Caso {
        int grupo;
        Data data;
        std::vector<int> empresas;
    };
    const Caso casos[] = {
        {3, Data(2023, 12, 31), {}},   {3, Data(2024, 3, 31), {1, 2}},
        {3, Data(2024, 4, 1), {1, 3}}, // company 2 left the day before
        {4, Data(2024, 4, 1), {}},     {9, Data(2024, 4, 1), {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.data.ToISO());
        EXPECT_EQ(GetListaEmpresaGrupoEmpresarial(con, c.grupo, c.data), c.empresas);
    }
}

TEST_F(GrupoEmpresarialTest, PercentualAcimaDeCemRecusado) {
    auto& membros = CriarDMComo<TnDMClientDataSet>("TVornDMRelacaoEmpConsolidadasDet");
    membros.Abrir();
    auto& dm = membros.CDS();
    dm.Append();
    dm.FieldByName("CODIGORELACAOEMP").SetValue(Variant(4));
    dm.FieldByName("CODIGOEMPRESA").SetValue(Variant(2));
    dm.FieldByName("DATAINICIAL").SetValue(Variant(Data(2024, 6, 1)));
    // The member rule refuses it when the row is posted, naming the field.
    dm.FieldByName("PERCENTPARTICIPACAO").SetValue(Variant(Decimal::Parse("100.0001")));
    try {
        dm.Post();
        ADD_FAILURE() << "posted";
    } catch (const EnField& e) {
        EXPECT_EQ(e.Campo(), "PERCENTPARTICIPACAO");
        EXPECT_STREQ(e.what(),
                     "Atenção! Não é possível inserir um percentual de participação maior que 100%!");
    }
    dm.Cancel();
}

} // namespace
} // namespace fw::teste
