// The older entry module: chosen per installation or company through PegarNomeClasseLctoCtb, it gives the
// same results as the current module on the shared rules (every case of the shared tables runs against both
// classes), and differs where its screen behaviour does. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "entries/journal/VornChecagemLctoCtb_U.h"
#include "entries/journal/VornDMLctoCtbAntigo_U.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "framework/accounting/MensagensCentroCustoCtb.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnFrmCadastro.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnConfig.h"
#include "framework/siblings/DemoIrmaos.h"
#include "framework/web/DireitosWeb.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/UsuarioTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

// Company 1 keeps its books in 2024 with March selected: accounts 11 (Caixa, debit nature) and 12
// (Fornecedores, credit nature); account 11 is split 60/40 over cost centres 101 and 102 from 2024-01-01;
// the posting window of limited users is 2024-03-01 to 2024-03-20. Company 2 has the same chart.
class LctoCtbAntigoBase : public ::testing::Test {
protected:
    // The configuration rows of companies 1 and 2 are deleted first, so the inserts below do not
    // depend on what the prepared database already holds for them. The chart and the cost centres
    // come next, then the selection, the scripted dialogs and the user. Tests open their module
    // only after all this, so it starts with a chosen company, a March period and a user holding
    // the entry right.
    void SetUp() override {
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA IN (1, 2)");
        for (int empresa : {1, 2}) {
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                "UTILCENTROCUSTO, INICIOUTILCENTROCUSTO, DATAINICIALLCTOUSU, "
                "DATAFINALLCTOUSU) VALUES (:e, '2024-01-01', '2024-12-31', '1', "
                "'2024-01-01', '2024-03-01', '2024-03-20')",
                {empresa});
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, NATURSALDO, "
                "CLASSIFCONTA, DESCRCONTA) VALUES (:e, 11, 2, 1, '1.01', 'Caixa'), (:e, 12, "
                "2, -1, '2.01', 'Fornecedores')",
                {empresa});
        }
        // The shares are kept as text and parsed into Decimal, so 60 and 40 reach the database
        // exactly. Together they make 100 per cent; the apportionment test relies on this split.
        for (const auto& [centro, classif, percentual] :
             std::vector<std::tuple<int, const char*, const char*>>{{101, "9.01", "60"},
                                                                    {102, "9.02", "40"}}) {
            // Centres and shares are created for company 1 alone. Company 2 also has cost centres
            // switched on in its configuration, but no centre and no share.
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, :c, 2, :cl, 'Centro')",
                {centro, classif});
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, "
                                  "PERCRATEIO) VALUES (1, 11, :c, :p)",
                                  {centro, Decimal::Parse(percentual)});
        }
        // Account 11 is listed here and account 12 is not, which matches the apportionment test:
        // its entry debits 11 and credits 12, and the rows it expects are all for 11.
        con.ExecuteDirect("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, 11)");
        Selecionar(1);
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        // The plain pointer is taken before the move, because the session owns the dialogs
        // afterwards. It stays usable as long as the session keeps this same object, and tests use
        // it to queue answers and to read which questions were asked.
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        sessao.GetUsuario() = fw::Usuario{.codigo = 7, .nome = "Lançador"};
        fw::teste::GarantirUsuarioTeste(con, 7);
        // With rights under control, holding or lacking DireitoLctoCtb makes a difference. The
        // shared-rules test revokes it to turn user 7 into a limited one.
        sessao.Direitos().SetControlaDireitos(true);
        sessao.Direitos().Conceder("DireitoLctoCtb");
    }

    // Changes the company and the March period of the session's selection. Callers do this before
    // asking for the class name and before opening a module, since the choice of class depends on
    // the selected company.
    void Selecionar(int empresa) {
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(empresa));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 3, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 3, 31)));
    }

    // Creates the module from its class name and keeps it in modulo_; the reference returned is
    // valid until modulo_ is reset or replaced. The cast is to a reference, so a class that is not
    // a TVornDMLctoCtb throws std::bad_cast here instead of failing later. A second call builds
    // the new module before the old one is destroyed, which is why tests that open several reset
    // modulo_ between them.
    TVornDMLctoCtb& Abrir(const std::string& classe) {
        modulo_ = fw::CriarDMNovo(classe);
        auto& dm = dynamic_cast<TVornDMLctoCtb&>(*modulo_);
        dm.Abrir();
        return dm;
    }

    // A new row of 100.00 from 11 to 12 on 2024-03-10, establishment 1, with `ajuste` applied.
    static void Novo(TVornDMLctoCtb& dm, const std::function<void(fw::TnClientDataSet&)>& ajuste = {}) {
        auto& ds = dm.CDS();
        ds.Append();
        ds.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 10)));
        ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
        ds.FieldByName("CONTACTBDEB").SetValue(Variant(11));
        ds.FieldByName("CONTACTBCRED").SetValue(Variant(12));
        ds.FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse("100.00")));
        // Runs after the defaults, so a case can overwrite or clear any of them. The check is
        // needed because calling an empty std::function throws.
        if (ajuste) ajuste(ds);
    }

    // Posts and saves the row; what refused it ("CAMPO: text"), or "" when it was saved.
    static std::string Gravar(TVornDMLctoCtb& dm) {
        auto& ds = dm.CDS();
        // A refusal can come from Post or from Salvar, and both are turned into text. The row is
        // cancelled in each handler so the dataset leaves insert state and the next Novo can
        // append on the same module. An exception of another kind is not caught and fails the
        // test.
        try {
            ds.Post();
            dm.Salvar();
            return {};
        } catch (const fw::EnField& e) {
            ds.Cancel();
            return e.Campo() + ": " + e.what();
        } catch (const fw::ENError& e) {
            ds.Cancel();
            return e.what();
        }
    }

    // Flattens a result into one string per record, with columns joined by a bar and NULL written
    // as a dash. A record with user 7 and origin 2 becomes "7|2". The dash keeps NULL apart from
    // an empty text, which would add nothing between the bars.
    std::vector<std::string> Linhas(const std::string& sql, const std::vector<Variant>& valores = {}) {
        std::vector<std::string> r;
        const auto rs = fw::ExecutarSQL(con, sql, valores);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string linha;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c) {
                const auto v = rs->Valor(i, c);
                linha += (c ? "|" : "") + (v.IsNull() ? std::string("-") : v.AsString());
            }
            r.push_back(std::move(linha));
        }
        return r;
    }

    // The order of these members matters: the database comes before the session that connects to
    // it, and the session before its scope and the connection reference. Destruction runs
    // backwards, so modulo_, declared last, goes while session and database still exist.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
    fw::PtrDM modulo_;
};

// ---- The choice of class ----

// Sets a setting of the installation for the test's duration (the environment wins over vorn.ini).
class ConfigTemporariaLctoCtbAntigo {
public:
    // The last argument of setenv makes it replace a value already in the environment, so the
    // case's setting applies even if the variable was defined before the test.
    ConfigTemporariaLctoCtbAntigo(const char* chave, const char* valor)
        : nome_(fw::TnConfig::NomeVariavelAmbiente("Vorn", chave)) {
        ::setenv(nome_.c_str(), valor, 1);
    }
    // Removes the variable and does not put an earlier value back. Use one object per key at a
    // time: the end of an inner one would also remove the setting of an outer one.
    ~ConfigTemporariaLctoCtbAntigo() { ::unsetenv(nome_.c_str()); }
    // A copy would unset the same variable when destroyed, ending the setting while the other
    // object still counts on it.
    ConfigTemporariaLctoCtbAntigo(const ConfigTemporariaLctoCtbAntigo&) = delete;
    ConfigTemporariaLctoCtbAntigo& operator=(const ConfigTemporariaLctoCtbAntigo&) = delete;

private:
    // Kept because the destructor needs the same variable name that the constructor derived from
    // the key.
    std::string nome_;
};

class LctoCtbAntigoEscolhaTest : public LctoCtbAntigoBase {};

TEST_F(LctoCtbAntigoEscolhaTest, OMesmoChamadorCriaAClasseEscolhidaEGravaComEla) {
    struct Caso {
        const char* nome;
        const char* instalacao; // UsarLctoCtbAntigo
        const char* empresas;   // EmpresasLctoCtbAntigo
        int empresa;
        bool antigo;
    };
    // The installation switch is enough by itself, as the second case shows for a company that is
    // in no list. With the switch at 0 the list decides: "2; 5" picks company 2 and leaves company
    // 1 on the current module. The blank after the semicolon is part of what is tested.
    const Caso casos[] = {
        {"nothing set", "0", "", 1, false},
        {"the installation uses the older module", "1", "", 1, true},
        {"a listed company", "0", "2; 5", 2, true},
        {"a company not listed", "0", "2; 5", 1, false},
    };
    // The entries are not removed between cases, so the expected total grows by one per round.
    std::int64_t esperadas = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both objects live inside the loop body, so the two variables are gone before the next
        // case sets its own.
        ConfigTemporariaLctoCtbAntigo instalacao("UsarLctoCtbAntigo", c.instalacao);
        ConfigTemporariaLctoCtbAntigo empresas("EmpresasLctoCtbAntigo", c.empresas);
        Selecionar(c.empresa);
        // What every caller does: create by the name the framework gives and drive the entry module.
        const auto classe = fw::PegarNomeClasseLctoCtb();
        EXPECT_EQ(classe, c.antigo ? "TVornDMLctoCtbAntigo" : "TVornDMLctoCtb");
        auto& dm = Abrir(classe);
        // Checks the object as well as the name. The cast must give null for the current module,
        // so the test also fails if that name were to produce the older class.
        EXPECT_EQ(dynamic_cast<TVornDMLctoCtbAntigo*>(&dm) != nullptr, c.antigo);
        // The row names its company explicitly because the selected company changes from case to
        // case.
        Novo(dm,
             [&](fw::TnClientDataSet& ds) { ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(c.empresa)); });
        EXPECT_EQ(Gravar(dm), "");
        ++esperadas;
        EXPECT_EQ(fw::ExecutarSQL(con, "SELECT COUNT(*) FROM LCTOCTB")->Valor(0, 0).AsInt64(), esperadas);
        // The module is destroyed before the next round changes the settings and the selection, so
        // no module opened for one company is still alive under another.
        modulo_.reset();
    }
}

// The menu's entry action opens, in the browser, the module chosen for the selected company.
TEST_F(LctoCtbAntigoEscolhaTest, AcaoDoMenuNoNavegadorAbreOModuloEscolhido) {
    ConfigTemporariaLctoCtbAntigo empresas("EmpresasLctoCtbAntigo", "2");
    // Rights control is off, so the class returned depends on the selected company and not on what
    // the user was granted. The action name asked for is the same both times; only the selection
    // differs, company 2 being in the list.
    sessao.Direitos().SetControlaDireitos(false);
    for (const auto& [empresa, esperado] :
         {std::pair{1, "TVornDMLctoCtb"}, std::pair{2, "TVornDMLctoCtbAntigo"}}) {
        Selecionar(empresa);
        EXPECT_EQ(fw::web::ClasseDaAcaoPermitida(sessao, "actTVornDMLctoCtb"), esperado) << empresa;
    }
}

TEST_F(LctoCtbAntigoEscolhaTest, AreaDeTrabalhoAbreOModuloAntigo) {
    // The class is asked for by its own name, without PegarNomeClasseLctoCtb and without any
    // setting in place, so the result does not depend on the configuration. The object must be of
    // the older class and must save an ordinary entry.
    auto& dm = Abrir("TVornDMLctoCtbAreaTrabalho");
    EXPECT_NE(dynamic_cast<TVornDMLctoCtbAntigo*>(&dm), nullptr);
    Novo(dm);
    EXPECT_EQ(Gravar(dm), "");
}

// ---- The shared rules: every case against both classes ----

class LctoCtbRegrasComunsTest : public LctoCtbAntigoBase, public ::testing::WithParamInterface<const char*> {
protected:
    // This overload hides the one of the base, hence the qualified call. The test parameter is the
    // class name, so each body below runs once per class without naming either.
    TVornDMLctoCtb& Abrir() { return LctoCtbAntigoBase::Abrir(GetParam()); }
};

TEST_P(LctoCtbRegrasComunsTest, PostaOuRecusaPelasMesmasRegras) {
    // The message texts are not literals at the call, so fmt cannot check them at compile time;
    // fmt::runtime moves that check to execution.
    const auto fmt2 = [](std::string_view texto, auto... args) {
        return fmt::format(fmt::runtime(texto), args...);
    };
    struct Caso {
        const char* nome;
        bool limitado; // the user lacks the full entry right
        std::function<void(fw::TnClientDataSet&)> ajuste;
        std::string esperado; // "" when saved
    };
    // The cases also fix which rule answers when two could. With account 11 on both sides and no
    // value, the refusal names the account and not the amount. The window's limits are inclusive:
    // for a limited user the 20th is saved and the 21st is refused. The day before the fiscal year
    // is tried by a user with the full right, so it is refused by the year and not by the window.
    const Caso casos[] = {
        {"a valid entry", false, {}, ""},
        {"a day before the fiscal year", false,
         [](fw::TnClientDataSet& ds) { ds.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2023, 12, 31))); },
         "DATALCTOCTB: " + fmt2(fw::msg::VornSDataLctoForaDoExercicio, "01/01/2024", "31/12/2024")},
        {"the same account on both sides with no value", false,
         [](fw::TnClientDataSet& ds) {
             ds.FieldByName("CONTACTBCRED").SetValue(Variant(11));
             ds.FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal()));
         },
         "CONTACTBDEB: " + std::string(fw::msg::VornSLctoMesmaContaDedCred)},
        {"a negative value", false,
         [](fw::TnClientDataSet& ds) {
             ds.FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse("-0.01")));
         },
         "VALORLCTOCTB: " + std::string(fw::msg::VornSLctoDebCredZerado)},
        {"a limited user on the window's last day", true,
         [](fw::TnClientDataSet& ds) { ds.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 20))); },
         ""},
        {"a limited user a day after the window", true,
         [](fw::TnClientDataSet& ds) { ds.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 21))); },
         "DATALCTOCTB: " + fmt2(fw::msg::VornSDataLctoForaDoLimiteUsu, "01/03/2024", "20/03/2024")},
    };
    // One module serves all the cases, so a refused row must leave it ready for the next, and a
    // right granted or revoked must take effect while the module is open.
    auto& dm = Abrir();
    std::int64_t gravadas = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The right is set in both directions on every round, because the case before may have
        // left it either way.
        if (c.limitado)
            sessao.Direitos().Revogar("DireitoLctoCtb");
        else
            sessao.Direitos().Conceder("DireitoLctoCtb");
        Novo(dm, c.ajuste);
        EXPECT_EQ(Gravar(dm), c.esperado);
        // Refused cases do not advance the count, so the query after them also proves that nothing
        // of the refused row reached the table.
        if (c.esperado.empty()) ++gravadas;
        EXPECT_EQ(fw::ExecutarSQL(con, "SELECT COUNT(*) FROM LCTOCTB")->Valor(0, 0).AsInt64(), gravadas);
    }
    // Typed rows carry the user and their origin.
    EXPECT_EQ(Linhas("SELECT DISTINCT CODIGOUSUARIO, ORIGEMDADO FROM LCTOCTB"),
              (std::vector<std::string>{"7|2"}));
}

TEST_P(LctoCtbRegrasComunsTest, RateioGerencialGravadoComOLancamento) {
    auto& dm = Abrir();
    Novo(dm);
    ASSERT_EQ(Gravar(dm), "");
    // The entry of 100.00 debits account 11, so its 60/40 shares are 60.00 and 40.00. They are
    // read times 100 as integers, 6000 and 4000, so the comparison does not depend on how a
    // database prints decimals. Sorting by the third column puts centre 101 before 102.
    EXPECT_EQ(
        Linhas("SELECT NATURLCTOCTB, CONTACTB, CODIGOCENTROCUSTO, CAST(VALORLCTOGER * 100 AS INTEGER) FROM "
               "LCTOGER ORDER BY 3"),
        (std::vector<std::string>{"1|11|101|6000", "1|11|102|4000"}));
}

TEST_P(LctoCtbRegrasComunsTest, TransacaoFechaQuandoDebitoIgualaCredito) {
    con.ExecuteDirect("INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-01-01')");
    auto& dm = Abrir();
    // A debit alone, its credit, then a complete row: the first two share a number, the third has its own.
    Novo(dm, [](fw::TnClientDataSet& ds) { ds.FieldByName("CONTACTBCRED").Clear(); });
    ASSERT_EQ(Gravar(dm), "");
    // With 100.00 on the debit side and nothing on the credit side the transaction is still open,
    // so the credit saved next must join it.
    EXPECT_TRUE(dm.PossuiDifTransacao());
    Novo(dm, [](fw::TnClientDataSet& ds) { ds.FieldByName("CONTACTBDEB").Clear(); });
    ASSERT_EQ(Gravar(dm), "");
    Novo(dm);
    ASSERT_EQ(Gravar(dm), "");
    const auto numeros = Linhas("SELECT TRANSCTB FROM LCTOCTB ORDER BY CHAVELCTOCTB");
    // Fatal on purpose: the lines below index three elements.
    ASSERT_EQ(numeros.size(), 3U);
    // The first number must not be NULL. Without this check the next comparison would also pass
    // with two entries that were never numbered.
    EXPECT_NE(numeros[0], "-");
    EXPECT_EQ(numeros[1], numeros[0]);
    EXPECT_NE(numeros[2], numeros[0]);
    // Numbering and closing happened without a question to the user.
    EXPECT_TRUE(dialogos_->Feitas().empty());
}

// A reconciled entry is not deleted: the delete is refused before anything, with the system's text; the
// entry beside it goes.
TEST_P(LctoCtbRegrasComunsTest, ExclusaoDeLancamentoConciliadoRecusadaSemGravarNada) {
    // The rows go in by SQL, so the reconciled state exists before the module opens. Entry 1 has
    // its debit side flagged as reconciled; entry 2 has neither side flagged and is the one that
    // may be deleted.
    con.ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, LCTOCONCILDEB, LCTOCONCILCRED) VALUES (1, 1, 1, "
        "'2024-03-10', 11, 12, 100, 'LN', '1', '0'), (1, 2, 1, '2024-03-11', 11, 12, 50, 'LN', "
        "'0', '0')");
    // Entry 1 reconciled two statement lines.
    for (int seq : {1, 2}) {
        fw::ExecutarSQLDireto(con,
                              "INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                              "SEQLCTOBANC, CONCILLCTOCTB, CHAVELCTOCTB) VALUES (1, 1, 11, '2024-03-10', :s, "
                              "'1', 1)",
                              {seq});
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO CONCBANCLCTOBANC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
            "SEQLCTOBANC, CHAVELCTOCTB) VALUES (1, 1, 11, '2024-03-10', :s, 1)",
            {seq});
    }
    auto& dm = Abrir();
    ASSERT_TRUE(dm.CDS().Locate("CODIGOEMPRESA;CHAVELCTOCTB", {Variant(1), Variant(1)}));
    // The question's identifier begins with the class name, so it is built from the test
    // parameter. Answer 0 is the one that lets a deletion go on, as the second half of the test
    // shows; the refusal therefore does not come from the user's answer.
    dialogos_->Responder(std::string(GetParam()) + ".ConfirmarExclusao", 0);
    try {
        dm.CDS().Delete();
        // Reached only if Delete returned normally. ADD_FAILURE records the failure without
        // throwing, so the handler below does not swallow it.
        ADD_FAILURE() << "deleted";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()), VornSLctoConciliadoNaoAltera);
    }
    EXPECT_EQ(dm.CDS().RecordCount(), 2);
    // Saving after the refusal shows that no deletion was left pending in memory. The two entries
    // and both reconciliation tables must then be as they were inserted.
    dm.Salvar();
    EXPECT_EQ(Linhas("SELECT CHAVELCTOCTB FROM LCTOCTB ORDER BY 1"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Linhas("SELECT SEQLCTOBANC, CONCILLCTOCTB, CHAVELCTOCTB FROM CONCBANCLCTO ORDER BY 1"),
              (std::vector<std::string>{"1|1|1", "2|1|1"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM CONCBANCLCTOBANC"), (std::vector<std::string>{"2"}));

    ASSERT_TRUE(dm.CDS().Locate("CODIGOEMPRESA;CHAVELCTOCTB", {Variant(1), Variant(2)}));
    dialogos_->Responder(std::string(GetParam()) + ".ConfirmarExclusao", 0);
    dm.CDS().Delete();
    dm.Salvar();
    EXPECT_EQ(Linhas("SELECT CHAVELCTOCTB FROM LCTOCTB"), (std::vector<std::string>{"1"}));
}

TEST_P(LctoCtbRegrasComunsTest, SaldoGuardadoAcompanhaCadaDiaPosterior) {
    auto& dm = Abrir();
    struct Caso {
        const char* nome;
        Data dia; // the entry's day
        const char* valor;
        const char* saldo20; // account 11's balance on the 20th, then shown
    };
    // Only the 20th was shown: an entry of any day up to it moves it, a later one does not.
    EXPECT_EQ(dm.BuscarSaldo(1, 1, 11, Data(2024, 3, 20)), "0,00 D");
    const Caso casos[] = {
        {"a day not shown before it", Data(2024, 3, 15), "100.00", "100,00 D"},
        {"the same day", Data(2024, 3, 20), "25.50", "125,50 D"},
        {"a day after it", Data(2024, 3, 21), "7.00", "125,50 D"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Novo(dm, [&](fw::TnClientDataSet& ds) {
            ds.FieldByName("DATALCTOCTB").SetValue(Variant(c.dia));
            ds.FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse(c.valor)));
        });
        ASSERT_EQ(Gravar(dm), "");
        EXPECT_EQ(dm.BuscarSaldo(1, 1, 11, Data(2024, 3, 20)), c.saldo20);
    }
    // The credit-nature account shows the same movement on its own side.
    EXPECT_EQ(dm.BuscarSaldo(1, 1, 12, Data(2024, 3, 31)), "132,50 C");
}

// The generator uses the class name as the suffix of each test, so a failure tells which module
// broke. GoogleTest accepts this because the names contain only letters.
INSTANTIATE_TEST_SUITE_P(AmbasAsClasses, LctoCtbRegrasComunsTest,
                         ::testing::Values("TVornDMLctoCtb", "TVornDMLctoCtbAntigo"),
                         [](const ::testing::TestParamInfo<const char*>& classe) {
                             return std::string(classe.param);
                         });

// ---- Where the older module differs ----

class LctoCtbAntigoDiferencasTest : public LctoCtbAntigoBase {};

TEST_F(LctoCtbAntigoDiferencasTest, LadoCalculadoSoServindoAWeb) {
    struct Caso {
        const char* classe;
        fw::ModoExecucao modo;
        bool temNatureza;
    };
    for (const auto& c : {Caso{"TVornDMLctoCtb", fw::ModoExecucao::Desktop, true},
                          Caso{"TVornDMLctoCtbAntigo", fw::ModoExecucao::Desktop, false},
                          Caso{"TVornDMLctoCtbAntigo", fw::ModoExecucao::Lote, false},
                          Caso{"TVornDMLctoCtbAntigo", fw::ModoExecucao::Web, true}}) {
        SCOPED_TRACE(fmt::format("{} {}", c.classe, static_cast<int>(c.modo)));
        // The mode is set before the module is opened and the module is destroyed at the end of
        // each round, so every case looks at a dataset built under its own mode.
        sessao.SetModo(c.modo);
        auto& dm = Abrir(c.classe);
        EXPECT_EQ(dm.CDS().FindField("NATURLCTOCTB") != nullptr, c.temNatureza);
        modulo_.reset();
    }
}

TEST_F(LctoCtbAntigoDiferencasTest, EmModoNuvemSoOAtualPoeSeusControlesNaTela) {
    // Entry 2 carries an origin and an origin key ending in 77, the number expected in the caption
    // below. Entry 1 has no origin key.
    con.ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CHAVEORIGEM) VALUES (1, 1, 1, "
        "'2024-03-09', 11, 12, 50, 'LN', 'CB', NULL), (1, 2, 1, '2024-03-10', 11, 12, 100, 'LN', "
        "'WJ', '1_FVD_77')");
    struct Caso {
        const char* classe;
        bool nuvem;
        bool controles;
    };
    for (const auto& c :
         {Caso{"TVornDMLctoCtb", false, true}, Caso{"TVornDMLctoCtb", true, true},
          Caso{"TVornDMLctoCtbAntigo", false, true}, Caso{"TVornDMLctoCtbAntigo", true, false}}) {
        SCOPED_TRACE(fmt::format("{} nuvem={}", c.classe, c.nuvem));
        // The cloud flag is set before the module and its form are created, and the visual
        // permission is given before the form is shown; the controls are looked up only
        // afterwards.
        sessao.SetCloud(c.nuvem);
        auto& dm = Abrir(c.classe);
        dm.SetPodeConfigurarVisual(true);
        auto& form = dynamic_cast<fw::TnFrmCadastro&>(sessao.Servico<fw::FormulariosAbertos>().ShowForm(dm));
        for (const char* nome : {"lbDataSetChaveOrigem", "lbDataSetStatus", "lblCtaSaldoDeb", "lblCtaCred"})
            EXPECT_EQ(form.Achar(nome) != nullptr, c.controles) << nome;
        // The entry of another module tells where it came from.
        ASSERT_TRUE(dm.CDS().Locate("CHAVELCTOCTB", {Variant(2)}));
        // The guard is needed because Achar gives null for the older module in cloud mode, and the
        // caption is read through the returned pointer.
        if (c.controles) {
            EXPECT_EQ(form.Achar("lbDataSetChaveOrigem")->Caption(), "Vendas (77)");
        }
        // The form shown for this module is closed first, and only then is the module destroyed.
        sessao.Servico<fw::FormulariosAbertos>().FecharForm(dm);
        modulo_.reset();
    }
}

TEST_F(LctoCtbAntigoDiferencasTest, SaldoDeUmLadoParaATelaWeb) {
    con.ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (1, 1, 1, '2024-03-10', 11, 12, 80, "
        "'LN')");
    // SetUp turned rights control on and granted only the entry right. This method also asks for
    // the right to the older module's own screen, so it is granted here and taken away at the end.
    sessao.Direitos().Conceder("actTVornDMLctoCtbAntigo");
    auto& dm = dynamic_cast<TVornDMLctoCtbAntigo&>(Abrir("TVornDMLctoCtbAntigo"));
    struct Caso {
        const char* lado;
        std::int64_t conta;
        const char* debito;
        const char* credito;
    };
    // Only the side asked for gets a balance; the other comes back as "R$ 0,00". A side that is
    // neither of the two is not an error and leaves both at zero, even though account 11 has a
    // balance of 80,00.
    for (const auto& c : {Caso{"debito", 11, "80,00 D", "R$ 0,00"}, Caso{"credito", 12, "R$ 0,00", "80,00 C"},
                          Caso{"outro", 11, "R$ 0,00", "R$ 0,00"}}) {
        SCOPED_TRACE(c.lado);
        const auto json =
            dm.ChamarMetodo("AlterarCampoDebitoCreditoAjax", {{"PCODIGOEMPRESA", 1},
                                                              {"PCODIGOESTAB", 1},
                                                              {"PCONTACTB", c.conta},
                                                              {"PDATALCTOCTB", Data(2024, 3, 31).Serial()},
                                                              {"PLADO", c.lado}});
        EXPECT_EQ(json.at("DEBITO"), c.debito);
        EXPECT_EQ(json.at("CREDITO"), c.credito);
    }
    // Another company than the selected one is refused, and so is a user who lost the screen's right.
    EXPECT_THROW(dm.AlterarCampoDebitoCreditoAjax(2, 1, 11, Data(2024, 3, 31), "debito"),
                 fw::ESemAcessoEmpresa);
    sessao.Direitos().Revogar("actTVornDMLctoCtbAntigo");
    EXPECT_THROW(dm.AlterarCampoDebitoCreditoAjax(1, 1, 11, Data(2024, 3, 31), "debito"), fw::ENError);
}

} // namespace
} // namespace vorn
