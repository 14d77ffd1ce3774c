// The entry module's field rules and settings, its before-edit question, programmed entries typed line by
// line, the flags set by name, the managerial command, the notice of a freed managerial module, the batch
// defaults and the refresh of the last entries and the balance cache. SQLite and, with VORN_TEST_DB,
// PostgreSQL; the stored balances are checked against the entries after every save.

#include "entries/journal/ITransactionView_U.h"
#include "entries/journal/VornCacheSaldoLctoCtb_U.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

// Stands for the analytic entry screen: remembers the transaction it was asked to show.
class AnaliticoRestoTeste : public fw::TnDM, public ITransactionView {
public:
    explicit AnaliticoRestoTeste(fw::Sessao& s) : fw::TnDM(s) {}
    void PrepareTransaction(int transacao) override { Preparadas().push_back(transacao); }
    void ShowTransaction(int transacao) override { Mostradas().push_back(transacao); }
    static std::vector<int>& Preparadas() {
        static std::vector<int> preparadas;
        return preparadas;
    }
    static std::vector<int>& Mostradas() {
        static std::vector<int> mostradas;
        return mostradas;
    }
};

// Company 1 with March 2024 selected: cost centres from 2024-01-01, account 11 split 60/40 over cost
// centres 101 and 102, the balance shown beside the accounts, the list of last entries; batch 8 covers
// 2024-03-15 alone and has origin "77".
class LctoCtbRestoTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1");
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                          "UTILCENTROCUSTO, INICIOUTILCENTROCUSTO, UTILLOTE, EXIBEDESCTITDEBCRED, "
                          "UTILLISTAULTIMOSLCTOCTB) VALUES (1, '2024-01-01', '2024-12-31', '1', "
                          "'2024-01-01', '1', 2, '1')");
        for (const auto& [conta, classif] :
             std::vector<std::pair<int, const char*>>{{11, "1.01"}, {12, "1.02"}})
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                                  "DESCRCONTA) VALUES (1, :c, 2, :cl, 'Conta')",
                                  {conta, classif});
        for (const auto& [centro, classif] :
             std::vector<std::pair<int, const char*>>{{101, "9.01"}, {102, "9.02"}})
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, :c, 2, :cl, 'Centro')",
                {centro, classif});
        for (const auto& [centro, percentual] :
             std::vector<std::pair<int, const char*>>{{101, "60"}, {102, "40"}})
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, "
                                  "PERCRATEIO) VALUES (1, 11, :cc, :p)",
                                  {centro, Decimal::Parse(percentual)});
        con.ExecuteDirect("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, 11)");
        con.ExecuteDirect("INSERT INTO LOTECTB (CODIGOEMPRESA, CODIGOLOTECTB, DATAINICIALLOTECTB, "
                          "DATAFINALLOTECTB, SITUACAOLOTECTB, CODIGOORIGLCTOCTB) VALUES (1, 8, '2024-03-15', "
                          "'2024-03-15', '0', '77')");
        con.ExecuteDirect(
            "INSERT INTO ORIGEMLCTOCTB (CODIGOORIGLCTOCTB, DESCRORIGLCTOCTB) VALUES ('77', 'Lote')");
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 3, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 3, 31)));
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    TVornDMLctoCtb& Abrir(bool importacao = false) {
        modulo_ = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb());
        auto& dm = dynamic_cast<TVornDMLctoCtb&>(*modulo_);
        dm.SetImportacao(importacao);
        dm.Abrir();
        return dm;
    }

    // A new row of 2024-03-10, left in insert state.
    static void Novo(TVornDMLctoCtb& dm, const char* valor = "100.00") {
        auto& ds = dm.CDS();
        ds.Append();
        ds.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 10)));
        ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
        ds.FieldByName("CONTACTBDEB").SetValue(Variant(11));
        ds.FieldByName("CONTACTBCRED").SetValue(Variant(12));
        ds.FieldByName("CODIGOHISTCTB").SetValue(Variant(1));
        ds.FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse(valor)));
    }

    static void Gravar(TVornDMLctoCtb& dm) {
        dm.CDS().Post();
        dm.Salvar();
    }

    std::int64_t Contar(const char* sql) { return fw::ExecutarSQL(con, sql)->Valor(0, 0).AsInt64(); }

    // The stored daily balances equal the sums of the entries they come from.
    void ConferirSaldosGravados() {
        const auto linhas = [&](const char* sql) {
            std::vector<std::string> r;
            const auto rs = fw::ExecutarSQL(con, sql);
            for (std::size_t i = 0; i < rs->RecordCount(); ++i)
                r.push_back(fmt::format("{} {} {} {} {} {}", rs->Valor(i, 0).AsInt64(),
                                        rs->Valor(i, 1).AsInt64(), rs->Valor(i, 2).AsData().ToISO(),
                                        rs->Valor(i, 3).AsString(),
                                        rs->Valor(i, 4).AsDecimal().Rescale(2).ToString(),
                                        rs->Valor(i, 5).AsDecimal().Rescale(2).ToString()));
            return r;
        };
        EXPECT_EQ(
            linhas("SELECT CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, VALORDEB, VALORCRED FROM "
                   "SALDOCTB WHERE CODIGOEMPRESA = 1 ORDER BY 1, 2, 3, 4"),
            linhas("SELECT CODIGOESTAB, CONTA, DATALCTOCTB, TIPOLANCAMENTO, SUM(DEB), SUM(CRED) FROM ("
                   "SELECT CODIGOESTAB, CONTACTBDEB AS CONTA, DATALCTOCTB, TIPOLANCAMENTO, VALORLCTOCTB "
                   "AS DEB, 0 AS CRED FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CONTACTBDEB IS NOT NULL "
                   "UNION ALL SELECT CODIGOESTAB, CONTACTBCRED, DATALCTOCTB, TIPOLANCAMENTO, 0, "
                   "VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CONTACTBCRED IS NOT NULL) X "
                   "GROUP BY CODIGOESTAB, CONTA, DATALCTOCTB, TIPOLANCAMENTO HAVING SUM(DEB) <> 0 OR "
                   "SUM(CRED) <> 0 ORDER BY 1, 2, 3, 4"));
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::PtrDM modulo_;
};

// The key is typed by nobody on a new row, but an import brings its own; company 1 keeps no functional
// currency, so its currency fields are closed and hidden, yet the module's defaults still clear them.
TEST_F(LctoCtbRestoTest, RegrasFechamCamposParaQuemDigitaNaoParaImportacao) {
    struct Caso {
        const char* nome;
        bool importacao;
        bool chaveFechada;
    };
    const Caso casos[] = {{"tela", false, true}, {"importação", true, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& dm = Abrir(c.importacao);
        Novo(dm);
        auto& ds = dm.CDS();
        auto& chave = ds.FieldByName("CHAVELCTOCTB");
        EXPECT_EQ(chave.ReadOnly(), c.chaveFechada);
        EXPECT_EQ(ds.FieldByName("COTACAOMOEDA").ReadOnly(), !c.importacao);
        EXPECT_FALSE(ds.FieldByName("COTACAOMOEDA").Visible());
        EXPECT_FALSE(ds.FieldByName("VALORLCTOMOEDA").Visible());
        if (c.chaveFechada) {
            EXPECT_THROW(chave.SetValue(Variant(900)), fw::EnField);
            EXPECT_THROW(ds.FieldByName("COTACAOMOEDA").SetText("5,10"), fw::EnField);
        } else {
            chave.SetValue(Variant(900));
            ds.FieldByName("COTACAOMOEDA").SetValue(Variant(Decimal::Parse("5.1")));
        }
        Gravar(dm);
        const auto rs = fw::ExecutarSQL(con, "SELECT CHAVELCTOCTB, COTACAOMOEDA FROM LCTOCTB WHERE "
                                             "CODIGOEMPRESA = 1 ORDER BY CHAVELCTOCTB DESC");
        ASSERT_GT(rs->RecordCount(), 0U);
        if (!c.chaveFechada) {
            EXPECT_EQ(rs->Valor(0, 0).AsInt64(), 900);
        }
        EXPECT_TRUE(rs->Valor(0, 1).IsNull());
        // A saved row opens its key again; the key freeze refuses a change.
        ds.Edit();
        EXPECT_FALSE(chave.ReadOnly());
        ds.Cancel();
        ConferirSaldosGravados();
    }
}

TEST_F(LctoCtbRestoTest, AjustesDosCamposECalculados) {
    auto& dm = Abrir();
    const auto& campos = dm.Declaracao().campos;
    const auto definicao = [&campos](const char* nome) -> const fw::TnFieldDefinicao& {
        const auto it = std::find_if(campos.begin(), campos.end(),
                                     [nome](const fw::CampoTela& c) { return c.nome == nome; });
        EXPECT_NE(it, campos.end()) << nome;
        return *it->definicao;
    };
    struct Ajuste {
        const char* campo;
        const char* hint;
        int largura;
        bool maiusculas;
    };
    const Ajuste ajustes[] = {
        {"DATALCTOCTB", "Data do lançamento contábil", 22, false},
        {"TIPOLANCAMENTO", "Informe o tipo do lançamento para o controle dos saldos", 0, false},
        {"NUMERODCTO", "Número do documento", 0, true},
        {"CODIGOHISTCTB", "", 18, false},
        {"COMPLHIST", "Complemento do histórico contábil", 0, false},
        {"VALORLCTOCTB", "Valor do Lançamento Contábil", 0, false},
        {"LCTOCONCILDEB", "Conciliação de débito", 0, false},
        {"LCTOCONCILCRED", "Conciliação de crédito", 0, false},
        {"DATAHORALCTOCTB", "Data e Hora que foi efetuado o lançamento", 0, false},
        {"CHAVEORIGEM", "Chave de Origem do Lançamento", 0, false},
    };
    for (const auto& a : ajustes) {
        SCOPED_TRACE(a.campo);
        const auto& d = definicao(a.campo);
        EXPECT_EQ(d.hint, a.hint);
        EXPECT_EQ(d.largura, a.largura);
        EXPECT_EQ(d.upperCase, a.maiusculas);
    }

    // The balances beside the accounts read "R$ 0,00" while the row has no date.
    auto& ds = dm.CDS();
    ds.Append();
    for (const char* nome : {"VALORDEBITO", "VALORCREDITO", "NATURLCTOCTB"}) {
        SCOPED_TRACE(nome);
        const auto* campo = ds.FindField(nome);
        ASSERT_NE(campo, nullptr);
        EXPECT_TRUE(campo->Calculado());
        EXPECT_FALSE(campo->Visible());
    }
    EXPECT_EQ(ds.FieldByName("VALORDEBITO").AsString(), "R$ 0,00");
    EXPECT_EQ(ds.FieldByName("VALORCREDITO").AsString(), "R$ 0,00");
    ds.Cancel();
}

// An entry made on the analytic screen asks whether to change it there: "Sim" shows its transaction on
// that screen and leaves no edit here; "Não", another origin or the analytic mode edit here.
TEST_F(LctoCtbRestoTest, AntesDeEditarOfereceOLancamentoAnalitico) {
    const fw::RegistrarClasse<AnaliticoRestoTeste> registro{"TVornDPLctoCtbAnalitico"};
    con.ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                      "TIPOLANCAMENTO, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, VALORLCTOCTB, "
                      "DATAHORALCTOCTB, ORIGEMDADO, TRANSCTB) VALUES (1, 501, 1, '2024-03-10', 'LN', 11, "
                      "12, 1, 10, '2024-03-10 10:00:00', 5, 44), (1, 502, 1, '2024-03-10', 'LN', 11, 12, "
                      "1, 10, '2024-03-10 10:00:00', 2, 45)");
    struct Caso {
        const char* nome;
        int chave;
        bool analitico;
        int resposta; // -1: not asked
        bool editando;
        std::vector<int> mostradas;
    };
    const Caso casos[] = {
        {"feito no analítico, Sim", 501, false, 0, false, {44}},
        {"feito no analítico, Não", 501, false, 1, true, {}},
        {"digitado", 502, false, -1, true, {}},
        {"o próprio analítico", 501, true, -1, true, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        AnaliticoRestoTeste::Mostradas().clear();
        auto& dm = Abrir();
        dm.SetModoAnalitico(c.analitico);
        auto& ds = dm.CDS();
        ASSERT_TRUE(ds.Locate("CHAVELCTOCTB", {Variant(c.chave)}));
        const auto antes = dialogos->Feitas().size();
        if (c.resposta >= 0) dialogos->Responder("AlterarLancamentoAnalitico", c.resposta);
        try {
            ds.Edit();
        } catch (const fw::EAbort&) {
        }
        EXPECT_EQ(dialogos->Feitas().size() - antes, c.resposta >= 0 ? 1U : 0U);
        EXPECT_EQ(ds.EmEdicao(), c.editando);
        EXPECT_EQ(AnaliticoRestoTeste::Mostradas(), c.mostradas);
        if (ds.EmEdicao()) ds.Cancel();
    }
}

// A programmed entry of two lines typed row by row: the first row loads line 1 when its code is left, the
// next new row gets line 2 by itself; a cancel ends the sequence.
TEST_F(LctoCtbRestoTest, LancamentoProgramadoLinhaALinha) {
    for (const auto& [seq, deb, cred, valor] : std::vector<std::tuple<int, Variant, Variant, const char*>>{
             {1, Variant(11), Variant(), "300.00"}, {2, Variant(), Variant(12), "300.00"}})
        fw::ExecutarSQLDireto(con,
                              "INSERT INTO TABLCTOCTBPROGESPECDET (CODIGOEMPRESA, CODIGOLCTOPROG, SEQUENCIA, "
                              "CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB) VALUES "
                              "(1, 5001, :s, :d, :c, 1, 'Aluguel', :v)",
                              {seq, deb, cred, Decimal::Parse(valor)});
    auto& dm = Abrir();
    auto& ds = dm.CDS();
    ds.Append();
    ds.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 10)));
    ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
    ds.FieldByName("CODIGOLCTOPROG").SetValue(Variant(5001));
    dm.SairCodigoLctoProg();
    EXPECT_EQ(ds.FieldByName("CONTACTBDEB").AsInt64(), 11);
    EXPECT_TRUE(ds.FieldByName("CONTACTBCRED").IsNull());
    Gravar(dm);

    ds.Append();
    EXPECT_EQ(ds.FieldByName("CODIGOLCTOPROG").AsInt64(), 5001);
    EXPECT_TRUE(ds.FieldByName("CONTACTBDEB").IsNull());
    EXPECT_EQ(ds.FieldByName("CONTACTBCRED").AsInt64(), 12);
    EXPECT_EQ(ds.FieldByName("VALORLCTOCTB").AsDecimal(), Decimal::Parse("300"));
    ds.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 10)));
    ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
    Gravar(dm);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CODIGOLCTOPROG = 5001"), 2);

    // Loading again and cancelling: the next row starts empty.
    ds.Append();
    ds.FieldByName("CODIGOLCTOPROG").SetValue(Variant(5001));
    dm.SairCodigoLctoProg();
    ds.Cancel();
    ds.Append();
    EXPECT_TRUE(ds.FieldByName("CODIGOLCTOPROG").IsNull());
    EXPECT_TRUE(ds.FieldByName("CONTACTBCRED").IsNull());
    ds.Cancel();
    ConferirSaldosGravados();
}

// Callers that create the module by name set its flags by name; without managerial posting a save writes
// no cost-centre lines.
TEST_F(LctoCtbRestoTest, FlagsPeloNome) {
    struct Caso {
        const char* nome;
        bool gerencial;
        std::int64_t linhas;
    };
    const Caso casos[] = {{"sem gerencial", false, 0}, {"com gerencial", true, 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        con.ExecuteDirect("DELETE FROM LCTOGER");
        auto& dm = Abrir();
        dm.SetRttiProperty("PodeLancarGerencial", Variant(c.gerencial));
        dm.SetRttiProperty("PodeLancarAtividade", Variant(true));
        EXPECT_EQ(dm.GetPodeLancarGerencial(), c.gerencial);
        EXPECT_TRUE(dm.GetPodeLancarAtividade());
        EXPECT_EQ(dm.GetRttiProperty("PodeLancarGerencial").AsBool(), c.gerencial);
        Novo(dm);
        Gravar(dm);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOGER WHERE CODIGOEMPRESA = 1"), c.linhas);
        ConferirSaldosGravados();
    }
}

// "Gerenciais a débito" on a row being typed warns first; on a split account it shows the managerial
// screen on the entry's lines; on an account without a split it ends silently.
TEST_F(LctoCtbRestoTest, ComandoGerenciaisMostraAsLinhasDoLancamento) {
    auto& dm = Abrir();
    Novo(dm);
    Gravar(dm);
    std::vector<std::pair<std::string, std::size_t>> mostradas;
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal([&](fw::TnFrmVisual& form) {
        auto& ger = dm.GetDMLctoGer();
        mostradas.emplace_back(form.Nome(), ger.CDS().RecordCount());
        form.SetModalResult(fw::resultado_modal::Ok);
    });
    auto* debito = dm.Acoes().FindAction("nActGerenciaisDebito");
    ASSERT_NE(debito, nullptr);
    EXPECT_EQ(debito->Atalho(), "Ctrl+F7");
    debito->Execute();
    ASSERT_EQ(mostradas.size(), 1U);
    EXPECT_EQ(mostradas[0].second, 2U);

    // Credit account 12 has no split.
    dm.Acoes().FindAction("nActGerenciaisCredito")->Execute();
    EXPECT_EQ(mostradas.size(), 1U);

    dm.CDS().Edit();
    const auto antes = dialogos->Feitas().size();
    dialogos->Responder("GravarLancamentoAntes", 0);
    dm.nActGerenciaisDebitoExecute();
    EXPECT_EQ(dialogos->Feitas().size() - antes, 1U);
    EXPECT_EQ(mostradas.size(), 2U);
    dm.CDS().Cancel();
}

// A shared managerial module freed elsewhere is forgotten: the next use makes another, nothing dangles.
TEST_F(LctoCtbRestoTest, ModuloGerencialLiberadoEhEsquecido) {
    auto& dm = Abrir(true);
    dm.GetDMLctoGer();
    fw::DestruirDM("TVornDMLctoGer", "Import");
    auto& outro = dm.GetDMLctoGer();
    EXPECT_TRUE(outro.EhImportacao());
    Novo(dm);
    Gravar(dm);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOGER WHERE CODIGOEMPRESA = 1"), 2);
    ConferirSaldosGravados();
}

// A row of a one-day batch takes the batch's day and origin, unless it has an origin of its own.
TEST_F(LctoCtbRestoTest, LinhaDeLoteTomaDiaEOrigem) {
    struct Caso {
        const char* nome;
        const char* origem;
        const char* esperada;
    };
    const Caso casos[] = {{"sem origem", nullptr, "77"}, {"origem digitada antes do lote", "CB", "77"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& dm = Abrir(true);
        auto& ds = dm.CDS();
        ds.Append();
        if (c.origem) ds.FieldByName("CODIGOORIGLCTOCTB").SetValue(Variant(c.origem));
        ds.FieldByName("CODIGOLOTECTB").SetValue(Variant(8));
        ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
        ds.FieldByName("CONTACTBDEB").SetValue(Variant(12));
        ds.FieldByName("CONTACTBCRED").SetValue(Variant(11));
        ds.FieldByName("CODIGOHISTCTB").SetValue(Variant(1));
        ds.FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse("5")));
        Gravar(dm);
        const auto rs = fw::ExecutarSQL(con, "SELECT DATALCTOCTB, CODIGOORIGLCTOCTB FROM LCTOCTB WHERE "
                                             "CODIGOEMPRESA = 1 ORDER BY CHAVELCTOCTB DESC");
        ASSERT_GT(rs->RecordCount(), 0U);
        EXPECT_EQ(rs->Valor(0, 0).AsData(), Data(2024, 3, 15));
        EXPECT_EQ(rs->Valor(0, 1).AsString(), c.esperada);
        ConferirSaldosGravados();
    }
}

// The refresh lists the user's last entries newest first and forgets the balances shown.
TEST_F(LctoCtbRestoTest, RefreshRecarregaUltimosEEsvaziaSaldos) {
    auto& dm = Abrir();
    for (const char* valor : {"10.00", "20.00", "30.00"}) {
        Novo(dm, valor);
        Gravar(dm);
    }
    dm.CheckDifSaldo();
    dm.BuscarSaldo(1, 1, 11, Data(2024, 3, 31));
    EXPECT_GT(dm.CacheSaldo().Quantidade(), 0U);
    dm.Refresh();
    EXPECT_EQ(dm.CacheSaldo().Quantidade(), 0U);
    auto& ult = dm.nClientDataSetUlt();
    ASSERT_EQ(ult.RecordCount(), 3U);
    ult.First();
    std::vector<std::string> valores;
    for (; !ult.Eof(); ult.Next())
        valores.push_back(ult.FieldByName("VALORLCTOCTB").AsDecimal().Rescale(2).ToString());
    EXPECT_EQ(valores, (std::vector<std::string>{"30.00", "20.00", "10.00"}));
    ConferirSaldosGravados();
}

// After a save the managerial screen of a side with a split in force opens, once the save has committed:
// always when the system's option says so, otherwise only when the split does not reach 100%; never for an
// import, and never for the side without a split.
TEST_F(LctoCtbRestoTest, GravarMostraGerencialDoLadoRateadoDepoisDoCommit) {
    struct Caso {
        const char* nome;
        const char* sempre;
        const char* percentual102;
        bool importacao;
        std::size_t telas;
    };
    const Caso casos[] = {{"sempre", "1", "40", false, 1},
                          {"rateio completo", "0", "40", false, 0},
                          {"rateio incompleto", "0", "30", false, 1},
                          {"importação", "1", "40", true, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        con.ExecuteDirect("DELETE FROM LCTOGER");
        con.ExecuteDirect("DELETE FROM OPCAOSISTEMA");
        fw::ExecutarSQLDireto(con, "INSERT INTO OPCAOSISTEMA (CHAVE, NAOMOSTRALCTOGERRAT) VALUES ('1', :s)",
                              {c.sempre});
        fw::ExecutarSQLDireto(con,
                              "UPDATE RATCENTROCUSTO SET PERCRATEIO = :p WHERE CODIGOEMPRESA = 1 AND "
                              "CONTACTB = 11 AND CODIGOCENTROCUSTO = 102",
                              {Decimal::Parse(c.percentual102)});
        auto& dm = Abrir(c.importacao);
        struct Tela {
            bool emTransacao;
            std::int64_t gravadas;
            int mostradas;
            std::int64_t conta;
        };
        std::vector<Tela> telas;
        auto& formularios = sessao.Servico<fw::FormulariosAbertos>();
        formularios.SetRoteiroModal([&](fw::TnFrmVisual& form) {
            auto& ger = dm.GetDMLctoGer();
            telas.push_back({con.InTransaction(),
                             Contar("SELECT COUNT(*) FROM LCTOGER WHERE CODIGOEMPRESA = 1"),
                             ger.CDS().RecordCount(), ger.ContaCtb()});
            form.SetModalResult(fw::resultado_modal::Ok);
        });
        Novo(dm);
        Gravar(dm);
        formularios.SetRoteiroModal({});
        ASSERT_EQ(telas.size(), c.telas);
        for (const auto& t : telas) {
            EXPECT_FALSE(t.emTransacao);
            EXPECT_EQ(t.gravadas, 2);
            EXPECT_EQ(t.mostradas, 2);
            EXPECT_EQ(t.conta, 11);
        }
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOGER WHERE CODIGOEMPRESA = 1"), 2);
        ConferirSaldosGravados();
    }
}

// A save undone by the caller's rollback shows no managerial screen: the lines it would show are gone.
TEST_F(LctoCtbRestoTest, GravacaoDesfeitaNaoMostraGerencial) {
    con.ExecuteDirect("DELETE FROM OPCAOSISTEMA");
    con.ExecuteDirect("INSERT INTO OPCAOSISTEMA (CHAVE, NAOMOSTRALCTOGERRAT) VALUES ('1', '1')");
    auto& dm = Abrir();
    std::size_t telas = 0;
    auto& formularios = sessao.Servico<fw::FormulariosAbertos>();
    formularios.SetRoteiroModal([&](fw::TnFrmVisual&) { ++telas; });
    Novo(dm);
    dm.CDS().Post();
    con.StartTransaction();
    dm.Salvar();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOGER WHERE CODIGOEMPRESA = 1"), 2);
    EXPECT_EQ(telas, 0U);
    con.RollBack();
    formularios.SetRoteiroModal({});
    EXPECT_EQ(telas, 0U);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOGER WHERE CODIGOEMPRESA = 1"), 0);
}

// Closing the module's own form switches the difference control and the managerial split off; another
// module's form closing changes nothing.
TEST_F(LctoCtbRestoTest, FecharFormDoModuloDesligaDiferencaEGerencial) {
    auto& dm = Abrir();
    auto& formularios = sessao.Servico<fw::FormulariosAbertos>();
    auto& outro = dm.GetDMLctoGer();
    formularios.ShowForm(outro);
    formularios.ShowForm(dm);
    dm.SetControlarDiferenca(true);
    ASSERT_TRUE(dm.GetPodeLancarGerencial());
    EXPECT_TRUE(formularios.FecharForm(outro));
    EXPECT_TRUE(dm.GetControlarDiferenca());
    EXPECT_TRUE(dm.GetPodeLancarGerencial());
    EXPECT_TRUE(formularios.FecharForm(dm));
    EXPECT_FALSE(dm.GetControlarDiferenca());
    EXPECT_FALSE(dm.GetPodeLancarGerencial());
    // The next save writes the entry without its cost-centre lines.
    Novo(dm);
    Gravar(dm);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOGER WHERE CODIGOEMPRESA = 1"), 0);
    ConferirSaldosGravados();
}

} // namespace
} // namespace vorn
