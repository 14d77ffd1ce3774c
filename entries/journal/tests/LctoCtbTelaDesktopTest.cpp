// The desktop entry screen: accounts typed by code, nickname or CNPJ, jumps to a typed entry key or
// transaction, the form's labels and enabling rules for the entry shown, and the check offered on close.
// SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornLctoCtbDesktop_U.h"
#include "entries/journal/VornLctoCtbDigitacao_U.h"
#include "framework/base/Data.h"
#include "framework/base/Variant.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnControle.h"
#include "framework/dm/TnFrmCadastro.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

// Drives the journal entry module through a seeded database and a shown form, then checks dataset,
// controls and dialogs together. SetUp gives company 1 four accounts, one person and entries 100
// and 101, and limits the session to March 2024. Modulo creates and opens the data module, and
// Mostrar puts a form on it; tests that need captions, jumps or dialogs call both, in that order.
// The tests then act as the user would, through field texts, actions and closing the form.
// Messages and questions land in roteiro, where a test reads them or queues an answer beforehand.
class LctoCtbTelaDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                          "EXIBEDESCTITDEBCRED) VALUES (1, '2024-01-01', '2024-12-31', '1')");
        // Account 1 is the parent, classified '1'; 11 ('1.01') and 7001 ('1.02') hang below it.
        // Account 7001 has no nickname, so typing a nickname cannot reach it; the person's CNPJ,
        // linked through PESSOACONTACTB, does.
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, NATURSALDO, CLASSIFCONTA, "
            "DESCRCONTA, APELIDOCONTA) VALUES (1, 1, 1, 1, '1', 'Ativo', 'ATIVO'), (1, 11, 2, 1, "
            "'1.01', 'Caixa', 'CAIXA'), (1, 21, 2, -1, '2.01', 'Fornecedores', 'FORN'), (1, 7001, "
            "2, 1, '1.02', 'Cliente Alfa', NULL)");
        con.ExecuteDirect("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) VALUES (9001, 'Alfa "
                          "Comércio Ltda', '11.222.333/0001-81')");
        con.ExecuteDirect(
            "INSERT INTO PESSOACONTACTB (CODIGOEMPRESA, CODIGOPESSOA, CONTACTBCLI) VALUES (1, 9001, 7001)");
        // The two entries differ on purpose: 100 has an origin key, reconciliation marks '1' and
        // '2' and ORIGEMDADO 3, while 101 has a null origin key, marks '0' and ORIGEMDADO 2. The
        // form test reads captions and colours from these differences, so changing a value here
        // changes what it expects.
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
            "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, TRANSCTB, CODIGOORIGLCTOCTB, "
            "CHAVEORIGEM, LCTOCONCILDEB, LCTOCONCILCRED, ORIGEMDADO) VALUES (1, 100, 1, "
            "'2024-03-05', 11, 21, 10, 'LN', 40, 'WJ', '1_LDS_77', '1', '2', 3), (1, 101, 1, "
            "'2024-03-06', 11, 21, 20, 'LN', 41, 'CB', NULL, '0', '0', 2)");
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        // The pointer is taken before the move, because the session owns the dialogs afterwards.
        // It stays usable only while the session keeps this same object.
        roteiro = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 3, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 3, 31)));
    }

    // The class name comes from PegarNomeClasseLctoCtb, so the test gets whichever module class
    // that function selects, seen as TVornDMLctoCtb. Session parameters a case depends on are set
    // before this call.
    TVornDMLctoCtb& Modulo() {
        auto& dm = fw::CriarDMComo<TVornDMLctoCtb>(fw::PegarNomeClasseLctoCtb());
        dm.Abrir();
        return dm;
    }

    // The screen shown to a user.
    fw::TnFrmCadastro& Mostrar(TVornDMLctoCtb& dm) {
        dm.SetPodeConfigurarVisual(true);
        return dynamic_cast<fw::TnFrmCadastro&>(sessao.Servico<fw::FormulariosAbertos>().ShowForm(dm));
    }

    // A missing control returns a marker text instead of an empty one, so a check that expects ""
    // fails when the control is not on the form.
    static std::string Caption(fw::TnFrmCadastro& form, const char* nome) {
        auto* c = form.Achar(nome);
        return c ? c->Caption() : "<sem controle>";
    }

    // Declaration order matters: the session connects through banco, and escopo and con both refer
    // to the session. Destruction runs in reverse, so the scope ends before the session, and the
    // session before the database.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* roteiro = nullptr;
};

TEST_F(LctoCtbTelaDesktopTest, ContaPorCodigoApelidoOuCnpj) {
    auto& dm = Modulo();
    auto& ds = dm.CDS();
    struct Caso {
        const char* nome;
        const char* texto;
        // An empty conta with recusa false means the field must end up null, as typing "0" does.
        // Blank text is not a way to clear the account; it is refused.
        std::optional<std::int64_t> conta;
        bool recusa;
    };
    const Caso casos[] = {
        {"código reduzido", "21", 21, false},
        {"apelido, sem diferença de caixa", "caixa", 11, false},
        {"CNPJ com pontuação dá a conta do cliente", "11.222.333/0001-81", 7001, false},
        {"CNPJ só com dígitos", "11222333000181", 7001, false},
        {"zero limpa a conta", "0", std::nullopt, false},
        {"apelido inexistente é recusado", "NADA", std::nullopt, true},
        {"texto em branco é recusado", "   ", std::nullopt, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case works on its own new record, cancelled at the end, so no account carries over
        // to the next one.
        ds.Append();
        auto& campo = ds.FieldByName("CONTACTBDEB");
        if (c.recusa) {
            // A known account goes in first, so that after the refusal the field can be shown to
            // keep its old value: "NADA" raises the error and 21 remains.
            campo.SetValue(Variant(21));
            fw::teste::EsperarErroCampo([&] { campo.SetText(c.texto); }, "CONTACTBDEB",
                                        kApelidoInexistenteLctoCtb);
            EXPECT_EQ(campo.AsInt64(), 21);
        } else {
            campo.SetText(c.texto);
            if (c.conta) {
                EXPECT_EQ(campo.AsInt64(), *c.conta);
            } else {
                EXPECT_TRUE(campo.IsNull());
            }
        }
        // The credit account reads the same way.
        ds.FieldByName("CONTACTBCRED").SetText("forn");
        EXPECT_EQ(ds.FieldByName("CONTACTBCRED").AsInt64(), 21);
        ds.Cancel();
    }
}

TEST_F(LctoCtbTelaDesktopTest, ChaveETransacaoDigitadasLevamAoLancamento) {
    auto& dm = Modulo();
    Mostrar(dm);
    auto& ds = dm.CDS();
    struct Caso {
        const char* nome;
        const char* campo;
        const char* texto;
        // The key the cursor must rest on afterwards. A number that is found moves it to 101; an
        // unknown one leaves it on 100 and shows one warning.
        std::int64_t chaveFinal;
        bool avisa;
    };
    const Caso casos[] = {
        {"chave de outro lançamento", "CHAVELCTOCTB", "101", 101, false},
        {"chave inexistente", "CHAVELCTOCTB", "999", 100, true},
        {"transação de outro lançamento", "TRANSCTB", "41", 101, false},
        {"transação inexistente", "TRANSCTB", "77", 100, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(ds.Locate("CHAVELCTOCTB", {Variant(100)}));
        // The list of shown messages grows across cases, so the count is compared with the one
        // before the step: the second unknown number finds one message already there and must add
        // one more.
        const auto avisosAntes = roteiro->Mostradas().size();
        ds.Edit();
        ds.FieldByName(c.campo).SetText(c.texto);
        // The typed number is a search: nothing was changed.
        EXPECT_EQ(ds.State(), fw::EstadoDataSet::Browse);
        EXPECT_EQ(ds.FieldByName("CHAVELCTOCTB").AsInt64(), c.chaveFinal);
        EXPECT_EQ(roteiro->Mostradas().size(), avisosAntes + (c.avisa ? 1 : 0));
        if (c.avisa) {
            EXPECT_EQ(roteiro->Mostradas().back(),
                      "Este lançamento encontra-se fora do período selecionado ou não "
                      "existe!");
        }
    }
    // Without a screen, and while inserting, the number is only stored.
    ds.Append();
    // Transaction 41 belongs to entry 101, and the loop above jumped there when it was typed in
    // edit state. The form is still shown here, yet in insert state the same text stays in the
    // field as a value.
    ds.FieldByName("TRANSCTB").SetText("41");
    EXPECT_EQ(ds.State(), fw::EstadoDataSet::Insert);
    EXPECT_EQ(ds.FieldByName("TRANSCTB").AsInt64(), 41);
    ds.Cancel();
}

TEST_F(LctoCtbTelaDesktopTest, FormularioMostraOrigemStatusTituloESaldo) {
    auto& dm = Modulo();
    auto& form = Mostrar(dm);
    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("CHAVELCTOCTB", {Variant(100)}));
    // The 77 is the last part of the origin key '1_LDS_77' stored in entry 100.
    EXPECT_EQ(Caption(form, "lbDataSetChaveOrigem"), "Tesouraria Saída (77)");
    EXPECT_EQ(Caption(form, "lbDataSetStatus"), "Paginando");
    EXPECT_EQ(form.StatusPanel(2), "Importado");
    // Parent account of the debit account, and the reconciled sides' colours.
    EXPECT_EQ(Caption(form, "lblCtaDeb"), "1");
    EXPECT_EQ(Caption(form, "lblDescrDeb"), "Ativo");
    EXPECT_FALSE(Caption(form, "lblCtaSaldoDeb").empty());
    // The debit side carries mark '1' and the credit side mark '2', and each mark gives its editor
    // a different colour.
    EXPECT_EQ(form.Editor("CONTACTBDEB")->Cor(), 0x008000u);
    EXPECT_EQ(form.Editor("CONTACTBCRED")->Cor(), 0x0000FFu);

    // Moving the cursor is enough to refresh the captions; the form is not shown again.
    ASSERT_TRUE(ds.Locate("CHAVELCTOCTB", {Variant(101)}));
    EXPECT_EQ(Caption(form, "lbDataSetChaveOrigem"), "");
    EXPECT_EQ(form.StatusPanel(2), "Digitado");
    ds.Edit();
    EXPECT_EQ(Caption(form, "lbDataSetStatus"), "Alterando");
    ds.Cancel();
    ds.Append();
    EXPECT_EQ(Caption(form, "lbDataSetStatus"), "Inserindo");
    EXPECT_FALSE(form.Editor("CHAVELCTOCTB")->Enabled());
    EXPECT_TRUE(form.Editor("DATALCTOCTB")->Enabled());
    ds.Cancel();
}

TEST_F(LctoCtbTelaDesktopTest, RegrasDeHabilitacao) {
    struct Caso {
        const char* nome;
        Data fimPeriodo;
        bool semDireito;
        // Zero leaves CODIGOLCTOPROG unset. The last two cases differ only in this value: with 5
        // the date, accounts and value are locked, with 0 they stay open.
        int lctoProg;
        bool dataHabilitada;
        bool contasHabilitadas;
    };
    const Caso casos[] = {
        {"período de vários dias", Data(2024, 3, 31), false, 0, true, true},
        {"período de um dia fixa a data de um novo", Data(2024, 3, 1), false, 0, false, true},
        {"sem direito, lançamento programado", Data(2024, 3, 31), true, 5, false, false},
        {"sem direito, lançamento digitado", Data(2024, 3, 31), true, 0, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The period starts on 1 March from SetUp, so an end of 1 March makes it a single day and
        // locks the date of a new entry. Period and rights are set before the module is created.
        sessao.Selecao().SetParam("DataLctoCtb_MENORIGUAL", Variant(c.fimPeriodo));
        sessao.Direitos().SetControlaDireitos(c.semDireito);
        auto& dm = Modulo();
        auto& form = Mostrar(dm);
        auto& ds = dm.CDS();
        ds.Append();
        if (c.lctoProg) ds.FieldByName("CODIGOLCTOPROG").SetValue(Variant(c.lctoProg));
        ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
        // The enabling rules are asked for explicitly after the fields are filled, so the checks
        // below see them applied to this record.
        dm.ChecarConfigurarCampo("CODIGOESTAB");
        EXPECT_EQ(form.Editor("DATALCTOCTB")->Enabled(), c.dataHabilitada);
        EXPECT_EQ(form.Editor("CONTACTBDEB")->Enabled(), c.contasHabilitadas);
        EXPECT_EQ(form.Editor("VALORLCTOCTB")->Enabled(), c.contasHabilitadas);
        ds.Cancel();
        // The form is closed before its module is destroyed, and the next case then builds a new
        // module under its own period and rights.
        sessao.Servico<fw::FormulariosAbertos>().FecharForm(dm);
        fw::DestruirDM(fw::PegarNomeClasseLctoCtb());
    }
}

TEST_F(LctoCtbTelaDesktopTest, ConferenciaOferecidaAoFecharDepoisDeDigitar) {
    auto& dm = Modulo();
    Mostrar(dm);
    auto& formularios = sessao.Servico<fw::FormulariosAbertos>();
    // Nothing typed: no question.
    EXPECT_TRUE(formularios.FecharForm(dm));
    EXPECT_TRUE(roteiro->Feitas().empty());

    // Closing the form left the module alive, so the same one is shown again. The answer has to be
    // queued before FecharForm, which asks the question while it runs.
    Mostrar(dm);
    dm.SetTeveInsercao(true);
    roteiro->Responder("ConferirLctosDigitados", 1);
    EXPECT_TRUE(formularios.FecharForm(dm));
    ASSERT_EQ(roteiro->Feitas().size(), 1u);
    EXPECT_EQ(roteiro->Feitas()[0].texto, "Deseja conferir os lançamentos digitados?");
}

TEST_F(LctoCtbTelaDesktopTest, ComandosDaTelaEAtalhos) {
    auto& dm = Modulo();
    auto& acoes = dm.Acoes();
    struct Caso {
        const char* acao;
        const char* atalho;
    };
    const Caso casos[] = {
        {"nActPesquisar", "Ctrl+F3"},
        {"nActLancamentosAutomaticos", "F9"},
        {"nActVincularParticipantes", ""},
        {"nActRegistroQ100", "Ctrl+Q"},
        {"nActUltimosLancamentos", "Ctrl+U"},
        {"nActCriarTransacao", "Ctrl+F9"},
        {"nActContinuarTransacao", "Ctrl+F10"},
        {"nActLancamentoFiscalSocietario", "Ctrl+R"},
        {"nActNotasExplicativasPeriodo", "Ctrl+N"},
        {"nActDataOcorrencia", "Ctrl+X"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.acao);
        auto* acao = acoes.FindAction(c.acao);
        // Stops the test when the action is missing, since the next line dereferences it. An empty
        // shortcut in the table means the command exists without a key.
        ASSERT_NE(acao, nullptr);
        EXPECT_EQ(acao->Atalho(), c.atalho);
    }
    // One key, one command.
    int comCtrlF9 = 0;
    // Looks through the whole action list rather than the table above, so a command not listed
    // there that also took Ctrl+F9 would be counted.
    for (std::size_t i = 0; i < acoes.Count(); ++i)
        if (acoes[i].Atalho() == "Ctrl+F9") ++comCtrlF9;
    EXPECT_EQ(comCtrlF9, 1);
    EXPECT_FALSE(acoes.FindAction("nActCriarTransacaoCloud")->Visible());
}

TEST_F(LctoCtbTelaDesktopTest, DialogosDoLancamento) {
    // The origin changes before the module opens, so entry 101 is loaded with 'XX', for which the
    // occurrence date dialog opens. Entry 100 keeps 'WJ' and gets none.
    con.ExecuteDirect("UPDATE LCTOCTB SET CODIGOORIGLCTOCTB = 'XX' WHERE CHAVELCTOCTB = 101");
    con.ExecuteDirect("INSERT INTO PARTICIPANTE (CODIGOEMPRESA, CODIGOPART, NOME) VALUES (1, 4, 'Delta')");
    auto& dm = Modulo();
    Mostrar(dm);
    auto& formularios = sessao.Servico<fw::FormulariosAbertos>();
    std::vector<std::string> abertos;
    // This callback plays the user for each modal form: it records which module was opened, checks
    // that it received key 101 from the current entry, and then acts on its dataset.
    formularios.SetRoteiroModal([&](fw::TnFrmVisual& form) {
        auto& cadastro = dynamic_cast<fw::TnFrmCadastro&>(form);
        auto& ds = cadastro.DM().CDS();
        abertos.push_back(cadastro.DM().NomeClasse());
        EXPECT_EQ(ds.FieldByName("CHAVELCTOCTB").AsInt64(), 101);
        // The user gives up the occurrence date, and picks a debit participant.
        if (cadastro.DM().NomeClasse() == "TVornDMLctoCtbExtemp") {
            ds.Cancel();
            return;
        }
        ds.FieldByName("CODIGOPARTDEB").SetValue(Variant(4));
        ds.Post();
        cadastro.DM().Salvar();
    });
    auto& ds = dm.CDS();
    // An entry of another origin asks no occurrence date.
    ASSERT_TRUE(ds.Locate("CHAVELCTOCTB", {Variant(100)}));
    dm.Acoes().FindAction("nActDataOcorrencia")->Execute();
    EXPECT_TRUE(abertos.empty());
    ASSERT_TRUE(ds.Locate("CHAVELCTOCTB", {Variant(101)}));
    dm.Acoes().FindAction("nActDataOcorrencia")->Execute();
    dm.Acoes().FindAction("nActVincularParticipantes")->Execute();
    EXPECT_EQ(abertos, (std::vector<std::string>{"TVornDMLctoCtbExtemp", "TVornDMLctoCtbParticipante"}));
    // The results are read from the tables, not from the dialogs' datasets: the cancelled date
    // left no row, and the participant posted and saved is there as 4.
    fw::TnDMSQLDataSet sql(con);
    EXPECT_EQ(sql.PegarQtdRegistro("LCTOCTBEXTEMP", "CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 101"), 0)
        << "a data desistida não é gravada";
    EXPECT_EQ(sql.PegarValorCampo("LCTOCTBPARTICIPANTE", "CODIGOPARTDEB",
                                  "CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 101")
                  .AsInt64(),
              4);
}

} // namespace
} // namespace vorn
