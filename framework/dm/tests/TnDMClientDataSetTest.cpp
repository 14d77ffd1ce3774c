// The maintenance screen module over the demonstration screens of TelasTesteGrupo; SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "framework/dm/TnDMClientDataSet.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/tests/TelasTesteGrupo.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace fw {
namespace {

using teste::TVornDCTesteGrupo;
using teste::TVornDMTesteGrupo;

using Textos = std::vector<std::string>;

// The field's values on the visible rows.
Textos Coluna(TnClientDataSet& ds, std::string_view campo) {
    Textos valores;
    // Rows come in the dataset's current order, so callers can compare position by position. A
    // null value reads as empty text.
    ds.ForEach([&](TnClientDataSet& d) { valores.push_back(d.FieldByName(campo).AsString()); });
    return valores;
}

// For results whose row order is not part of the check. It sorts its own copy.
Textos Ordenado(Textos t) {
    std::sort(t.begin(), t.end());
    return t;
}

// Gives each test a fresh set of rows. Company 1 has groups 1, 2 and 5, so its next free code is
// 6, and company 2 has a single group 1. Tests below depend on these codes, so a change to the
// rows here changes the numbers they expect.
class TnDMClientDataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables must exist before the inserts below.
        GarantirEsquema(con, teste::TabelasTesteGrupo());
        for (const auto& [empresa, grupo, descricao, ativo] :
             std::vector<std::tuple<int, int, const char*, int>>{{1, 1, "Papelaria", 1},
                                                                 {1, 2, "Limpeza", 1},
                                                                 {1, 5, "Antigo", 0},
                                                                 {2, 1, "Outra empresa", 1}})
            con.ExecuteDirect("INSERT INTO TESTEGRUPO VALUES (:pE, :pG, :pD, :pA)",
                              {empresa, grupo, descricao, ativo});
        // 3 is left out by the items query's own condition, 5 by the selection.
        for (const auto& [chave, empresa, grupo, descricao, valor] :
             std::vector<std::tuple<int, int, int, const char*, const char*>>{{1, 1, 1, "Caneta", "1.50"},
                                                                              {2, 1, 1, "Lápis", nullptr},
                                                                              {3, 1, 1, "Estorno", "-1.00"},
                                                                              {4, 1, 2, "Sabão", "3.00"},
                                                                              {5, 2, 1, "Outro", "5.00"}})
            con.ExecuteDirect(
                "INSERT INTO TESTEITEM VALUES (:pC, :pE, :pG, :pD, :pV)",
                {chave, empresa, grupo, descricao, valor ? Variant(Decimal::Parse(valor)) : Variant()});
        // Moves the sequence past the keys 1 to 5 inserted by hand. The next key drawn is 101, the
        // number the tests on new items expect.
        con.AtualizarSequence("SEQ_TESTEITEM", 100);
        auto d = std::make_unique<DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    // The company must be in the selection before Abrir, which otherwise raises ESelecaoFaltando.
    TVornDMTesteGrupo& AbrirGrupos() {
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        auto& dm = CriarDMComo<TVornDMTesteGrupo>("TVornDMTesteGrupo");
        dm.Abrir();
        return dm;
    }

    // Reads the first column of the result over a connection taken from banco, not the session's
    // own. The answer therefore comes from the database and not from rows the screen holds in
    // memory.
    Textos NoBanco(std::string_view sql) {
        Textos r;
        auto rs = banco.Conectar()->ExecuteQuery(sql);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(rs->Valor(i, 0).AsString());
        return r;
    }

    // The order of these members matters: the session takes its connection from banco, escopo
    // refers to the session, and con is a reference obtained from it. Destruction runs in reverse,
    // so the users go before what they use.
    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
    DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(TnDMClientDataSetTest, AbreSoComASelecaoEConfiguraCamposEDetalhe) {
    auto& dm = CriarDMComo<TVornDMTesteGrupo>("VornDMTesteGrupo");
    // A try block instead of EXPECT_THROW, because the test also reads which parameter was
    // missing. FAIL leaves the test if the opening succeeds.
    try {
        dm.Abrir();
        FAIL() << "sem empresa selecionada não abre";
    } catch (const ESelecaoFaltando& e) {
        EXPECT_EQ(e.Parametro(), "CodigoEmpresa");
    }
    EXPECT_FALSE(dm.CDS().Active());

    sessao.Selecao().SetParam("CodigoEmpresa", 1);
    // The same module opens after the failed attempt, so a missing selection leaves it usable.
    dm.Abrir();
    auto& cds = dm.Componente<TnClientDataSet>("nClientDataSet");
    // The component found by name is the very dataset that CDS returns, so scripts that use the
    // name and code that uses the method see the same rows.
    EXPECT_EQ(&cds, &dm.CDS());
    EXPECT_EQ(Coluna(cds, "DESCRICAO"), (Textos{"Papelaria", "Limpeza", "Antigo"}));
    EXPECT_EQ(cds.FieldByName("DESCRMAIUSCULA").AsString(), "PAPELARIA");
    EXPECT_EQ(dm.PegarTipoObjeto(), 1);
    EXPECT_EQ(dm.PegarVerificaSelecao(), "CodigoEmpresa");
    EXPECT_EQ(dm.GetRttiProperty("Tabela").AsString(), "TESTEGRUPO");
    EXPECT_EQ(dm.GetRttiProperty("ChavePrimaria").AsString(), "CODIGOEMPRESA;CODIGOGRUPO");

    struct CampoTnDMClientDataSet {
        const char* nome;
        const char* rotulo;
        bool required, readOnly;
    };
    // The first four fields take their labels from their definitions. DESCRMAIUSCULA is computed
    // by the query: its label is the column name, and it is read-only since there is nothing to
    // store it in.
    for (const auto& c : {CampoTnDMClientDataSet{"CODIGOEMPRESA", "Empresa", true, false},
                          CampoTnDMClientDataSet{"CODIGOGRUPO", "Grupo", true, false},
                          CampoTnDMClientDataSet{"DESCRICAO", "Descrição", true, false},
                          CampoTnDMClientDataSet{"ATIVO", "Ativo", false, false},
                          CampoTnDMClientDataSet{"DESCRMAIUSCULA", "DESCRMAIUSCULA", false, true}}) {
        SCOPED_TRACE(c.nome);
        const TnField& f = cds.FieldByName(c.nome);
        EXPECT_EQ(f.DisplayLabel(), c.rotulo);
        EXPECT_EQ(f.Required(), c.required);
        EXPECT_EQ(f.ReadOnly(), c.readOnly);
    }
    // This index sorts the descriptions in descending order. The empty name below returns to the
    // dataset without an index.
    cds.SetIndexName("PorDescricao");
    EXPECT_EQ(Coluna(cds, "DESCRICAO"), (Textos{"Papelaria", "Limpeza", "Antigo"}));
    cds.SetIndexName("");

    // The items follow the current group.
    ASSERT_EQ(dm.Detalhes().size(), 1u);
    auto& itens = dm.Detalhes()[0]->CDS();
    cds.First();
    // Lápis has a null value and is listed, while Estorno, with -1.00, is not.
    EXPECT_EQ(Ordenado(Coluna(itens, "DESCRICAO")), (Textos{"Caneta", "Lápis"}));
    // The method is called by name and returns the number of items of the current group, here the
    // two listed above.
    EXPECT_EQ(dm.ChamarMetodo("ContarItens", {}), 2);
    cds.Next();
    EXPECT_EQ(Coluna(itens, "DESCRICAO"), (Textos{"Sabão"}));
    // The third group is Antigo, with code 5, which has no items. The detail must become empty and
    // not keep the rows of the group before it.
    cds.Next();
    EXPECT_TRUE(itens.IsEmpty());
    cds.First();
    EXPECT_EQ(itens.RecordCount(), 2);

    // A filter of the caller's on top of the selection, ordered in memory.
    dm.FetchRegistros("G.ATIVO = :pAtivo", "DESCRICAO", {1});
    EXPECT_EQ(Coluna(cds, "DESCRICAO"), (Textos{"Limpeza", "Papelaria"}));
    // Opening again discards both the caller's filter and its order, so Antigo is back.
    dm.Abrir();
    EXPECT_EQ(Coluna(cds, "DESCRICAO"), (Textos{"Papelaria", "Limpeza", "Antigo"}));
}

TEST_F(TnDMClientDataSetTest, SelecaoManualSubstituiADeclarada) {
    auto& dm = CriarDMComo<TVornDMTesteGrupo>("VornDMTesteGrupo");
    sessao.Selecao().SetParam("CodigoEmpresa", 1);
    // The manual list takes the place of the declared one. CodigoEmpresa has a value, so the check
    // goes on to CodigoEstab and reports that one.
    dm.SetVerificaSelecaoManual("CodigoEmpresa;CodigoEstab");
    try {
        dm.Abrir();
        FAIL() << "sem estabelecimento selecionado não abre";
    } catch (const ESelecaoFaltando& e) {
        EXPECT_EQ(e.Parametro(), "CodigoEstab");
    }
    // An empty manual list is a setting of its own: it asks for nothing and does not bring back
    // the declared CodigoEmpresa.
    dm.SetVerificaSelecaoManual("");
    EXPECT_EQ(dm.PegarVerificaSelecao(), "");
}

TEST_F(TnDMClientDataSetTest, EstadoDosCamposConduzidoPelaTela) {
    auto& dm = CriarDMComo<TVornDMTesteGrupo>("VornDMTesteGrupo");
    sessao.Selecao().SetParam("CodigoEmpresa", 1);
    dm.Abrir();
    TnField& descr = dm.CDS().FieldByName("DESCRICAO");
    // Enabled is kept on the field as the reverse of ReadOnly, so passing false makes the field
    // read-only.
    dm.EdEnabledField("DESCRICAO", false);
    dm.EdRequiredField("DESCRICAO", true);
    dm.EdVisibleField("descricao", false);
    EXPECT_TRUE(descr.ReadOnly());
    EXPECT_TRUE(descr.Required());
    EXPECT_FALSE(descr.Visible());
    dm.EdClearField("DESCRICAO"); // browse mode: nothing to clear
    EXPECT_FALSE(descr.IsNull());
    dm.CDS().Edit();
    // Code can clear a field that the user may not edit. ReadOnly is still set afterwards, so the
    // clearing does not open the field to the user.
    dm.EdClearField("DESCRICAO");
    EXPECT_TRUE(descr.IsNull());
    EXPECT_TRUE(descr.ReadOnly());
    dm.CDS().Cancel();
    EXPECT_THROW(dm.EdEnabledField("NAOEXISTE", true), ENError);
}

// A field's definition answers the same value the same way however often it comes, one after another or
// after other values: a refused value is refused again and leaves the field as it was.
TEST_F(TnDMClientDataSetTest, DefinicaoDoCampoRespondeIgualAoMesmoValorRepetido) {
    auto& dm = AbrirGrupos();
    auto& cds = dm.CDS();
    // The writes go to a new row that is never posted; Cancel drops it at the end, so required
    // fields do not matter here.
    cds.Append();
    struct Escrita {
        const char* campo;
        Variant valor;
        bool aceito;
        const char* fica; // the field's text afterwards
    };
    // These texts must outlive the table below, which keeps pointers into them through c_str().
    const std::string sessenta(60, 'x');
    const std::string sessentaEUm(61, 'x');
    // The order of the entries is the test. The value 2 is tried after 1, after itself, after 0
    // and after null, and is refused in each state. Text "1" and decimal 0.0 are converted and
    // read back as "1" and "0". For DESCRICAO, 60 characters pass and 61 do not.
    const std::vector<Escrita> escritas = {
        {"ATIVO", 1, true, "1"},
        {"ATIVO", 1, true, "1"},
        {"ATIVO", 2, false, "1"},
        {"ATIVO", 2, false, "1"},
        {"ATIVO", 0, true, "0"},
        {"ATIVO", 2, false, "0"},
        {"ATIVO", "1", true, "1"},
        {"ATIVO", Decimal::Parse("0.0"), true, "0"},
        {"ATIVO", Variant(), true, ""},
        {"ATIVO", 2, false, ""},
        {"DESCRICAO", sessentaEUm, false, ""},
        {"DESCRICAO", sessenta, true, sessenta.c_str()},
        {"DESCRICAO", sessenta, true, sessenta.c_str()},
        {"DESCRICAO", sessentaEUm, false, sessenta.c_str()},
    };
    for (std::size_t i = 0; i < escritas.size(); ++i) {
        const auto& e = escritas[i];
        TnField& campo = cds.FieldByName(e.campo);
        // An accepted write reaches the first check and a refused one lands in the handler, so a
        // wrong outcome in either direction is reported. These checks do not stop the loop, and
        // the index tells which entry failed.
        try {
            campo.SetValue(e.valor);
            EXPECT_TRUE(e.aceito) << "write " << i << " accepted";
        } catch (const EnField& erro) {
            EXPECT_FALSE(e.aceito) << "write " << i << " refused: " << erro.what();
            EXPECT_EQ(erro.Campo(), e.campo);
        }
        // Applies to both outcomes: after a refusal the field must show the text it had before.
        EXPECT_EQ(campo.AsString(), e.fica) << "write " << i;
    }
    cds.Cancel();
}

TEST_F(TnDMClientDataSetTest, IncluiComCodigoAutomaticoValidaEGravaNumaTransacao) {
    auto& dm = AbrirGrupos();
    auto& cds = dm.CDS();
    Textos mudancas;
    cds.FieldByName("DESCRICAO").SetOnChange([&](TnField& f) { mudancas.push_back(f.AsString()); });

    cds.Append();
    EXPECT_EQ(cds.FieldByName("ATIVO").AsInteger(), 1) << "declared default";
    // The code is not assigned by Append. It depends on the company, which the user can still
    // change, so it is filled at Post.
    EXPECT_TRUE(cds.FieldByName("CODIGOGRUPO").IsNull());
    cds.FieldByName("CODIGOEMPRESA").SetValue(1);
    cds.FieldByName("DESCRICAO").SetValue("ab");
    try {
        cds.Post();
        FAIL() << "ValidarDado recusa a descrição curta";
    } catch (const EnField& e) {
        EXPECT_EQ(e.Campo(), "DESCRICAO");
        EXPECT_STREQ(e.what(), "A descrição deve ter ao menos 3 caracteres");
    }
    // A refused Post leaves the row open in Insert, so the description can be corrected and posted
    // again without typing the rest.
    EXPECT_EQ(cds.State(), EstadoDataSet::Insert);
    cds.FieldByName("DESCRICAO").SetValue("Escritório");
    cds.Post();
    // The highest code of company 1 is 5, so the new one is 6. The codes of company 2 do not
    // count.
    EXPECT_EQ(cds.FieldByName("CODIGOGRUPO").AsInteger(), 6) << "next code of the company";
    // A second new row counts the first, not saved yet.
    cds.Append();
    cds.FieldByName("CODIGOEMPRESA").SetValue(1);
    cds.FieldByName("DESCRICAO").SetValue("Copa");
    cds.Post();
    EXPECT_EQ(cds.FieldByName("CODIGOGRUPO").AsInteger(), 7);
    // One entry for each description written. The refused Post adds none.
    EXPECT_EQ(mudancas, (Textos{"ab", "Escritório", "Copa"}));
    // The definition's value list.
    cds.Edit();
    EXPECT_THROW(cds.FieldByName("ATIVO").SetValue(7), EnField);
    // Leaves the edit without a change, so the save below handles just the two new rows.
    cds.Cancel();

    dm.Salvar();
    EXPECT_FALSE(con.InTransaction());
    // One entry for each inserted group, carrying its key as company and code.
    EXPECT_EQ(dm.sincronizados, (Textos{"C:1;6*", "C:1;7*"}));
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_EQ(NoBanco("SELECT DESCRICAO FROM TESTEGRUPO WHERE CODIGOEMPRESA = 1 ORDER BY CODIGOGRUPO"),
              (Textos{"Papelaria", "Limpeza", "Antigo", "Escritório", "Copa"}));
    // Refreshed, back on the row it was on, with the query's own column read again.
    EXPECT_EQ(cds.FieldByName("CODIGOGRUPO").AsInteger(), 7);
    EXPECT_EQ(cds.FieldByName("DESCRMAIUSCULA").AsString(), "COPA");
}

// A session limited to some companies posts and saves only rows of those; one that sees every company
// saves any.
TEST_F(TnDMClientDataSetTest, EmpresaDoRegistroConferidaNoPostENaGravacao) {
    auto& dm = AbrirGrupos();
    auto& cds = dm.CDS();
    // If Post throws, the row stays open in Insert, so the caller has to cancel it before going
    // on.
    const auto novo = [&](int empresa, const char* descricao) {
        cds.Append();
        cds.FieldByName("CODIGOEMPRESA").SetValue(empresa);
        cds.FieldByName("DESCRICAO").SetValue(descricao);
        cds.Post();
    };
    // The set lists the companies the user may use. Resetting it, as done further down, removes
    // the limit.
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
    EXPECT_THROW(novo(2, "Da outra"), ESemAcessoEmpresa);
    cds.Cancel();
    novo(1, "Escritório");
    // The user loses company 1 before the save: nothing is written.
    sessao.GetUsuario().empresas = std::set<std::int64_t>{2};
    // The row passed the check at Post, when company 1 was still allowed. Checking again at the
    // save catches access that was withdrawn in between.
    EXPECT_THROW(dm.Salvar(), ESemAcessoEmpresa);
    EXPECT_FALSE(con.InTransaction());
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM TESTEGRUPO WHERE DESCRICAO = 'Escritório'"), (Textos{"0"}));
    sessao.GetUsuario().empresas.reset();
    // The refused save kept the first row pending. The next Salvar therefore writes both, one for
    // company 1 and one for company 2.
    novo(2, "Da outra");
    dm.Salvar();
    EXPECT_EQ(NoBanco("SELECT CODIGOEMPRESA FROM TESTEGRUPO WHERE DESCRICAO IN ('Escritório', 'Da outra') "
                      "ORDER BY CODIGOEMPRESA"),
              (Textos{"1", "2"}));
}

TEST_F(TnDMClientDataSetTest, CodigoAutomaticoTomadoPorOutraSessaoEhTomadoDeNovoAoGravar) {
    // Two users add a group at once: both screens propose the next code before either saves.
    auto& telaA = AbrirGrupos();
    Sessao sessaoB{banco.Conectar()};
    TVornDMTesteGrupo* telaB = nullptr;
    {
        // Makes sessaoB the current session, so that the module is created for it and not for the
        // fixture's session. The block ends before the loops, which pick the session for each user
        // themselves.
        EscopoSessao escopoB{sessaoB};
        sessaoB.Selecao().SetParam("CodigoEmpresa", 1);
        telaB = &CriarDMComo<TVornDMTesteGrupo>("TVornDMTesteGrupo");
        telaB->Abrir();
    }
    // The order decides who keeps the code: the first user saves first and gets 6, and the second
    // has to move to 7.
    const std::vector<std::tuple<Sessao*, TVornDMTesteGrupo*, const char*>> usuarios = {
        {&sessao, &telaA, "Escritório"}, {&sessaoB, telaB, "Copa"}};
    for (const auto& [s, tela, descricao] : usuarios) {
        EscopoSessao escopoUsuario{*s};
        auto& cds = tela->CDS();
        cds.Append();
        cds.FieldByName("CODIGOEMPRESA").SetValue(1);
        cds.FieldByName("DESCRICAO").SetValue(descricao);
        cds.Post();
        // Both screens arrive at 6, because neither can see the unsaved row of the other.
        EXPECT_EQ(cds.FieldByName("CODIGOGRUPO").AsInteger(), 6) << descricao;
    }
    for (const auto& [s, tela, descricao] : usuarios) {
        EscopoSessao escopoUsuario{*s};
        // For the second user, code 6 is already taken in the database. Since the program had
        // proposed it, the save takes the next one and goes on without an error.
        tela->Salvar();
    }
    EXPECT_EQ(NoBanco("SELECT DESCRICAO FROM TESTEGRUPO WHERE CODIGOEMPRESA = 1 AND CODIGOGRUPO > 5 "
                      "ORDER BY CODIGOGRUPO"),
              (Textos{"Escritório", "Copa"}));
    EXPECT_EQ(telaB->CDS().FieldByName("CODIGOGRUPO").AsInteger(), 7) << "the screen shows the code it got";

    // A code the user typed is the user's: taken meanwhile, the save is refused, not renumbered.
    EscopoSessao escopoB{sessaoB};
    auto& cds = telaB->CDS();
    cds.Append();
    cds.FieldByName("CODIGOEMPRESA").SetValue(1);
    // Filling the code by hand keeps Post from assigning one. It is this origin, not the value,
    // that decides how a clash is treated at the save.
    cds.FieldByName("CODIGOGRUPO").SetValue(8);
    cds.FieldByName("DESCRICAO").SetValue("Digitado");
    cds.Post();
    // Written between Post and Salvar, so that code 8 is free when typed and taken when saved.
    con.ExecuteDirect("INSERT INTO TESTEGRUPO VALUES (1, 8, 'Outro usuário', 1)");
    try {
        telaB->Salvar();
        ADD_FAILURE() << "the typed code was replaced";
    } catch (const EBancoDados& e) {
        EXPECT_EQ(e.Tipo(), TipoErroBanco::ChaveDuplicada) << e.what();
    }
    EXPECT_EQ(NoBanco("SELECT DESCRICAO FROM TESTEGRUPO WHERE CODIGOEMPRESA = 1 AND CODIGOGRUPO = 8"),
              (Textos{"Outro usuário"}));
}

TEST_F(TnDMClientDataSetTest, RegistroNovoTomaOsValoresDaSelecao) {
    auto& dm = AbrirGrupos();
    auto& cds = dm.CDS();
    cds.Append();
    EXPECT_EQ(cds.FieldByName("CODIGOEMPRESA").AsInteger(), 1) << "the selected company";
    cds.Cancel();
    // Without the selection's value the field stays empty for the user to fill.
    sessao.Selecao().SetParam("CodigoEmpresa", Variant());
    cds.Append();
    EXPECT_TRUE(cds.FieldByName("CODIGOEMPRESA").IsNull());
    cds.Cancel();
}

TEST_F(TnDMClientDataSetTest, ChaveDeRegistroGravadoNaoMuda) {
    auto& dm = AbrirGrupos();
    auto& cds = dm.CDS();
    cds.Edit();
    try {
        cds.FieldByName("CODIGOGRUPO").SetValue(9);
        FAIL() << "a chave não muda";
    } catch (const EnField& e) {
        EXPECT_EQ(e.Campo(), "CODIGOGRUPO");
        EXPECT_STREQ(e.what(), "Não é permitido alterar a chave");
    }
    // The refused write leaves the old code in place, with the row still in edit.
    EXPECT_EQ(cds.FieldByName("CODIGOGRUPO").AsInteger(), 1);
    // Writing the value the key already has is no change and is accepted, so code that copies
    // whole rows is not stopped.
    cds.FieldByName("CODIGOGRUPO").SetValue(1);
    cds.FieldByName("DESCRICAO").SetValue("Papelaria e escritório");
    cds.Post();

    // A row not saved yet may still change it.
    cds.Append();
    cds.FieldByName("CODIGOEMPRESA").SetValue(1);
    cds.FieldByName("CODIGOGRUPO").SetValue(30);
    cds.FieldByName("DESCRICAO").SetValue("Nova");
    cds.Post();
    // Post stores the row in memory alone. Until Salvar it counts as new, so its code can still go
    // from 30 to 31.
    cds.Edit();
    cds.FieldByName("CODIGOGRUPO").SetValue(31);
    cds.Post();

    dm.Salvar();
    // The query asks for 1, 30 and 31 and gets two rows, so the new group was inserted once, under
    // its last code.
    EXPECT_EQ(
        NoBanco("SELECT DESCRICAO FROM TESTEGRUPO WHERE CODIGOEMPRESA = 1 AND CODIGOGRUPO IN (1, 30, 31) "
                "ORDER BY CODIGOGRUPO"),
        (Textos{"Papelaria e escritório", "Nova"}));
}

TEST_F(TnDMClientDataSetTest, ExclusaoPerguntaAntesEGravaDoDetalheParaOMestre) {
    auto& dm = AbrirGrupos();
    auto& cds = dm.CDS();
    auto& itens = dm.Detalhes()[0]->CDS();
    // Group 2 has a single item, number 4, so both levels can be emptied with one deletion each.
    ASSERT_TRUE(cds.Locate("CODIGOGRUPO", {2}));

    // Answers are given by button index, 0 for "Sim" and 1 for "Não", under an id made of the
    // class name and ConfirmarExclusao.
    dialogos->Responder("TVornDMTesteGrupo.ConfirmarExclusao", 1);
    EXPECT_THROW(cds.Delete(), EAbort) << "\"Não\" cancels silently on the desktop";
    EXPECT_EQ(cds.RecordCount(), 3);
    const auto feitas = dialogos->Feitas();
    ASSERT_EQ(feitas.size(), 1u);
    EXPECT_EQ(feitas[0].texto, "Confirma a exclusão do grupo?");
    EXPECT_EQ(feitas[0].botoes, (Textos{"Sim", "Não"}));
    EXPECT_EQ(feitas[0].tipo, TipoDialogo::Confirmacao);

    // The mode changes how a "Não" is reported, not what it does: the row stays in both cases.
    sessao.SetModo(ModoExecucao::Web);
    dialogos->Responder("TVornDMTesteGrupo.ConfirmarExclusao", 1);
    EXPECT_THROW(cds.Delete(), EnOperacaoCancelada) << "the web client hears of it";
    sessao.SetModo(ModoExecucao::Desktop);
    EXPECT_EQ(cds.RecordCount(), 3);

    // The group's item first (the detail asks its own question), then the group.
    dialogos->Responder("TVornDMTesteItem.ConfirmarExclusao", 0);
    // The item has to go while group 2 is still current, because the detail shows the items of the
    // current group.
    itens.Delete();
    dialogos->Responder("TVornDMTesteGrupo.ConfirmarExclusao", 0);
    cds.Delete();
    EXPECT_EQ(cds.RecordCount(), 2);

    dm.Salvar();
    // The master's list holds its own deletion, company 1 and group 2. The item's deletion does
    // not appear in it.
    EXPECT_EQ(dm.sincronizados, (Textos{"D:1;2*"}));
    EXPECT_EQ(NoBanco("SELECT CODIGOGRUPO FROM TESTEGRUPO WHERE CODIGOEMPRESA = 1 ORDER BY CODIGOGRUPO"),
              (Textos{"1", "5"}));
    EXPECT_EQ(NoBanco("SELECT DESCRICAO FROM TESTEITEM WHERE CHAVEITEM = 4"), Textos{});
}

TEST_F(TnDMClientDataSetTest, FalhaNumaLinhaNaoGravaNadaEMantemAsAlteracoes) {
    auto& dm = AbrirGrupos();
    auto& cds = dm.CDS();
    // Two changes are prepared: a valid edit of group 1 and a new row that will clash. The valid
    // one shows whether the save is undone as a whole.
    cds.Edit();
    cds.FieldByName("DESCRICAO").SetValue("Papelaria geral");
    cds.Post();
    cds.Append();
    cds.FieldByName("CODIGOEMPRESA").SetValue(1);
    // Typed by the user: an automatic code would be taken again at the save.
    cds.FieldByName("CODIGOGRUPO").SetValue(6);
    cds.FieldByName("DESCRICAO").SetValue("Escritório");
    cds.Post();
    ASSERT_EQ(cds.FieldByName("CODIGOGRUPO").AsInteger(), 6);
    // Another user takes code 6 meanwhile.
    banco.Conectar()->ExecuteDirect("INSERT INTO TESTEGRUPO VALUES (1, 6, 'Concorrente', 1)");

    try {
        dm.Salvar();
        FAIL() << "a chave repetida falha";
    } catch (const EBancoDados& e) {
        // ErroBanco returns the kind of error as a plain int, hence the cast on the other side.
        EXPECT_EQ(ErroBanco(e), static_cast<int>(TipoErroBanco::ChaveDuplicada));
    }
    EXPECT_FALSE(con.InTransaction());
    // The edit of group 1 had nothing wrong, yet it is not in the database, because it shared a
    // transaction with the row that failed.
    EXPECT_EQ(NoBanco("SELECT DESCRICAO FROM TESTEGRUPO WHERE CODIGOEMPRESA = 1 AND CODIGOGRUPO = 1"),
              (Textos{"Papelaria"}));
    // Both changes are still pending, so the user can correct the one and save again without
    // repeating the other.
    EXPECT_EQ(cds.ChangeCount(), 2);

    // The user gives the new group another code and saves again.
    cds.Edit();
    cds.FieldByName("CODIGOGRUPO").SetValue(8);
    cds.Post();
    dm.Salvar();
    // Ordered by code, the rows are 1, 2, 5, then 6 from the other user and 8 from this screen.
    EXPECT_EQ(NoBanco("SELECT DESCRICAO FROM TESTEGRUPO WHERE CODIGOEMPRESA = 1 ORDER BY CODIGOGRUPO"),
              (Textos{"Papelaria geral", "Limpeza", "Antigo", "Concorrente", "Escritório"}));
}

TEST_F(TnDMClientDataSetTest, DetalheNovoLigadoAoMestreEChaveDeSequenciaRepetida) {
    auto& dm = AbrirGrupos();
    auto& cds = dm.CDS();
    auto& itens = dm.Detalhes()[0]->CDS();
    cds.Append();
    cds.FieldByName("CODIGOEMPRESA").SetValue(1);
    cds.FieldByName("DESCRICAO").SetValue("Escritório");
    cds.Post();
    EXPECT_TRUE(itens.IsEmpty());

    itens.Append();
    EXPECT_EQ(itens.FieldByName("CODIGOEMPRESA").AsInteger(), 1);
    // The item takes code 6 from the master row in memory. The group is not in the database yet,
    // so the save must write it before its item.
    EXPECT_EQ(itens.FieldByName("CODIGOGRUPO").AsInteger(), 6);
    itens.FieldByName("DESCRICAO").SetValue("Grampeador");
    itens.FieldByName("VALOR").SetValue(Decimal::Parse("12.5"));
    itens.Post();
    // The sequence was left at 100, so the first key drawn is 101.
    EXPECT_EQ(itens.FieldByName("CHAVEITEM").AsInt64(), 101) << "key from the sequence";
    // Another writer used that key.
    banco.Conectar()->ExecuteDirect("INSERT INTO TESTEITEM VALUES (101, 1, 1, 'Intruso', 1)");

    // The item's key 101 is taken, so the save draws another from the sequence and gets 102. The
    // item keeps its link to group 6.
    dm.Salvar();
    EXPECT_EQ(NoBanco("SELECT DESCRICAO FROM TESTEITEM WHERE CHAVEITEM >= 101 ORDER BY CHAVEITEM"),
              (Textos{"Intruso", "Grampeador"}));
    EXPECT_EQ(NoBanco("SELECT CODIGOGRUPO FROM TESTEITEM WHERE CHAVEITEM = 102"), (Textos{"6"}));
    EXPECT_EQ(cds.FieldByName("CODIGOGRUPO").AsInteger(), 6);
    // The screen shows the key that was stored, not the 101 it had proposed.
    EXPECT_EQ(Coluna(itens, "CHAVEITEM"), (Textos{"102"}));
    // The group is reported once, although the save had to try the item's key a second time.
    EXPECT_EQ(dm.sincronizados, (Textos{"C:1;6*"}));
}

TEST_F(TnDMClientDataSetTest, RefreshEGravacaoPeloChamador) {
    auto& dm = AbrirGrupos();
    auto& cds = dm.CDS();
    ASSERT_TRUE(cds.Locate("CODIGOGRUPO", {2}));
    banco.Conectar()->ExecuteDirect(
        "UPDATE TESTEGRUPO SET DESCRICAO = 'Limpeza pesada' WHERE CODIGOGRUPO = 2");
    // Reads the rows again and returns to the row that was current, group 2.
    dm.Refresh();
    EXPECT_EQ(cds.FieldByName("DESCRICAO").AsString(), "Limpeza pesada");

    cds.Edit();
    cds.FieldByName("DESCRICAO").SetValue("Limpeza leve");
    cds.Post();
    // Reading again would discard the pending edit, so the refresh is refused until it is saved.
    EXPECT_THROW(dm.Refresh(), ENError) << "changes not saved";

    // With this set, Salvar writes nothing, as the unchanged database shows. The caller has to
    // apply the changes through the provider.
    dm.SetApplyUpdatesManual(true);
    dm.Salvar();
    EXPECT_EQ(NoBanco("SELECT DESCRICAO FROM TESTEGRUPO WHERE CODIGOEMPRESA = 1 AND CODIGOGRUPO = 2"),
              (Textos{"Limpeza pesada"}));
    // The result is 0 although a row is written, so it is not a count of the rows saved.
    EXPECT_EQ(dm.Provider().ApplyUpdates(cds), 0);
    EXPECT_EQ(NoBanco("SELECT DESCRICAO FROM TESTEGRUPO WHERE CODIGOEMPRESA = 1 AND CODIGOGRUPO = 2"),
              (Textos{"Limpeza leve"}));

    // A refresh reads the selection again.
    sessao.Selecao().SetParam("CodigoEmpresa", 2);
    // The company changed after the opening, and the refresh moves master and detail together to
    // company 2, where group 1 has the item Outro.
    dm.Refresh();
    EXPECT_EQ(Coluna(cds, "DESCRICAO"), (Textos{"Outra empresa"}));
    EXPECT_EQ(Coluna(dm.Detalhes()[0]->CDS(), "DESCRICAO"), (Textos{"Outro"}));
    // With the parameter gone, the refresh fails as the first opening would, and does not fall
    // back on the last company used.
    sessao.Selecao().DeletarParam("CodigoEmpresa");
    EXPECT_THROW(dm.Refresh(), ESelecaoFaltando);
}

TEST_F(TnDMClientDataSetTest, ConsultaGemeaSoLe) {
    sessao.Selecao().SetParam("CodigoEmpresa", 1);
    // Created directly, not by name: configured on its first opening.
    TVornDCTesteGrupo dc(sessao);
    EXPECT_EQ(dc.PegarTipoObjeto(), 2);
    dc.Abrir();
    auto& cds = dc.CDS();
    // Antigo has ATIVO 0 and is left out by this query, while the maintenance screen lists it.
    EXPECT_EQ(Ordenado(Coluna(cds, "DESCRICAO")), (Textos{"Limpeza", "Papelaria"})) << "active groups only";
    EXPECT_TRUE(cds.FieldByName("DESCRICAO").ReadOnly());
    // The three operations fail before a question is asked, which is why the list of dialogs is
    // still empty below.
    EXPECT_THROW(cds.Append(), ENError);
    EXPECT_THROW(cds.Edit(), ENError);
    EXPECT_THROW(cds.Delete(), ENError);
    EXPECT_EQ(cds.State(), EstadoDataSet::Browse);
    EXPECT_EQ(cds.RecordCount(), 2);
    EXPECT_TRUE(dialogos->Feitas().empty());
    // A lookup offers reading only.
    struct Caso {
        std::string_view acao;
        bool visivel;
    };
    // Post and Cancel are hidden as well, since a row can never be opened for change here.
    for (const auto& c :
         {Caso{kActDataSetInsert, false}, Caso{kActDataSetEdit, false}, Caso{kActDataSetDelete, false},
          Caso{kActDataSetPost, false}, Caso{kActDataSetCancel, false}, Caso{kActDataSetRefresh, true}})
        EXPECT_EQ(dc.Acoes().Action(c.acao).Visible(), c.visivel) << c.acao;
}

TEST_F(TnDMClientDataSetTest, MotorUsaATelaPorNomeETag) {
    // Replaces the scripted dialogs with ones that cannot answer a question. The pointer dialogos
    // refers to the object the session held before, so it must not be used in this test.
    sessao.SetDialogos(std::make_unique<DialogosMotor>());
    sessao.Selecao().SetParam("CodigoEmpresa", 1);

    TnDM& dm = CriarDM("TVornDMTesteGrupo", nullptr, "7");
    // Class and tag together identify the instance. The name finds the same module with or without
    // its leading T, while another tag gives another one.
    EXPECT_EQ(&dm, &CriarDM("VornDMTesteGrupo", nullptr, "7"));
    EXPECT_NE(&dm, &CriarDM("TVornDMTesteGrupo", nullptr, "8"));
    // TextoPadrao is what the module puts in DESCRICAO when a new row is posted without one, as
    // the check after the Post shows.
    dm.SetRttiProperty("TextoPadrao", "Criado pelo motor");
    dm.SetRttiProperty("EhImportacao", true);
    // The call returns the number of rows: the three groups of company 1.
    EXPECT_EQ(dm.ChamarMetodo("Abrir", {}), 3);

    auto& cds = dm.Componente<TnClientDataSet>("nClientDataSet");
    cds.Append();
    cds.FieldByName("CODIGOEMPRESA").SetValue(1);
    cds.Post();
    EXPECT_EQ(cds.FieldByName("DESCRICAO").AsString(), "Criado pelo motor");
    ASSERT_TRUE(cds.Locate("CODIGOGRUPO", {5}));
    cds.Delete(); // importing: nobody is asked
    // Three again, because one group was added and one deleted. The number of changes would have
    // been 2.
    EXPECT_EQ(dm.ChamarMetodo("Salvar", {}), 3);

    const auto conteudo = dm.ChamarMetodo("PegarJsonConteudo", {});
    ASSERT_EQ(conteudo.size(), 3u);
    // The rows left are 1, 2 and 6. The new group got 6 because group 5 was still there when it
    // was posted.
    EXPECT_EQ(conteudo[2]["CODIGOGRUPO"], 6);
    EXPECT_EQ(conteudo[2]["DESCRICAO"], "Criado pelo motor");
    EXPECT_EQ(dm.ChamarMetodo("PegarJsonConfigExtra", {}), nlohmann::json::object());

    // Without the import flag the engine cannot answer the question.
    dm.SetRttiProperty("EhImportacao", false);
    EXPECT_THROW(cds.Delete(), EPerguntaSemResposta);

    // Detail modules are listed among the global ones too, so they can be found by class name
    // while their master lives.
    EXPECT_NE(FindGlobalDataModule("TVornDMTesteItem"), nullptr);
    // Destroys the instance with this tag alone. The reference dm belongs to it and must not be
    // used after this.
    DestruirDM("TVornDMTesteGrupo", "7");
    EXPECT_NE(FindGlobalDataModule("TVornDMTesteGrupo"), nullptr) << "tag 8 is still open";
    DestruirDM("TVornDMTesteGrupo", "8");
    EXPECT_EQ(FindGlobalDataModule("TVornDMTesteGrupo"), nullptr);
    EXPECT_EQ(FindGlobalDataModule("TVornDMTesteItem"), nullptr) << "the details go with their master";
    EXPECT_EQ(NoBanco("SELECT DESCRICAO FROM TESTEGRUPO WHERE CODIGOEMPRESA = 1 ORDER BY CODIGOGRUPO"),
              (Textos{"Papelaria", "Limpeza", "Criado pelo motor"}));
}

// ---- The declaration ----

// Pages added while a module is built: made on first use, linked by fields of other names, with fixed
// values that choose their rows and fill new ones.
TEST_F(TnDMClientDataSetTest, PaginasDeDetalheComCamposDeOutroNomeEValoresFixos) {
    auto& dm = AbrirGrupos();
    struct CasoErroPagina {
        const char* mestre;
        const char* detalhe;
        const char* nome;
        const char* fixos;
    };
    // The link lists must have the same length and not be empty, and the fixed values must come in
    // pairs of field and value. "DESCRICAO" has no value, and in "DESCRICAO;Caneta;VALOR" the last
    // field has none.
    for (const auto& c :
         {CasoErroPagina{"CODIGOEMPRESA;ATIVO", "CODIGOGRUPO", "x", ""}, CasoErroPagina{"", "", "x", ""},
          CasoErroPagina{"CODIGOGRUPO", "", "x", "DESCRICAO"},
          CasoErroPagina{"CODIGOGRUPO", "", "x", "DESCRICAO;Caneta;VALOR"}}) {
        SCOPED_TRACE(c.mestre + std::string("|") + c.fixos);
        EXPECT_THROW(dm.AddInfoDetalhe("TVornDMTesteItem", c.mestre, c.detalhe, c.nome, "X", c.fixos),
                     ENError);
    }
    // The group's active flag (1) feeds the items' group: the items of group 1 whatever the group shown.
    dm.AddInfoDetalhe("TVornDMTesteItem", "CODIGOEMPRESA;ATIVO", "CODIGOEMPRESA;CODIGOGRUPO", "canetas",
                      "Canetas", "DESCRICAO;Caneta");
    dm.AddInfoDetalhe("TVornDMTesteItem", "CODIGOEMPRESA;ATIVO", "CODIGOEMPRESA;CODIGOGRUPO", "lapis",
                      "Lápis", "DESCRICAO;Lápis");
    // Page names ignore case, so CANETAS collides with the page declared above.
    EXPECT_THROW(dm.AddInfoDetalhe("TVornDMTesteItem", "CODIGOGRUPO", "", "CANETAS", "Outra"), ENError);
    // Declared only: nothing is made before the page is asked for.
    ASSERT_EQ(dm.Detalhes().size(), 1u);
    ASSERT_EQ(dm.PaginasDetalhe().size(), 2u);
    EXPECT_EQ(dm.PaginasDetalhe()[0].second, nullptr);
    EXPECT_EQ(dm.PaginasDetalhe()[1].first->camposDetalhe, (Textos{"CODIGOEMPRESA", "CODIGOGRUPO"}));
    EXPECT_EQ(dm.DetalheDaPagina("nada"), nullptr);

    // The first request creates the detail. Asking again in another case returns the same object.
    auto* canetas = dm.DetalheDaPagina("Canetas");
    ASSERT_NE(canetas, nullptr);
    EXPECT_EQ(dm.DetalheDaPagina("CANETAS"), canetas);
    EXPECT_EQ(dm.PaginasDetalhe()[0].second, canetas);
    auto* lapis = dm.DetalheDaPagina("lapis");
    ASSERT_NE(lapis, canetas);
    // One detail from the screen's declaration and the two pages just created.
    ASSERT_EQ(dm.Detalhes().size(), 3u);

    auto& cds = dm.CDS();
    struct CasoPagina {
        const char* grupo;
        Textos canetas;
        Textos lapis;
    };
    // Papelaria and Limpeza both have ATIVO 1, so both show the items of group 1, and the fixed
    // description picks item 1 or item 2. Antigo has ATIVO 0, and no item belongs to group 0.
    for (const auto& c : {CasoPagina{"Papelaria", {"1"}, {"2"}}, CasoPagina{"Limpeza", {"1"}, {"2"}},
                          CasoPagina{"Antigo", {}, {}}}) {
        SCOPED_TRACE(c.grupo);
        ASSERT_TRUE(cds.Locate("DESCRICAO", {Variant(c.grupo)}));
        EXPECT_EQ(Coluna(canetas->CDS(), "CHAVEITEM"), c.canetas);
        EXPECT_EQ(Coluna(lapis->CDS(), "CHAVEITEM"), c.lapis);
    }

    // A new row takes the master's value under the detail's own name and the page's fixed value, and is
    // saved with the master.
    ASSERT_TRUE(cds.Locate("DESCRICAO", {Variant("Limpeza")}));
    auto& novo = lapis->CDS();
    novo.Append();
    // The current group is Limpeza, with code 2, but the link feeds CODIGOGRUPO from ATIVO, which
    // is 1.
    EXPECT_EQ(novo.FieldByName("CODIGOGRUPO").AsInteger(), 1);
    EXPECT_EQ(novo.FieldByName("DESCRICAO").AsString(), "Lápis");
    novo.FieldByName("VALOR").SetValue(Variant(Decimal::Parse("2.50")));
    novo.Post();
    dm.Salvar();
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM TESTEITEM WHERE CODIGOEMPRESA = 1 AND CODIGOGRUPO = 1 AND "
                      "DESCRICAO = 'Lápis' AND VALOR = 2.5 AND CHAVEITEM > 100"),
              (Textos{"1"}));
    ASSERT_TRUE(cds.Locate("DESCRICAO", {Variant("Papelaria")}));
    // The page now lists the item from the start and the one just saved. The other page still has
    // a single row, since its fixed description does not match.
    EXPECT_EQ(Coluna(lapis->CDS(), "DESCRICAO"), (Textos{"Lápis", "Lápis"}));
    EXPECT_EQ(Coluna(canetas->CDS(), "DESCRICAO"), (Textos{"Caneta"}));
}

// The web layout a module sets per field: unset members stay apart from empty ones, the order of first use
// is kept, and only fields of the dataset take one.
TEST_F(TnDMClientDataSetTest, LayoutWebDosCampos) {
    auto& dm = AbrirGrupos();
    // Reading does not create an entry: a field without a layout gives null.
    EXPECT_EQ(dm.PegarLayoutWebCampo("DESCRICAO"), nullptr);
    auto& descricao = dm.LayoutWebCampo("descricao");
    descricao.grupoLinha = "LINHA1";
    descricao.grupoColuna = "";
    descricao.colunas = 4;
    dm.LayoutWebCampo("ATIVO").depoisDe = "CODIGOEMPRESA";
    // The same entry comes back after another field was added. References handed out earlier must
    // stay valid, so the entries may not move when the collection grows.
    EXPECT_EQ(&dm.LayoutWebCampo("DESCRICAO"), &descricao);
    const auto* lido = dm.PegarLayoutWebCampo("Descricao");
    ASSERT_NE(lido, nullptr);
    EXPECT_EQ(lido->grupoLinha, std::optional<std::string>("LINHA1"));
    EXPECT_EQ(lido->grupoColuna, std::optional<std::string>(""));
    EXPECT_FALSE(lido->grupoNome.has_value());
    EXPECT_EQ(lido->colunas, std::optional<int>(4));
    ASSERT_EQ(dm.LayoutsWeb().size(), 2u);
    // The entry was first asked for in lower case and is kept under the field's own spelling.
    EXPECT_EQ(dm.LayoutsWeb()[0].first, "DESCRICAO");
    EXPECT_EQ(dm.LayoutsWeb()[1].first, "ATIVO");
    EXPECT_THROW(dm.LayoutWebCampo("NAOEXISTE"), ENError);
}

TEST(DeclaracaoTelaTest, SelecaoEntraNoMarcador) {
    struct Caso {
        const char* sql;
        const char* condicao;
        const char* esperado;
    };
    // Where a WHERE already exists, the old condition is put in parentheses. Without them, A = 1
    // OR B = 2 AND T.X = 1 would let through rows with A = 1 whatever their T.X, because AND binds
    // tighter than OR. An empty condition just removes the marker.
    for (const auto& c : {
             Caso{"SELECT * FROM T /*SELECAO*/ ORDER BY A", "T.X = 1",
                  "SELECT * FROM T WHERE T.X = 1 ORDER BY A"},
             Caso{"SELECT * FROM T WHERE A = 1 OR B = 2 /*SELECAO*/", "T.X = 1",
                  "SELECT * FROM T WHERE (A = 1 OR B = 2) AND (T.X = 1)"},
             Caso{"select * from t where a = 1 /*SELECAO*/", "T.X = 1",
                  "select * from t where (a = 1) AND (T.X = 1)"},
             Caso{"SELECT * FROM T WHERE /*SELECAO*/", "T.X = 1", "SELECT * FROM T WHERE T.X = 1"},
             // WHERE only inside a subquery, a text, a comment or a longer word.
             Caso{"SELECT (SELECT MAX(B) FROM U WHERE U.A = T.A) M FROM T /*SELECAO*/", "T.X = 1",
                  "SELECT (SELECT MAX(B) FROM U WHERE U.A = T.A) M FROM T WHERE T.X = 1"},
             Caso{"SELECT 'WHERE' W, WHEREVER FROM T -- WHERE\n/*SELECAO*/", "T.X = 1",
                  "SELECT 'WHERE' W, WHEREVER FROM T -- WHERE\n WHERE T.X = 1"},
             Caso{"SELECT * FROM T /* WHERE */ /*SELECAO*/", "T.X = 1",
                  "SELECT * FROM T /* WHERE */ WHERE T.X = 1"},
             Caso{"SELECT * FROM T /*SELECAO*/ ORDER BY A", "", "SELECT * FROM T ORDER BY A"},
             Caso{"SELECT * FROM T", "", "SELECT * FROM T"},
         }) {
        EXPECT_EQ(InserirSelecao(c.sql, c.condicao), c.esperado) << c.sql;
    }
    // A condition with no marker has no place to go. Raising an error keeps the query from running
    // without its selection; with an empty condition the same text is returned unchanged.
    EXPECT_THROW(InserirSelecao("SELECT * FROM T", "T.X = 1"), ENError);
}

TEST(DeclaracaoTelaTest, OrdemFinalSaiParaContarEPaginar) {
    struct Caso {
        const char* sql;
        const char* esperado;
    };
    // An order at the end does not change which rows come back, so it can go. With LIMIT or FETCH
    // it decides which rows are picked and must stay. In the last case the inner order has a LIMIT
    // and remains, while the outer one is removed.
    for (const auto& c : {
             Caso{"SELECT * FROM T WHERE T.X = 1 ORDER BY T.A, T.B", "SELECT * FROM T WHERE T.X = 1"},
             Caso{"select * from t order\n  by a desc", "select * from t"},
             Caso{"SELECT * FROM T", "SELECT * FROM T"},
             // An order that picks rows stays.
             Caso{"SELECT * FROM T ORDER BY A LIMIT 10", "SELECT * FROM T ORDER BY A LIMIT 10"},
             Caso{"SELECT * FROM T ORDER BY A OFFSET 5 ROWS FETCH FIRST 10 ROWS ONLY",
                  "SELECT * FROM T ORDER BY A OFFSET 5 ROWS FETCH FIRST 10 ROWS ONLY"},
             // ORDER BY only inside parentheses, a text, a comment or a longer word.
             Caso{"SELECT ROW_NUMBER() OVER (ORDER BY A) N FROM T",
                  "SELECT ROW_NUMBER() OVER (ORDER BY A) N FROM T"},
             Caso{"SELECT 'ORDER BY' O FROM T -- ORDER BY A", "SELECT 'ORDER BY' O FROM T -- ORDER BY A"},
             Caso{"SELECT ORDERED FROM T /* ORDER BY A */", "SELECT ORDERED FROM T /* ORDER BY A */"},
             Caso{"SELECT * FROM (SELECT * FROM U ORDER BY A LIMIT 3) X ORDER BY B",
                  "SELECT * FROM (SELECT * FROM U ORDER BY A LIMIT 3) X"},
         }) {
        EXPECT_EQ(SemOrdemFinal(c.sql), c.esperado) << c.sql;
    }
}

TEST(DeclaracaoTelaTest, DefinicaoDoCampo) {
    // With just a name given, caption and type come from the dictionary entry of the same name.
    const auto empresa = ResolverDefinicao({.nome = "CODIGOEMPRESA"});
    EXPECT_EQ(empresa.caption, "Empresa");
    EXPECT_EQ(empresa.tipo, TipoCampo::Smallint);

    // The field has its own name and names its entry. Type and scale come from DICVALOR, while the
    // caption written here wins over the entry's.
    const auto preco = ResolverDefinicao({.nome = "PRECO",
                                          .dicionario = "DICVALOR",
                                          .caption = "Preço",
                                          .required = true,
                                          .padrao = Variant(0)});
    EXPECT_EQ(preco.caption, "Preço");
    EXPECT_EQ(preco.tipo, TipoCampo::FMTBcd);
    EXPECT_EQ(preco.escala, 2);
    EXPECT_TRUE(preco.required);
    // padrao can hold more than one kind of default. std::get throws if it holds something other
    // than a Variant.
    EXPECT_EQ(std::get<Variant>(preco.padrao), Variant(0));

    // A field named unlike its entry feeds the lookup from its own name.
    const auto conta = ResolverDefinicao({.nome = "CONTADEBITO",
                                          .dicionario = "CODIGOCONTAGRUPOEMP",
                                          .hint = "Conta a debitar",
                                          .camposLigacao = "CODIGOPLANOGRUPOEMP;CONTADEBITO"});
    EXPECT_EQ(conta.hint, "Conta a debitar");
    EXPECT_EQ(conta.camposLigacao, "CODIGOPLANOGRUPOEMP;CONTADEBITO");
    EXPECT_EQ(conta.tipo, TipoCampo::Largeint);

    // The name has no dictionary entry and none is given, so there is no type to use. The next
    // case names an entry that does not exist.
    EXPECT_THROW(ResolverDefinicao({.nome = "SEMDEFINICAO"}), ENError);
    EXPECT_THROW(ResolverDefinicao({.nome = "X", .dicionario = "NAOEXISTE"}), ENError);
    // Spaces around the names are cut and empty pieces dropped, so the five pieces between the
    // semicolons and at the ends never yield an empty field name.
    EXPECT_EQ(SepararCampos(" A; B;;C "), (Textos{"A", "B", "C"}));
}

TEST(DeclaracaoTelaTest, DeclaracoesQueNaoFuncionamSaoRecusadas) {
    // The declaration that passes. Each case below spoils a copy of it in a single place, so the
    // refusal can be traced to that change.
    const DeclaracaoTela boa{
        .tabela = "T", .alias = "X", .chave = "A", .campos = {{.nome = "A"}, {.nome = "B"}}};
    EXPECT_NO_THROW(ValidarDeclaracao(boa));
    // Table and alias go into SQL text and are accepted as plain names only. The repeated field is
    // "a" against "A", so names are compared without case, and a key of " ; " counts as empty
    // because no name is left after splitting.
    const std::vector<std::pair<const char*, std::function<void(DeclaracaoTela&)>>> defeitos = {
        {"sem tabela", [](DeclaracaoTela& d) { d.tabela.clear(); }},
        {"tabela com SQL", [](DeclaracaoTela& d) { d.tabela = "T; DROP TABLE T"; }},
        {"apelido com SQL", [](DeclaracaoTela& d) { d.alias = "X WHERE 1=1"; }},
        {"sem campos", [](DeclaracaoTela& d) { d.campos.clear(); }},
        {"campo repetido", [](DeclaracaoTela& d) { d.campos.push_back({.nome = "a"}); }},
        {"sem chave", [](DeclaracaoTela& d) { d.chave = " ; "; }},
        {"chave fora dos campos", [](DeclaracaoTela& d) { d.chave = "A;C"; }},
        {"índice fora dos campos", [](DeclaracaoTela& d) { d.indices = {{.nome = "I", .campos = "C"}}; }},
        {"ligação fora dos campos",
         [](DeclaracaoTela& d) { d.detalhes = {{.classe = "D", .camposLigacao = "C"}}; }},
    };
    for (const auto& [nome, estragar] : defeitos) {
        auto d = boa;
        estragar(d);
        EXPECT_THROW(ValidarDeclaracao(d), ENError) << nome;
    }
}

TEST(DeclaracaoTelaTest, MenuDaDeclaracaoNoRegistro) {
    const auto* classe = AcharClasse("TVornDMTesteGrupo");
    ASSERT_NE(classe, nullptr);
    ASSERT_TRUE(classe->gerarPrincAction);
    ListaAcoes acoes;
    // The last argument lists the modules the installation runs. The generator adds to the list it
    // is given and does not replace it.
    classe->gerarPrincAction(acoes, {1});
    ASSERT_EQ(acoes.size(), 1u);
    // The declaration gives no menu name of its own here, or gives this one; either way the entry
    // is "act" followed by the class name.
    EXPECT_EQ(acoes[0].nome, "actTVornDMTesteGrupo");
    EXPECT_EQ(acoes[0].caption, "Grupos de teste");
    EXPECT_EQ(acoes[0].categoria, "Cadastros|Testes");
    EXPECT_EQ(acoes[0].verificaSelecao, "CodigoEmpresa");
    // A screen without a menu yields an empty function, so callers have to test it before calling.
    EXPECT_FALSE(AcoesDaTela(DeclaracaoTela{}, "TVornDMSemMenu"));

    // Only installations that run a module the screen serves get its entry.
    ListaAcoes outras;
    classe->gerarPrincAction(outras, {0, 9});
    EXPECT_TRUE(outras.empty());
    // The entry serves modules 9 and 12 and the installation runs 1 and 12. One module in common
    // is enough. With no name given, the entry takes "act" plus the class name.
    const auto fendo = AcoesDoMenu(AcaoMenu{.caption = "Só Fendo"}, "", "TVornDMFendo", {9, 12});
    fendo(outras, {1, 12});
    ASSERT_EQ(outras.size(), 1u);
    EXPECT_EQ(outras[0].nome, "actTVornDMFendo");
}

} // namespace
} // namespace fw
