// Deactivating and re-enabling standard accounts of a company: the row checks, the company account that
// goes with a deactivation (refused while anything still uses it), and the checks before re-enabling.
// SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/standard_chart/VornDMContaExcluida_U.h"
#include "framework/accounting/MensagensPlano.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Textos = std::vector<std::string>;

// Standard chart 1 (accounts 1..900) followed by company 2; company 3 has no standard chart, company 4 has
// chart 0. Company 2's closing counterpart is account 6.
class ContaExcluidaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The entry tables come from the entries' library, loaded by this binary (see the history test).
        ASSERT_NE(fw::RegistroEsquema::Instancia().Achar("LCTOCTB"), nullptr);
        Executar("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL) "
                 "VALUES (1, 'Padrão', 1, 900)");
        Executar("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (2, 1)");
        // A NULL chart and, for company 4, chart 0 are two ways of having no standard chart; the
        // row checks must treat them alike.
        Executar("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (3, NULL)");
        Executar("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (4, 0)");
        Executar("INSERT INTO CFGZERAMENTOCTB (CODIGOEMPRESA, CONTACTBCONPART) VALUES (2, 6)");
        struct Conta {
            int conta;
            int tipo;
            const char* classif;
            // False just for account 7, which exists in the standard chart but not in the
            // company's.
            bool naEmpresa;
        };
        // The classifications form the tree: 1 over 1.1 over 1.1.01 and 1.1.02, 2 over 2.1, and 3
        // alone. Type 1 marks the titles and type 2 the accounts below them that take entries.
        for (const Conta& c : {Conta{1, 1, "1", true}, Conta{2, 1, "1.1", true}, Conta{3, 2, "1.1.01", true},
                               Conta{4, 2, "1.1.02", true}, Conta{5, 1, "2", true}, Conta{6, 2, "2.1", true},
                               Conta{7, 1, "3", false}}) {
            // Used by both inserts, so the company's copy matches the standard account.
            const fw::Valores valores{c.conta, c.tipo, c.classif, "Conta " + std::to_string(c.conta)};
            Executar("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                     "VALUES (1, :pConta, :pTipo, :pClassif, :pDescr)",
                     valores);
            if (c.naEmpresa)
                Executar(
                    "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                    "VALUES (2, :pConta, :pTipo, :pClassif, :pDescr)",
                    valores);
        }
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        // Kept before the session takes ownership, so that tests can still script answers.
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        // Set before Abrir, which is given no company of its own.
        sessao.Selecao().SetParam("CodigoEmpresa", 2);
        dm.Abrir();
    }

    void Executar(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // Asks banco for a connection instead of using the session's, so the checks look at what is
    // stored and not at rows still pending in the dataset.
    Textos NoBanco(std::string_view sql) {
        Textos r;
        auto rs = banco.Conectar()->ExecuteQuery(sql);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(rs->Valor(i, 0).AsString());
        return r;
    }
    Textos ContasEmpresa() {
        return NoBanco("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 ORDER BY CONTACTB");
    }
    Textos Desativadas() {
        return NoBanco("SELECT CONTACTB FROM CONTAEXCLUIDA WHERE CODIGOEMPRESA = 2 ORDER BY CONTACTB");
    }

    // Leaves the row in insertion, neither posted nor checked. The caller has to post or cancel it
    // before starting another.
    void Inserir(int empresa, std::int64_t conta) {
        cds().Append();
        cds().FieldByName("CODIGOEMPRESA").SetValue(empresa);
        cds().FieldByName("CONTACTB").SetValue(Variant(conta));
    }
    // Two stages: Post checks the row itself, Salvar stores it and takes the account out of the
    // company chart. A refusal can come from either.
    void Desativar(std::int64_t conta) {
        Inserir(2, conta);
        cds().Post();
        dm.Salvar();
    }
    // Re-enables: deletes the row, answering "Sim" to the confirmation, and saves.
    void Habilitar(std::int64_t conta) {
        // Inside a helper this assertion leaves just the helper, not the test that called it.
        ASSERT_TRUE(cds().Locate("CONTACTB", {Variant(conta)}));
        // Scripted before Delete, because the question is asked there and not while saving.
        dialogos->Responder("TVornDMContaExcluida.ConfirmarExclusao", 0);
        cds().Delete();
        dm.Salvar();
    }
    // The error of posting the row being inserted, or "aceita"; the row is dropped afterwards.
    std::string ErroAoPostar(const std::string& campoEsperado) {
        // Catches field errors alone; an error of another kind passes through and fails the test.
        try {
            cds().Post();
        } catch (const fw::EnField& e) {
            // A refused row is still in insertion, so Cancel is enough to drop it. An accepted one
            // is already posted and needs CancelUpdates below to leave the pending changes.
            cds().Cancel();
            EXPECT_EQ(e.Campo(), campoEsperado);
            return e.what();
        }
        cds().CancelUpdates();
        return "aceita";
    }

    fw::TnClientDataSet& cds() { return dm.CDS(); }

    // Built in this order and destroyed in reverse: database, session, scope, then the module,
    // which is created without being handed a session. The reference dm depends on dono staying
    // alive.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::PtrDM dono = fw::CriarDMNovo("VornDMContaExcluida");
    TVornDMContaExcluida& dm = dynamic_cast<TVornDMContaExcluida&>(*dono);
};

TEST_F(ContaExcluidaTest, NovaLinhaTomaOPlanoDaEmpresaEOsDadosDaConfiguracao) {
    Inserir(2, 4);
    // Inserir sets just the company and the account; the chart code was filled in by the module
    // from the company's configuration.
    EXPECT_EQ(cds().FieldByName("CODIGOPADRAO").AsInteger(), 1);
    EXPECT_TRUE(dm.UsaPlanoPadrao());
    EXPECT_EQ(dm.CodigoPadrao(), 1);
    // The range comes from the standard chart's row, not from the lowest and highest accounts
    // present: the highest account is 7, the limit 900.
    EXPECT_EQ(dm.IntervaloMin(), 1);
    EXPECT_EQ(dm.IntervaloMax(), 900);
    EXPECT_FALSE(cds().FieldByName("CODIGOPADRAO").Visible());

    // Another company on the same row: read again.
    cds().FieldByName("CODIGOEMPRESA").SetValue(3);
    EXPECT_FALSE(dm.UsaPlanoPadrao());
    EXPECT_EQ(dm.CodigoPadrao(), 0);
    EXPECT_EQ(dm.IntervaloMax(), 0);
    // A row without a company is treated like a company without a standard chart, and raises no
    // error at this point.
    cds().FieldByName("CODIGOEMPRESA").Clear();
    EXPECT_FALSE(dm.UsaPlanoPadrao());
    cds().Cancel();
}

TEST_F(ContaExcluidaTest, ValidacaoDaLinha) {
    struct Caso {
        int empresa;
        std::int64_t conta;
        std::string esperado;
    };
    const std::string zeramento =
        "A conta 6 não pode ser desativada, a mesma encontra-se em uso no Zeramento de Saldos Contabéis";
    // 0 and 901 lie just outside the range 1..900. 900 itself passes the range check and fails on
    // the missing account, hence its other message. Account 1 is accepted although it has accounts
    // below it, because subordinates are checked when saving, not when posting.
    for (const auto& c : std::vector<Caso>{
             {3, 4, std::string(fw::msg::VornSEmpresaNaoUsaPlanoPadrao)},
             {4, 4, std::string(fw::msg::VornSEmpresaNaoUsaPlanoPadrao)},
             {2, 1, "aceita"},
             {2, 900, "Conta Contábil não cadastrado(a): 900"}, // inside the range, not in the chart
             {2, 0, std::string(fw::msg::VornSContraForaIntervaloPPadrao)},
             {2, 901, std::string(fw::msg::VornSContraForaIntervaloPPadrao)},
             {2, 6, zeramento},
         }) {
        SCOPED_TRACE(std::to_string(c.empresa) + "/" + std::to_string(c.conta));
        Inserir(c.empresa, c.conta);
        // The error is tied to the account field in all refused cases, even where the company is
        // the cause.
        EXPECT_EQ(ErroAoPostar("CONTACTB"), c.esperado);
    }

    // A chart that is not the company's.
    Inserir(2, 4);
    // Replaces the 1 that the module filled in, so the row contradicts the company's
    // configuration.
    cds().FieldByName("CODIGOPADRAO").SetValue(7);
    EXPECT_EQ(ErroAoPostar("CONTACTB"), fw::msg::VornSContaExcluidaCodPadraoInvalido);
    // Neither accepted nor refused rows may stay behind as pending changes.
    EXPECT_EQ(cds().ChangeCount(), 0);
}

TEST_F(ContaExcluidaTest, SinteticaSoSaiDepoisDasSubordinadas) {
    Inserir(2, 2);
    // Passes: the row alone is valid. The accounts below it come into play in Salvar.
    cds().Post();
    try {
        dm.Salvar();
        ADD_FAILURE() << "a sintética com subordinadas não é desativada";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()), fw::msg::VornSContaExcluidaSinteticaDependentes);
    }
    // The failed save stored neither the deactivation nor a change to the company chart.
    EXPECT_EQ(Desativadas(), Textos{});
    EXPECT_EQ(ContasEmpresa(), (Textos{"1", "2", "3", "4", "5", "6"}));
    // The refused row is still pending in the dataset and would go along with the next save if it
    // were not dropped.
    cds().CancelUpdates();

    Desativar(3);
    Desativar(4);
    EXPECT_EQ(ContasEmpresa(), (Textos{"1", "2", "5", "6"}));
    // Works now because accounts 3 and 4, the only ones below 1.1, have left the company chart.
    Desativar(2);
    EXPECT_EQ(Desativadas(), (Textos{"2", "3", "4"}));
    EXPECT_EQ(ContasEmpresa(), (Textos{"1", "5", "6"}));
}

TEST_F(ContaExcluidaTest, HabilitarExigeOTituloAcimaHabilitado) {
    // Children first, since the title would be refused otherwise.
    Desativar(3);
    Desativar(4);
    Desativar(2);

    ASSERT_TRUE(cds().Locate("CONTACTB", {Variant(3)}));
    dialogos->Responder("TVornDMContaExcluida.ConfirmarExclusao", 0);
    try {
        // Here the refusal comes from Delete itself, before anything is saved.
        cds().Delete();
        ADD_FAILURE() << "o título acima está desativado";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()), fw::msg::VornSContaExcluidaExistemContaTotalizadora);
    }
    // All three rows are still in the dataset, including the one whose deletion was refused.
    EXPECT_EQ(cds().RecordCount(), 3);

    // From the top down, the reverse of deactivating: title 2 has an enabled title above it, and
    // once it is back, 3 may follow.
    Habilitar(2);
    Habilitar(3);
    EXPECT_EQ(Desativadas(), Textos{"4"});
    // The company chart gets the accounts back from the next update, not from here.
    EXPECT_EQ(ContasEmpresa(), (Textos{"1", "5", "6"}));
}

TEST_F(ContaExcluidaTest, HabilitarTituloDoPrimeiroNivel) {
    struct Caso {
        bool tituloProprio;
        std::string esperado;
    };
    // Both cases share the database. The first ends with account 7 enabled again, which lets the
    // second deactivate it anew; the other way round, 7 would already be deactivated.
    for (const auto& c :
         {Caso{false, "aceita"}, Caso{true, std::string(fw::msg::VornSContaExcluidaExistemContaSintEspec)}}) {
        SCOPED_TRACE(c.tituloProprio);
        // Account 7 is not in the company chart, so this writes the record and has no company
        // account to remove.
        Desativar(7);
        // The company's own title 1001 takes classification 3 while account 7 is deactivated.
        // Re-enabling 7 would bring a second title with the same classification, so it is refused.
        if (c.tituloProprio)
            Executar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                     "VALUES (2, 1001, 1, '3', 'Título próprio')");
        std::string resultado = "aceita";
        try {
            Habilitar(7);
        } catch (const fw::ENError& e) {
            resultado = e.what();
        }
        EXPECT_EQ(resultado, c.esperado);
        // After a refusal the record must still be stored; after an accepted run none is left.
        EXPECT_EQ(Desativadas(), c.tituloProprio ? Textos{"7"} : Textos{});
    }
}

// The company account goes with the deactivation, in the screen's saving transaction; whatever still uses
// it keeps it, and then nothing of that save is stored.
TEST_F(ContaExcluidaTest, ContaEmUsoNaEmpresaNaoEDesativada) {
    // A table of this test whose rows hang on a company account.
    fw::GarantirEsquema(
        con, {fw::TabelaDef{.nome = "VINCULOCONTATESTE",
                            .colunas = {{.nome = "CODIGOEMPRESA", .tipo = fw::TipoColuna::Smallint},
                                        {.nome = "CONTACTB", .tipo = fw::TipoColuna::Bigint}},
                            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB"},
                            .chavesEstrangeiras = {{.nome = "FK_VINCULOCONTATESTE",
                                                    .colunas = {"CODIGOEMPRESA", "CONTACTB"},
                                                    .tabelaRef = "PLANOESPEC"}}}});
    struct Caso {
        const char* uso;
        std::string esperado;
    };
    // Account 4 is used in turn on the credit side, on the debit side, by an opening balance and
    // through a foreign key. The first three have messages of their own; the last is covered by a
    // general one, whatever the referring table is.
    const Caso casos[] = {
        {"INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, "
         "VALORLCTOCTB) VALUES (2, 1, 1, 6, 4, 10)",
         "A conta 4 não pode ser desativada: a empresa tem lançamentos contábeis nesta conta!"},
        {"INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, "
         "VALORLCTOCTB) VALUES (2, 1, 1, 4, 6, 10)",
         "A conta 4 não pode ser desativada: a empresa tem lançamentos contábeis nesta conta!"},
        {"INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, CONTACTB, NATUREZASALDO, "
         "VALORSALDO) VALUES (2, 1, 0, 4, 1, 10)",
         "A conta 4 não pode ser desativada: a empresa tem saldo de implantação nesta conta!"},
        {"INSERT INTO VINCULOCONTATESTE (CODIGOEMPRESA, CONTACTB) VALUES (2, 4)",
         "A conta 4 não pode ser desativada: outros registros da empresa ainda usam esta conta"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.uso);
        Executar(c.uso);
        // Account 3 first, in the same save: it stays too.
        Inserir(2, 3);
        // Account 3 could be deactivated alone. It is there to show that a refusal of 4 undoes the
        // rows saved with it.
        cds().Post();
        Inserir(2, 4);
        cds().Post();
        try {
            dm.Salvar();
            ADD_FAILURE() << "a conta em uso não sai do plano da empresa";
        } catch (const fw::ENError& e) {
            // Compares the beginning only, so the message may go on after the expected text.
            EXPECT_EQ(std::string(e.what()).rfind(c.esperado, 0), 0u) << e.what();
        }
        EXPECT_EQ(Desativadas(), Textos{});
        EXPECT_EQ(ContasEmpresa(), (Textos{"1", "2", "3", "4", "5", "6"}));
        // Drops both rows, which the failed save left pending.
        cds().CancelUpdates();
        // Clears all three tables without asking which one the case filled. A use left over would
        // block the next case for the wrong reason.
        Executar("DELETE FROM LCTOCTB");
        Executar("DELETE FROM IMPLSALDOCTB");
        Executar("DELETE FROM VINCULOCONTATESTE");
    }
    // The same account goes once nothing uses it, which shows that the refusals came from the uses
    // and not from the account.
    Desativar(4);
    EXPECT_EQ(ContasEmpresa(), (Textos{"1", "2", "3", "5", "6"}));
}

TEST_F(ContaExcluidaTest, ConsultaEMenus) {
    // Gives the query one row to show.
    Desativar(3);
    auto& dc = fw::CriarDMComo<fw::TnDMClientDataSet>("VornDCContaExcluida");
    EXPECT_EQ(dc.PegarTipoObjeto(), 2);
    EXPECT_EQ(dc.PegarVerificaSelecao(), "CodigoEmpresa");
    EXPECT_EQ(dc.ChavePrimaria(), "CODIGOEMPRESA;CODIGOPADRAO;CONTACTB");
    dc.Abrir();
    ASSERT_EQ(dc.CDS().RecordCount(), 1);
    EXPECT_EQ(dc.CDS().FieldByName("CONTACTB").AsInt64(), 3);
    // The query lists the rows but refuses to delete them; changes go through the maintenance
    // module.
    EXPECT_THROW(dc.CDS().Delete(), fw::ENError);
    EXPECT_EQ(dm.PegarTipoObjeto(), 1);
    // The maintenance module names its query by class, so renaming that class means changing the
    // declaration too.
    EXPECT_EQ(dm.Declaracao().classeConsulta, "TVornDCContaExcluida");

    // Both classes add to the same list, so the checks below find the maintenance action at index
    // 0 and the query at index 1.
    fw::ListaAcoes acoes;
    for (const char* classe : {"TVornDMContaExcluida", "TVornDCContaExcluida"})
        fw::AcharClasse(classe)->gerarPrincAction(acoes, {1});
    // Stops the test if an action is missing, as the lines below read by index.
    ASSERT_EQ(acoes.size(), 2u);
    EXPECT_EQ(acoes[0].nome, "actTVornDMContaExcluida");
    EXPECT_EQ(acoes[0].categoria, "10 Cadastros\\40 Contas Desativadas");
    EXPECT_EQ(acoes[0].caption, "Habilitar / Desabilitar Contas Desativadas Manual");
    EXPECT_EQ(acoes[0].ordem, 20);
    EXPECT_EQ(acoes[0].atalho, "Shift+Ctrl+X");
    EXPECT_TRUE(acoes[0].controlaDireito);
    EXPECT_TRUE(acoes[0].criarMenu);
    EXPECT_EQ(acoes[1].nome, "actTVornDCContaExcluida");
    EXPECT_EQ(acoes[1].categoria, "01 Cadastros\\03 Contas Desativadas\\00 Consultas");
    EXPECT_EQ(acoes[1].ordem, 2);
    // Unlike the maintenance action, the query neither controls access rights nor creates a menu
    // entry.
    EXPECT_FALSE(acoes[1].controlaDireito);
    EXPECT_FALSE(acoes[1].criarMenu);
    // Only for the installations of this program's module.
    acoes.clear();
    // The same class called with 0 instead of 1 adds no action, so the list stays empty.
    fw::AcharClasse("TVornDMContaExcluida")->gerarPrincAction(acoes, {0});
    EXPECT_TRUE(acoes.empty());
}

} // namespace
} // namespace vorn
