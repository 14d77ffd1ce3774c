// The standard chart screen over a real database: the range of reduced codes, the statement columns a post
// fills, the guards that look at the companies following the chart (entries, opening balances, asset
// objects, subordinate accounts), the delete of the same account from those companies in one transaction,
// classification typing, the proposed nature and "Nova Conta no Grupo".

#include "core/standard_chart/VornDMPlanoPadrao_U.h"
#include "framework/accounting/MensagensPlano.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/web/TiposWeb.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kForaIntervalo = "A conta está fora do intervalo de contas do plano padrão!";

// Passes only when fn throws an EnField for the given field whose message starts with inicio. An
// exception of another type is not caught here and fails the test. A message shorter than inicio
// simply compares unequal, as substr from position 0 cannot go out of range.
void EsperarErroCampoIniciando(const std::function<void()>& fn, const std::string& campo,
                               std::string_view inicio) {
    try {
        fn();
        ADD_FAILURE() << "sem erro; esperado em " << campo << ": " << inicio;
    } catch (const fw::EnField& e) {
        EXPECT_EQ(e.Campo(), campo);
        EXPECT_EQ(std::string(e.what()).substr(0, inicio.size()), std::string(inicio)) << e.what();
    }
}

// Gives the tests three companies and a small chart 1. Companies 1 and 2 follow chart 1 while
// company 3 follows chart 2, so company 3 is the control: what happens to chart 1 must neither
// look at it nor touch it.
class PlanoPadraoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Chart 1: group 2 has a longer mask; chart 2: codes 10..20; chart 3 has accounts but no
        // configuration.
        Configuracao(1, 1, 9999);
        Configuracao(2, 10, 20);
        Sql("UPDATE CFGPLANOPADRAO SET MASCGRUPO2 = '9.9.99.999' WHERE CODIGOPADRAO = 1");
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta'), (3, 'Gama')");
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 1), (2, 1), (3, 2)");
        // Type 1 is a synthetic account and type 2 an analytic one. Level 2.1.01 is absent on
        // purpose of no test here: the typing test adds it itself as account 8.
        for (const auto& [conta, tipo, classif] :
             std::vector<std::tuple<int, int, const char*>>{{1, 1, "1"},
                                                            {2, 1, "1.1"},
                                                            {3, 2, "1.1.01"},
                                                            {4, 1, "2"},
                                                            {5, 1, "2.1"},
                                                            {6, 2, "2.1.01.001"}})
            Conta(1, conta, tipo, classif);
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        // The session takes ownership of the dialogs, so a plain pointer is kept first for the
        // tests to script answers through.
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    void Sql(const std::string& sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // Writes a chart configuration with its nine groups. Odd groups get nature 1 and even ones -1;
    // group 1 is of type 1, group 2 of type 2 and the rest of type 3. Group 4 therefore has nature
    // -1, which the typing test relies on.
    void Configuracao(int padrao, int inicial, int final) {
        std::string colunas, valores;
        for (int g = 1; g <= 9; ++g) {
            colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}, TIPOGRUPO{0}", g);
            valores += fmt::format(", '9.9.99', {}, {}", g % 2 == 1 ? 1 : -1, g == 1 ? 1 : g == 2 ? 2 : 3);
        }
        // The generated column names and values are appended in the same group order after
        // PLANOREFER and its value 10. The chart code is passed twice, once as the key and once
        // for the description.
        Sql(fmt::format("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL, "
                        "CODIGOGRUPESSOA, PLANOREFER{}) VALUES ({}, 'Plano {}', {}, {}, 1, 10{})",
                        colunas, padrao, padrao, inicial, final, valores));
    }

    // An account with every column the screen requires.
    void Conta(int padrao, int conta, int tipo, const std::string& classif, const std::string& extra = {}) {
        // The description comes from the classification and the nickname from the code, for
        // example "Conta 1.1.01" and "C3" for account 3. Nature is 1 unless extra changes it.
        Sql("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
            "APELIDOCONTA, "
            "TIPOCONTACALC, NATURSALDO, EMITIRBALANCO, CTRLSALDO, TIPOCOTACAO, COTACAO, CONTAIMOB, "
            "NATURIMOB, "
            "TIPOENCARGO, TAXAENCARGO, LIMITEENCARGO, DATAHORACADAST, TIPOCONTROLECONTABIL, "
            "AJUSTEVALORPRESENTE, "
            "AJUSTEPATRIMONIAL, IMPAIRMENT) VALUES (:p, :c, :t, :k, :d, :a, 1, 1, 1, 1, 1, 1, '0', 1, 1, 0, "
            "0, "
            "'2026-01-01 00:00:00', 'LN', '0', '0', '0')",
            {Variant(padrao), Variant(conta), Variant(tipo), Variant(classif), Variant("Conta " + classif),
             Variant(fmt::format("C{}", conta))});
        // extra is the text of a SET list, such as "NATURSALDO = -1", run as a second statement on
        // the account just inserted.
        if (!extra.empty())
            Sql("UPDATE PLANOPADRAO SET " + extra + " WHERE CODIGOPADRAO = :p AND CONTACTB = :c",
                {Variant(padrao), Variant(conta)});
    }

    // Puts an account into a company's own chart, which is separate from the standard chart rows
    // that Conta writes.
    void ContaEmpresa(int empresa, int conta, int tipo, const std::string& classif) {
        Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
            "(:e, :c, "
            ":t, :k, :d)",
            {Variant(empresa), Variant(conta), Variant(tipo), Variant(classif), Variant("Conta " + classif)});
    }

    // Creates the screen's module by class name and loads it. The caller gets a reference it does
    // not own; tests that need a freshly loaded screen first destroy the previous one with
    // DestruirDM.
    TVornDMPlanoPadrao& Tela() {
        auto& dm = dynamic_cast<TVornDMPlanoPadrao&>(fw::CriarDM("TVornDMPlanoPadrao"));
        dm.Abrir();
        return dm;
    }

    // Moves the screen's cursor to an account. The check is not fatal: if the account is missing
    // the test is marked as failed, but the dataset is still returned without being on that
    // account.
    fw::TnClientDataSet& Em(TVornDMPlanoPadrao& dm, int padrao, int conta) {
        auto& ds = dm.CDS();
        EXPECT_TRUE(ds.Locate("CODIGOPADRAO;CONTACTB", {Variant(padrao), Variant(conta)}));
        return ds;
    }

    // A new account with the required values; the caller posts it.
    void NovaConta(fw::TnClientDataSet& ds, int padrao, std::int64_t conta, int tipo,
                   const std::string& classif) {
        // The chart goes in before the classification, because the mask applied to the typed text
        // belongs to the chart's group. SetText takes the path of typed input, where SetValue
        // assigns the value directly.
        ds.Append();
        ds.FieldByName("CODIGOPADRAO").SetValue(Variant(padrao));
        ds.FieldByName("CONTACTB").SetValue(Variant(conta));
        ds.FieldByName("TIPOCONTA").SetValue(Variant(tipo));
        ds.FieldByName("CLASSIFCONTA").SetText(classif);
        ds.FieldByName("DESCRCONTA").SetValue(Variant("Nova " + classif));
        for (const char* campo : {"EMITIRBALANCO", "NATURSALDO", "CTRLSALDO", "TIPOCOTACAO"})
            ds.FieldByName(campo).SetValue(Variant(1));
        ds.FieldByName("CONTAIMOB").SetValue(Variant("0"));
    }

    // Asks the database and not the screen, so a change made on the screen counts only after
    // Salvar. The table and key column are placed in the SQL as text, so they must be literals
    // from the tests; the values are bound.
    bool ExisteConta(const char* tabela, const char* chave, int valor, int conta) {
        return sessao.SQL().PegarTemRegistro(tabela, "CONTACTB",
                                             fmt::format("{} = :k AND CONTACTB = :c", chave),
                                             {Variant(valor), Variant(conta)});
    }

    // Declaration order matters: the session needs banco, and both escopo and con need the
    // session.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // Not owned: it points into the dialogs handed to the session in SetUp.
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(PlanoPadraoTest, CodigoDaContaDentroDoIntervaloDoPlanoInclusive) {
    struct Caso {
        int padrao;
        std::int64_t conta;
        const char* classif;
        bool aceita;
    };
    // Chart 3 has no configuration: its range is 0..0.
    const Caso casos[] = {
        {2, 9, "1", false}, {2, 10, "1", true}, {2, 20, "2", true}, {2, 21, "3", false}, {3, 1, "1", false}};
    auto& dm = Tela();
    auto& ds = dm.CDS();
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("plano {} conta {}", c.padrao, c.conta));
        NovaConta(ds, c.padrao, c.conta, 1, c.classif);
        if (c.aceita) {
            ds.Post();
        } else {
            EsperarErroCampoIniciando([&] { ds.Post(); }, "CONTACTB", kForaIntervalo);
            // A refused line is still being inserted; cancelling it lets the next case append
            // afresh and keeps it out of Salvar.
            ds.Cancel();
        }
    }
    dm.Salvar();
    // Only codes 10 and 20 reached the table.
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("PLANOPADRAO", "CODIGOPADRAO = 2"), 2);
}

TEST_F(PlanoPadraoTest, PostarPreencheDemonstrativosDoPlanoELimpaOsQueElesNaoUsam) {
    // The chart uses statement DRE 5 and no DVA, while the account starts the other way round,
    // with DVA filled and DRE null. One post then has to do both the filling and the clearing.
    Sql("UPDATE CFGPLANOPADRAO SET CODIGODRE = 5, CODIGODVA = NULL WHERE CODIGOPADRAO = 1");
    Sql("UPDATE PLANOPADRAO SET CODIGODVA = 9, CONTADVA = 99, CODIGODRE = NULL WHERE CODIGOPADRAO = 1 AND "
        "CONTACTB = 3");
    auto& dm = Tela();
    auto& ds = Em(dm, 1, 3);
    ds.Edit();
    // Changing the description alone is enough: the statement columns are not touched by the test,
    // so their new values come from the post.
    ds.FieldByName("DESCRCONTA").SetValue(Variant("Caixa"));
    ds.Post();
    EXPECT_EQ(ds.FieldByName("CODIGODRE").AsInteger(), 5);
    EXPECT_TRUE(ds.FieldByName("CODIGODVA").IsNull());
    // The account within the statement is cleared together with the statement's code.
    EXPECT_TRUE(ds.FieldByName("CONTADVA").IsNull());
    EXPECT_EQ(ds.FieldByName("CODIGOUSUARIO").AsInt64(), sessao.GetUsuario().codigo);
    // The nickname stored by the fixture was C3; the post replaces it with the new description in
    // capitals.
    EXPECT_EQ(ds.FieldByName("APELIDOCONTA").AsString(), "CAIXA");
}

TEST_F(PlanoPadraoTest, AnaliticaSoViraSinteticaSemMovimentoNasEmpresasQueSeguemOPlano) {
    struct Caso {
        const char* nome;
        std::string movimento;
        bool aceita;
    };
    // Debit entries, credit entries and opening balances each block the change, in either company
    // following chart 1. The entry in company 3 does not, although it uses the same account code
    // 3.
    const Caso casos[] = {
        {"lançamento na empresa 1",
         "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBDEB) VALUES (1, 1, 3)", false},
        {"lançamento a crédito na empresa 2",
         "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBCRED) VALUES (2, 1, 3)", false},
        {"saldo de implantação na empresa 2",
         "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, CONTACTB) VALUES (2, 1, 1, 3)",
         false},
        {"lançamento na empresa 3, de outro plano",
         "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBDEB) VALUES (3, 1, 3)", true},
        {"sem movimento", "", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both tables are emptied so that each case is judged on its own movement alone.
        Sql("DELETE FROM LCTOCTB");
        Sql("DELETE FROM IMPLSALDOCTB");
        if (!c.movimento.empty()) Sql(c.movimento);
        auto& dm = Tela();
        auto& ds = Em(dm, 1, 3);
        ds.Edit();
        // Turns analytic account 3 (type 2) into a synthetic one (type 1).
        ds.FieldByName("TIPOCONTA").SetValue(Variant(1));
        if (c.aceita)
            ds.Post();
        else
            EsperarErroCampoIniciando([&] { ds.Post(); }, "CONTACTB",
                                      "Não é possível modificar Tipo da conta contábil com lançamentos!");
        ds.Cancel();
        // Salvar is not called, so destroying the module drops the change, and the next case loads
        // account 3 as analytic again.
        fw::InstanciasAtuais().DestruirDM("TVornDMPlanoPadrao");
    }
    // Synthetic to analytic passes this check whatever the companies hold.
    Sql("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBDEB) VALUES (1, 2, 2)");
    auto& dm = Tela();
    auto& ds = Em(dm, 1, 1);
    ds.Edit();
    ds.FieldByName("DESCRCONTA").SetValue(Variant("Ativo total"));
    ds.Post();
}

TEST_F(PlanoPadraoTest, ImobilizadoDeContaComObjetosNasEmpresasNaoMuda) {
    // Makes account 3 a fixed-asset account with a rate of 10, which gives the later edit
    // something to change.
    Sql("UPDATE PLANOPADRAO SET CONTAIMOB = '1', TIPOENCARGO = 2, TAXAENCARGO = 10, LIMITEENCARGO = 100 "
        "WHERE "
        "CODIGOPADRAO = 1 AND CONTACTB = 3");
    // All three companies hold an asset object on account 3, so the message must tell the
    // followers of chart 1 from company 3.
    Sql("INSERT INTO PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB) VALUES (1, 1, 3), "
        "(2, 1, 3), "
        "(3, 1, 3)");
    auto& dm = Tela();
    auto& ds = Em(dm, 1, 3);
    ds.Edit();
    // An edit that leaves the asset columns alone is accepted even though objects exist.
    ds.FieldByName("DESCRCONTA").SetValue(Variant("Máquinas"));
    ds.Post();
    ds.Edit();
    // Raising the rate from 10 to 20 is a change to the asset data, so this post is the one
    // refused.
    ds.FieldByName("TAXAENCARGO").SetValue(Variant(fw::Decimal(20)));
    // The helper compares only the start of a message; here the whole text is compared, because
    // the list of companies at its end is what matters.
    try {
        ds.Post();
        ADD_FAILURE() << "taxa alterada";
    } catch (const fw::EnField& e) {
        EXPECT_EQ(e.Campo(), "CONTACTB");
        // Company 3 follows another chart.
        EXPECT_EQ(std::string(e.what()), "Não é possível modificar informações sobre o imobilizado em contas "
                                         "contábeis que contenham algum "
                                         "lançamento no módulo Patrimonial!\n\r1 - Alfa\n\r2 - Beta");
    }
}

TEST_F(PlanoPadraoTest, ExclusaoRecusadaPorSubordinadasNasEmpresasOuClassificacaoDeClientesFornecedores) {
    struct Caso {
        const char* nome;
        std::string preparo;
        int conta;
        std::string mensagem;
    };
    const Caso casos[] = {
        {"empresa com conta 1.1.01",
         "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
         "DESCRCONTA) VALUES (2, 300, 2, '1.1.01', 'X')",
         2,
         "Não é possível excluir a conta: há empresas que seguem este plano padrão com contas subordinadas"},
        {"empresa com analítica 1.1",
         "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
         "DESCRCONTA) VALUES (1, 300, 2, '1.1', 'X')",
         2,
         "Não é possível excluir a conta: há empresas que seguem este plano padrão com contas subordinadas"},
        {"classificação de fornecedores de outro plano",
         "UPDATE CFGPLANOPADRAO SET CLASSIFFORNEC = '2.1.01.001' WHERE CODIGOPADRAO = 2", 6,
         "Não é possível excluir a conta: ela é a classificação de clientes ou fornecedores"},
        {"subconta de outra conta",
         "INSERT INTO PLANOPADRAOSUBCONTA (CODIGOPADRAO, CONTACTB, CODIDENTGRUPO, CONTACTBSUB, NATUREZA) "
         "VALUES "
         "(1, 3, 1, 6, '01')",
         6, "Não é possível excluir a conta: ela é subconta correlata"},
    };
    // Only the classification hierarchy inside the chart is left to the checker.
    Sql("DELETE FROM PLANOPADRAO WHERE CODIGOPADRAO = 1 AND CONTACTB = 3");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The removed account 3 comes back for this case alone, as the owner of the subaccount row
        // that points to account 6. The case is the last one, so the others run without it.
        if (std::string(c.nome) == "subconta de outra conta") Conta(1, 3, 2, "1.1.01");
        Sql(c.preparo);
        // Scripts the answer to the confirmation question before the deletion; with this answer
        // the deletions in the tests below go ahead.
        dialogos->Responder("TVornDMPlanoPadrao.ConfirmarExclusao", 0);
        auto& dm = Tela();
        auto& ds = Em(dm, 1, c.conta);
        // The refusal comes from Delete itself, before anything is saved.
        EsperarErroCampoIniciando([&] { ds.Delete(); }, "CONTACTB", c.mensagem);
        fw::InstanciasAtuais().DestruirDM("TVornDMPlanoPadrao");
        // Undoes what the case prepared, since a leftover row or classification could refuse the
        // next deletion for the wrong reason.
        Sql("DELETE FROM PLANOESPEC");
        Sql("UPDATE CFGPLANOPADRAO SET CLASSIFFORNEC = NULL");
        Sql("DELETE FROM PLANOPADRAOSUBCONTA");
    }
}

TEST_F(PlanoPadraoTest, ExcluirContaTiraAMesmaContaDasEmpresasNaMesmaTransacao) {
    // Every company gets account 6, including company 3, whose copy must survive the deletion.
    for (int empresa : {1, 2, 3})
        ContaEmpresa(empresa, 6, 2, "2.1.01.001");
    // The company chart cannot be written: the standard account must stay too.
    Sql("ALTER TABLE PLANOESPEC RENAME TO PLANOESPEC_FORA");
    dialogos->Responder("TVornDMPlanoPadrao.ConfirmarExclusao", 0);
    {
        auto& dm = Tela();
        // The deletion is accepted on the screen; the missing table is met only when Salvar
        // writes.
        Em(dm, 1, 6).Delete();
        try {
            dm.Salvar();
            ADD_FAILURE() << "salvou";
        } catch (const fw::ENError& e) {
            // rfind with position 0 tests whether the text starts with the message; what follows
            // it is left open.
            EXPECT_EQ(std::string(e.what()).rfind(std::string(fw::msg::VornSContaNaoPodeApagarPlanoEspec), 0),
                      0u)
                << e.what();
        }
        // Discards the module together with its pending deletion, so the second attempt starts
        // from the stored data.
        fw::InstanciasAtuais().DestruirDM("TVornDMPlanoPadrao");
    }
    // The table needs its name back before the checks below can query it.
    Sql("ALTER TABLE PLANOESPEC_FORA RENAME TO PLANOESPEC");
    // Both sides are still there after the failed save: nothing was deleted from the chart without
    // the companies.
    EXPECT_TRUE(ExisteConta("PLANOPADRAO", "CODIGOPADRAO", 1, 6));
    EXPECT_TRUE(ExisteConta("PLANOESPEC", "CODIGOEMPRESA", 2, 6));

    dialogos->Responder("TVornDMPlanoPadrao.ConfirmarExclusao", 0);
    auto& dm = Tela();
    Em(dm, 1, 6).Delete();
    dm.Salvar();
    EXPECT_FALSE(ExisteConta("PLANOPADRAO", "CODIGOPADRAO", 1, 6));
    EXPECT_FALSE(ExisteConta("PLANOESPEC", "CODIGOEMPRESA", 1, 6));
    EXPECT_FALSE(ExisteConta("PLANOESPEC", "CODIGOEMPRESA", 2, 6));
    // Company 3 follows chart 2, so its account with the same code and classification stays.
    EXPECT_TRUE(ExisteConta("PLANOESPEC", "CODIGOEMPRESA", 3, 6));
}

// Entries of a company following the chart keep the standard account in the chart and in every company;
// free of uses, it leaves with each company's definitions and history groups of it.
TEST_F(PlanoPadraoTest, ExclusaoRecusadaPeloUsoNumaEmpresaQueSegueOPlano) {
    for (int empresa : {1, 2, 3})
        ContaEmpresa(empresa, 6, 2, "2.1.01.001");
    struct Caso {
        const char* nome;
        const char* uso;
        const char* limpeza;
        const char* mensagem;
    };
    // Each message must open with the company where the use was found: 2 for the credit entry, 1
    // for the opening balance.
    const Caso casos[] = {
        {"lançamento a crédito",
         "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBCRED) VALUES (2, 1, 6)",
         "DELETE FROM LCTOCTB", "Empresa 2: Não é possível excluir a conta: há lançamentos contábeis nela!"},
        {"saldo de implantação",
         "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB) "
         "VALUES "
         "(1, 1, 1, 'LN', 6)",
         "DELETE FROM IMPLSALDOCTB",
         "Empresa 1: Não é possível excluir a conta: há saldo de implantação nela!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Sql(c.uso);
        dialogos->Responder("TVornDMPlanoPadrao.ConfirmarExclusao", 0);
        auto& dm = Tela();
        Em(dm, 1, 6).Delete();
        // Here Delete passes and Salvar refuses, unlike the subordinate-account cases, which are
        // stopped at Delete.
        EsperarErroCampoIniciando([&] { dm.Salvar(); }, "CONTACTB", c.mensagem);
        fw::InstanciasAtuais().DestruirDM("TVornDMPlanoPadrao");
        EXPECT_TRUE(ExisteConta("PLANOPADRAO", "CODIGOPADRAO", 1, 6));
        // The use lies in one company only, yet the account must remain in both followers: the
        // refusal stops the whole deletion and not just that company's part.
        for (int empresa : {1, 2})
            EXPECT_TRUE(ExisteConta("PLANOESPEC", "CODIGOEMPRESA", empresa, 6)) << empresa;
        // Removes the use, so that the next case meets only its own and the final deletion meets
        // none.
        Sql(c.limpeza);
    }

    // One row belongs to a company that follows the chart and the other to company 3, so the
    // deletion has to pick by company and not by account code alone.
    Sql("INSERT INTO DEFPLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA) VALUES (1, 6, 1), (3, 6, 1)");
    Sql("INSERT INTO PLESPGRHISTCTB (CODIGOGRUPOHISTCTB, CODIGOEMPRESA, CONTACTB) VALUES (1, 2, 6), (1, 3, "
        "6)");
    dialogos->Responder("TVornDMPlanoPadrao.ConfirmarExclusao", 0);
    auto& dm = Tela();
    Em(dm, 1, 6).Delete();
    dm.Salvar();
    EXPECT_FALSE(ExisteConta("PLANOESPEC", "CODIGOEMPRESA", 2, 6));
    EXPECT_FALSE(ExisteConta("DEFPLANOESPEC", "CODIGOEMPRESA", 1, 6));
    EXPECT_FALSE(ExisteConta("PLESPGRHISTCTB", "CODIGOEMPRESA", 2, 6));
    // Company 3 follows another chart: its account and what belongs to it stay.
    EXPECT_TRUE(ExisteConta("DEFPLANOESPEC", "CODIGOEMPRESA", 3, 6));
    EXPECT_TRUE(ExisteConta("PLESPGRHISTCTB", "CODIGOEMPRESA", 3, 6));
}

TEST_F(PlanoPadraoTest, ClassificacaoDigitadaSegueAMascaraDoGrupoENaturezaEProposta) {
    struct Caso {
        const char* digitado;
        int tipo;
        const char* gravado;
        // Empty means that the nature must stay null after the classification is typed.
        std::optional<int> natureza;
    };
    Sql("UPDATE PLANOPADRAO SET NATURSALDO = -1 WHERE CODIGOPADRAO = 1 AND CONTACTB = 5");
    const Caso casos[] = {
        {"2101002", 2, "2.1.01.002", -1}, // the synthetic parent 2.1.01
        {"0.1", 2, "0.1", std::nullopt},  // no group 0: as typed, no nature
        {"4", 1, "4", -1},                // first level: the group's nature
        {"1.2", 1, "1.2", 1},             // the parent's
    };
    Conta(1, 8, 1, "2.1.01", "NATURSALDO = -1");
    auto& dm = Tela();
    auto& ds = dm.CDS();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        ds.Append();
        ds.FieldByName("CODIGOPADRAO").SetValue(Variant(1));
        ds.FieldByName("TIPOCONTA").SetValue(Variant(c.tipo));
        // Emptied before the classification is typed, so a nature found afterwards can only be the
        // proposed one.
        ds.FieldByName("NATURSALDO").Clear();
        ds.FieldByName("CLASSIFCONTA").SetText(c.digitado);
        EXPECT_EQ(ds.FieldByName("CLASSIFCONTA").AsString(), c.gravado);
        if (c.natureza)
            EXPECT_EQ(ds.FieldByName("NATURSALDO").AsInteger(), *c.natureza);
        else
            EXPECT_TRUE(ds.FieldByName("NATURSALDO").IsNull());
        ds.Cancel();
    }
    EXPECT_EQ(dm.ClassifContaDoKeyUp(U'1', "2.1.01.00"), "2.1.01.001");
}

TEST_F(PlanoPadraoTest, NovaContaNoGrupoProporODepoisDoMaiorCodigoDoGrupo) {
    // The highest code in group 5 is 5123, so the next would be 5124, but account 3.1.01 of group
    // 3 already has it. The proposal has to fail instead of skipping ahead.
    Conta(1, 5123, 2, "5.1.01");
    Conta(1, 50, 1, "5");
    Conta(1, 51, 1, "5.1");
    Conta(1, 5124, 2, "3.1.01");
    Conta(1, 30, 1, "3");
    Conta(1, 31, 1, "3.1");
    auto& dm = Tela();
    auto& ds = dm.CDS();
    try {
        dm.NovaContaNoGrupo(5);
        ADD_FAILURE() << "5124 é de outro grupo";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("A conta 5124 (próxima conta do grupo 5)", 0), 0u) << e.what();
    }
    // The failed proposal must not leave a half-started insert on the screen.
    EXPECT_EQ(ds.State(), fw::EstadoDataSet::Browse);
    // Chart 1 has no account classified under group 7, so there is no highest code to continue
    // from.
    EXPECT_THROW(dm.NovaContaNoGrupo(7), fw::ENError);
    Sql("DELETE FROM PLANOPADRAO WHERE CONTACTB = 5124");
    // The row was deleted by direct SQL, so the open screen has to reload before it can propose
    // 5124.
    dm.Refresh();
    dm.NovaContaNoGrupo(5);
    // 5123 + 1 = 5124, now free.
    EXPECT_EQ(ds.FieldByName("CONTACTB").AsInt64(), 5124);
    EXPECT_EQ(ds.FieldByName("CODIGOPADRAO").AsInteger(), 1);
    // Cancelling gives the next plain insert its automatic code back.
    ds.Cancel();
    NovaConta(ds, 1, 0, 2, "5.1.02");
    // The helper has just set the code to 0; clearing it leaves it null, so the post has to supply
    // the automatic code.
    ds.FieldByName("CONTACTB").Clear();
    ds.Post();
    EXPECT_EQ(ds.FieldByName("CONTACTB").AsInt64(), 5124);
}

TEST_F(PlanoPadraoTest, GrupoDeOutroTipoNoMetodoWebERecusadoComONome) {
    auto& dm = Tela();
    // Covers the wrong kinds of group in named form (text, object, list, fraction), one positional
    // list holding a boolean and one bare text that only begins with a digit. 5.5 must be refused,
    // not cut down to 5.
    for (const auto& argumentos :
         {nlohmann::json{{"ANumGrupo", "cinco"}}, nlohmann::json{{"ANumGrupo", {{"grupo", 5}}}},
          nlohmann::json{{"ANumGrupo", {5}}}, nlohmann::json{{"ANumGrupo", 5.5}},
          nlohmann::json::array({true}), nlohmann::json("5x")}) {
        try {
            dm.ChamarMetodo("NovaContaNoGrupo", argumentos);
            ADD_FAILURE() << "aceitou " << argumentos.dump();
        } catch (const fw::web::EWeb& e) {
            EXPECT_EQ(e.Status(), 400) << argumentos.dump();
            // The parameter's name is expected in the message even when the arguments came as a
            // list or a bare value and did not carry it.
            EXPECT_NE(std::string(e.what()).find("ANumGrupo"), std::string::npos) << e.what();
        }
    }
    // No refused call got as far as starting an insert.
    EXPECT_EQ(dm.CDS().State(), fw::EstadoDataSet::Browse);
}

TEST_F(PlanoPadraoTest, ConfiguracaoWebListaTodosOsPlanos) {
    Sql("UPDATE CFGPLANOPADRAO SET CODIGODRE = 4 WHERE CODIGOPADRAO = 1");
    auto& dm = Tela();
    const auto json = dm.PegarJsonConfigExtra();
    // Charts 1 and 2 have a configuration row, so two items are listed. The check is fatal because
    // the lines below index into the list.
    ASSERT_EQ(json["Configuracoes"].size(), 2u);
    const auto& primeiro = json["Configuracoes"][0];
    EXPECT_EQ(primeiro["CodigoPadrao"], 1);
    EXPECT_EQ(primeiro["CODIGODRE"], 4);
    // A column with no value is sent as an explicit null.
    EXPECT_TRUE(primeiro["CODIGODVA"].is_null());
    // The list counts from 0, so position 1 is group 2, the one with the longer mask.
    EXPECT_EQ(primeiro["MascGrupos"][1], "9.9.99.999");
    EXPECT_EQ(primeiro["NatuGrupos"].size(), 9u);
    // The code range is left out of what the web screen receives.
    EXPECT_FALSE(primeiro.contains("CONTAINICIAL"));
}

} // namespace
} // namespace vorn
