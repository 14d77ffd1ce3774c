// The company chart screen over a real database (SQLite, or PostgreSQL with VORN_TEST_DB): two companies, one
// with its own chart and one following a standard chart with client and supplier groups.

#include "company_chart/NumeracaoPlanoEmpresa.h"
#include "company_chart/VornDMPlanoEspec_U.h"
#include "entries/managerial_balances/VornDPGerarSaldoCtbIndividual_U.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/MensagensPlano.h"
#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/UsuarioTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Textos = std::vector<std::string>;

constexpr const char* kMascara = "9.9.9.99";
// Indexed by group number minus one, so groups 2, 3 and 4 carry -1 and the others 1. The
// first-level account "4" in the balance nature test has no parent and gets its -1 from here.
constexpr int kNaturezas[9] = {1, -1, -1, -1, 1, 1, 1, 1, 1};
// Also indexed by group number minus one. The web configuration test reads index 2 and expects the
// 3 of group 3.
constexpr int kTipos[9] = {1, 2, 3, 3, 1, 1, 1, 1, 1};

// One chart row in short form. The tables below fill it by position, so a new or moved field
// shifts the meaning of every initialiser in this document. The classification points at a string
// literal and is not owned.
struct ContaTeste {
    std::int64_t conta;
    // 1 is a title (synthetic) account, 2 an analytic one. Titles group the accounts below them.
    int tipo;
    const char* classif;
    // Written by Conta to NATURSALDO. The standard chart rows inserted in SetUp do not carry it.
    int natureza;
};

// Company 1: its own chart, no client and supplier groups.
const ContaTeste kContasEmpresa1[] = {{1, 1, "1", 1},         {2, 1, "1.1", 1},       {3, 1, "1.1.1", -1},
                                      {4, 2, "1.1.1.01", -1}, {5, 2, "1.1.1.02", -1}, {6, 1, "2", -1},
                                      {7, 1, "3", -1},        {8, 1, "3.1", 1}};
// Company 2 and standard chart 1 (codes 1..1000); clients 5000..5999, suppliers 6000..6999.
const ContaTeste kContasPadrao[] = {
    {1, 1, "3", -1},  {2, 1, "3.1", -1},  {3, 1, "3.1.1", -1}, {4, 2, "3.1.1.01", -1}, {5, 1, "1", 1},
    {6, 1, "1.1", 1}, {7, 1, "1.1.2", 1}, {8, 1, "2", -1},     {9, 1, "2.1", -1},      {10, 1, "2.1.1", -1}};

// Builds a fresh database and session for each test, with two companies that reach the screen by
// different rules: company 1 owns its chart, while company 2 follows standard chart 1 and takes
// client and supplier ranges from person group 1. A test usually adds rows by SQL, opens a screen
// with Tela, queues the answers to the coming questions in dialogos, posts and saves, then reads
// the tables back with NoBanco. Answers are queued before the call that asks.
class PlanoEspecTest : public ::testing::Test {
protected:
    // Runs before each test. The configuration and chart rows are in place before any test calls
    // Tela, so the screens open on complete data. Company 2 and the standard chart are filled from
    // the same table and start out equal.
    void SetUp() override {
        // Naming a class of the entries library loads it: its journal tables and the balance generator the
        // reclassification history reads.
        ASSERT_NE(fw::AcharClasse("TVornDPGerarSaldoCtbIndividual"), nullptr)
            << typeid(TVornDPGerarSaldoCtbIndividual).name();
        // The session takes ownership of the scripted dialogs. The raw pointer is kept first,
        // because the unique_ptr is empty after the move and the tests still need to queue answers
        // and read the questions.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        // ValoresAoGravar expects this code in CODIGOUSUARIO after a save, so the two numbers must
        // change together.
        sessao.GetUsuario().codigo = 7;
        fw::teste::GarantirUsuarioTeste(con, 7);

        // Two income statement plans. Both companies and the standard chart start on plan 10;
        // tests move company 2 to plan 20 to make it differ from the standard.
        Exec("INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, TIPODEMONSTRACAO) VALUES (10, 'DRE 10', 1), (20, 'DRE "
             "20', 1)");
        Exec("INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCONTADRE) VALUES (10, 1, 1), (10, 2, 2), (20, 1, 1), "
             "(20, 5, "
             "1)");
        // Company 1 has no row in CFGEMPRESACTB and no person group, which is what makes it a
        // company with its own chart.
        Configuracao("CFGPLANOESPEC", "CODIGOEMPRESA", 1, "1.1.1.01", "2.1.1.01", std::nullopt);
        for (const auto& c : kContasEmpresa1)
            Conta(1, c);

        // This row ties company 2 to standard chart 1. The screen's rules for standard accounts,
        // declined accounts and reserved codes in the tests below depend on it.
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (2, 1)");
        // The person group is set here, on the standard chart, and not on the company's own
        // configuration two statements below.
        Configuracao("CFGPLANOPADRAO", "CODIGOPADRAO", 1, "1.1.2.01", "2.1.1.01", 1);
        // Reserves codes 1 to 1000 for the standard chart although just 1 to 10 exist. Code 1000
        // can therefore stand for a reserved code with no standard account, and the first free
        // code is 1001.
        Exec("UPDATE CFGPLANOPADRAO SET CONTAINICIAL = 1, CONTAFINAL = 1000 WHERE CODIGOPADRAO = 1");
        Configuracao("CFGPLANOESPEC", "CODIGOEMPRESA", 2, "1.1.2.01", "2.1.1.01", std::nullopt);
        // Group 1 gives company 2 its ranges. Group 2 belongs to no chart here and lets a test
        // show that a person's account in another group is not used.
        Exec("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, "
             "INTCONTAFORINI, "
             "INTCONTAFORFIM) VALUES (1, 'Geral', 5000, 5999, 6000, 6999), (2, 'Outro', 8000, 8999, 9000, "
             "9999)");
        // Turns on the person group ranges for company 2. ProximoCodigoDoPlanoPadraoSemGrupos sets
        // it to '0' to number without them.
        Exec("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (2, '1')");
        // Each account goes to the company and to the standard chart with the same code, type,
        // classification, description and DRE plan. If they differed here, edits of standard
        // accounts would be judged against a chart that already disagrees.
        for (const auto& c : kContasPadrao) {
            Conta(2, c);
            Exec("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                 "CODIGODRE) "
                 "VALUES (1, :pConta, :pTipo, :pClassif, :pDescr, 10)",
                 {Variant(c.conta), Variant(c.tipo), Variant(c.classif), Variant(Descricao(c.conta))});
        }
    }

    // Runs a statement past the screen and its rules. The values carry no names, so they must
    // follow the order in which the parameters appear in the SQL.
    void Exec(std::string_view sql, const std::vector<Variant>& valores = {}) {
        con.ExecuteDirect(sql, valores);
    }

    // Returns the first column of each row as text, in the order the query gives; a test that
    // compares several rows needs an ORDER BY. No rows gives an empty list, which is how tests
    // prove that nothing was written.
    Textos NoBanco(std::string_view sql, const std::vector<Variant>& valores = {}) {
        Textos r;
        auto rs = con.ExecuteQuery(sql, valores);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(rs->Valor(i, 0).AsString());
        return r;
    }

    // Gives the same text for the company's row and the standard's row, so an untouched account
    // matches its standard. Writing it again also counts as no change in the alias test.
    static std::string Descricao(std::int64_t conta) { return "Conta " + std::to_string(conta); }

    // Serves both the company and the standard configuration tables, which share these columns and
    // differ in the key column. An empty grupo stores a null person group.
    void Configuracao(const char* tabela, const char* chave, int valor, const char* cli, const char* forn,
                      std::optional<int> grupo) {
        std::string colunas = chave;
        std::string params = ":pChave";
        std::vector<Variant> valores{Variant(valor)};
        // Adds three columns, three parameters and three values per group. The three lists must
        // grow in step because values are matched by position: 1 key, 27 group values and 3
        // closing ones make 31 bound values for 32 columns, since CODIGODRE is the literal 10.
        for (int g = 1; g <= 9; ++g) {
            // The column numbers run from 1 while the arrays start at 0, hence the g - 1 when the
            // values are added. Table and column names are formatted into the text because SQL
            // parameters can stand for values but not for names.
            colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}, TIPOGRUPO{0}", g);
            params += fmt::format(", :pM{0}, :pN{0}, :pT{0}", g);
            valores.insert(valores.end(),
                           {Variant(kMascara), Variant(kNaturezas[g - 1]), Variant(kTipos[g - 1])});
        }
        colunas += ", CODIGODRE, CLASSIFCLIENTE, CLASSIFFORNEC, CODIGOGRUPESSOA";
        params += ", 10, :pCli, :pFor, :pGrupo";
        valores.insert(valores.end(), {Variant(cli), Variant(forn), grupo ? Variant(*grupo) : Variant()});
        Exec(fmt::format("INSERT INTO {} ({}) VALUES ({})", tabela, colunas, params), valores);
    }

    // Inserts an account directly, without the checks a post makes. Tests use it for rows that
    // came from elsewhere and for duplicates a post might refuse. A screen that is already open
    // needs a Refresh before it can locate such a row.
    void Conta(int empresa, const ContaTeste& c) {
        Exec(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
            "TIPOCONTACALC, "
            "EMITIRBALANCO, NATURSALDO, CTRLSALDO, TIPOCOTACAO, COTACAO, CONTAIMOB, NATURIMOB, TIPOENCARGO, "
            "TAXAENCARGO, LIMITEENCARGO, CODIGODRE, APELIDOCONTA, TIPOCONTROLECONTABIL, AJUSTEVALORPRESENTE, "
            "AJUSTEPATRIMONIAL, IMPAIRMENT) VALUES (:pEmpresa, :pConta, :pTipo, :pClassif, :pDescr, 1, 1, "
            ":pNatureza, 1, 1, 1, '0', 1, 1, 0, 0, 10, :pApelido, 'LN', '0', '0', '0')",
            {Variant(empresa), Variant(c.conta), Variant(c.tipo), Variant(c.classif),
             Variant(Descricao(c.conta)), Variant(c.natureza), Variant("A" + std::to_string(c.conta))});
    }

    // Analytic accounts of group 3 at every code of [de, ate] not in use.
    void PreencherCodigos(int empresa, std::int64_t de, std::int64_t ate) {
        // The recursive query counts from de to ate, both included, and the NOT EXISTS leaves
        // codes already in use alone, so a range with gaps can be filled without a key conflict.
        // The casts give the bound limits a type, which PostgreSQL needs to match the two halves
        // of the recursion. The company is passed twice because it appears under two parameter
        // names.
        Exec(
            "WITH RECURSIVE SEQ(C) AS (SELECT CAST(:pDe AS BIGINT) UNION ALL SELECT C + 1 FROM SEQ WHERE C < "
            "CAST(:pAte AS BIGINT)) "
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
            "TIPOCONTACALC, EMITIRBALANCO, NATURSALDO, CTRLSALDO, TIPOCOTACAO, COTACAO, CONTAIMOB, "
            "NATURIMOB, "
            "TIPOENCARGO, TAXAENCARGO, LIMITEENCARGO, CODIGODRE, TIPOCONTROLECONTABIL, AJUSTEVALORPRESENTE, "
            "AJUSTEPATRIMONIAL, IMPAIRMENT) SELECT :pEmpresa, C, 2, '3.1.1.99', 'Ocupada', 1, 1, -1, 1, 1, "
            "1, "
            "'0', 1, 1, 0, 0, 10, 'LN', '0', '0', '0' FROM SEQ WHERE NOT EXISTS (SELECT 1 FROM PLANOESPEC P "
            "WHERE P.CODIGOEMPRESA = :pEmpresa2 AND P.CONTACTB = SEQ.C)",
            {Variant(de), Variant(ate), Variant(empresa), Variant(empresa)});
    }

    // Opens a new screen on the given company. The screen stays in telas until the test ends, so
    // the returned reference remains valid when later calls add more screens. Each call reads the
    // database again, which is why tests open a second screen after direct inserts.
    TVornDMPlanoEspec& Tela(int empresa) {
        // The selection belongs to the session and is shared by the screens, so it has to be set
        // before this screen is created, and it also changes for the screens opened earlier.
        sessao.Selecao().SetParam("CodigoEmpresa", empresa);
        telas.push_back(fw::CriarDMNovo("TVornDMPlanoEspec"));
        auto& tela = dynamic_cast<TVornDMPlanoEspec&>(*telas.back());
        tela.Abrir();
        return tela;
    }

    // A new record with everything a post asks; conta empty leaves the code to the screen.
    static void NovaConta(TVornDMPlanoEspec& tela, std::optional<std::int64_t> conta, int tipo,
                          const std::string& classif, int empresa) {
        // Leaves the record in insert state without posting, so that each test can alter it or
        // watch the post fail. APELIDOCONTA is required but not set here, since the screen fills
        // it.
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(empresa));
        if (conta) ds.FieldByName("CONTACTB").SetValue(Variant(*conta));
        // The type goes in before the classification, as the balance nature derived from the
        // classification also depends on whether the account is a title.
        ds.FieldByName("TIPOCONTA").SetValue(Variant(tipo));
        ds.FieldByName("CLASSIFCONTA").SetValue(Variant(classif));
        ds.FieldByName("DESCRCONTA").SetValue(Variant("Nova " + classif));
        ds.FieldByName("EMITIRBALANCO").SetValue(Variant(1));
        // Setting the classification may already have filled the nature from the parent account or
        // the group. The 1 is a fallback for accounts with neither, and must not overwrite the
        // derived value.
        if (ds.FieldByName("NATURSALDO").IsNull()) ds.FieldByName("NATURSALDO").SetValue(Variant(1));
        ds.FieldByName("CTRLSALDO").SetValue(Variant(1));
        ds.FieldByName("TIPOCOTACAO").SetValue(Variant(1));
        ds.FieldByName("CONTAIMOB").SetValue(Variant("0"));
    }

    // The field and text of the EnField raised by fn; "" when none.
    static std::pair<std::string, std::string> ErroCampo(const std::function<void()>& fn) {
        // Catches field errors and nothing else. A silent abort or a plain message error passes
        // through and fails the test, so an empty result means that fn finished.
        try {
            fn();
        } catch (const fw::EnField& e) {
            return {e.Campo(), e.what()};
        }
        return {};
    }

    // Questions are identified by class name and question name together; a bare name would not
    // match a queued answer.
    std::string Id(const char* nome) const { return std::string("TVornDMPlanoEspec.") + nome; }

    // The dialog history grows for the whole test. Callers save its size before an action and pass
    // it as desde to see just the questions of that action; 0 gives all of them.
    Textos PerguntasFeitas(std::size_t desde) const {
        Textos ids;
        const auto feitas = dialogos->Feitas();
        for (std::size_t i = desde; i < feitas.size(); ++i)
            ids.push_back(feitas[i].id);
        return ids;
    }

    // The order of these members matters. The session connects through banco, and escopo and con
    // refer to the session. Destruction runs in reverse, so the screens go first while their
    // session and connection still exist.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // Owned by the session; valid from SetUp on.
    fw::DialogosRoteirizados* dialogos = nullptr;
    std::vector<fw::PtrDM> telas;
};

TEST_F(PlanoEspecTest, DeclaracaoMenusECampos) {
    // The lower-case name shows that classes are found without regard to case.
    const auto* d = fw::AcharClasse("tvorndmplanoespec");
    ASSERT_NE(d, nullptr);
    fw::ListaAcoes acoes;
    // The three numbers yield three menu actions, in that order, each in its own category. Asking
    // with 1 alone must yield a single action.
    d->gerarPrincAction(acoes, {1, 4, 12});
    ASSERT_EQ(acoes.size(), 3u);
    EXPECT_EQ(acoes[0].nome, "actTVornDMPlanoEspec");
    EXPECT_EQ(acoes[0].categoria, "10 Cadastros\\30 Plano de Contas Específico");
    EXPECT_EQ(acoes[0].atalho, "Ctrl+Shift+P");
    EXPECT_EQ(acoes[1].categoria, "10 Cadastros\\40 Tabelas Contábeis");
    EXPECT_TRUE(acoes[1].separador);
    EXPECT_EQ(acoes[2].categoria, "20 Cadastros\\70 Plano de Contas");
    for (const auto& a : acoes)
        EXPECT_EQ(a.verificaSelecao, "CodigoEmpresa");
    fw::ListaAcoes soVorn;
    d->gerarPrincAction(soVorn, {1});
    EXPECT_EQ(soVorn.size(), 1u);

    auto& tela = Tela(1);
    EXPECT_EQ(tela.PegarTipoObjeto(), 1);
    EXPECT_EQ(tela.ChavePrimaria(), "CODIGOEMPRESA;CONTACTB");
    // A column added to or removed from the dataset changes this count. The 8 records are company
    // 1's accounts; the 10 of company 2 must not appear.
    EXPECT_EQ(tela.CDS().FieldCount(), 38);
    EXPECT_EQ(tela.CDS().RecordCount(), 8);
    EXPECT_EQ(tela.CDS().FieldByName("CONTACTB").DisplayLabel(), "Código da Conta");
    EXPECT_EQ(tela.CDS().FieldByName("CONTADLPA").DisplayLabel(), "Conta DLPA");
    EXPECT_FALSE(tela.CDS().FieldByName("CODIGODRA").Visible());
    EXPECT_TRUE(tela.CDS().FieldByName("APELIDOCONTA").Required());
}

// Checks what the save rules do to values the user does not control. The account is not a fixed
// asset, so whatever was put in the asset and charge fields goes back to the defaults.
TEST_F(PlanoEspecTest, ValoresAoGravar) {
    auto& tela = Tela(1);
    auto& ds = tela.CDS();
    // The code 99999999999 does not fit in 32 bits, whose signed limit is 2147483647, so this also
    // proves that codes stay 64-bit from the screen to the table and back.
    NovaConta(tela, 99999999999, 2, "1.1.1.03", 1);
    // These writes stand for values set by the program and not typed. After the save 2, -1, 2 and
    // 5 are expected to have become 1, 1, 1 and 0.
    fw::GravarAutomatico(ds.FieldByName("TIPOCONTACALC"), Variant(2));
    fw::GravarAutomatico(ds.FieldByName("NATURIMOB"), Variant(-1));
    fw::GravarAutomatico(ds.FieldByName("TIPOENCARGO"), Variant(2));
    fw::GravarAutomatico(ds.FieldByName("TAXAENCARGO"), Variant(fw::Decimal(5)));
    ds.FieldByName("DESCRCONTA").SetValue(Variant("Caixa Geral"));
    ds.Post();
    tela.Salvar();
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(std::int64_t{99999999999})}));
    EXPECT_EQ(ds.FieldByName("NATURIMOB").AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName("TIPOENCARGO").AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName("TAXAENCARGO").AsDecimal(), fw::Decimal(0));
    EXPECT_EQ(ds.FieldByName("LIMITEENCARGO").AsDecimal(), fw::Decimal(0));
    EXPECT_EQ(ds.FieldByName("TIPOCONTACALC").AsInteger(), 1);
    EXPECT_FALSE(ds.FieldByName("APELIDOCONTA").AsString().empty());
    EXPECT_FALSE(ds.FieldByName("DATAHORACADAST").IsNull());
    EXPECT_EQ(ds.FieldByName("CODIGOUSUARIO").AsInteger(), 7);
    // NovaConta does not set the plan; 10 is the one in the company's configuration. That
    // configuration names no DRA plan, so CODIGODRA stays null.
    EXPECT_EQ(ds.FieldByName("CODIGODRE").AsInteger(), 10);
    EXPECT_TRUE(ds.FieldByName("CODIGODRA").IsNull());
    EXPECT_TRUE(ds.FieldByName("TAXAPADRAOAJUSTE").IsNull());
}

TEST_F(PlanoEspecTest, ApelidoSegueADescricaoAlterada) {
    auto& tela = Tela(1);
    auto& ds = tela.CDS();
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(4)}));
    ds.Edit();
    ds.FieldByName("APELIDOCONTA").SetValue(Variant("MEU"));
    // Assigning the text the field already holds is not a change, so the alias typed by the user
    // survives. The next assignment does change the description and replaces the alias with a new
    // suggestion.
    ds.FieldByName("DESCRCONTA").SetValue(Variant(Descricao(4)));
    EXPECT_EQ(ds.FieldByName("APELIDOCONTA").AsString(), "MEU");
    ds.FieldByName("DESCRCONTA").SetValue(Variant("Bancos Conta Movimento"));
    EXPECT_EQ(ds.FieldByName("APELIDOCONTA").AsString(), fw::SugerirApelido("Bancos Conta Movimento", 10));
    ds.Cancel();
}

// Checks both ends of each range: 4999 and 7000 are just outside and ask nothing, while 5000,
// 5999, 6000 and 6999 are inside. The classification question comes before the range question.
TEST_F(PlanoEspecTest, AvisosDasFaixasDeClientesEFornecedores) {
    auto& tela = Tela(2);
    auto& ds = tela.CDS();
    struct Caso {
        std::int64_t conta;
        Textos perguntas;
    };
    const Caso casos[] = {
        {4999, {}},
        {5000, {"ContaEspecCliClassif", "ContaEspecCliIntervalo"}},
        {5999, {"ContaEspecCliClassif", "ContaEspecCliIntervalo"}},
        {6000, {"ContaEspecForClassif", "ContaEspecForIntervalo"}},
        {6999, {"ContaEspecForClassif", "ContaEspecForIntervalo"}},
        {7000, {}},
    };
    int n = 10;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conta);
        Textos esperadas;
        for (const auto& p : c.perguntas) {
            dialogos->Responder(Id(p.c_str()), 0); // "Gravar"
            esperadas.push_back(Id(p.c_str()));
        }
        // Taken after the answers are queued and before the post, so the comparison covers this
        // case's questions and not those of the cases before it.
        const auto antes = dialogos->Feitas().size();
        NovaConta(tela, c.conta, 2, fmt::format("1.1.2.{}", n++), 2);
        ds.Post();
        EXPECT_EQ(PerguntasFeitas(antes), esperadas);
    }
    for (const auto& p : dialogos->Feitas()) {
        if (p.id.find("Intervalo") != std::string::npos) {
            EXPECT_EQ(p.botoes, (Textos{"Gravar", "Corrigir"}));
        }
    }

    // "Corrigir" stops the post silently; a synthetic account is asked about its type first.
    dialogos->Responder(Id("ContaEspecCliTipoAnalitico"), 0);
    // Answer 1 is "Corrigir". It ends the post at the second question, so the range question is
    // not asked, and the record stays in insert state for the user to mend.
    dialogos->Responder(Id("ContaEspecCliClassif"), 1);
    const auto antes = dialogos->Feitas().size();
    NovaConta(tela, 5100, 1, "1.1.2.80", 2);
    EXPECT_THROW(ds.Post(), fw::EAbort);
    EXPECT_EQ(PerguntasFeitas(antes), (Textos{Id("ContaEspecCliTipoAnalitico"), Id("ContaEspecCliClassif")}));
    EXPECT_EQ(ds.State(), fw::EstadoDataSet::Insert);
    ds.Cancel();

    // The client account with the client classification is asked only about the range.
    dialogos->Responder(Id("ContaEspecCliIntervalo"), 0);
    NovaConta(tela, 5200, 2, "1.1.2.01", 2);
    ds.Post();
    tela.Salvar();
    EXPECT_EQ(NoBanco("SELECT CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 AND CONTACTB = 5200"),
              Textos{"1.1.2.01"});
}

TEST_F(PlanoEspecTest, ClienteVenceQuandoAsFaixasSeSobrepoem) {
    // Makes the supplier range start at 5500, inside the client range 5000 to 5999. Code 5600 then
    // belongs to both, and the post must ask the client questions alone. The change is made before
    // the screen opens.
    Exec("UPDATE GRUPESSOA SET INTCONTAFORINI = 5500 WHERE CODIGOGRUPESSOA = 1");
    auto& tela = Tela(2);
    dialogos->Responder(Id("ContaEspecCliClassif"), 0);
    dialogos->Responder(Id("ContaEspecCliIntervalo"), 0);
    NovaConta(tela, 5600, 2, "1.1.2.30", 2);
    tela.CDS().Post();
    EXPECT_EQ(PerguntasFeitas(0), (Textos{Id("ContaEspecCliClassif"), Id("ContaEspecCliIntervalo")}));
}

TEST_F(PlanoEspecTest, SemTelaNaoHaAvisosDeFaixa) {
    auto& tela = Tela(2);
    // A title account in the client range would otherwise bring up the type, classification and
    // range questions. In automatic mode there is no one to answer, and the post must go through
    // without asking.
    tela.SetAutomatico(true);
    NovaConta(tela, 5300, 1, "1.1.2.40", 2);
    tela.CDS().Post();
    EXPECT_TRUE(dialogos->Feitas().empty());
}

TEST_F(PlanoEspecTest, ContaDoIntervaloPadraoQueNaoExisteNoPadrao) {
    auto& tela = Tela(2);
    auto& ds = tela.CDS();
    // Code 1000 is the last one reserved for the standard chart, and no standard account has it.
    // The second button leaves the user on the company's screen, so the post aborts and the record
    // stays in insert state for the posts that follow.
    dialogos->Responder(Id("ContaForaIntervaloEspec"), 1); // "Plano Específico"
    NovaConta(tela, 1000, 2, "3.1.1.50", 2);
    EXPECT_THROW(ds.Post(), fw::EAbort);
    ASSERT_EQ(dialogos->Feitas().size(), 1u);
    EXPECT_EQ(dialogos->Feitas()[0].botoes, (Textos{"Plano Padrão", "Plano Específico"}));
    EXPECT_NE(dialogos->Feitas()[0].texto.find("1000"), std::string::npos);

    // "Plano Padrão" opens the standard chart register with the account, once that register exists.
    dialogos->Responder(Id("ContaForaIntervaloEspec"), 0);
    // The result depends on whether the standard chart register is registered in the running
    // program. With it, the post aborts after offering that register; without it, the missing
    // class is reported as an error.
    if (fw::AcharClasse("TVornDMPlanoPadrao")) {
        EXPECT_THROW(ds.Post(), fw::EAbort);
        ASSERT_EQ(dialogos->AvisosConfig().size(), 1u);
        EXPECT_EQ(dialogos->AvisosConfig()[0].classe, "TVornDMPlanoPadrao");
    } else {
        EXPECT_THROW(ds.Post(), fw::EClasseNaoRegistrada);
    }

    // In web mode the same post must fail with a field error in place of a question, so no answer
    // is queued here.
    sessao.SetModo(fw::ModoExecucao::Web);
    const auto [campo, texto] = ErroCampo([&] { ds.Post(); });
    EXPECT_EQ(campo, "CONTACTB");
    EXPECT_EQ(texto, fw::msg::VornSContaPadraoForaIntervaloEspec);
    ds.Cancel();
}

// Follows one standard account through what company 2 may and may not change. While both use DRE
// plan 10 the line is refused; once the company uses plan 20 the line is its own to choose.
TEST_F(PlanoEspecTest, ContaPadraoSoMudaLinhasOndeOPlanoDaEmpresaDifere) {
    auto& tela = Tela(2);
    auto& ds = tela.CDS();
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(4)}));
    // Same DRE plan as the standard chart: the line is the standard's.
    ds.Edit();
    ds.FieldByName("CONTADRE").SetValue(Variant(1));
    auto erro = ErroCampo([&] { ds.Post(); });
    EXPECT_EQ(erro.first, "CONTADRE");
    ds.Cancel();
    // The description never changes here.
    ds.Edit();
    ds.FieldByName("DESCRCONTA").SetValue(Variant("Outra"));
    erro = ErroCampo([&] { ds.Post(); });
    EXPECT_EQ(erro.first, "CONTACTB");
    EXPECT_EQ(erro.second, fw::msg::VornSContaPadraoForaIntervaloEspec);
    ds.Cancel();
    // Hidden fields may change.
    ds.Edit();
    // Written as the program would, to a field the user does not see. The post is accepted, and
    // CancelUpdates then drops the change before the next step so that it is not saved.
    fw::GravarAutomatico(ds.FieldByName("CODIGODRA"), Variant(20));
    ds.Post();
    ds.CancelUpdates();

    // The company's own DRE plan: its line may be chosen.
    Exec("UPDATE CFGPLANOESPEC SET CODIGODRE = 20 WHERE CODIGOEMPRESA = 2");
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(4)}));
    ds.Edit();
    ds.FieldByName("CONTADRE").SetValue(Variant(5));
    ds.Post();
    tela.Salvar();
    EXPECT_EQ(NoBanco("SELECT CODIGODRE FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 AND CONTACTB = 4"),
              Textos{"20"});
    EXPECT_EQ(NoBanco("SELECT CONTADRE FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 AND CONTACTB = 4"),
              Textos{"5"});
}

// A stored empty field that the save rules fill is not the user's change: the permitted line edit goes
// through and the rest of the account is still the standard's.
TEST_F(PlanoEspecTest, ContaPadraoComCampoVazioQueAsRegrasPreenchem) {
    Exec("UPDATE CFGPLANOESPEC SET CODIGODRE = 20 WHERE CODIGOEMPRESA = 2");
    // Alternates between 5 and 1, both lines of plan 20. Each round thus makes a real change to
    // CONTADRE; repeating the stored line would leave nothing to save.
    int linha = 5;
    for (const char* coluna :
         {"APELIDOCONTA", "NATURIMOB", "TIPOENCARGO", "TAXAENCARGO", "LIMITEENCARGO", "TIPOCONTACALC"}) {
        SCOPED_TRACE(coluna);
        // One column is emptied per round. The previous round's save has filled its own column
        // again, so each round tests a single empty field. The screen is opened afterwards and
        // reads the null.
        Exec(fmt::format("UPDATE PLANOESPEC SET {} = NULL WHERE CODIGOEMPRESA = 2 AND CONTACTB = 4", coluna));
        auto& tela = Tela(2);
        auto& ds = tela.CDS();
        ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(4)}));
        ds.Edit();
        ds.FieldByName("CONTADRE").SetValue(Variant(linha));
        const auto erro = ErroCampo([&] {
            ds.Post();
            tela.Salvar();
        });
        EXPECT_EQ(erro.first, "") << erro.second;
        auto rs = con.ExecuteQuery(fmt::format(
            "SELECT CONTADRE, {} FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 AND CONTACTB = 4", coluna));
        EXPECT_EQ(rs->Valor(0, 0).AsInt(), linha);
        EXPECT_FALSE(rs->Valor(0, 1).IsNull()) << "the save rules fill it";
        // Picks the other line for the next round, after this round's value has been compared.
        linha = linha == 5 ? 1 : 5;

        // A field the user changes is still refused.
        ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(4)}));
        // The same account with the same company plan, but with the description changed. This
        // proves that the permitted line edit did not open the rest of the account.
        ds.Edit();
        ds.FieldByName("DESCRCONTA").SetValue(Variant("Outra"));
        EXPECT_EQ(ErroCampo([&] { ds.Post(); }).first, "CONTACTB");
        ds.Cancel();
    }
}

TEST_F(PlanoEspecTest, LinhaDeDemonstracaoDeveSerNormal) {
    auto& tela = Tela(1);
    auto& ds = tela.CDS();
    NovaConta(tela, 20, 2, "3.1.1.01", 1);
    ds.FieldByName("CONTADRE").SetValue(Variant(2));
    const auto [campo, texto] = ErroCampo([&] { ds.Post(); });
    EXPECT_EQ(campo, "CONTADRE");
    EXPECT_EQ(texto, fmt::format(fmt::runtime(fw::msg::VornSValidarContaDemonstContabNormal), "DRE"));
    ds.Cancel();
}

TEST_F(PlanoEspecTest, ImobilizadoDeContaComBensPerguntaAntes) {
    // Puts an asset object on account 5 of company 1. Account 4 has none.
    Exec("INSERT INTO PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB) VALUES (1, 1, 5)");
    auto& tela = Tela(1);
    auto& ds = tela.CDS();
    // The refusal is tested first, since accepting would change the row and leave no difference to
    // ask about in the next round.
    for (const int resposta : {1, 0}) { // "Não", then "Sim"
        SCOPED_TRACE(resposta);
        dialogos->Responder(Id("AlterarImobilizado"), resposta);
        ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(5)}));
        ds.Edit();
        ds.FieldByName("CONTAIMOB").SetValue(Variant("1"));
        ds.FieldByName("NATURIMOB").SetValue(Variant(1));
        ds.FieldByName("TIPOENCARGO").SetValue(Variant(1));
        // A refused question aborts the post and leaves the record in edit state; Cancel restores
        // the stored values for the round that answers "Sim".
        if (resposta == 1) {
            EXPECT_THROW(ds.Post(), fw::EAbort);
            ds.Cancel();
        } else {
            ds.Post();
        }
    }
    EXPECT_EQ(dialogos->Feitas().size(), 2u);
    EXPECT_EQ(dialogos->Feitas()[0].botoes, (Textos{"Sim", "Não"}));
    // A change that leaves the fixed-asset fields alone asks nothing.
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(4)}));
    ds.Edit();
    ds.FieldByName("DESCRCONTA").SetValue(Variant("Caixa"));
    ds.Post();
    EXPECT_EQ(dialogos->Feitas().size(), 2u);
}

TEST_F(PlanoEspecTest, InclusaoNaWeb) {
    sessao.SetModo(fw::ModoExecucao::Web);
    auto& tela = Tela(2);
    auto& ds = tela.CDS();
    // Saved meanwhile by someone else.
    Conta(2, {1500, 2, "3.1.1.15", -1});
    // The screen was opened before the other row was inserted, so its own records do not show code
    // 1500 and the duplicate must be found in the database. The classification differs from the
    // other row's, which leaves the code as the sole conflict.
    NovaConta(tela, 1500, 2, "3.1.1.16", 2);
    try {
        ds.Post();
        ADD_FAILURE() << "sem erro";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()), "Plano de contas já cadastrado!");
    }
    ds.Cancel();
    // A supplier-range code: "Corrigir" stops with a message the web client shows.
    dialogos->Responder(Id("ContaIntervaloForWeb"), 1);
    // The supplier classification is used on purpose, so that the range is the one thing left to
    // ask about. On the desktop this answer aborts silently; in web mode it must carry a message.
    NovaConta(tela, 6100, 2, "2.1.1.01", 2);
    try {
        ds.Post();
        ADD_FAILURE() << "sem erro";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()), "O registro não foi salvo. Revise o cadastro e salve novamente!");
    }
    ds.Cancel();
}

// An analytic account may become a title while nothing has been booked on it. Debits, credits and
// opening balances are tried one at a time, and each is deleted before the next so that every
// refusal has a single cause.
TEST_F(PlanoEspecTest, AnaliticaComMovimentoNaoViraSintetica) {
    struct Caso {
        const char* nome;
        const char* insercao;
        const char* limpeza;
    };
    const Caso casos[] = {
        {"débito", "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBDEB) VALUES (1, 1, 5)",
         "DELETE FROM LCTOCTB"},
        {"crédito", "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBCRED) VALUES (1, 1, 5)",
         "DELETE FROM LCTOCTB"},
        {"saldo de implantação",
         "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB) "
         "VALUES (1, 1, "
         "1, 'LN', 5)",
         "DELETE FROM IMPLSALDOCTB"},
    };
    auto& tela = Tela(1);
    auto& ds = tela.CDS();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Inserted while the screen is open, so the check at post time has to read the tables.
        Exec(c.insercao);
        ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(5)}));
        ds.Edit();
        ds.FieldByName("TIPOCONTA").SetValue(Variant(1));
        const auto [campo, texto] = ErroCampo([&] { ds.Post(); });
        EXPECT_EQ(campo, "CONTACTB");
        EXPECT_EQ(texto, "Não é possível modificar o Tipo da conta contábil com lançamentos!");
        ds.Cancel();
        Exec(c.limpeza);
    }
    // Entries of another company or of another account do not count.
    Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBDEB) VALUES (2, 1, 5), (1, 2, 4)");
    // Account 5 of company 2 and account 4 of company 1 now have entries, but account 5 of company
    // 1 does not. The change of type must pass, which proves the check uses company and account
    // together.
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(5)}));
    ds.Edit();
    ds.FieldByName("TIPOCONTA").SetValue(Variant(1));
    ds.Post();
    tela.Salvar();
    EXPECT_EQ(NoBanco("SELECT TIPOCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB = 5"),
              Textos{"1"});
}

TEST_F(PlanoEspecTest, ProximoCodigoFogeDasFaixasReservadas) {
    Conta(2, {5000, 2, "1.1.2.01", 1});
    auto& tela = Tela(2);
    auto& ds = tela.CDS();
    // The highest code in use is 5000, a client code, and one more would be 5001, still reserved.
    // The free zone lies between the end of the standard range, 1000, and the first person range,
    // 5000, so the answer is 1001.
    NovaConta(tela, std::nullopt, 2, "3.1.1.05", 2);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("CONTACTB").AsInt64(), 1001);
    // Account 1001 is posted but not yet saved, so the numbering has to count the records on the
    // screen as well as those in the table.
    NovaConta(tela, std::nullopt, 2, "3.1.1.06", 2);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("CONTACTB").AsInt64(), 1002);
    tela.Salvar();

    // The free zone 1001..4999 full: a clear error instead of a reserved code.
    PreencherCodigos(2, 1003, 4998);
    Conta(2, {4999, 2, "3.1.1.99", -1});
    auto& outra = Tela(2);
    NovaConta(outra, std::nullopt, 2, "3.1.1.07", 2);
    EXPECT_THROW(outra.CDS().Post(), EZonaLivreEsgotada);
    outra.CDS().Cancel();
}

// One account typed at the top of the free zone: new accounts, imported rows and the next code of a group
// take the codes left below it, saved or only on the screen, in order.
TEST_F(PlanoEspecTest, ContaNoTopoDaZonaNaoEsgotaACodificacao) {
    Conta(2, {5000, 2, "1.1.2.01", 1});
    Conta(2, {4999, 2, "3.1.1.99", -1});
    Conta(2, {1002, 2, "3.1.1.98", -1});
    auto& tela = Tela(2);
    auto& ds = tela.CDS();
    // Counting on from 4999 would give the reserved code 5000. The search takes the lowest gaps
    // instead: 1001 first, then 1003, because 1002 is in use.
    NovaConta(tela, std::nullopt, 2, "3.1.1.05", 2);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("CONTACTB").AsInt64(), 1001);
    NovaConta(tela, std::nullopt, 2, "3.1.1.06", 2);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("CONTACTB").AsInt64(), 1003);
    tela.Salvar();
    EXPECT_EQ(NoBanco("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 AND CONTACTB BETWEEN 1001 AND "
                      "4999 ORDER BY CONTACTB"),
              (Textos{"1001", "1002", "1003", "4999"}));

    // Leaves 1004 as a one-code gap. The import must use it, step over 1005 and go on with 1006
    // and 1007.
    Conta(2, {1005, 2, "3.1.1.97", -1});
    auto& importacao = Tela(2);
    importacao.SetImportacao(true);
    std::vector<std::int64_t> importadas;
    for (const char* classif : {"3.1.1.07", "3.1.1.08", "3.1.1.09"}) {
        NovaConta(importacao, std::nullopt, 2, classif, 2);
        importacao.CDS().Post();
        importadas.push_back(importacao.CDS().FieldByName("CONTACTB").AsInt64());
    }
    EXPECT_EQ(importadas, (std::vector<std::int64_t>{1004, 1006, 1007}));
    importacao.Salvar();

    sessao.SetModo(fw::ModoExecucao::Web);
    auto& grupo = Tela(2);
    // Codes 1001 to 1007 are saved by now, so group 3 gets 1008 even though 4999 is in that group
    // too. The empty message shows that the suggested code is not in another group.
    const auto json = grupo.ChamarMetodo("PegarGrupoAjaxCloud", 3);
    EXPECT_EQ(json["CONTACTB"], 1008);
    EXPECT_EQ(json["CONTAEXISTEEMOUTROSGRUPOS"], "");
    grupo.CDS().Cancel();
}

TEST_F(PlanoEspecTest, ProximoCodigoDoPlanoPadraoSemGrupos) {
    // Without person groups the ranges 5000 to 5999 and 6000 to 6999 no longer apply, but the
    // standard range still does. Numbering therefore starts at 1001 and not at 11, after the last
    // existing account.
    Exec("UPDATE CFGEMPRESAGEM SET USAGRUPESSOAPADRAO = '0' WHERE CODIGOEMPRESA = 2");
    auto& tela = Tela(2);
    NovaConta(tela, std::nullopt, 2, "3.1.1.05", 2);
    tela.CDS().Post();
    EXPECT_EQ(tela.CDS().FieldByName("CONTACTB").AsInt64(), 1001);
}

TEST_F(PlanoEspecTest, ImportacaoNumeraEmSequencia) {
    auto& tela = Tela(1);
    tela.SetImportacao(true);
    std::vector<std::int64_t> codigos;
    // Company 1 has accounts 1 to 8, so the five rows take 9 to 13. Nothing is saved inside the
    // loop, and each row must still count the ones posted before it. The total of 13 accounts
    // confirms that all were stored.
    for (int i = 3; i <= 7; ++i) {
        NovaConta(tela, std::nullopt, 2, fmt::format("1.1.1.0{}", i), 1);
        tela.CDS().Post();
        codigos.push_back(tela.CDS().FieldByName("CONTACTB").AsInt64());
    }
    EXPECT_EQ(codigos, (std::vector<std::int64_t>{9, 10, 11, 12, 13}));
    tela.Salvar();
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"), Textos{"13"});
}

TEST_F(PlanoEspecTest, NovaContaNoGrupoNaTela) {
    auto& tela = Tela(1);
    auto& ds = tela.CDS();
    // The last account of group 3 is 8, and 9 is free. The command opens an insert with that code
    // and the company already filled in.
    tela.NovaContaNoGrupo(3);
    EXPECT_EQ(ds.State(), fw::EstadoDataSet::Insert);
    EXPECT_EQ(ds.FieldByName("CONTACTB").AsInt64(), 9);
    EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), 1);
    // The rest is filled by hand and not by NovaConta, which would append a second record and lose
    // the suggested code. NATURSALDO is left for the classification to supply.
    ds.FieldByName("TIPOCONTA").SetValue(Variant(1));
    ds.FieldByName("CLASSIFCONTA").SetValue(Variant("3.2"));
    ds.FieldByName("DESCRCONTA").SetValue(Variant("Receitas"));
    ds.FieldByName("EMITIRBALANCO").SetValue(Variant(1));
    ds.FieldByName("CTRLSALDO").SetValue(Variant(1));
    ds.FieldByName("TIPOCOTACAO").SetValue(Variant(1));
    ds.FieldByName("CONTAIMOB").SetValue(Variant("0"));
    ds.Post();
    EXPECT_EQ(ds.FieldByName("CONTACTB").AsInt64(), 9);

    struct Caso {
        int grupo;
        int empresa;
        std::string texto;
    };
    const Caso casos[] = {
        {5, 1,
         "Nenhuma conta foi cadastrada no grupo 5! É necessário cadastrar a conta de 1º nível neste grupo 5 "
         "para "
         "sugerir a próxima."},
        {1, 1,
         "A conta 6 (próxima conta do grupo 1) está sendo usada em outro grupo! Este plano não possui "
         "intervalos "
         "definidos para os grupos."},
        {3, 2, "Esta empresa utiliza plano de contas padrão!"},
    };
    // Group 5 has no accounts. Group 1 ends at account 5, and the next code, 6, already belongs to
    // group 2. Company 2 follows a standard chart. In all three cases the error must come without
    // leaving an insert open, hence the Browse check.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.grupo);
        auto& t = Tela(c.empresa);
        try {
            t.NovaContaNoGrupo(c.grupo);
            ADD_FAILURE() << "sem erro";
        } catch (const fw::ENError& e) {
            EXPECT_EQ(std::string(e.what()), c.texto);
        }
        EXPECT_EQ(t.CDS().State(), fw::EstadoDataSet::Browse);
    }
}

TEST_F(PlanoEspecTest, NovaContaNoGrupoNaWeb) {
    sessao.SetModo(fw::ModoExecucao::Web);
    auto& tela = Tela(1);
    // The web call reports its findings in the returned object instead of raising them, and still
    // opens the insert. An empty group suggests code 1 along with the message.
    auto json = tela.ChamarMetodo("PegarGrupoAjaxCloud", 5);
    EXPECT_EQ(json["CONTACTB"], 1);
    EXPECT_EQ(
        json["CONTASEMCADASTRO"],
        "Nenhuma conta foi cadastrada no grupo 5! É necessário cadastrar a conta de 1º nível neste grupo 5 "
        "para sugerir a próxima.");
    EXPECT_EQ(json["CONTAEXISTEEMOUTROSGRUPOS"], "");
    EXPECT_EQ(json["PLANODECONTASPADRAO"], "");
    EXPECT_EQ(json["GRUPOINVALIDO"], "");
    EXPECT_EQ(tela.CDS().State(), fw::EstadoDataSet::Insert);
    tela.CDS().Cancel();

    // The argument is passed by name here and as a bare number elsewhere; both forms must work.
    // Group 1 gives 6 together with the warning that another group uses it.
    json = tela.ChamarMetodo("PegarGrupoAjaxCloud", nlohmann::json{{"ANumGrupo", 1}});
    EXPECT_EQ(json["CONTACTB"], 6);
    EXPECT_EQ(json["CONTASEMCADASTRO"], "");
    EXPECT_NE(json["CONTAEXISTEEMOUTROSGRUPOS"].get<std::string>().find("A conta 6"), std::string::npos);
    tela.CDS().Cancel();

    // Groups run from 1 to 9, so 12 gives a null code and a message under GRUPOINVALIDO.
    json = tela.ChamarMetodo("PegarGrupoAjaxCloud", 12);
    EXPECT_TRUE(json["CONTACTB"].is_null());
    EXPECT_FALSE(json["GRUPOINVALIDO"].get<std::string>().empty());

    // A company on a standard chart with groups: the group's zone lies between the ranges.
    auto& padrao = Tela(2);
    json = padrao.ChamarMetodo("PegarGrupoAjaxCloud", 3);
    EXPECT_EQ(json["PLANODECONTASPADRAO"], "Esta empresa utiliza plano de contas padrão!");
    EXPECT_EQ(json["CONTACTB"], 1);
    padrao.CDS().Cancel();
    Conta(2, {1500, 2, "3.1.1.15", -1});
    // Before account 1500 existed, group 3 had accounts in the standard range alone and the answer
    // was 1. Now it has one in the free zone, and the suggestion follows it: 1501.
    json = padrao.ChamarMetodo("PegarGrupoAjaxCloud", 3);
    EXPECT_EQ(json["CONTACTB"], 1501);
    EXPECT_EQ(json["CONTASEMCADASTRO"], "");
    padrao.CDS().Cancel();
    // Account 1500 is already there and is skipped by the fill. With 4999 added next, the zone has
    // no code left, and this failure is raised as an exception and not reported in the object.
    PreencherCodigos(2, 1001, 4998);
    Conta(2, {4999, 2, "3.1.1.99", -1});
    EXPECT_THROW(padrao.ChamarMetodo("PegarGrupoAjaxCloud", 3), EZonaLivreEsgotada);
}

TEST_F(PlanoEspecTest, NaturezaDoSaldoPelaClassificacao) {
    struct Caso {
        int tipo;
        const char* classif;
        std::optional<int> natureza;
    };
    // The data makes the source of each value visible. Account 1.1.1 has -1 while group 1 has 1,
    // and account 3.1 has 1 while group 3 has -1, so taking the group's nature where the parent's
    // is due would fail.
    const Caso casos[] = {
        {2, "1.1.1.09", -1}, // the parent's
        {2, "1.1.1", -1},    // the synthetic with the same classification
        {1, "3.1.2", 1},     // a three-level synthetic takes its two-level parent's
        {1, "4", -1},        // first level: the group's
        {1, "1", 1},         {2, "5.1.1.01", std::nullopt}, // no parent: left as it was
    };
    auto& tela = Tela(1);
    auto& ds = tela.CDS();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classif);
        // Nothing is posted. The nature must appear as soon as the classification is set, with the
        // type already known.
        ds.Append();
        ds.FieldByName("TIPOCONTA").SetValue(Variant(c.tipo));
        ds.FieldByName("CLASSIFCONTA").SetValue(Variant(c.classif));
        if (c.natureza)
            EXPECT_EQ(ds.FieldByName("NATURSALDO").AsInteger(), *c.natureza);
        else
            EXPECT_TRUE(ds.FieldByName("NATURSALDO").IsNull());
        ds.Cancel();
    }
}

TEST_F(PlanoEspecTest, ClassificacaoDigitadaSegueAMascaraDoGrupo) {
    auto& tela = Tela(1);
    auto& ds = tela.CDS();
    ds.Append();
    // SetText is the route of typed input, where the mask is applied. The first digit picks the
    // group, and 11101 splits into 1, 1, 1 and 01.
    ds.FieldByName("CLASSIFCONTA").SetText("11101");
    EXPECT_EQ(ds.FieldByName("CLASSIFCONTA").AsString(), "1.1.1.01");
    ds.FieldByName("CLASSIFCONTA").SetText("2.1.1.3");
    EXPECT_EQ(ds.FieldByName("CLASSIFCONTA").AsString(), "2.1.1.03");
    ds.Cancel();

    EXPECT_EQ(tela.GetMask(1), kMascara);
    // There are masks for groups 1 to 9. Numbers on either side give an empty mask and no error.
    EXPECT_EQ(tela.GetMask(0), "");
    EXPECT_EQ(tela.GetMask(10), "");
    EXPECT_EQ(tela.ClassifContaDoKeyUp(U'1', "1"), fw::ControlarDigitoClassificacao(U'1', "1", kMascara));
    // A typed comma is handled as a dot. The next two cases return the text unchanged: a letter is
    // not part of a classification, and text that starts with a dot has no group digit.
    EXPECT_EQ(tela.ClassifContaDoKeyUp(U',', "1.1.1"),
              fw::ControlarDigitoClassificacao(U'.', "1.1.1", kMascara));
    EXPECT_EQ(tela.ClassifContaDoKeyUp(U'a', "1.1"), "1.1");
    EXPECT_EQ(tela.ClassifContaDoKeyUp(U'1', ".1"), ".1");
}

TEST_F(PlanoEspecTest, VerificadorDeClassificacaoAoPostar) {
    struct Caso {
        int tipo;
        const char* classif;
        Textos mensagens;
    };
    const Caso casos[] = {
        {2, "1.1.1.02", {"Conta existente!"}},
        {2, "4", {"Contas c/ 1 nível devem ser Título!"}},
        {2, "1.2.1.01", {"Falta conta título nível anterior!", "Falta conta título!"}},
        {2, "1.1", {"Classificação já existe para conta título!"}},
    };
    auto& tela = Tela(1);
    auto& ds = tela.CDS();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classif);
        // Code 30 can be used again in each case because the failed record is cancelled.
        NovaConta(tela, 30, c.tipo, c.classif, 1);
        const auto [campo, texto] = ErroCampo([&] { ds.Post(); });
        EXPECT_EQ(campo, "CLASSIFCONTA");
        EXPECT_NE(std::find(c.mensagens.begin(), c.mensagens.end(), texto), c.mensagens.end()) << texto;
        ds.Cancel();
    }
    // An edit that keeps the classification is checked too, and passes.
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(4)}));
    ds.Edit();
    ds.FieldByName("DESCRCONTA").SetValue(Variant("Caixa"));
    ds.Post();
    // A title with subordinates may not turn analytic.
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(3)}));
    ds.Edit();
    ds.FieldByName("TIPOCONTA").SetValue(Variant(2));
    EXPECT_EQ(ErroCampo([&] { ds.Post(); }).first, "CLASSIFCONTA");
    ds.Cancel();
}

// Client and supplier accounts share the classification the company's configuration gives them: further
// analytic accounts may take it, a title may not, and any other classification stays unique.
TEST_F(PlanoEspecTest, ContasDeClientesEFornecedoresCompartilhamAClassificacao) {
    for (const ContaTeste& c : {ContaTeste{10, 1, "2.1", -1}, ContaTeste{11, 1, "2.1.1", -1},
                                ContaTeste{12, 2, "2.1.1.01", -1}, ContaTeste{13, 2, "1.1.1.03", 1}})
        Conta(1, c);
    Exec("INSERT INTO CFGPLANOESPECPESSOA (CODIGOEMPRESA, TIPOPESSOA, FORMAPESSOA, CLASSIFCONTA) "
         "VALUES (1, 1, 3, '1.1.1.03')");
    struct Caso {
        std::int64_t conta;
        int tipo;
        const char* classif;
        const char* mensagem; // nullptr: saved
    };
    const Caso casos[] = {
        {30, 2, "1.1.1.01", nullptr},            // the client classification
        {31, 2, "1.1.1.01", nullptr},            // and again
        {32, 2, "2.1.1.01", nullptr},            // the supplier classification
        {33, 2, "1.1.1.03", nullptr},            // a person-account configuration's
        {34, 1, "1.1.1.01", "Conta existente!"}, // never a title
        {35, 2, "1.1.1.02", "Conta existente!"}, // any other stays unique
        {36, 2, "3.1", "Classificação já existe para conta título!"},
    };
    auto& tela = Tela(1);
    auto& ds = tela.CDS();
    // Accepted records stay posted and unsaved while the loop goes on. Case 31 is therefore
    // checked against account 4 from the table and account 30 from the screen.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conta);
        NovaConta(tela, c.conta, c.tipo, c.classif, 1);
        const auto [campo, texto] = ErroCampo([&] { ds.Post(); });
        if (c.mensagem) {
            EXPECT_EQ(campo, "CLASSIFCONTA");
            EXPECT_EQ(texto, c.mensagem);
            ds.Cancel();
        } else {
            EXPECT_EQ(campo, "") << texto;
        }
    }
    tela.Salvar();
    EXPECT_EQ(NoBanco("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CLASSIFCONTA = '1.1.1.01' "
                      "ORDER BY CONTACTB"),
              (Textos{"4", "30", "31"}));

    // One of the shared accounts goes: the others are still known to the checker.
    dialogos->Responder("TVornDMPlanoEspec.ConfirmarExclusao", 0);
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(30)}));
    ds.Delete();
    tela.Salvar();
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(31)}));
    ds.Edit();
    ds.FieldByName("DESCRCONTA").SetValue(Variant("Cliente 31"));
    EXPECT_EQ(ErroCampo([&] { ds.Post(); }).second, "");
    NovaConta(tela, 37, 1, "1.1.1.01", 1);
    EXPECT_EQ(ErroCampo([&] { ds.Post(); }).second, "Conta existente!");
    ds.Cancel();
}

TEST_F(PlanoEspecTest, ExclusaoDeContaPadraoGravaContaExcluida) {
    // Lists the standard accounts company 2 has declined. The order is fixed by the query, so
    // lists can be compared directly.
    const auto excluidas = [this] {
        return NoBanco(
            "SELECT CONTACTB FROM CONTAEXCLUIDA WHERE CODIGOEMPRESA = 2 AND CODIGOPADRAO = 1 ORDER BY "
            "CONTACTB");
    };
    Conta(2, {1500, 2, "3.1.1.15", -1});
    auto& tela = Tela(2);
    auto& ds = tela.CDS();
    // Account 4 belongs to the standard chart and 1500 is the company's own. Both are deleted and
    // saved together, and just the first may leave a row among the declined accounts.
    for (std::int64_t conta : {std::int64_t{4}, std::int64_t{1500}}) {
        ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(conta)}));
        dialogos->Responder(Id("ConfirmarExclusao"), 0);
        ds.Delete();
    }
    tela.Salvar();
    EXPECT_EQ(excluidas(), Textos{"4"});
    EXPECT_EQ(dialogos->Feitas()[0].texto, fw::msg::VornSConfirmaDelContaPlanoEspec);

    // The account came back and is deleted again: the row already there is kept, once.
    Conta(2, {4, 2, "3.1.1.01", -1});
    tela.Refresh();
    // Account 4 is back in the chart while its declined row is still stored. Deleting it again
    // must not fail on that row or add a second one.
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(4)}));
    dialogos->Responder(Id("ConfirmarExclusao"), 0);
    ds.Delete();
    tela.Salvar();
    EXPECT_EQ(excluidas(), Textos{"4"});
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 AND CONTACTB = 4"),
              Textos{"0"});

    // A company without a standard chart declines nothing.
    auto& propria = Tela(1);
    ASSERT_TRUE(propria.CDS().Locate("CONTACTB", {Variant(5)}));
    dialogos->Responder(Id("ConfirmarExclusao"), 0);
    propria.CDS().Delete();
    propria.Salvar();
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM CONTAEXCLUIDA WHERE CODIGOEMPRESA = 1"), Textos{"0"});
}

TEST_F(PlanoEspecTest, ExclusaoRecusadaQuandoAContaEstaEmUso) {
    struct Caso {
        const char* nome;
        const char* insercao;
        const char* limpeza;
        const char* mensagem;
    };
    // Each case inserts one use of account 5 and names the statement that removes it. In the
    // first, the account is the counterpart and not the main account; in the last, it is a
    // component and the message has to name the calculated account, 4.
    const Caso casos[] = {
        {"relacionamento extrato",
         "INSERT INTO RELACAOEXTRATOLCTO (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, DESCRICAOBANCARIA, "
         "AVALIARDESCR, "
         "CONTACTBCPART) VALUES (1, 999, 1, 'TARIFA', 1, 5)",
         "DELETE FROM RELACAOEXTRATOLCTO",
         "Não é possível excluir plano de contas específico, há lançamentos no Relacionamento Extrato!"},
        {"lançamento a débito",
         "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBDEB) VALUES (1, 1, 5)",
         "DELETE FROM LCTOCTB", "Não é possível excluir a conta: há lançamentos contábeis nela!"},
        {"lançamento a crédito",
         "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBCRED) VALUES (1, 1, 5)",
         "DELETE FROM LCTOCTB", "Não é possível excluir a conta: há lançamentos contábeis nela!"},
        {"saldo de implantação",
         "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB) "
         "VALUES (1, 1, "
         "1, 'LN', 5)",
         "DELETE FROM IMPLSALDOCTB", "Não é possível excluir a conta: há saldo de implantação nela!"},
        {"conta com rateio por centros de custo",
         "INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, 5)", "DELETE FROM PLESPECCENCUS",
         "Não é possível excluir a conta: ela tem rateio por centros de custo!"},
        {"componente de conta calculada",
         "INSERT INTO CALCPLANOESPEC (CODIGOEMPRESA, CONTACTB, CONTACTBCALC, OPERACAO) VALUES (1, 4, 5, 1)",
         "DELETE FROM CALCPLANOESPEC", "Não é possível excluir a conta: ela compõe a conta calculada 4!"},
    };
    auto& tela = Tela(1);
    auto& ds = tela.CDS();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Exec(c.insercao);
        ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(5)}));
        dialogos->Responder(Id("ConfirmarExclusao"), 0);
        const auto [campo, texto] = ErroCampo([&] { ds.Delete(); });
        EXPECT_EQ(campo, "CONTACTB");
        EXPECT_EQ(texto, c.mensagem);
        // The refused deletion must leave the record on the screen, and the next case relies on
        // finding it there.
        EXPECT_TRUE(ds.Locate("CONTACTB", {Variant(5)}));
        Exec(c.limpeza);
    }
    // A title with subordinates stays.
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(3)}));
    dialogos->Responder(Id("ConfirmarExclusao"), 0);
    // The chart's structure is what stops this one, so the error is on the classification and not
    // on the account code as in the cases above.
    const auto [campo, texto] = ErroCampo([&] { ds.Delete(); });
    EXPECT_EQ(campo, "CLASSIFCONTA");
    EXPECT_EQ(texto, "Conta com subordinadas no plano!");
}

// Opened on company 2, the screen checks a row of company 1 against company 1's chart.
TEST_F(PlanoEspecTest, ClassificacaoChecadaPelaEmpresaDaLinha) {
    struct Caso {
        const char* nome;
        int tipo;
        const char* classif;
        const char* erro;
    };
    // Title 1.1.2 exists in company 2 and not in company 1, while 1.1.1 exists in company 1 and
    // not in company 2. Checking against the selected company would reverse the results of the
    // last two cases.
    const Caso casos[] = {
        {"título que a empresa da linha já tem", 1, "2", "Conta existente!"},
        {"analítica sob título que só a empresa selecionada tem", 2, "1.1.2.01",
         "Falta conta título nível anterior!"},
        {"analítica sob título da empresa da linha", 2, "1.1.1.03", ""},
    };
    auto& tela = Tela(2);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        NovaConta(tela, std::nullopt, c.tipo, c.classif, 1);
        const auto [campo, texto] = ErroCampo([&] { tela.CDS().Post(); });
        EXPECT_EQ(texto, c.erro);
        if (*c.erro) {
            EXPECT_EQ(campo, "CLASSIFCONTA");
        }
        // A failed post leaves the record in insert state and a successful one does not, so Cancel
        // is conditional.
        if (tela.CDS().EmEdicao()) tela.CDS().Cancel();
    }
}

TEST_F(PlanoEspecTest, ContaExcluidaLevaDefinicoesEGruposDeHistorico) {
    // Company 1 has two definitions for account 5, so the deletion must take all of them and not
    // just one. Company 2's row has the same account code and must stay.
    Exec("INSERT INTO DEFPLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA) VALUES (1, 5, 1), (1, 5, 6), (2, 5, "
         "1)");
    Exec("INSERT INTO PLESPGRHISTCTB (CODIGOGRUPOHISTCTB, CODIGOEMPRESA, CONTACTB) VALUES (1, 1, 5), (1, 2, "
         "5)");
    auto& tela = Tela(1);
    ASSERT_TRUE(tela.CDS().Locate("CONTACTB", {Variant(5)}));
    dialogos->Responder(Id("ConfirmarExclusao"), 0);
    tela.CDS().Delete();
    tela.Salvar();
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB = 5"),
              Textos{"0"});
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM DEFPLANOESPEC WHERE CODIGOEMPRESA = 1"), Textos{"0"});
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLESPGRHISTCTB WHERE CODIGOEMPRESA = 1"), Textos{"0"});
    // The same account code of another company keeps what belongs to it.
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM DEFPLANOESPEC WHERE CODIGOEMPRESA = 2"), Textos{"1"});
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLESPGRHISTCTB WHERE CODIGOEMPRESA = 2"), Textos{"1"});
}

TEST_F(PlanoEspecTest, HistoricoDoPlanoAnteriorNaReclassificacao) {
    const auto historico = [this] {
        // Joins the three columns into one text, because NoBanco returns the first column only.
        return NoBanco("SELECT CODIGOESTAB || ';' || CLASSIFCONTAANTERIOR || ';' || DESCRCONTAANTERIOR FROM "
                       "PLANOESPECPLANOANTERIOR WHERE CODIGOEMPRESA = 1 AND CONTACTB = 5");
    };
    // The history's writer runs for a registered company.
    Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Vale Verde Ltda')");
    auto& tela = Tela(1);
    auto& ds = tela.CDS();
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(5)}));
    ds.Edit();
    // A change of description alone must leave no history. It also makes "Bancos" the stored
    // description, which the second half relies on.
    ds.FieldByName("DESCRCONTA").SetValue(Variant("Bancos"));
    ds.Post();
    tela.Salvar();
    EXPECT_EQ(historico(), Textos{});

    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(5)}));
    ds.Edit();
    ds.FieldByName("CLASSIFCONTA").SetValue(Variant("1.1.1.03"));
    ds.FieldByName("DESCRCONTA").SetValue(Variant("Aplicações"));
    ds.Post();
    tela.Salvar();
    EXPECT_EQ(historico(), Textos{"1;1.1.1.02;Bancos"});
}

TEST_F(PlanoEspecTest, ContaDeClienteEFornecedorPeloDocumento) {
    // Some documents are stored with punctuation and some without, so a match has to compare
    // digits alone. The person with code 0 is there to show that this code is not accepted as a
    // match.
    Exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, TIPOINSCR, INSCRFEDERAL) VALUES (10, 'Alfa Comércio "
         "Ltda', 2, "
         "'11.222.333/0001-81'), (11, 'Beatriz Souza', 1, '11144477735'), (12, 'Outra Empresa', 2, "
         "'11.444.777/0001-61'), (0, 'Consumidor', 1, '529.982.247-25')");
    // Accounts of persons per company. A 0 means no account on that side, and person 12 has
    // accounts in company 3 alone, which must not serve company 1.
    Exec("INSERT INTO PESSOACONTACTB (CODIGOEMPRESA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) VALUES (1, 10, "
         "7001, "
         "0), (1, 11, 7002, 7003), (3, 12, 7004, 7005), (1, 0, 7006, 7007)");
    // Accounts of persons per group. Company 2 uses group 1 through its standard chart, so person
    // 11, who is in group 2, counts as not found there.
    Exec("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) VALUES (1, "
         "10, 5010, "
         "6010), (2, 11, 8011, 9011)");
    struct Caso {
        const char* nome;
        int empresa;
        const char* digitado;
        bool cliente;
        // 0 marks a case that opens no insert. If erro is empty as well, the case expects the
        // offer of the person register and not an error.
        std::int64_t conta; // 0: an error
        const char* erro;
        const char* classif;
        const char* descricao;
    };
    const Caso casos[] = {
        {"CNPJ formatado no cadastro, só dígitos digitados", 1, "11222333000181", true, 7001, "", "1.1.1.01",
         "Alfa Comércio Ltda"},
        {"só dígitos no cadastro, formatado digitado", 1, "111.444.777-35", false, 7003, "", "2.1.1.01",
         "Beatriz Souza"},
        {"fornecedor sem número", 1, "11.222.333/0001-81", false, 0,
         "Número para conta Cliente/Fornecedor não foi encontrado!", "", ""},
        {"pessoa de outra empresa", 1, "11444777000161", true, 0,
         "CNPJ/CPF informado não foi encontrado! É necessário cadastrar a pessoa.", "", ""},
        {"pessoa de código 0", 1, "52998224725", true, 0,
         "CNPJ/CPF informado não foi encontrado! É necessário cadastrar a pessoa.", "", ""},
        {"documento vazio", 1, "./-", true, 0, "CNPJ/CPF inválido!", "", ""},
        {"grupo da empresa", 2, "11222333000181", false, 6010, "", "2.1.1.01", "Alfa Comércio Ltda"},
        {"grupo de outro plano não vale", 2, "11144477735", true, 0, "", "",
         ""}, // not in the company's group: the person register is offered
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& tela = Tela(c.empresa);
        dialogos->ResponderTexto(Id("CNPJCPF"), std::string(c.digitado));
        const bool oferta = c.conta == 0 && std::string(c.erro).empty();
        if (oferta) dialogos->Responder(Id("CPFCNPJNovo"), 1); // "Não"
        try {
            // Both commands ask for the document through the text answer queued above, so they
            // take no argument.
            c.cliente ? tela.NovaContaCliente() : tela.NovaContaFornecedor();
            if (c.conta == 0 && !oferta) ADD_FAILURE() << "sem erro";
        } catch (const fw::ENError& e) {
            // rfind with position 0 tests for a prefix: the message has to begin with the expected
            // text and may go on after it.
            EXPECT_EQ(std::string(e.what()).rfind(c.erro, 0), 0u) << e.what();
        }
        auto& ds = tela.CDS();
        if (c.conta == 0) {
            EXPECT_EQ(ds.State(), fw::EstadoDataSet::Browse);
            // No record was opened, so there are no fields to compare and nothing to cancel.
            continue;
        }
        ASSERT_EQ(ds.State(), fw::EstadoDataSet::Insert);
        EXPECT_EQ(ds.FieldByName("CONTACTB").AsInt64(), c.conta);
        EXPECT_EQ(ds.FieldByName("TIPOCONTA").AsInteger(), 2);
        EXPECT_EQ(ds.FieldByName("CLASSIFCONTA").AsString(), c.classif);
        EXPECT_EQ(ds.FieldByName("DESCRCONTA").AsString(), c.descricao);
        EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), c.empresa);
        ds.Cancel();
    }

    // Cancelling the question ends the command; "Sim" offers the person register with the document.
    auto& tela = Tela(2);
    // A missing text stands for the user cancelling the question. The command must end without an
    // error and without a notice, so the single notice counted below comes from the second call.
    dialogos->ResponderTexto(Id("CNPJCPF"), std::nullopt);
    tela.NovaContaCliente();
    dialogos->ResponderTexto(Id("CNPJCPF"), std::string("529.982.247-25"));
    dialogos->Responder(Id("CPFCNPJNovo"), 0);
    tela.NovaContaCliente();
    EXPECT_EQ(tela.CDS().State(), fw::EstadoDataSet::Browse);
    ASSERT_EQ(dialogos->AvisosConfig().size(), 1u);
    const auto& aviso = dialogos->AvisosConfig()[0];
    EXPECT_EQ(aviso.classe, "TNurexDMPessoa");
    // The register is offered with the document already filled in: type 1 for an 11-digit CPF, and
    // the digits without the punctuation that was typed.
    EXPECT_EQ(aviso.parametros, (std::vector<std::pair<std::string, std::string>>{
                                    {"TIPOINSCR", "1"}, {"INSCRFEDERAL", "52998224725"}}));
    EXPECT_EQ(TVornDMPlanoEspec::ValidarInscricaoFederal("11222333000181", true), 2);
    EXPECT_EQ(TVornDMPlanoEspec::ValidarInscricaoFederal("52998224725", true), 1);
    // A CNPJ gives 2 and a CPF gives 1. Three digits are neither, and give -1.
    EXPECT_EQ(TVornDMPlanoEspec::ValidarInscricaoFederal("123", true), -1);
}

TEST_F(PlanoEspecTest, ProcurarPessoaNaWeb) {
    Exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) VALUES (10, 'Alfa Comércio Ltda', "
         "'11.222.333/0001-81'), (11, 'Beatriz Souza', '111.444.777-35')");
    Exec("INSERT INTO PESSOACONTACTB (CODIGOEMPRESA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) VALUES (1, 10, "
         "7001, 0)");
    Exec("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) VALUES (1, "
         "10, 5010, "
         "6010), (1, 11, 5011, NULL)");
    // Puts client account 5010 into company 2's chart, so the search can report that the account
    // is already registered.
    Conta(2, {5010, 2, "1.1.2.01", 1});
    sessao.SetModo(fw::ModoExecucao::Web);
    // Uses a new screen for each search and cancels the record the call may have opened, so one
    // search cannot influence the next.
    const auto procurar = [this](int empresa, const char* doc, const char* campo) {
        auto& tela = Tela(empresa);
        auto r = tela.ChamarMetodo("ProcurarPessoaAjaxCloud", nlohmann::json::array({doc, campo}));
        if (tela.CDS().EmEdicao()) tela.CDS().Cancel();
        return r;
    };
    auto r = procurar(1, "11222333000181", "ctacli");
    // Compares the whole object, so an extra key would fail too. The field name was sent in lower
    // case and must be accepted.
    EXPECT_EQ(r, (nlohmann::json{{"CONTACTB", 7001},
                                 {"TIPOCONTA", 2},
                                 {"DESCRCONTA", "Alfa Comércio Ltda"},
                                 {"CLASSIFCONTA", "1.1.1.01"}}));
    // The supplier account is stored as 0. The person is found but the number is not, which is a
    // different answer from the unknown person two calls below.
    r = procurar(1, "11222333000181", "CTAFOR");
    EXPECT_EQ(r["CLIFORNNAOENCONTRADO"], 1);
    r = procurar(1, "111.444.777-35", "CTACLI");
    EXPECT_EQ(r["DATASETISEMPTY"], "CNPJ/CPF informado não foi encontrado! É necessário cadastrar a pessoa.");
    EXPECT_FALSE(r.contains("CODIGOEMPRESA"));
    r = procurar(1, "", "CTACLI");
    EXPECT_EQ(r, (nlohmann::json{{"CPFCNPJINVALIDO", "CNPJ/CPF inválido!"}}));

    r = procurar(2, "11.222.333/0001-81", "CTACLI");
    EXPECT_EQ(r["CONTACTB"], 5010);
    EXPECT_EQ(r["CODIGOEMPRESA"], 2);
    EXPECT_EQ(r["CLASSIFCONTA"], "1.1.2.01");
    EXPECT_TRUE(r.contains("CADASTROEXISTENTE"));
    // Here the supplier account is null and not 0, and the answer must be the same. Company 2's
    // answers also carry CODIGOEMPRESA, which company 1's do not.
    r = procurar(2, "11144477735", "CTAFOR");
    EXPECT_EQ(r["CLIFORNNAOENCONTRADO"], 1);
    EXPECT_EQ(r["CODIGOEMPRESA"], 2);
    r = procurar(2, "52998224725", "CTACLI");
    EXPECT_EQ(r["INSCRFEDERALNAOINFORMADA"],
              fmt::format(fmt::runtime(fw::msg::VornSCPFCNPJNovo), "52998224725"));
    EXPECT_EQ(r["CODIGOEMPRESA"], 2);
    // Nothing was written.
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLANOESPEC WHERE CONTACTB IN (7001, 6010, 5011)"), Textos{"0"});
}

TEST_F(PlanoEspecTest, ConfiguracaoExtraParaAWeb) {
    auto& tela = Tela(1);
    // The active company comes from this global and not from the screen's selection, which stays
    // on 1. Company 3 has no configuration, so the lists are empty and the flags false.
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "3");
    auto json = tela.PegarJsonConfigExtra();
    EXPECT_EQ(json["MascGrupos"], nlohmann::json::array());
    EXPECT_EQ(json["NatuGrupos"], nlohmann::json::array());
    EXPECT_EQ(json["UsaDRE"], false);
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    json = tela.PegarJsonConfigExtra();
    ASSERT_EQ(json["MascGrupos"].size(), 9u);
    EXPECT_EQ(json["MascGrupos"][0], kMascara);
    // The lists start at 0, so index 1 is group 2 and, on the next line, index 2 is group 3.
    // UsaDRE is true because plan 10 is configured; no DRA plan is.
    EXPECT_EQ(json["NatuGrupos"][1], -1);
    EXPECT_EQ(json["TipoGrupos"][2], 3);
    EXPECT_EQ(json["UsaDRE"], true);
    EXPECT_EQ(json["UsaDRA"], false);
}

TEST_F(PlanoEspecTest, ConfiguracaoLidaUmaVezPorEmpresa) {
    sessao.Selecao().SetParam("CodigoEmpresa", 1);
    // The screen is created but not opened, which shows that the configuration can be read without
    // loading any accounts.
    auto dm = fw::CriarDMNovo("TVornDMPlanoEspec");
    auto& tela = dynamic_cast<TVornDMPlanoEspec&>(*dm);
    EXPECT_EQ(tela.CfgPlanoEspec().ClassifCli, "1.1.1.01");
    EXPECT_FALSE(tela.CfgPlanoEspec().UsaPlanoPadrao);
    // Changes the table behind the screen. The next read must still give the old value, because
    // company 1's configuration is already held.
    Exec("UPDATE CFGPLANOESPEC SET CLASSIFCLIENTE = '1.1.1.02' WHERE CODIGOEMPRESA = 1");
    EXPECT_EQ(tela.CfgPlanoEspec().ClassifCli, "1.1.1.01");
    sessao.Selecao().SetParam("CodigoEmpresa", 2);
    EXPECT_TRUE(tela.CfgPlanoEspec().UsaPlanoPadrao);
    // Company 2 gets this limit from person group 1 through its standard chart. The properties are
    // read by name here.
    EXPECT_EQ(tela.GetRttiProperty("IntervaloMaxCli").AsInt64(), 5999);
    EXPECT_EQ(tela.GetRttiProperty("CodigoPadraoDRE").AsInt(), 10);
    EXPECT_EQ(tela.GetRttiProperty("UsaGrupoForCli").AsBool(), true);
    // Going back to company 1 reads its configuration again and finds the new value, so the
    // configuration of the previous company is not kept after a change of selection.
    sessao.Selecao().SetParam("CodigoEmpresa", 1);
    EXPECT_EQ(tela.CfgPlanoEspec().ClassifCli, "1.1.1.02");
}

TEST_F(PlanoEspecTest, DataDaOpcaoSped) {
    // Two dates for company 1 and a later one for company 2. The answer must be 2024-03-01, the
    // latest of the company's own dates.
    Exec("INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO) VALUES (1, :pA), (1, :pB), (2, :pC)",
         {Variant(fw::Data(2023, 1, 1)), Variant(fw::Data(2024, 3, 1)), Variant(fw::Data(2025, 1, 1))});
    auto& tela = Tela(1);
    EXPECT_EQ(tela.DataOpcaoSPED(), fw::Data(2024, 3, 1));
    // When this global is filled it takes the place of the stored dates, even though it is earlier
    // than both. The text is day first: 1 February 2022. The Refresh comes before the date is read
    // again.
    sessao.GetGlobais().Gravar("gDATALCTOCTB_MAIORIGUAL", "01/02/2022");
    tela.Refresh();
    EXPECT_EQ(tela.DataOpcaoSPED(), fw::Data(2022, 2, 1));
}

} // namespace
} // namespace vorn
