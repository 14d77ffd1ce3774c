// Relating a standard or a company chart to a group chart: the listing options, accounts of the company's
// standard chart shown but not editable, the change kind of each row, the suggestion, the audit, the
// replication to sister accounts and the save (one transaction; a failed save writes nothing and leaves the
// rows pending). SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/closing_groups/holding/VornDPGrupoEmpresaRelacionarPlanoBase_U.h"
#include "framework/data/TnClientDataSet.h"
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
#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Standard chart 1: 100 "1" S, 101 "1.1" S, 102 "1.1.01" A Caixa, 103 "1.1.02" A Bancos, 104 "1.2" S,
// 105 and 106 "1.2.01" A (sisters). Group chart 1: 10 "1" S, 11 "1.1" S, 12 "1.1.01" A Caixa, 13 and 14
// "1.1.02" A (Depósitos, Bancos Conta Movimento), 15 "1.2.01" A Imobilizado. Group chart 2 with one account.
// Company 1 on standard chart 1: 100 "1" S and 102 "1.02" A (codes of the standard chart), 7 "1.01" A.
// Company 2 has accounts but no configuration.
class RelacionarPlanoGrupoTest : public ::testing::Test {
protected:
    // The members are built before this runs, so `con` already points to an open connection on the
    // test schema. Each test gets its own fixture object and so starts from these rows alone, plus
    // what it inserts itself.
    void SetUp() override {
        // The company relation table belongs to the company-chart module, not loaded here.
        Sql("CREATE TABLE PLANOGRUPOEMPRELACESPEC (CODIGOEMPRESA SMALLINT NOT NULL, CONTACTB BIGINT NOT "
            "NULL, "
            "CODIGOPLANOGRUPOEMP SMALLINT NOT NULL, CODIGOCONTAGRUPOEMP BIGINT, PRIMARY KEY (CODIGOEMPRESA, "
            "CONTACTB, CODIGOPLANOGRUPOEMP))");
        // The session takes ownership of the dialogs, so the raw pointer is taken before the move.
        // It is how a test scripts an answer later, and it is good only while the session holds
        // the object.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, MASCGRUPO1) VALUES (1, 'Padrão', "
            "'9.9.99')");
        // TIPOCONTA 1 is a synthetic account and 2 an analytic one. The codes follow the
        // classification order here, so the expected lists of the standard variant run in
        // ascending code order.
        Sql("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) VALUES "
            "(1, 100, '1', 'Ativo', 1), (1, 101, '1.1', 'Circulante', 1), (1, 102, '1.1.01', 'Caixa', 2), "
            "(1, 103, '1.1.02', 'Bancos', 2), (1, 104, '1.2', 'Não Circulante', 1), "
            "(1, 105, '1.2.01', 'Imóveis', 2), (1, 106, '1.2.01', 'Veículos', 2)");
        Sql("INSERT INTO PLANOGRUPOEMPRESACFG (CODIGOPLANOGRUPOEMP, DESCRPLANOGRUPOEMP, MASCCLASSIFPLANO) "
            "VALUES (1, 'Grupo', '9.9.99'), (2, 'Outro', '9.9.99')");
        // Accounts 13 and 14 share a classification, so only the description can tell them apart.
        // Account 20 matches standard account 103 in both classification and description but sits
        // in chart 2, so a search that ignored the chart would pick it up.
        Sql("INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, CLASSIFCONTA, "
            "DESCRCONTA, TIPOCONTA) VALUES (1, 10, '1', 'Ativo', 1), (1, 11, '1.1', 'Circulante', 1), "
            "(1, 12, '1.1.01', 'Caixa', 2), (1, 13, '1.1.02', 'Depósitos', 2), "
            "(1, 14, '1.1.02', 'Bancos Conta Movimento', 2), (1, 15, '1.2.01', 'Imobilizado', 2), "
            "(2, 20, '1.1.02', 'Bancos', 2)");
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 1)");
        // Codes 100 and 102 also exist in standard chart 1, which is what makes them read-only for
        // company 1; code 7 does not. By classification the rows come as 100, 7, 102, so a list
        // sorted by code would fail the tests.
        Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) VALUES "
            "(1, 100, '1', 'Ativo', 1), (1, 7, '1.01', 'Caixa Filial', 2), (1, 102, '1.02', 'Caixa', 2), "
            "(2, 8, '1', 'Ativo', 1)");
    }

    void Sql(const std::string& sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    // Gives the first column of the first row as text, or "-" when the query returns no row, which
    // keeps "no row" apart from an empty value.
    std::string Valor(const std::string& sql) {
        const auto rs = fw::ExecutarSQL(con, sql);
        return rs->RecordCount() == 0 ? "-" : rs->Valor(0, 0).AsString();
    }
    // Turns the outcome of a call into one comparable text: "item: message" for an error tied to a
    // field or parameter, "-: message" for other exceptions and an empty text when nothing is
    // thrown. The specific handlers stand first so that the item's name is not lost to the general
    // one.
    static std::string Erro(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const fw::EnField& e) {
            return e.Campo() + ": " + e.what();
        } catch (const fw::EnParam& e) {
            return e.Item() + ": " + e.what();
        } catch (const std::exception& e) {
            return std::string("-: ") + e.what();
        }
        return {};
    }
    // Creates the variant by its class name, fills the panel and runs it, so the caller gets a
    // process whose rows are already listed. `chave` is a standard chart code for "Padrao" and a
    // company code otherwise; the group chart is always 1. With the defaults every account is
    // listed.
    TVornDPGrupoEmpresaRelacionarPlanoBase& Processo(const std::string& variante,
                                                     const std::string& chave = "1",
                                                     const std::string& listar = "3",
                                                     const std::string& contas = "") {
        auto& p = fw::CriarDMComo<TVornDPGrupoEmpresaRelacionarPlanoBase>(
            "TVornDPGrupoEmpresaRelacionarPlano" + variante);
        p.Param(variante == "Padrao" ? "pCodigoPadrao" : "pCodigoEmpresa").SetValue(chave);
        p.Param("pCodigoPlanoGrupoEmp").SetValue("1");
        p.Param("pListar").SetValue(listar);
        p.Param("pContaCtb").SetValue(contas);
        p.Executar();
        return p;
    }
    // "conta" of each row, or "conta:campo" with the values of the fields asked for.
    static std::vector<std::string> Linhas(fw::TnClientDataSet& ds,
                                           const std::vector<std::string>& campos = {}) {
        std::vector<std::string> linhas;
        // Walking a clone leaves the cursor of `ds` where it was. Several tests read the current
        // row right after calling this and would see the end of the data if the loop moved the
        // original cursor.
        auto clone = fw::TnClientDataSet::CloneCDS(ds);
        for (clone->First(); !clone->Eof(); clone->Next()) {
            auto linha = clone->FieldByName("ContaCtb").AsString();
            // A null field adds empty text, so an account without a relation reads "100:" or, with
            // a second field, "100::0".
            for (const auto& c : campos)
                linha += ":" + clone->FieldByName(c).AsString();
            linhas.push_back(linha);
        }
        return linhas;
    }
    // Edits a row through Edit and Post, as a user's change would be, and leaves the cursor on it,
    // which the actions that work on the current row depend on. A failed ASSERT here leaves only
    // this helper; the test itself goes on.
    static void Relacionar(fw::TnClientDataSet& ds, int conta, const Variant& contaGrupo) {
        ASSERT_TRUE(ds.Locate("ContaCtb", {Variant(conta)}));
        ds.Edit();
        ds.FieldByName("GrupoEmpCodigoConta").SetValue(contaGrupo);
        ds.Post();
    }
    // "conta:grupo" of the stored standard relations to group chart 1.
    std::set<std::string> RelacoesPadrao() {
        // A set makes the comparison independent of row order, so the query needs no ORDER BY.
        // Relations to other charts are filtered out.
        std::set<std::string> r;
        const auto rs =
            fw::ExecutarSQL(con, "SELECT CONTACTBPADRAO, CODIGOCONTAGRUPOEMP FROM PLANOGRUPOEMPRELACPADRAO "
                                 "WHERE CODIGOPADRAO = 1 AND CODIGOPLANOGRUPOEMP = 1");
        for (const auto& l : rs->Linhas())
            r.insert(l[0].AsString() + ":" + l[1].AsString());
        return r;
    }
    // Each message ends in a line break, so comparing the whole text also proves that there is no
    // second message. Tests that run two actions expect only the latter's text, so an action must
    // not pile its messages on those of the one before.
    static std::string Mensagens(fw::TnDMPowerParam& p) {
        std::string texto;
        const auto& m = p.GetMsgTreeLista();
        for (const int no : m.Filhos())
            texto += m.GetNo(no).texto + "\n";
        return texto;
    }

    // The declaration order matters: the session needs the database, and the scope and `con` need
    // the session. Destruction runs in reverse, so the scope ends before its session and the
    // session before the database.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(RelacionarPlanoGrupoTest, OpcoesDeListagemEFiltroDeContas) {
    // Account 102 is related to group chart 1, while 103 is related only to chart 2 and must
    // therefore still be listed as unrelated.
    Sql("INSERT INTO PLANOGRUPOEMPRELACPADRAO (CODIGOPADRAO, CONTACTBPADRAO, CODIGOPLANOGRUPOEMP, "
        "CODIGOCONTAGRUPOEMP) VALUES (1, 102, 1, 12), (1, 103, 2, 20)");
    struct Caso {
        const char* listar;
        const char* contas;
        std::vector<std::string> linhas;
    };
    // Option 1 lists related accounts, 2 unrelated ones and 3 both. In the account filter ".." is
    // a range and ";" separates items: "102..103;105" gives 102, 103 and 105.
    const Caso casos[] = {
        {"1", "", {"102"}},
        // A relation to another group chart does not count.
        {"2", "", {"100", "101", "103", "104", "105", "106"}},
        {"3", "", {"100", "101", "102", "103", "104", "105", "106"}},
        {"3", "102..103;105", {"102", "103", "105"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.listar) + " " + c.contas);
        EXPECT_EQ(Linhas(Processo("Padrao", "1", c.listar, c.contas).CdsPlano()), c.linhas);
    }
    auto& p = Processo("Padrao");
    // Index 2 is account 102, the third row. Its style is 0, as for a plain analytic account; the
    // synthetic account 100 below has style 2.
    EXPECT_EQ(Linhas(p.CdsPlano(), {"GrupoEmpCodigoConta", "ControlaStyle"})[2], "102:12:0");
    EXPECT_EQ(Linhas(p.CdsPlano(), {"ControlaStyle"})[0], "100:2");
    // `rfind` with position 0 tests the start of the text only: the error must name the account
    // parameter, whatever its wording.
    EXPECT_EQ(Erro([&] { Processo("Padrao", "1", "3", "1;x"); }).rfind("pContaCtb: ", 0), 0u);
}

TEST_F(RelacionarPlanoGrupoTest, ContasDoPlanoPadraoDaEmpresaNaoSaoEditaveis) {
    auto& p = Processo("Especifico");
    // The style combines both traits: 100 is synthetic and read-only (1), 102 analytic and
    // read-only (3), and 7 analytic and editable (0).
    EXPECT_EQ(Linhas(p.CdsPlano(), {"PodeAlterar", "ControlaStyle"}),
              (std::vector<std::string>{"100:0:1", "7:1:0", "102:0:3"}));
    // The cursor waits on the first editable row.
    EXPECT_EQ(p.CdsPlano().FieldByName("ContaCtb").AsString(), "7");
    std::string erro;
    auto& ds = p.CdsPlano();
    ASSERT_TRUE(ds.Locate("ContaCtb", {Variant(102)}));
    ds.Edit();
    ds.FieldByName("GrupoEmpCodigoConta").SetValue(Variant(12));
    // Only Post is inside the wrapper: assigning the value to a read-only row passes, and the
    // refusal comes when the row is posted.
    erro = Erro([&] { ds.Post(); });
    EXPECT_EQ(erro, std::string("GrupoEmpCodigoConta: ") + kMsgRelacionarContaNaoEditavel);
    // A company without its configuration lists no accounts.
    EXPECT_TRUE(Processo("Especifico", "2").CdsPlano().IsEmpty());
}

TEST_F(RelacionarPlanoGrupoTest, ErrosDoPainel) {
    // Created directly, not through `Processo`, because the default of pListar has to be read
    // before anything sets it.
    auto& padrao =
        fw::CriarDMComo<TVornDPGrupoEmpresaRelacionarPlanoBase>("TVornDPGrupoEmpresaRelacionarPlanoPadrao");
    EXPECT_EQ(padrao.Param("pListar").GetAsString(), "3");
    padrao.Param("pCodigoPadrao").SetValue("1");
    padrao.Param("pCodigoPlanoGrupoEmp").SetValue("0");
    // Zero is accepted by SetValue and refused by Executar, which names the parameter at fault.
    EXPECT_EQ(Erro([&] { padrao.Executar(); }),
              "pCodigoPlanoGrupoEmp: Valor inválido para Plano Grupo de Empresas");
    auto& especifico = fw::CriarDMComo<TVornDPGrupoEmpresaRelacionarPlanoBase>(
        "TVornDPGrupoEmpresaRelacionarPlanoEspecifico");
    // The group chart is valid this time, so the company is the only possible cause of the error.
    especifico.Param("pCodigoEmpresa").SetValue("0");
    especifico.Param("pCodigoPlanoGrupoEmp").SetValue("1");
    EXPECT_EQ(Erro([&] { especifico.Executar(); }), "pCodigoEmpresa: Valor inválido para Empresa!");
}

TEST_F(RelacionarPlanoGrupoTest, TipoDeAlteracaoESalvamento) {
    Sql("INSERT INTO PLANOGRUPOEMPRELACPADRAO (CODIGOPADRAO, CONTACTBPADRAO, CODIGOPLANOGRUPOEMP, "
        "CODIGOCONTAGRUPOEMP) VALUES (1, 102, 1, 12), (1, 103, 1, 13), (1, 105, 1, 15), (1, 106, 1, 15)");
    auto& p = Processo("Padrao");
    auto& ds = p.CdsPlano();
    // `passos` are the values posted one after the other on the account, and `tipo` is the net
    // change against the stored relation, not the last edit. For 102, stored as 12, going to 13
    // and back to 12 leaves nothing to save. Null and 0 both mean "no relation".
    struct Caso {
        int conta;
        std::vector<Variant> passos;
        TTipoAlteracaoRelacao tipo;
    };
    const Caso casos[] = {
        {102, {Variant(13), Variant(12)}, TTipoAlteracaoRelacao::Nenhuma}, // X -> Y -> X
        {101, {Variant(11)}, TTipoAlteracaoRelacao::Inserir},              // empty -> Y
        {103, {Variant()}, TTipoAlteracaoRelacao::Excluir},                // X -> empty
        {105, {Variant(0)}, TTipoAlteracaoRelacao::Excluir},               // X -> 0
        {106, {Variant(12)}, TTipoAlteracaoRelacao::Atualizar},            // X -> Y
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conta);
        for (const auto& passo : c.passos)
            Relacionar(ds, c.conta, passo);
        // `TipoAlteracaoDaLinha` reads the row at the cursor, so the account has to be the current
        // one.
        ASSERT_TRUE(ds.Locate("ContaCtb", {Variant(c.conta)}));
        EXPECT_EQ(TipoAlteracaoDaLinha(ds), c.tipo);
    }
    EXPECT_TRUE(p.pTeveAlteracao());
    p.Gravar();
    // From 102:12, 103:13, 105:15 and 106:15, the save inserts 101:11, deletes 103 and 105, moves
    // 106 to 12 and leaves 102 alone.
    EXPECT_EQ(RelacoesPadrao(), (std::set<std::string>{"101:11", "102:12", "106:12"}));
    EXPECT_FALSE(p.pTeveAlteracao());
    EXPECT_EQ(Mensagens(p), "As alterações foram salvas com sucesso!\n");
    // The rows now show what is stored.
    for (const auto& linha : Linhas(ds, {"TipoAlteracao"}))
        EXPECT_EQ(linha.substr(linha.find(':')), ":0") << linha;
    EXPECT_EQ(TipoAlteracaoDaLinha(ds), TTipoAlteracaoRelacao::Nenhuma);

    // Nothing pending: nothing written, no message.
    Sql("DELETE FROM PLANOGRUPOEMPRELACPADRAO WHERE CONTACTBPADRAO = 101");
    // Relation 101 was deleted directly in the table while the grid still shows it. If the save
    // wrote every row instead of the pending ones, 101:11 would come back.
    p.Gravar();
    EXPECT_EQ(RelacoesPadrao(), (std::set<std::string>{"102:12", "106:12"}));
}

TEST_F(RelacionarPlanoGrupoTest, SalvamentoQueFalhaNaoGravaNada) {
    auto& p = Processo("Padrao");
    auto& ds = p.CdsPlano();
    // This change is valid by itself. It is there to show that it is undone together with the
    // insert of 103 that fails.
    Relacionar(ds, 102, Variant(12));
    Relacionar(ds, 103, Variant(13));
    // Another session related account 103 meanwhile: the insert meets its row.
    Sql("INSERT INTO PLANOGRUPOEMPRELACPADRAO (CODIGOPADRAO, CONTACTBPADRAO, CODIGOPLANOGRUPOEMP, "
        "CODIGOCONTAGRUPOEMP) VALUES (1, 103, 1, 14)");
    // Only the start of the message is compared, since what follows it may differ between
    // databases.
    const auto erro = Erro([&] { p.Gravar(); });
    EXPECT_EQ(erro.rfind("-: Não foi possivel salvar as alterações: ", 0), 0u) << erro;
    // The other session's row is intact, and the absence of 102:12 shows that the whole
    // transaction was rolled back.
    EXPECT_EQ(RelacoesPadrao(), (std::set<std::string>{"103:14"}));
    EXPECT_TRUE(p.pTeveAlteracao());
    EXPECT_EQ(Mensagens(p).find("salvas com sucesso"), std::string::npos);
    ASSERT_TRUE(ds.Locate("ContaCtb", {Variant(102)}));
    EXPECT_EQ(TipoAlteracaoDaLinha(ds), TTipoAlteracaoRelacao::Inserir);

    // A synthetic group account on an analytic account stops the save, naming the account.
    Relacionar(ds, 105, Variant(11));
    // 102 and 103 are still pending, and 103 would still clash with the stored row. Getting the
    // message for 105 instead shows that all rows are checked before the first one is written.
    EXPECT_EQ(Erro([&] { p.Gravar(); }),
              "GrupoEmpCodigoConta: Informe uma conta do tipo analítica! Conta 105");
    Relacionar(ds, 105, Variant(99));
    EXPECT_EQ(Erro([&] { p.Gravar(); }),
              "GrupoEmpCodigoConta: Conta não cadastrada no plano do grupo de empresas! Conta 105");
    EXPECT_EQ(RelacoesPadrao(), (std::set<std::string>{"103:14"}));
}

// More changed rows than one bound list holds: the check reads the group chart's accounts at once and still
// names the first refused row in the grid's order. Run on group accounts close together (kept by position in
// the range read) and spread far apart (kept sorted for a search).
TEST_F(RelacionarPlanoGrupoTest, SalvamentoDeMuitasLinhasConfereOPlanoInteiro) {
    constexpr int kPrimeira = 1000, kQtd = 600;
    // Both statements are prepared once and bound again for each row, and they take the same two
    // values in the same order, so one `valores` serves both.
    auto padrao = con.Preparar("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, CLASSIFCONTA, DESCRCONTA, "
                               "TIPOCONTA) VALUES (1, :c, :k, 'Conta', 2)");
    auto grupo =
        con.Preparar("INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, "
                     "CLASSIFCONTA, DESCRCONTA, TIPOCONTA) VALUES (1, :c, :k, 'Conta', 2)");
    // Each standard account c gets two group accounts, c and c * 1000: the first set runs from
    // 1000 to 1599 without gaps, the second from 1000000 to 1599000 in steps of 1000.
    for (int c = kPrimeira; c < kPrimeira + kQtd; ++c) {
        const fw::Valores valores{Variant(c), Variant("2." + std::to_string(c))};
        padrao->BindTodos(valores);
        padrao->Executar();
        grupo->BindTodos(valores);
        grupo->Executar();
        grupo->BindTodos({Variant(c * 1000), Variant("3." + std::to_string(c))});
        grupo->Executar();
    }
    auto& p = Processo("Padrao");
    auto& ds = p.CdsPlano();
    // Both passes work on the same rows: the first inserts 600 relations, the second changes them,
    // for instance 1000 from group account 1000 to 1000000.
    for (const int escala : {1, 1000}) {
        SCOPED_TRACE(escala);
        const auto relacionadasNaEscala = [&](int e) {
            return Valor("SELECT COUNT(*) FROM PLANOGRUPOEMPRELACPADRAO WHERE CODIGOPADRAO = 1 AND "
                         "CODIGOPLANOGRUPOEMP = 1 AND CODIGOCONTAGRUPOEMP = CONTACTBPADRAO * " +
                         std::to_string(e));
        };
        // "0" in the first pass and "600" in the second. It has to be read before the refused
        // saves, which must leave it unchanged.
        const auto antes = relacionadasNaEscala(1);
        for (int c = kPrimeira; c < kPrimeira + kQtd; ++c)
            Relacionar(ds, c, Variant(c * escala));
        // 1300 is edited before 1200, yet the save has to name 1200 first: the order of the rows
        // decides, not the order of the edits.
        Relacionar(ds, 1300, Variant(99)); // not in the group chart
        Relacionar(ds, 1200, Variant(11)); // synthetic
        EXPECT_EQ(Erro([&] { p.Gravar(); }),
                  "GrupoEmpCodigoConta: Informe uma conta do tipo analítica! Conta 1200");
        // The refused save leaves the cursor on the row at fault.
        EXPECT_EQ(ds.FieldByName("ContaCtb").AsInteger(), 1200);
        Relacionar(ds, 1200, Variant(1200 * escala));
        EXPECT_EQ(Erro([&] { p.Gravar(); }),
                  "GrupoEmpCodigoConta: Conta não cadastrada no plano do grupo de empresas! Conta 1300");
        EXPECT_EQ(relacionadasNaEscala(1), antes);
        Relacionar(ds, 1300, Variant(1300 * escala));
        p.Gravar();
        // All 600 relations now follow the scale of this pass, including the two rows that were
        // refused and then corrected.
        EXPECT_EQ(relacionadasNaEscala(escala), std::to_string(kQtd));
        EXPECT_FALSE(p.pTeveAlteracao());
    }
}

TEST_F(RelacionarPlanoGrupoTest, SugestaoPorClassificacaoEDescricao) {
    Sql("INSERT INTO PLANOGRUPOEMPRELACPADRAO (CODIGOPADRAO, CONTACTBPADRAO, CODIGOPLANOGRUPOEMP, "
        "CODIGOCONTAGRUPOEMP) VALUES (1, 106, 1, 12)");
    // Account 105 "Imóveis" gets 15 "Imobilizado" although the descriptions differ, because 15 is
    // the only group account with that classification. The suggestion leaves pending inserts (kind
    // 1) in the grid; the table stays as it was until a save.
    auto& p = Processo("Padrao");
    p.nActSugerirRelacionamentoExecute();
    // 102: same classification and description; 103: two of the classification, the first by description;
    // 106 keeps its relation; synthetic accounts are not touched.
    EXPECT_EQ(Linhas(p.CdsPlano(), {"GrupoEmpCodigoConta", "TipoAlteracao"}),
              (std::vector<std::string>{"100::0", "101::0", "102:12:1", "103:14:1", "104::0", "105:15:1",
                                        "106:12:0"}));
    EXPECT_TRUE(RelacoesPadrao() == std::set<std::string>{"106:12"});
    // Accounts of the company's standard chart keep theirs.
    auto& e = Processo("Especifico");
    // Account 7 is editable but stays empty too, as no group account has the classification
    // "1.01".
    e.nActSugerirRelacionamentoExecute();
    EXPECT_EQ(Linhas(e.CdsPlano(), {"GrupoEmpCodigoConta"}),
              (std::vector<std::string>{"100:", "7:", "102:"}));
}

TEST_F(RelacionarPlanoGrupoTest, AuditoriaMarcaContasSemRelacionamento) {
    // 1.1 is related, 1.2 is not: 102 and 103 pass through their parent, 105 is related itself, 106 is not.
    Sql("INSERT INTO PLANOGRUPOEMPRELACPADRAO (CODIGOPADRAO, CONTACTBPADRAO, CODIGOPLANOGRUPOEMP, "
        "CODIGOCONTAGRUPOEMP) VALUES (1, 101, 1, 11), (1, 105, 1, 15)");
    auto& p = Processo("Padrao");
    p.nActAuditarRelacionamentoExecute();
    // Synthetic accounts keep style 2 even without a relation, as 104 shows; only analytic
    // accounts get the red style 4.
    EXPECT_EQ(Linhas(p.CdsPlano(), {"ControlaStyle"}),
              (std::vector<std::string>{"100:2", "101:2", "102:0", "103:0", "104:2", "105:0", "106:4"}));
    // The audit puts the cursor on the marked row, ready to be corrected.
    EXPECT_EQ(p.CdsPlano().FieldByName("ContaCtb").AsString(), "106");
    EXPECT_EQ(Mensagens(p), "Efetue o relacionamento das contas destacadas em vermelho!\n");
    Relacionar(p.CdsPlano(), 106, Variant(15));
    // Nothing was saved in between, so the audit counts a pending relation as one and takes the
    // mark off the row.
    p.nActAuditarRelacionamentoExecute();
    EXPECT_EQ(Mensagens(p), "Todas as contas já possuem relacionamento!\n");
    EXPECT_EQ(Linhas(p.CdsPlano(), {"ControlaStyle"}).back(), "106:0");
}

TEST_F(RelacionarPlanoGrupoTest, ReplicarParaContasIrmas) {
    Sql("INSERT INTO PLANOGRUPOEMPRELACPADRAO (CODIGOPADRAO, CONTACTBPADRAO, CODIGOPLANOGRUPOEMP, "
        "CODIGOCONTAGRUPOEMP) VALUES (1, 106, 1, 12)");
    auto& p = Processo("Padrao");
    auto& ds = p.CdsPlano();
    // Scripted answers are found by this key, made of the process class name and the name of the
    // question.
    const std::string pergunta = "TVornDPGrupoEmpresaRelacionarPlanoPadrao.ReplicarContasIrmas";
    // The action starts from the row at the cursor. Account 101 is synthetic and is refused, so no
    // answer is scripted for it.
    ASSERT_TRUE(ds.Locate("ContaCtb", {Variant(101)}));
    EXPECT_EQ(Erro([&] { p.nActReplicarParaContasIrmasExecute(); }),
              "-: Favor selecionar uma Conta Analítica!");
    // No sister.
    Relacionar(ds, 102, Variant(12));
    // Answer 0 confirms and 1 is "Não". It is scripted before each run of the action that gets as
    // far as the question.
    dialogos->Responder(pergunta, 0);
    p.nActReplicarParaContasIrmasExecute();
    EXPECT_EQ(Mensagens(p),
              "Não foi localizado nenhuma conta com a mesma classificação para replicar a configuração!\n");
    // 105 (no relation) gets an insert; its sister 106, related to 12, an update.
    Relacionar(ds, 105, Variant(15));
    dialogos->Responder(pergunta, 0);
    p.nActReplicarParaContasIrmasExecute();
    // The count covers the sisters only, not the source account 105.
    EXPECT_EQ(Mensagens(p), "A configuração foi replicada para 1 conta(s) do plano!\n");
    EXPECT_EQ(Linhas(ds, {"GrupoEmpCodigoConta", "TipoAlteracao"}).back(), "106:15:2");
    // "Não" changes nothing.
    Relacionar(ds, 106, Variant(13));
    // The cursor is on 106, now related to 13. A confirmed replication would carry 13 over to 105,
    // so 105 still holding 15 proves the refusal.
    dialogos->Responder(pergunta, 1);
    p.nActReplicarParaContasIrmasExecute();
    ASSERT_TRUE(ds.Locate("ContaCtb", {Variant(105)}));
    EXPECT_EQ(ds.FieldByName("GrupoEmpCodigoConta").AsString(), "15");
    // The save writes the last value of each row: 106 went from 12 to 15 and then 13, and is
    // stored as 13.
    p.Gravar();
    EXPECT_EQ(RelacoesPadrao(), (std::set<std::string>{"102:12", "105:15", "106:13"}));
}

} // namespace
} // namespace vorn
