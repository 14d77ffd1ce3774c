// The referential charts and their accounts: a valid mask, locked once the chart has accounts,
// classifications typed under the chart's mask and kept a hierarchy, the COSIF lookup, and charts and
// accounts that links name kept from deletion. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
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

using TextosPlanoReferencial = std::vector<std::string>;

// Chart 1 (federal, mask 9.99.99) with accounts 1 "1" (title), 2 "1.01" (title), 3 "1.01.01" (analytic);
// chart 2 (COSIF, mask 9.9) without accounts; chart 3 (COSIF) linked by company 1.
class PlanoReferencialTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto d = std::make_unique<DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        Sql("INSERT INTO PLANOREFERENCIAL (CODIGOPLANOREFER, DESCRPLANOREFER, MASCCLASSIF, "
            "TIPOPLANODECONTAS) "
            "VALUES (1, 'Receita', '9.99.99', 1), (2, 'Cosif', '9.9', 2), (3, 'Cosif B', '9.9', 2)");
        Sql("INSERT INTO PLANOREFERCONTAS (CODIGOPLANOREFER, CODIGOCONTA, CLASSIFCONTAREFER, DESCRCONTA, "
            "DATAINICIAL, TIPOCONTA, CLASSIFCONTA) VALUES (1, 1, '1', 'Ativo', '2020-01-01', 1, '1'), "
            "(1, 2, '1.01', 'Circulante', '2020-01-01', 1, '1.01'), "
            "(1, 3, '1.01.01', 'Caixa', '2020-01-01', 2, '1.01.01')");
        Sql("INSERT INTO CFGEMPRESACTBPLREFER (CODIGOEMPRESA, CODIGOPLANOREFER) VALUES (1, 3)");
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
        }
        return {};
    }
    std::string Valor(const std::string& sql, const Valores& valores = {}) {
        const auto rs = ExecutarSQL(con, sql, valores);
        return rs->RecordCount() == 0 ? "-" : rs->Valor(0, 0).AsString();
    }

    BancoTeste banco{fw::teste::comEsquema};
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
    DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(PlanoReferencialTest, MascaraTravadaQuandoOPlanoTemContas) {
    struct Caso {
        int plano;
        const char* mascara;
        std::string erro;
    };
    const std::string travada =
        "MASCCLASSIF: Não é permitido alterar a classificação do plano de contas que já "
        "possui contas cadastradas!";
    const std::string invalida = "MASCCLASSIF: Máscara inválida: ";
    const Caso casos[] = {
        {1, "9.9.9", travada},
        // One level fewer: the account it cannot hold is named.
        {1, "9.99",
         "MASCCLASSIF: Conta 3 - Caixa: A classificação \"1.01.01\" não cabe na máscara \"9.99\": tem 3 "
         "níveis e a máscara só 2."},
        {2, "abc", invalida + "a máscara só pode conter \"9\" e \".\" (caractere inválido na posição 1)."},
        {2, "9..9", invalida + "a máscara não pode ter um nível vazio (\"..\")."},
        {2, "99.9", invalida + "a máscara deve começar com \"9.\" (o primeiro nível tem um dígito)."},
        {2, "9.99", {}},
        {1, "9.99.99", {}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.plano);
        auto& tela = Tela("TVornDMPlanoReferencial");
        auto& ds = tela.CDS();
        ASSERT_TRUE(ds.Locate("CODIGOPLANOREFER", {Variant(c.plano)}));
        ds.Edit();
        ds.FieldByName("MASCCLASSIF").SetValue(Variant(c.mascara));
        ds.FieldByName("DESCRPLANOREFER").SetValue(Variant("Novo nome"));
        EXPECT_EQ(Erro([&] {
                      ds.Post();
                      tela.Salvar();
                  }),
                  c.erro);
        if (!c.erro.empty()) ds.Cancel();
        EXPECT_EQ(Valor("SELECT MASCCLASSIF FROM PLANOREFERENCIAL WHERE CODIGOPLANOREFER = 1"), "9.99.99");
    }
    EXPECT_EQ(Valor("SELECT MASCCLASSIF FROM PLANOREFERENCIAL WHERE CODIGOPLANOREFER = 2"), "9.99");
}

TEST_F(PlanoReferencialTest, PlanoNovoComMascaraInvalidaRecusado) {
    auto& tela = Tela("TVornDMPlanoReferencial");
    auto& ds = tela.CDS();
    ds.Append();
    ds.FieldByName("DESCRPLANOREFER").SetValue(Variant("Novo"));
    ds.FieldByName("MASCCLASSIF").SetValue(Variant("abc"));
    EXPECT_EQ(Erro([&] { ds.Post(); }),
              "MASCCLASSIF: Máscara inválida: a máscara só pode conter \"9\" e \".\" (caractere inválido na "
              "posição 1).");
    ds.FieldByName("MASCCLASSIF").SetValue(Variant("9.9.99"));
    ds.Post();
    tela.Salvar();
    EXPECT_EQ(Valor("SELECT MASCCLASSIF FROM PLANOREFERENCIAL WHERE DESCRPLANOREFER = 'Novo'"), "9.9.99");
}

TEST_F(PlanoReferencialTest, ContasSeguemAMascaraEAHierarquia) {
    struct Caso {
        const char* digitado;
        int tipo;
        std::string erro;    // empty: saved
        const char* gravado; // the stored classification
    };
    const Caso casos[] = {
        {"10102", 2, {}, "1.01.02"},
        {"1.01.02", 2, "CLASSIFCONTA: Conta existente!", nullptr},
        {"10201", 2, "CLASSIFCONTA: Falta conta título nível anterior", nullptr},
        {"2", 2, "CLASSIFCONTA: Contas c/ 1 nível devem ser Título!", nullptr},
        {"2", 1, {}, "2"},
        {"1010101", 2, "CLASSIFCONTA: A classificação \"1010101\" não cabe na máscara \"9.99.99\"", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        auto& tela = Tela("TVornDMPlanoReferContas");
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("CODIGOPLANOREFER").SetValue(Variant(1));
        ds.FieldByName("CLASSIFCONTAREFER").SetValue(Variant("X"));
        ds.FieldByName("DESCRCONTA").SetValue(Variant("Conta"));
        ds.FieldByName("DATAINICIAL").SetValue(Variant(Data(2024, 1, 1)));
        ds.FieldByName("TIPOCONTA").SetValue(Variant(c.tipo));
        const auto erro = Erro([&] {
            ds.FieldByName("CLASSIFCONTA").SetText(c.digitado);
            ds.Post();
            tela.Salvar();
        });
        if (c.erro.empty()) {
            EXPECT_EQ(erro, "");
            EXPECT_EQ(
                Valor(
                    "SELECT COUNT(*) FROM PLANOREFERCONTAS WHERE CODIGOPLANOREFER = 1 AND CLASSIFCONTA = :pC",
                    {Variant(c.gravado)}),
                "1");
        } else {
            EXPECT_EQ(erro.substr(0, c.erro.size()), c.erro);
            ds.Cancel();
        }
    }
    // A title with subordinates stays.
    auto& tela = Tela("TVornDMPlanoReferContas");
    ASSERT_TRUE(tela.CDS().Locate("CODIGOPLANOREFER;CODIGOCONTA", {Variant(1), Variant(std::int64_t{2})}));
    dialogos->Responder("TVornDMPlanoReferContas.ConfirmarExclusao", 0);
    EXPECT_EQ(Erro([&] { tela.CDS().Delete(); }), "CLASSIFCONTA: Conta com subordinadas no plano!");
}

TEST_F(PlanoReferencialTest, ConsultasDosPlanosEDasContas) {
    const auto linhas = [&](const char* classe, const char* campo) {
        TextosPlanoReferencial r;
        Tela(classe).CDS().ForEach(
            [&](TnClientDataSet& ds) { r.push_back(ds.FieldByName(campo).AsString()); });
        return r;
    };
    EXPECT_EQ(linhas("TVornDCPlanoReferencial", "CODIGOPLANOREFER"), (TextosPlanoReferencial{"1", "2", "3"}));
    // Only COSIF charts.
    EXPECT_EQ(linhas("TVornDCPlanoReferencialCOSIF", "CODIGOPLANOREFER"), (TextosPlanoReferencial{"2", "3"}));
    EXPECT_EQ(linhas("TVornDCPlanoReferContas", "DESCRCONTA"),
              (TextosPlanoReferencial{"1    Ativo", "1.01    Circulante", "1.01.01    Caixa"}));
    EXPECT_EQ(linhas("TVornDCCfgEmpresaCtbPlRefer", "CODIGOPLANOREFER"), (TextosPlanoReferencial{"3"}));
}

TEST_F(PlanoReferencialTest, PlanoEContaLigadosNaoSaoExcluidos) {
    Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES (1, "
        "10, 2, "
        "'1.1.01', 'Caixa')");
    Sql("INSERT INTO PLANOESPECPLANOREFER (CODIGOEMPRESA, CONTACTB, CODIGOPLANOREFER, CODIGOCONTA) VALUES "
        "(1, 10, "
        "1, 3)");
    struct Caso {
        const char* classe;
        const char* chave;
        std::vector<Variant> valores;
        std::string erro;
    };
    const Caso casos[] = {
        {"TVornDMPlanoReferContas",
         "CODIGOPLANOREFER;CODIGOCONTA",
         {Variant(1), Variant(std::int64_t{3})},
         "CODIGOCONTA: Não é possível excluir: o registro é usado em relações do plano de contas "
         "específico."},
        {"TVornDMPlanoReferencial",
         "CODIGOPLANOREFER",
         {Variant(1)},
         "CODIGOPLANOREFER: Não é possível excluir: o registro é usado em relações do plano de contas "
         "específico."},
        {"TVornDMPlanoReferencial",
         "CODIGOPLANOREFER",
         {Variant(3)},
         "CODIGOPLANOREFER: Não é possível excluir: o registro é usado em planos referenciais das empresas."},
        {"TVornDMPlanoReferencial", "CODIGOPLANOREFER", {Variant(2)}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classe + std::string(" ") + c.valores.front().AsString());
        auto& tela = Tela(c.classe);
        ASSERT_TRUE(tela.CDS().Locate(c.chave, c.valores));
        dialogos->Responder(std::string(c.classe) + ".ConfirmarExclusao", 0);
        EXPECT_EQ(Erro([&] {
                      tela.CDS().Delete();
                      tela.Salvar();
                  }),
                  c.erro);
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PLANOREFERENCIAL"), "2");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PLANOREFERCONTAS"), "3");
}

} // namespace
} // namespace fw::teste
