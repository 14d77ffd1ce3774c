// The registers hanging on a company account: referential links (analytic accounts of configured charts,
// lookups narrowed to them), the read-only previous chart and the group-chart relation. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMClientDataSet.h"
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

// Company 1 uses referential chart 1 (accounts 1 synthetic, 2 analytic); chart 2 (account 5 analytic) is
// not configured for it; company 2 has no chart. Company 1's accounts 10 (synthetic) and 11 (analytic);
// group chart 1 with accounts 1 (synthetic) and 2 (analytic).
class LigacoesContaTest : public ::testing::Test {
protected:
    // Every test starts from these rows, written directly in SQL, with company 1 selected; a test
    // about another company changes the selection itself before it opens a screen.
    void SetUp() override {
        auto d = std::make_unique<DialogosRoteirizados>();
        // The raw pointer has to be taken before the move, because `d` is empty afterwards. The
        // session owns the object; the fixture only borrows it to script answers.
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
            "(1, 10, 1, '1', 'Ativo'), (1, 11, 2, '1.1', 'Caixa')");
        Sql("INSERT INTO PLANOREFERENCIAL (CODIGOPLANOREFER, DESCRPLANOREFER, MASCCLASSIF, "
            "TIPOPLANODECONTAS) "
            "VALUES (1, 'Receita', '9.99', 1), (2, 'Outro', '9.99', 1)");
        // Account 5 is analytic on purpose: when chart 2 is refused, the account type cannot be
        // the reason, only the missing configuration row.
        Sql("INSERT INTO PLANOREFERCONTAS (CODIGOPLANOREFER, CODIGOCONTA, CLASSIFCONTAREFER, DESCRCONTA, "
            "DATAINICIAL, TIPOCONTA, CLASSIFCONTA) VALUES (1, 1, '1', 'Ativo', '2020-01-01', 1, '1'), "
            "(1, 2, '1.01', 'Caixa', '2020-01-01', 2, '1.01'), (2, 5, '1.01', 'Caixa', '2020-01-01', 2, "
            "'1.01')");
        Sql("INSERT INTO CFGEMPRESACTBPLREFER (CODIGOEMPRESA, CODIGOPLANOREFER) VALUES (1, 1)");
        Sql("INSERT INTO PLANOGRUPOEMPRESACFG (CODIGOPLANOGRUPOEMP, DESCRPLANOGRUPOEMP, MASCCLASSIFPLANO) "
            "VALUES "
            "(1, 'Grupo', '9.99')");
        Sql("INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, CLASSIFCONTA, "
            "DESCRCONTA, TIPOCONTA) VALUES (1, 1, '1', 'Ativo', 1), (1, 2, '1.01', 'Caixa', 2)");
    }

    // Runs on the session's own connection and goes around the registers, so a test can create or
    // remove rows that a screen would refuse to touch.
    void Sql(const std::string& texto, const Valores& valores = {}) {
        ExecutarSQLDireto(con, texto, valores);
    }
    // Creates the data module by its class name and opens it, so the dataset is ready on return.
    // The caller gets a reference and must not delete it.
    TnDMClientDataSet& Tela(const char* classe) {
        auto& tela = CriarDMComo<TnDMClientDataSet>(classe);
        tela.Abrir();
        return tela;
    }
    // The refusal "CAMPO: texto"; empty when `fn` went through.
    static std::string Erro(const std::function<void()>& fn) {
        // Turns a refusal into text that can be compared. A field error gives "CODIGOCONTA: ...",
        // any other ENError gives "-: ...", so even an error with an empty message differs from
        // success. Other exception types are not caught here and fail the test.
        try {
            fn();
        } catch (const EnField& e) {
            return e.Campo() + ": " + e.what();
        } catch (const ENError& e) {
            return std::string("-: ") + e.what();
        }
        return {};
    }
    std::string Contar(const std::string& tabela) {
        // The table name is joined into the statement, so pass fixed names only. The count comes
        // back as text, which is why tests compare it with "1" and not 1.
        return ExecutarSQL(con, "SELECT COUNT(*) FROM " + tabela)->Valor(0, 0).AsString();
    }

    // The declaration order matters: the session is built from a connection of `banco`, and
    // `escopo` and `con` refer to the session. Destruction runs in reverse, so the scope ends
    // before the session and the session before the database.
    BancoTeste banco{fw::teste::comEsquema};
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
    // Borrowed from the session, and null until SetUp has run.
    DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(LigacoesContaTest, LigacaoReferencialSoDeContaAnaliticaDePlanoConfigurado) {
    const std::string analitica = "CODIGOCONTA: É permitido somente contas do tipo analítica!";
    struct Caso {
        int plano;
        std::int64_t conta;
        std::string erro; // prefix; empty: saved
    };
    // The three refused cases come first and only the last one is saved, so the final count of 1
    // also shows that no refused link reached the table.
    const Caso casos[] = {
        {1, 99, analitica}, // not in the chart
        {1, 1, analitica},  // synthetic
        {2, 5,
         "CODIGOPLANOREFER: Plano referencial não configurado para esta empresa!\r\nPara configurar acesse o "
         "menu \""},
        {1, 2, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conta);
        auto& tela = Tela("TVornDMPlanoEspecPlanoRefer");
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(1));
        ds.FieldByName("CONTACTB").SetValue(Variant(std::int64_t{11}));
        ds.FieldByName("CODIGOPLANOREFER").SetValue(Variant(c.plano));
        ds.FieldByName("CODIGOCONTA").SetValue(Variant(c.conta));
        // Post and Salvar share one call, so a refusal counts whichever of the two raises it.
        const auto erro = Erro([&] {
            ds.Post();
            tela.Salvar();
        });
        // Only the start of the message is compared, since the chart 2 text goes on after the
        // opening quote. An empty prefix matches any message, so the branch below must also check
        // that there was no error at all.
        EXPECT_EQ(erro.substr(0, c.erro.size()), c.erro);
        if (c.erro.empty()) {
            EXPECT_EQ(erro, "");
        } else {
            EXPECT_NE(erro, "");
            // The refused record is still pending; dropping it keeps it out of the next case.
            ds.Cancel();
        }
    }
    EXPECT_EQ(Contar("PLANOESPECPLANOREFER"), "1");
}

TEST_F(LigacoesContaTest, ConsultaDePlanosSoDosConfiguradosDaEmpresa) {
    struct Caso {
        int empresa;
        std::vector<Variant> planos;
    };
    // A company without charts is offered none: a code no chart has.
    const Caso casos[] = {{1, {Variant(1)}}, {2, {Variant(-1)}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.empresa);
        // The selection changes before the screen is created, so the lookup is worked out for this
        // case's company and not for the one chosen in SetUp.
        sessao.Selecao().SetParam("CodigoEmpresa", c.empresa);
        auto& tela = Tela("TVornDMPlanoEspecPlanoRefer");
        const auto planos = tela.ValoresConsultaCampo("CODIGOPLANOREFER");
        // This must stop the test on a mismatch: the loop indexes `c.planos` by the size of
        // `planos` and would read past its end.
        ASSERT_EQ(planos.size(), c.planos.size());
        for (std::size_t i = 0; i < planos.size(); ++i)
            EXPECT_EQ(planos[i].AsInt(), c.planos[i].AsInt());
        // No record with a chart has been started on this screen, so no accounts are offered, not
        // even for company 1, whose chart 1 holds analytic account 2.
        EXPECT_TRUE(tela.ValoresConsultaCampo("CODIGOCONTA").empty());
    }
}

// Read-only is checked at two levels: the screen's actions are disabled, and the dataset itself
// refuses the same operations when they are called directly.
TEST_F(LigacoesContaTest, PlanoAnteriorSomenteLeitura) {
    // The row is inserted by SQL because the register under test accepts no inserts.
    Sql("INSERT INTO PLANOESPECPLANOANTERIOR (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, SEQUENCIA, "
        "CLASSIFCONTAANTERIOR, CONTACTBANTERIOR, DESCRCONTAANTERIOR, VALORSALDO, DATASALDO, NATURSALDO) "
        "VALUES "
        "(1, 1, 11, 1, '1.01', 501, 'Caixa antigo', 10.50, '2025-12-01', 1)");
    auto& tela = Tela("TVornDMPlanoEspecPlanoAnterior");
    auto& ds = tela.CDS();
    ASSERT_EQ(ds.RecordCount(), 1u);
    // The text must keep both decimals: "10.50", not "10.5".
    EXPECT_EQ(ds.FieldByName("VALORSALDO").AsString(), "10.50");
    for (const char* acao : {"actDataSetInsert", "actDataSetEdit", "actDataSetDelete"})
        EXPECT_FALSE(tela.Acoes().Action(acao).Enabled()) << acao;
    const std::vector<std::pair<const char*, std::function<void()>>> operacoes{
        {"insert", [&] { ds.Append(); }}, {"edit", [&] { ds.Edit(); }}, {"delete", [&] { ds.Delete(); }}};
    for (const auto& [nome, operacao] : operacoes) {
        SCOPED_TRACE(nome);
        EXPECT_NE(Erro(operacao), "");
        // A refused operation may or may not leave the dataset in edit mode; cancelling only when
        // needed lets the next operation start from a settled row.
        if (ds.EmEdicao()) ds.Cancel();
    }
    EXPECT_EQ(Contar("PLANOESPECPLANOANTERIOR"), "1");
}

TEST_F(LigacoesContaTest, RelacaoComPlanoDoGrupo) {
    struct Caso {
        std::int64_t conta;
        std::int64_t contaGrupo;
        std::string erro;
    };
    // The refusal is reported on the chart field, although the account code is the value that does
    // not fit.
    const std::string analitica = "CODIGOPLANOGRUPOEMP: Informe uma conta do tipo analítica!";
    // Analytic account 11 needs an analytic group account: 1 is synthetic and 9 does not exist,
    // and both give the same message. Account 2 fits. Synthetic account 10 may be related to
    // synthetic group account 1, so two rows are saved in the end.
    const Caso casos[] = {{11, 1, analitica}, {11, 9, analitica}, {11, 2, {}}, {10, 1, {}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.conta) + "/" + std::to_string(c.contaGrupo));
        auto& tela = Tela("TVornDMPlanoGrupoEmpRelacEspec");
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(1));
        ds.FieldByName("CONTACTB").SetValue(Variant(c.conta));
        ds.FieldByName("CODIGOPLANOGRUPOEMP").SetValue(Variant(1));
        ds.FieldByName("CODIGOCONTAGRUPOEMP").SetValue(Variant(c.contaGrupo));
        const auto erro = Erro([&] {
            ds.Post();
            tela.Salvar();
        });
        // Here the whole text is compared, so an empty expectation really means that the record
        // was saved.
        EXPECT_EQ(erro, c.erro);
        if (!c.erro.empty()) ds.Cancel();
    }
    EXPECT_EQ(Contar("PLANOGRUPOEMPRELACESPEC"), "2");
}

// A group account a company account is related to is not deleted; once unrelated it goes.
TEST_F(LigacoesContaTest, ContaDoGrupoRelacionadaNaoEExcluida) {
    Sql("INSERT INTO PLANOGRUPOEMPRELACESPEC (CODIGOEMPRESA, CONTACTB, CODIGOPLANOGRUPOEMP, "
        "CODIGOCONTAGRUPOEMP) VALUES (1, 11, 1, 2)");
    // Called twice, with and without the relation, and each call opens the screen again. Delete
    // acts on the current row, so the account must be located first.
    const auto excluir = [&] {
        auto& tela = Tela("TVornDMPlanoGrupoEmpresaContas");
        auto& ds = tela.CDS();
        EXPECT_TRUE(
            ds.Locate("CODIGOPLANOGRUPOEMP;CODIGOCONTAGRUPOEMP", {Variant(1), Variant(std::int64_t{2})}));
        // The answer has to be queued before Delete asks for confirmation. Answer 0 lets the
        // deletion go ahead, as the second call shows.
        dialogos->Responder("TVornDMPlanoGrupoEmpresaContas.ConfirmarExclusao", 0);
        return Erro([&] {
            ds.Delete();
            tela.Salvar();
        });
    };
    EXPECT_EQ(excluir(), "CODIGOCONTAGRUPOEMP: Não é possível excluir: o registro é usado em relacionamentos "
                         "com planos de empresas.");
    EXPECT_EQ(Contar("PLANOGRUPOEMPRESACONTAS"), "2");
    // With the relation gone nothing else changes, so the second result depends on that row alone.
    // Group account 1 is the one left.
    Sql("DELETE FROM PLANOGRUPOEMPRELACESPEC");
    EXPECT_EQ(excluir(), "");
    EXPECT_EQ(Contar("PLANOGRUPOEMPRESACONTAS"), "1");
}

// The scrolling variant: the base's rule on the same table, its own action under the company chart with the
// base's menu entries, and no lookup of its own.
TEST_F(LigacoesContaTest, VarianteRolagemDaRelacaoComPlanoDoGrupo) {
    constexpr const char* variante = "TVornDMPlanoGrupoEmpRelacEspecScrool";
    auto& tela = Tela(variante);
    auto& ds = tela.CDS();
    // On a refusal the record stays pending and the caller must cancel it before including
    // another, as is done after the 11/1 case.
    const auto incluir = [&](std::int64_t conta, std::int64_t contaGrupo) {
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(1));
        ds.FieldByName("CONTACTB").SetValue(Variant(conta));
        ds.FieldByName("CODIGOPLANOGRUPOEMP").SetValue(Variant(1));
        ds.FieldByName("CODIGOCONTAGRUPOEMP").SetValue(Variant(contaGrupo));
        return Erro([&] {
            ds.Post();
            tela.Salvar();
        });
    };
    EXPECT_EQ(incluir(11, 1), "CODIGOPLANOGRUPOEMP: Informe uma conta do tipo analítica!");
    ds.Cancel();
    EXPECT_EQ(incluir(11, 2), "");
    // The base register reads what the variant saved.
    auto& base = Tela("TVornDMPlanoGrupoEmpRelacEspec");
    EXPECT_EQ(base.CDS().RecordCount(), 1);
    EXPECT_EQ(tela.PegarTipoObjeto(), 1);

    for (const int modulo : {1, 4, 12}) {
        SCOPED_TRACE(modulo);
        // Fresh lists for each module, so the single entry expected below belongs to that module
        // and is not left over from the previous one.
        ListaAcoes daBase, daVariante;
        AcharClasse("TVornDMPlanoGrupoEmpRelacEspec")->gerarPrincAction(daBase, {modulo});
        AcharClasse(variante)->gerarPrincAction(daVariante, {modulo});
        // Both sizes are asserted because front() on an empty list is undefined.
        ASSERT_EQ(daVariante.size(), 1u);
        ASSERT_EQ(daBase.size(), 1u);
        const auto& acao = daVariante.front();
        EXPECT_EQ(acao.nome, std::string("act") + variante);
        EXPECT_EQ(acao.categoria, daBase.front().categoria);
        EXPECT_EQ(acao.caption, "Relacionamento Plano Grupo de Empresas");
        EXPECT_EQ(acao.controlaDireito, daBase.front().controlaDireito);
        // The parent is held as a hash of the action's name, so the expected value is computed
        // from the company chart's action name and must be the same in all three modules.
        EXPECT_EQ(acao.hashPai, TnActionList::GetHashComp("actTVornDMPlanoEspec"));
    }
    EXPECT_EQ(AcharClasse("TVornDCPlanoGrupoEmpRelacEspecScrool"), nullptr);
}

} // namespace
} // namespace fw::teste
