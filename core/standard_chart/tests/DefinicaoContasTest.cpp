// Account definitions of the standard and company charts: the role's account type, one account per role
// where the role asks it, the standard chart's range on the company screen, the history fields, and the
// verification of single-sided entries. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/standard_chart/VornDMDefPlanoEspec_U.h"
#include "core/standard_chart/VornDMDefPlanoPadrao_U.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Standard chart 1 (range 1..5000) followed by companies 2 and 4; company 3 keeps its own chart.
// Accounts: 1 "1" synthetic, 2 "1.1" analytic, 3 "1.2" analytic; the companies have 5001 "5" synthetic,
// 5002 "5.1" and 5003 "5.2" analytic, and 5000 "1.3" analytic inside the standard range.
class DefinicaoContasTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL) VALUES (1, 'P', "
            "1, 5000)");
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (2, 'Vale Verde Ltda'), (3, 'Sul Forte "
            "S.A.'), "
            "(4, 'Bento Ltda')");
        // Each text is a company and its standard chart, pasted into the VALUES list so that NULL
        // can stand for a company with its own chart.
        for (const char* empresa : {"2, 1", "3, NULL", "4, 1"})
            Sql(std::string("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (") + empresa +
                ")");
        struct Conta {
            int conta;
            int tipo;
            const char* classif;
        };
        for (const auto& c : {Conta{1, 1, "1"}, Conta{2, 2, "1.1"}, Conta{3, 2, "1.2"}})
            Sql("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                "VALUES (1, :c, :t, :k, 'Conta')",
                {c.conta, c.tipo, c.classif});
        // The companies also carry account 2 with the standard chart's classification, so the same
        // number exists in the standard chart and in companies 2, 3 and 4.
        for (int empresa : {2, 3, 4})
            for (const auto& c : {Conta{5000, 2, "1.3"}, Conta{5001, 1, "5"}, Conta{5002, 2, "5.1"},
                                  Conta{5003, 2, "5.2"}, Conta{2, 2, "1.1"}})
                Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                    "VALUES (:e, :c, :t, :k, 'Conta')",
                    {empresa, c.conta, c.tipo, c.classif});
        // The histories the definitions name.
        Sql("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Débito'), (2, 'Crédito')");
        // Company 3, which has its own chart, is the default selection, so the standard range does
        // not get in the way of the other rules. The range test selects company 2 instead.
        sessao.Selecao().SetParam("CodigoEmpresa", 3);
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // "aceita" when the row is stored, else the error's field and text.
    static std::string Postar(fw::TnDMClientDataSet& dm) {
        // A field error from either Post or Salvar becomes text, so the tests can compare
        // acceptance and refusal in the same way. Cancel drops the refused row, which lets the
        // next Inserir append on the same module. Other exceptions pass through and fail the test.
        try {
            dm.CDS().Post();
            dm.Salvar();
            return "aceita";
        } catch (const fw::EnField& e) {
            dm.CDS().Cancel();
            return e.Campo() + ": " + e.what();
        }
    }
    static void Inserir(fw::TnDMClientDataSet& dm, const char* plano, int codigo, std::int64_t conta,
                        int tipo) {
        // The row is left pending, so a test can look at the module's state before Postar stores
        // it. The plano argument is the name of the key column: CODIGOPADRAO on the standard
        // screen, CODIGOEMPRESA on the company one.
        auto& cds = dm.CDS();
        cds.Append();
        cds.FieldByName(plano).SetValue(codigo);
        cds.FieldByName("CONTACTB").SetValue(Variant(conta));
        cds.FieldByName("TIPOCONTA").SetValue(tipo);
        // The role is set before the histories because it decides whether those fields can be
        // edited. Roles that use histories need both filled in; 1 and 2 are the ones SetUp
        // registers.
        if (DefinicaoUsaHistoricos(tipo)) {
            cds.FieldByName("CODIGOHISTCTBDEB").SetValue(1);
            cds.FieldByName("CODIGOHISTCTBCRED").SetValue(2);
        }
    }

    // Declaration order matters: the session connects to the database, the scope wraps the
    // session, and the connection reference comes from the session.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// These texts have the form Postar returns, field name first, so they can be compared with its
// result directly.
const std::string kTitulo =
    std::string("CONTACTB: ") + std::string(msgDefinicao::VornSDefPlanoPadraoNaoContaTituto);
const std::string kAnalitica =
    std::string("CONTACTB: ") + std::string(msgDefinicao::VornSDefPlanoPadraoNaoContaAnalitica);

TEST_F(DefinicaoContasTest, TipoDaContaConformeOPapel) {
    const std::string kFora = "CONTACTB: Conta Contábil não cadastrado(a): 99";
    struct Caso {
        int tipo;
        std::int64_t conta;
        std::string esperado;
    };
    // Role 1 refuses title 1 and takes analytic account 2, while role 6 does the reverse. Role 26
    // takes title 1 here and analytic accounts in the next test, yet it still refuses 999999,
    // because the account must exist whatever the role.
    for (const auto& c :
         std::vector<Caso>{{1, 1, kTitulo},
                           {1, 2, "aceita"},
                           {3, 99, kFora}, // not in the chart
                           {12, 1, kTitulo},
                           {24, 1, kTitulo},
                           {29, 1, kTitulo},
                           {6, 2, kAnalitica},
                           {6, 1, "aceita"},
                           {26, 1, "aceita"},
                           {1, 999999, "CONTACTB: Conta Contábil não cadastrado(a): 999999"},
                           {26, 999999, "CONTACTB: Conta Contábil não cadastrado(a): 999999"}}) {
        SCOPED_TRACE("papel " + std::to_string(c.tipo) + " conta " + std::to_string(c.conta));
        auto dono = fw::CriarDMNovo("TVornDMDefPlanoPadrao");
        // The owner must stay alive while dm is used. The cast to a reference throws if the
        // factory returns another type, so the test cannot go on with a wrong module.
        auto& dm = dynamic_cast<TVornDMDefPlanoPadrao&>(*dono);
        dm.Abrir();
        Inserir(dm, "CODIGOPADRAO", 1, c.conta, c.tipo);
        EXPECT_EQ(Postar(dm), c.esperado);
        // An accepted case leaves a row behind. Clearing the table lets a later case with the same
        // role start afresh: role 1 is stored with account 2 and comes back with 999999.
        Sql("DELETE FROM DEFPLANOPADRAO");
    }
}

TEST_F(DefinicaoContasTest, PapeisDeUmaContaSoPorPlano) {
    auto dono = fw::CriarDMNovo("TVornDMDefPlanoEspec");
    auto& dm = dynamic_cast<TVornDMDefPlanoEspec&>(*dono);
    dm.Abrir();
    struct Caso {
        int tipo;
        std::int64_t primeira;
        std::int64_t segunda;
        std::string esperado;
    };
    // The format text is a message constant handed over at run time, hence fmt::runtime. The
    // caption fills its placeholder, and the prefix is the field name that Postar adds.
    const auto repetido = [](const char* caption) {
        return "TIPOCONTA: " +
               fmt::format(fmt::runtime(msgDefinicao::VornSDefPlanoespecTipoContaCad), caption);
    };
    // Accounts 5002 and 5003 are both analytic accounts of company 3, so the second row can be
    // refused only for repeating the role. Roles 7, 26, 27 and 28 may have several accounts; 1, 2,
    // 4 and 5 may not.
    for (const auto& c :
         std::vector<Caso>{{7, 5002, 5003, "aceita"},
                           {26, 5002, 5003, "aceita"},
                           {27, 5002, 5003, "aceita"},
                           {28, 5002, 5003, "aceita"},
                           {1, 5002, 5003, repetido("Balancete Simulado e Zeramento - Lucro")},
                           {2, 5002, 5003, repetido("Balancete Simulado e Zeramento - Prejuízo")},
                           {4, 5002, 5003, repetido("DLPA - Lucro Acumulado")},
                           {5, 5002, 5003, repetido("DLPA - Prejuízo Acumulado")}}) {
        SCOPED_TRACE("papel " + std::to_string(c.tipo));
        Inserir(dm, "CODIGOEMPRESA", 3, c.primeira, c.tipo);
        // The second row is a repetition only if the first was stored, so a refusal here stops the
        // test. Rows stay in the table between cases, which works because no role appears twice in
        // the list.
        ASSERT_EQ(Postar(dm), "aceita");
        Inserir(dm, "CODIGOEMPRESA", 3, c.segunda, c.tipo);
        EXPECT_EQ(Postar(dm), c.esperado);
    }
    // Role 6 is synthetic, and the same role in another company is another chart.
    Inserir(dm, "CODIGOEMPRESA", 3, 5001, 6);
    EXPECT_EQ(Postar(dm), "aceita");
    // This row breaks two rules, since role 1 already has account 5002 and 5001 is a title. The
    // expected text is the one about the title, so the account's type is reported ahead of the
    // repetition.
    Inserir(dm, "CODIGOEMPRESA", 3, 5001, 1);
    EXPECT_EQ(Postar(dm), kTitulo);

    // Unattended use names the role by its number.
    dm.SetAutomatico(true);
    // Role 4 was stored with 5002 in the loop, so 5003 repeats it. The message now carries "4"
    // where the attended one had "DLPA - Lucro Acumulado".
    Inserir(dm, "CODIGOEMPRESA", 3, 5003, 4);
    EXPECT_EQ(Postar(dm),
              "TIPOCONTA: " + fmt::format(fmt::runtime(msgDefinicao::VornSDefPlanoespecTipoContaCad), "4"));
}

TEST_F(DefinicaoContasTest, EmpresaComPlanoPadraoNaoDefineContasDaFaixaPadrao) {
    auto dono = fw::CriarDMNovo("TVornDMDefPlanoEspec");
    auto& dm = dynamic_cast<TVornDMDefPlanoEspec&>(*dono);
    sessao.Selecao().SetParam("CodigoEmpresa", 2);
    dm.Abrir();
    Inserir(dm, "CODIGOEMPRESA", 2, 5000, 7);
    // These values are read while the row is still pending: filling in the row is enough to load
    // the company's chart and range. The refused account 5000 is the last number of 1 to 5000, so
    // the upper limit belongs to the range, and 5002 lies outside it.
    EXPECT_TRUE(dm.UsaPlanoPadrao());
    EXPECT_EQ(dm.CodigoPadrao(), 1);
    EXPECT_EQ(dm.IntervaloMin(), 1);
    EXPECT_EQ(dm.IntervaloMax(), 5000);
    EXPECT_EQ(Postar(dm), "CONTACTB: " + std::string(msgDefinicao::VornSDefPlanoEspecNaoPlanoPadrao));
    Inserir(dm, "CODIGOEMPRESA", 2, 5002, 7);
    EXPECT_EQ(Postar(dm), "aceita");

    // A company of its own chart may define any account.
    Inserir(dm, "CODIGOEMPRESA", 3, 5000, 7);
    // The selection still names company 2, but the row is for company 3, so the state follows the
    // row. The range of the earlier company must be cleared, or 5000 would be refused again.
    EXPECT_FALSE(dm.UsaPlanoPadrao());
    EXPECT_EQ(dm.IntervaloMax(), 0);
    EXPECT_EQ(Postar(dm), "aceita");
}

TEST_F(DefinicaoContasTest, HistoricosSoNosPapeisDeZeramentoEConsolidacao) {
    auto dono = fw::CriarDMNovo("TVornDMDefPlanoEspec");
    auto& dm = dynamic_cast<TVornDMDefPlanoEspec&>(*dono);
    dm.Abrir();
    auto& cds = dm.CDS();
    // A single pending row goes through all the roles below, so each change of role has to undo
    // what the one before it left.
    cds.Append();
    cds.FieldByName("CODIGOEMPRESA").SetValue(3);
    cds.FieldByName("CONTACTB").SetValue(Variant(std::int64_t{5002}));
    auto& debito = cds.FieldByName("CODIGOHISTCTBDEB");
    auto& credito = cds.FieldByName("CODIGOHISTCTBCRED");
    struct Caso {
        int tipo;
        bool historicos;
        const char* captionDebito;
    };
    // The order of the roles matters. Role 1 fills both histories, so role 10 has something to
    // empty; role 3 makes the fields editable and fills them again, and role 4 empties them once
    // more. Role 10 also changes the debit caption, which role 3 must put back.
    for (const auto& c : std::vector<Caso>{{1, true, "Histórico para Débito"},
                                           {10, false, "Histórico Aumento Capital"},
                                           {3, true, "Histórico para Débito"},
                                           {4, false, "Histórico para Débito"}}) {
        SCOPED_TRACE("papel " + std::to_string(c.tipo));
        cds.FieldByName("TIPOCONTA").SetValue(c.tipo);
        if (c.historicos) {
            // The values go in only after the role has changed, when the fields can be edited.
            debito.SetValue(1);
            credito.SetValue(2);
        }
        EXPECT_EQ(debito.DisplayLabel(), c.captionDebito);
        EXPECT_EQ(debito.ReadOnly(), !c.historicos);
        EXPECT_EQ(credito.ReadOnly(), !c.historicos);
        EXPECT_EQ(debito.Required(), c.historicos);
        EXPECT_EQ(debito.IsNull(), !c.historicos);
        EXPECT_EQ(credito.IsNull(), !c.historicos);
    }
    // The row was never meant to be stored; dropping it frees the dataset for the next Append.
    cds.Cancel();

    // A copied row that skips the rules keeps no histories on other roles.
    dm.SetImportacao(true);
    cds.Append();
    cds.FieldByName("CODIGOEMPRESA").SetValue(3);
    cds.FieldByName("CONTACTB").SetValue(Variant(std::int64_t{5002}));
    cds.FieldByName("TIPOCONTA").SetValue(7);
    // The field may still be read-only from role 4, so it is opened by hand to get a value in.
    // History 5 is not among the registered ones, but the row is accepted because role 7 does not
    // keep it.
    debito.SetReadOnly(false);
    debito.SetValue(5);
    ASSERT_EQ(Postar(dm), "aceita");
    // The value is read back from the table, not from the dataset, so this checks what was really
    // stored.
    EXPECT_TRUE(sessao.SQL().PegarValorCampo("DEFPLANOESPEC", "CODIGOHISTCTBDEB", "TIPOCONTA = 7").IsNull());
}

// ---- Verification of single-sided entries ----

class VerificacaoDefinicaoTest : public DefinicaoContasTest {
protected:
    void Lancamento(int empresa, int chave, const char* debito, const char* credito) {
        // The two accounts are pasted in as SQL text so that a side can be NULL; the company, key
        // and date are bound as values.
        Sql(std::string(
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                "CONTACTBCRED, VALORLCTOCTB) VALUES (:e, :k, 1, :d, ") +
                debito + ", " + credito + ", 10)",
            {empresa, chave, fw::Data(2026, 1, 5)});
    }

    // The message tree as "kind|text" lines, in order.
    static std::vector<std::string> Linhas(fw::TnDMPowerParam& p) {
        std::vector<std::string> linhas;
        const auto& tree = p.ControleMensagem();
        // Only the tree's first-level nodes are read. The number before the bar is the node's
        // kind, so a test checks the kind of a message along with its wording.
        for (int no : tree.Filhos())
            linhas.push_back(std::to_string(static_cast<int>(tree.GetNo(no).tipo)) + "|" +
                             tree.GetNo(no).texto);
        return linhas;
    }

    std::vector<std::string> Verificar(const char* tipoProcesso, const char* plano, const char* empresa,
                                       const char* conta, const char* tipo) {
        // Each run gets a new process, so messages of an earlier run cannot mix with its own.
        // Linhas copies the texts, which lets the result outlive the process.
        auto dono = fw::CriarDMNovo("TVornDPDefPlanoVerifica");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        // In the calls below, type "1" comes with a standard chart and no company, and type "2"
        // with a company and no chart.
        p.Param("pTipoProcesso").SetValue(tipoProcesso);
        p.Param("pCodigoPadrao").SetValue(plano);
        p.Param("pCodigoEmpresa").SetValue(empresa);
        p.Param("pContaCtb").SetValue(conta);
        p.Param("pTipoConta").SetValue(tipo);
        p.Executar();
        return Linhas(p);
    }
};

TEST_F(VerificacaoDefinicaoTest, ListaLancamentosSemContrapartida) {
    Lancamento(2, 10, "2", "NULL");    // single-sided debit on account 2
    Lancamento(4, 11, "NULL", "2");    // single-sided credit in the other company of the chart
    Lancamento(3, 12, "2", "NULL");    // a company of its own chart: not walked for the standard chart
    Lancamento(2, 13, "2", "5002");    // both sides
    Lancamento(2, 14, "5002", "NULL"); // below the synthetic account 5001
    Lancamento(2, 15, "5003", "NULL");

    using Linhas = std::vector<std::string>;
    const std::string dlpa = "2|Procurando lançamentos de partida simples para Conta Lucro Acumulado...";
    const Linhas fechamentoDLPA{
        "4|Existem lançamentos de partida simples para este tipo especial de conta contábil.",
        "4|É necessário acertar estes lançamentos para impressão correta do DLPA.",
        "4|Para maiores informações consulte a documentação do módulo Contabilidade."};
    // Companies 2 and 4 follow chart 1, so keys 10 and 11 are listed whether the lone side is
    // debit or credit. Key 12 is in company 3, key 13 has both sides, and 14 and 15 are on other
    // accounts. The company is written with four digits.
    Linhas esperado{dlpa, "0|Lançamento sem contra partida! Empresa: 0002  Conta Contábil: 2  Chave: 10",
                    "0|Lançamento sem contra partida! Empresa: 0004  Conta Contábil: 2  Chave: 11"};
    esperado.insert(esperado.end(), fechamentoDLPA.begin(), fechamentoDLPA.end());
    EXPECT_EQ(Verificar("1", "1", "", "2", "4"), esperado);

    // A company's synthetic account stands for its analytic accounts.
    EXPECT_EQ(Verificar("2", "", "2", "5001", "15"),
              (Linhas{"2|Procurando lançamentos de partida simples para DMPL...",
                      "0|Lançamento sem contra partida! Empresa: 0002  Conta Contábil: 5002  Chave: 14",
                      "0|Lançamento sem contra partida! Empresa: 0002  Conta Contábil: 5003  Chave: 15",
                      "4|Existem lançamentos de partida simples para este tipo especial de conta contábil.",
                      "4|É necessário acertar estes lançamentos para impressão correta do DMPL.",
                      "4|Para maiores informações consulte a documentação do módulo Contabilidade."}));

    // Account 3 has no entries, so the heading is followed by a single line saying that nothing
    // was found, without the closing advice.
    EXPECT_EQ(Verificar("1", "1", "", "3", "5"),
              (Linhas{"2|Procurando lançamentos de partida simples para Conta Prejuízo Acumulado...",
                      "5|Nenhum problema encontrado..."}));
    // Role 3 is not one that can be verified: the run stops at this message and does not even
    // write the search heading, although account 2 has single-sided entries.
    EXPECT_EQ(Verificar("1", "1", "", "2", "3"),
              (Linhas{"4|A verificação de problemas não deve ser utilizada para este tipo de conta."}));
}

TEST_F(VerificacaoDefinicaoTest, CodigoDoPlanoSoComoNumero) {
    // With this entry in place, a chart code that got through would have something to list.
    Lancamento(2, 10, "2", "NULL");
    for (const char* plano : {"1 or 1=1", "1;", "x"}) {
        SCOPED_TRACE(plano);
        // Returning normally is the failure here. A parameter error must name the chart item,
        // while another framework error counts as a refusal without that check.
        try {
            Verificar("1", plano, "", "2", "4");
            ADD_FAILURE() << "aceito";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), "pCodigoPadrao");
        } catch (const fw::ENError&) {
            // refused by the item itself
        }
    }
}

TEST_F(VerificacaoDefinicaoTest, TelaVerificaALinhaAtual) {
    Lancamento(2, 10, "NULL", "2");
    // The definition is stored before the screen opens, so it is the row the screen stands on.
    // VerificarProblemas gets no arguments and takes the chart, account and role from that row.
    Sql("INSERT INTO DEFPLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA) VALUES (1, 2, 4)");
    auto dono = fw::CriarDMNovo("TVornDMDefPlanoPadrao");
    auto& dm = dynamic_cast<TVornDMDefPlanoPadrao&>(*dono);
    dm.Abrir();
    ASSERT_TRUE(dm.Acoes().FindAction("actVerificarProblemas"));
    auto processo = dm.VerificarProblemas();
    const auto linhas = Linhas(dynamic_cast<fw::TnDMPowerParam&>(*processo));
    // The size is checked first because the next line reads the second message; the first one is
    // the search heading.
    ASSERT_GE(linhas.size(), 2u);
    EXPECT_EQ(linhas[1], "0|Lançamento sem contra partida! Empresa: 0002  Conta Contábil: 2  Chave: 10");
}

} // namespace
} // namespace vorn
