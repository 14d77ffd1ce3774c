// Client and supplier groups: the intervals' checks, the codes handed to every person when a group is
// created (one pair per CNPJ root, never past an interval's end), the persons' codes typed by hand, and the
// companies' client and supplier classifications. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/standard_chart/VornDMCfgPlanoEspecPessoa_U.h"
#include "core/standard_chart/VornDMGruPessoaContaCtb_U.h"
#include "core/standard_chart/VornDMGruPessoa_U.h"
#include "framework/accounting/MensagensPlano.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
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
using Textos = std::vector<std::string>;

// Keeps one group data module for all tests, plus helpers that turn a save into a comparable text
// and table rows into lists of lines. Persons and options are written by SQL, groups mostly
// through the module, since creating a group there is what hands out the codes.
class GrupoPessoaTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        // Taken before the move, because afterwards the session owns the dialogs and the tests
        // still need to script answers and read the questions asked.
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    // Deletes before inserting, so there is a single option row and a test can switch the value
    // midway. A null pointer is stored as SQL NULL, a case of its own besides "0" and "1".
    void Opcao(const char* valor) {
        Sql("DELETE FROM OPCAOSISTEMA");
        Sql("INSERT INTO OPCAOSISTEMA (CHAVE, USAINTEGRACAODOSWIN) VALUES ('1', :v)",
            {valor ? Variant(valor) : Variant()});
    }
    // Type 2 marks a CNPJ and type 1 a CPF; only persons of type 2 can share codes.
    void Pessoa(int codigo, int tipo, const char* inscricao) {
        Sql("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, TIPOINSCR, INSCRFEDERAL) VALUES (:c, :n, :t, :i)",
            {codigo, "Pessoa " + std::to_string(codigo), tipo, inscricao});
    }
    // Joins the columns of each row with one space and keeps the query's order, so queries
    // compared with a list need an ORDER BY.
    Textos NoBanco(std::string_view sql) {
        Textos r;
        auto rs = con.ExecuteQuery(sql);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string linha;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                linha += (c ? " " : "") + rs->Valor(i, c).AsString();
            r.push_back(linha);
        }
        return r;
    }
    // Each line reads "person client-code supplier-code".
    Textos Reservas() {
        return NoBanco(
            "SELECT CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR FROM GRUPESSOACONTACTB ORDER BY CODIGOPESSOA");
    }

    // "aceito", or "FIELD: text" of the refusal; the row is dropped after a refusal.
    std::string NovoGrupo(std::int64_t cliIni, std::int64_t cliFim, std::int64_t forIni,
                          std::int64_t forFim) {
        // The group's own code isn't filled in here; later steps find the first group created
        // under code 1.
        auto& cds = grupo.CDS();
        cds.Append();
        cds.FieldByName("DESCRGRUPESSOA").SetValue("Grupo");
        cds.FieldByName("INTCONTACLIINI").SetValue(Variant(cliIni));
        cds.FieldByName("INTCONTACLIFIM").SetValue(Variant(cliFim));
        cds.FieldByName("INTCONTAFORINI").SetValue(Variant(forIni));
        cds.FieldByName("INTCONTAFORFIM").SetValue(Variant(forFim));
        return Salvar(grupo);
    }
    // Posts and saves, turning the outcome into text: "aceito", "FIELD: message" for a refusal
    // tied to a field, or the bare message for other errors. Whichever way it is refused, the
    // change is dropped, so a test can go straight on to its next attempt.
    static std::string Salvar(fw::TnDMClientDataSet& dm) {
        try {
            dm.CDS().Post();
            dm.Salvar();
            return "aceito";
        } catch (const fw::EnField& e) {
            dm.CDS().Cancel();
            return e.Campo() + ": " + e.what();
        } catch (const fw::ENError& e) {
            // This error can come before or after Post has ended the edit, hence the check before
            // Cancel. CancelUpdates then discards a row already posted but not saved; left
            // pending, it would go along with the next save.
            if (dm.CDS().EmEdicao()) dm.CDS().Cancel();
            dm.CDS().CancelUpdates();
            return e.what();
        }
    }

    // Order matters: the session needs the database, the scope the session, and the group module
    // is created with the scope already in place. All of it is built before SetUp, so the module
    // exists before the dialogs are set; tests open it themselves.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::PtrDM donoGrupo = fw::CriarDMNovo("TVornDMGruPessoa");
    TVornDMGruPessoa& grupo = dynamic_cast<TVornDMGruPessoa&>(*donoGrupo);
};

TEST_F(GrupoPessoaTest, IntervalosDoGrupo) {
    grupo.Abrir();
    // Builds the same "FIELD: message" text that Salvar returns for a refusal tied to a field.
    const auto erro = [](const char* campo, std::string_view texto) {
        return std::string(campo) + ": " + std::string(texto);
    };
    struct Caso {
        std::int64_t cliIni, cliFim, forIni, forFim;
        std::string esperado;
    };
    // The field named tells which interval intrudes. With clients 100000..499999, a supplier start
    // of 400000 lies inside them and INTCONTAFORINI is blamed; a client start of 600000 lies
    // inside suppliers 500000..899999 and INTCONTACLIINI is blamed. An interval whose start is
    // above its end is reported on its own start field.
    for (const auto& c : std::vector<Caso>{
             {100000, 499999, 500000, 899999, "aceito"},
             {100000, 499999, 400000, 899999, erro("INTCONTAFORINI", fw::msg::VornSTestaIntEntContForCli)},
             {600000, 700000, 500000, 899999, erro("INTCONTACLIINI", fw::msg::VornSTestaIntEntContCliFor)},
             {300000, 200000, 500000, 899999,
              erro("INTCONTACLIINI", fw::msg::VornSTestaIntervaloContaCliente)},
             {100000, 499999, 900000, 800000,
              erro("INTCONTAFORINI", fw::msg::VornSTestaIntervaloContaFornecedor)},
             // Touching ends overlap.
             {100000, 500000, 500000, 899999, erro("INTCONTAFORINI", fw::msg::VornSTestaIntEntContForCli)},
         }) {
        SCOPED_TRACE(std::to_string(c.cliIni) + ".." + std::to_string(c.cliFim));
        EXPECT_EQ(NovoGrupo(c.cliIni, c.cliFim, c.forIni, c.forFim), c.esperado);
    }
    // The screen proposes the standard intervals.
    grupo.CDS().Append();
    EXPECT_EQ(grupo.CDS().FieldByName("INTCONTACLIINI").AsInt64(), 100000);
    EXPECT_EQ(grupo.CDS().FieldByName("INTCONTAFORFIM").AsInt64(), 899999);
    grupo.CDS().Cancel();
}

// Creating a group with the option at "0" gives every existing person a client and a supplier
// code. The persons must be stored before the group is saved, as that save does the reserving.
TEST_F(GrupoPessoaTest, NovoGrupoReservaContasPorRaizDoCNPJ) {
    Opcao("0");
    Pessoa(1, 2, "12.345.678/0001-90");
    Pessoa(2, 1, "123.456.789-01");
    Pessoa(3, 2, "12.345.678/0002-71"); // same root as person 1
    Pessoa(4, 2, "98.765.432/0001-10");
    Pessoa(5, 1, "12.345.678/0001-90"); // a CPF-typed person never shares
    grupo.Abrir();
    ASSERT_EQ(NovoGrupo(100000, 499999, 500000, 899999), "aceito");
    // The first code handed out is the interval's start plus one, so 100000 itself isn't used.
    // Person 3 repeats person 1's pair and uses up no code, which is why person 4 gets 100003.
    // Person 5 has the same digits as person 1 but is of type 1, and so gets a new pair.
    EXPECT_EQ(Reservas(), (Textos{"1 100001 500001", "2 100002 500002", "3 100001 500001", "4 100003 500003",
                                  "5 100004 500004"}));

    // A group whose codes are in use cannot be narrowed past them.
    auto& cds = grupo.CDS();
    ASSERT_TRUE(cds.Locate("CODIGOGRUPESSOA", {Variant(1)}));
    cds.Edit();
    // The lowest client code in use is 100001, so a start of 100002 would leave it outside. The
    // message quotes the lowest and highest codes in use.
    cds.FieldByName("INTCONTACLIINI").SetValue(Variant(std::int64_t{100002}));
    EXPECT_EQ(Salvar(grupo),
              "INTCONTACLIINI: " +
                  fmt::format(fmt::runtime(msgGrupoPessoa::VornSCfgPlanoEspecValIntCliCodifEspec), "100001",
                              "100004"));
    cds.Edit();
    // The highest supplier code in use is 500004, one past this end. The refusal names
    // INTCONTAFORINI although the end was changed.
    cds.FieldByName("INTCONTAFORFIM").SetValue(Variant(std::int64_t{500003}));
    EXPECT_EQ(Salvar(grupo),
              "INTCONTAFORINI: " +
                  fmt::format(fmt::runtime(msgGrupoPessoa::VornSCfgPlanoEspecValIntForCodifEspec), "500001",
                              "500004"));
    cds.Edit();
    // An end equal to the highest code in use is allowed. The earlier refusals were cancelled, so
    // this edit starts from the stored intervals.
    cds.FieldByName("INTCONTACLIFIM").SetValue(Variant(std::int64_t{100004}));
    EXPECT_EQ(Salvar(grupo), "aceito");
}

// The root is the CNPJ's first 8 digits however it was typed; a person with no root shares with nobody.
TEST_F(GrupoPessoaTest, RaizLimpaDoCNPJEPessoasSemRaiz) {
    Opcao("0");
    struct Caso {
        int pessoa;
        const char* inscricao;
        const char* reserva;
    };
    // Persons 1 to 3 share root 12345678 and one pair; each of the others takes the next free one.
    // A number made only of zeros counts as no root, so persons 7 and 8 don't share although their
    // digits are equal. Since codes are given in sequence, one wrong sharing decision shifts all
    // the codes after it.
    const Caso casos[] = {
        {1, "12.345.678/0001-90", "1 100001 500001"},
        {2, "12345678000271", "2 100001 500001"},   // bare digits, same root
        {3, "12345678/0003-52", "3 100001 500001"}, // partly punctuated
        {4, "", "4 100002 500002"},
        {5, "", "5 100003 500003"}, // two empty numbers are not one company
        {6, nullptr, "6 100004 500004"},
        {7, "00.000.000/0000-00", "7 100005 500005"},
        {8, "00000000000000", "8 100006 500006"},
        {9, "12.345.678", "9 100007 500007"}, // a root alone is no CNPJ
        {10, "12345679000190", "10 100008 500008"},
    };
    Textos esperadas;
    for (const auto& c : casos) {
        // Inserted here and not through Pessoa so that a null pointer becomes SQL NULL, distinct
        // from the empty text of persons 4 and 5.
        Sql("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, TIPOINSCR, INSCRFEDERAL) VALUES (:c, :n, 2, :i)",
            {c.pessoa, "Pessoa " + std::to_string(c.pessoa), c.inscricao ? Variant(c.inscricao) : Variant()});
        esperadas.push_back(c.reserva);
    }
    grupo.Abrir();
    ASSERT_EQ(NovoGrupo(100000, 499999, 500000, 899999), "aceito");
    EXPECT_EQ(Reservas(), esperadas);
}

// No two persons here can share, so three codes of each kind are needed. The start of an interval
// isn't handed out: 100..102 offers only 101 and 102, one too few.
TEST_F(GrupoPessoaTest, IntervaloEsgotadoNaoInvadeOOutro) {
    Opcao("0");
    Pessoa(1, 1, "111.111.111-11");
    Pessoa(2, 1, "222.222.222-22");
    Pessoa(3, 1, "333.333.333-33");
    grupo.Abrir();
    struct Caso {
        std::int64_t cliIni, cliFim, forIni, forFim;
        std::string esperado;
    };
    const auto esgotado = [](const char* tipo, std::int64_t ini, std::int64_t fim) {
        return fmt::format(fmt::runtime(msgGrupoPessoa::VornSIntervaloGrupoEsgotado), tipo, 1, ini, fim, 3);
    };
    // In the second case the clients fit in 100..199 and only the suppliers run out; the whole
    // group must still be refused, client codes included.
    for (const auto& c : std::vector<Caso>{{100, 102, 103, 900, esgotado("clientes", 100, 102)},
                                           {100, 199, 200, 202, esgotado("fornecedores", 200, 202)}}) {
        EXPECT_EQ(NovoGrupo(c.cliIni, c.cliFim, c.forIni, c.forFim), c.esperado);
        // Neither the group nor any code stays.
        EXPECT_TRUE(NoBanco("SELECT CODIGOGRUPESSOA FROM GRUPESSOA").empty());
        EXPECT_TRUE(Reservas().empty());
    }
    // Exactly enough codes.
    EXPECT_EQ(NovoGrupo(100, 103, 200, 203), "aceito");
    // 100..103 offers 101, 102 and 103, so the last person receives the end of the interval
    // itself.
    EXPECT_EQ(Reservas(), (Textos{"1 101 201", "2 102 202", "3 103 203"}));
}

// Covers the three states of the option: "0" reserves codes automatically, "1" lets them be typed
// by hand after a question, and NULL does neither.
TEST_F(GrupoPessoaTest, SemReservaAutomaticaComOpcaoVaziaOuManual) {
    Pessoa(1, 1, "111.111.111-11");
    for (const char* opcao : {static_cast<const char*>(nullptr), "1"}) {
        Opcao(opcao);
        EXPECT_FALSE(ReservaAutomaticaContasPessoa(sessao));
    }
    Opcao("0");
    EXPECT_TRUE(ReservaAutomaticaContasPessoa(sessao));
    // Back to NULL before the group is created, so saving it hands out no codes and person 1 stays
    // free for the manual entries below.
    Opcao(nullptr);
    grupo.Abrir();
    ASSERT_EQ(NovoGrupo(100000, 499999, 500000, 899999), "aceito");
    EXPECT_TRUE(Reservas().empty());

    // Typed by hand only when the codes follow the older edition.
    auto dono = fw::CriarDMNovo("TVornDMGruPessoaContaCtb");
    auto& contas = dynamic_cast<TVornDMGruPessoaContaCtb&>(*dono);
    contas.Abrir();
    // Enters person 1 in group 1, the group created above, with the given codes, and returns the
    // outcome as text.
    const auto inserir = [&](std::int64_t cli, std::int64_t forn) {
        auto& cds = contas.CDS();
        cds.Append();
        cds.FieldByName("CODIGOGRUPESSOA").SetValue(1);
        cds.FieldByName("CODIGOPESSOA").SetValue(1);
        cds.FieldByName("CONTACTBCLI").SetValue(Variant(cli));
        cds.FieldByName("CONTACTBFOR").SetValue(Variant(forn));
        return Salvar(contas);
    };
    EXPECT_EQ(inserir(100001, 500001),
              "CODIGOGRUPESSOA: Não é possível incluir registros neste cadastro! Pois os "
              "controles das contas contábeis são automáticos.");
    // The module is already open when the option changes, so it has to look at the option when a
    // row is entered, not only when it opens.
    Opcao("1");
    struct Caso {
        int resposta;
        std::int64_t cli, forn;
        std::string esperado;
    };
    const std::string fora = "Esse novo valor está fora do intervalo definido na tabela GRUPESSOA !";
    // Answer 1 to the question cancels the entry and 0 goes on to the interval check. 99999 is one
    // below the client start and 900000 one above the supplier end. Refused rows leave nothing
    // behind, so the same person can be accepted in the last case.
    for (const auto& c : std::vector<Caso>{{1, 100001, 500001, "Inclusão cancelada!"},
                                           {0, 99999, 500001, fora},
                                           {0, 100001, 900000, fora},
                                           {0, 100001, 500001, "aceito"}}) {
        dialogos->Responder("TVornDMGruPessoaContaCtb.IntegracaoDOS", c.resposta);
        EXPECT_EQ(inserir(c.cli, c.forn), c.esperado);
    }
}

// Follows one hand-typed row from entry at the very end of its interval to its deletion while a
// company chart uses its supplier code.
TEST_F(GrupoPessoaTest, CodigoNoLimiteDoIntervaloEExclusaoDeContaEmUso) {
    Opcao("1");
    // The client interval is beyond the range of 32-bit integers, so its codes need 64 bits all
    // the way. The row goes in by SQL, without the group module's checks.
    Sql("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, "
        "INTCONTAFORINI, "
        "INTCONTAFORFIM) VALUES (1, 'G', 9000000000, 9999999999, 500000, 899999)");
    Pessoa(1, 1, "111.111.111-11");
    auto dono = fw::CriarDMNovo("TVornDMGruPessoaContaCtb");
    auto& contas = dynamic_cast<TVornDMGruPessoaContaCtb&>(*dono);
    contas.Abrir();
    auto& cds = contas.CDS();
    dialogos->Responder("TVornDMGruPessoaContaCtb.IntegracaoDOS", 0);
    cds.Append();
    cds.FieldByName("CODIGOGRUPESSOA").SetValue(1);
    cds.FieldByName("CODIGOPESSOA").SetValue(1);
    // Equal to the interval's end, which counts as inside.
    cds.FieldByName("CONTACTBCLI").SetValue(Variant(std::int64_t{9999999999}));
    cds.FieldByName("CONTACTBFOR").SetValue(Variant(std::int64_t{500001}));
    ASSERT_EQ(Salvar(contas), "aceito");

    // A code some company chart uses: asked first; "Não" keeps the row.
    Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES (7, "
        "500001, 2, "
        "'2.1', 'Fornecedor')");
    // Two questions are scripted for one deletion: the usual confirmation, answered yes, and then
    // the warning that the code is in use, answered no.
    dialogos->Responder("TVornDMGruPessoaContaCtb.ConfirmarExclusao", 0);
    dialogos->Responder("TVornDMGruPessoaContaCtb.MensagemCancela", 1);
    // The second answer aborts the deletion, and the row must still be in the table afterwards.
    EXPECT_THROW(cds.Delete(), fw::EAbort);
    EXPECT_EQ(Reservas(), (Textos{"1 9999999999 500001"}));
    // Both answers are scripted again for the second attempt, this time agreeing to each.
    dialogos->Responder("TVornDMGruPessoaContaCtb.ConfirmarExclusao", 0);
    dialogos->Responder("TVornDMGruPessoaContaCtb.MensagemCancela", 0);
    cds.Delete();
    contas.Salvar();
    EXPECT_TRUE(Reservas().empty());
    // Looks for the warning's text among the questions asked, so the test also fails if the row is
    // deleted without that warning.
    bool perguntou = false;
    for (const auto& p : dialogos->Feitas())
        perguntou = perguntou || p.texto == msgGrupoPessoa::VornDMGruPessoaContaCtbUtilizada;
    EXPECT_TRUE(perguntou);
}

// Checks that a client or supplier classification exists in the company's chart, is analytic and,
// for form 3, is the only one of its kind. Accepted rows stay, and later cases depend on them.
TEST_F(GrupoPessoaTest, DefinicaoParaClientesEFornecedores) {
    for (const char* conta : {"(3, 1, 1, '1.1', 'Clientes')", "(3, 2, 2, '1.1.01', 'Clientes SP')",
                              "(3, 3, 2, '1.1.02', 'Clientes RJ')", "(4, 2, 2, '1.1.01', 'Outra')"})
        Sql(std::string("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                        "DESCRCONTA) VALUES ") +
            conta);
    sessao.Selecao().SetParam("CodigoEmpresa", 3);
    auto dono = fw::CriarDMNovo("TVornDMCfgPlanoEspecPessoa");
    auto& dm = dynamic_cast<TVornDMCfgPlanoEspecPessoa&>(*dono);
    dm.Abrir();
    struct Caso {
        int empresa, tipo, forma;
        const char* classif;
        std::string esperado;
    };
    const std::string umaForma =
        "FORMAPESSOA: Não é permitido cadastrar mais de uma forma para Cliente ou Fornecedor!";
    // The first two refusals leave no row, so "1.1.01" is the first client entry with form 3, and
    // it is the one that makes "1.1.02" fail. The same form is free again for suppliers (type 2)
    // and for company 4, while form 0 takes two rows for the same company and type.
    for (const auto& c : std::vector<Caso>{
             {3, 1, 3, "1.9", "CLASSIFCONTA: A classificação da conta informada não existe!"},
             {3, 1, 3, "1.1", "CLASSIFCONTA: A classificação da conta informada deve ser do tipo Analítica!"},
             {3, 1, 3, "1.1.01", "aceito"},
             {3, 1, 3, "1.1.02", umaForma},
             {3, 2, 3, "1.1.02", "aceito"}, // suppliers are another kind
             {3, 1, 0, "1.1.01", "aceito"},
             {3, 1, 0, "1.1.02", "aceito"}, // the report filter lists several
             {4, 1, 3, "1.1.01", "aceito"}, // another company
         }) {
        SCOPED_TRACE(std::string(c.classif) + " forma " + std::to_string(c.forma));
        auto& cds = dm.CDS();
        cds.Append();
        cds.FieldByName("CODIGOEMPRESA").SetValue(c.empresa);
        cds.FieldByName("TIPOPESSOA").SetValue(c.tipo);
        cds.FieldByName("FORMAPESSOA").SetValue(c.forma);
        cds.FieldByName("CLASSIFCONTA").SetValue(c.classif);
        EXPECT_EQ(Salvar(dm), c.esperado);
    }
}

} // namespace
} // namespace vorn
