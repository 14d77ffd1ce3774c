// The analytic transaction screen over a real database (SQLite and, with VORN_TEST_DB, PostgreSQL): a new
// transaction is numbered by its first row and saved as soon as it balances, a save writes all of its rows
// or none and keeps them on screen when it fails, the whole transaction is deleted on confirmation, the
// header is written into every row, and the screen walks from transaction to transaction.

#include "entries/journal/ITransactionView_U.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornDMRelacLctoCtbIFRS_U.h"
#include "entry_views/ledger_processes/VornDPLctoCtbAnalitico_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnFrmCadastro.h"
#include "framework/dm/TnFrmPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

struct LinhaAnaliticoTest {
    std::optional<int> deb;
    std::optional<int> cred;
    const char* valor;
};

// A saved row: transaction, debit, credit, value.
using GravadaAnaliticoTest = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::string>;

// Company 2 keeps no SPED books and has not adopted IFRS, so the screen alone numbers its transactions;
// March 2024 is selected with establishment 1.
class LctoCtbAnaliticoTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 2");
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) "
                          "VALUES (2, '2024-01-01', '2024-12-31')");
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (2, 10, 2, '1.01', 'Caixa'), (2, 20, 2, '2.01', 'Fornecedores'), "
            "(2, 30, 2, '2.02', 'Impostos')");
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(2));
        selecao.SetParam("CodigoEstab", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 3, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 3, 31)));
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    TVornDPLctoCtbAnalitico& Abrir() {
        tela_ = fw::CriarDMNovo("TVornDPLctoCtbAnalitico");
        return dynamic_cast<TVornDPLctoCtbAnalitico&>(*tela_);
    }

    // A new transaction on 2024-03-10 with its first row appended by the screen.
    static void Nova(TVornDPLctoCtbAnalitico& tela) {
        tela.ActionNovoExecute();
        tela.Param("pDataLctoCtb").SetValue("10/03/2024");
        tela.Param("pTIPOLANCAMENTO").SetValue("LN");
    }

    // Fills the current row (appending one when none is being typed) and posts it.
    static void Digitar(TVornDPLctoCtbAnalitico& tela, const LinhaAnaliticoTest& linha) {
        auto& ds = tela.DMLctoCtb().CDS();
        if (!ds.EmEdicao()) ds.Append();
        if (linha.deb) ds.FieldByName("CONTACTBDEB").SetValue(Variant(*linha.deb));
        if (linha.cred) ds.FieldByName("CONTACTBCRED").SetValue(Variant(*linha.cred));
        ds.FieldByName("CODIGOHISTCTB").SetValue(Variant(1));
        ds.FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse(linha.valor)));
        ds.Post();
    }

    std::vector<GravadaAnaliticoTest> Gravadas() {
        std::vector<GravadaAnaliticoTest> linhas;
        const auto rs =
            fw::ExecutarSQL(con, "SELECT TRANSCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB FROM LCTOCTB "
                                 "WHERE CODIGOEMPRESA = 2 ORDER BY CHAVELCTOCTB");
        for (const auto& r : rs->Linhas())
            linhas.emplace_back(r[0].IsNull() ? 0 : r[0].AsInt64(), r[1].IsNull() ? 0 : r[1].AsInt64(),
                                r[2].IsNull() ? 0 : r[2].AsInt64(), r[3].AsDecimal().ToString());
        return linhas;
    }

    // Entries saved beforehand: one debit and one credit of 40.00 per transaction.
    void Gravar(std::int64_t transacao, std::int64_t chave) {
        for (const auto& [k, deb, cred] :
             {std::tuple{chave, Variant(10), Variant()}, std::tuple{chave + 1, Variant(), Variant(20)}})
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                "TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, "
                "VALORLCTOCTB, TRANSCTB) VALUES (2, :k, 1, :d, 'LN', 'CB', :deb, :cred, 1, "
                ":v, :t)",
                {Variant(static_cast<long long>(k)), Variant(Data(2024, 3, 5)), deb, cred,
                 Variant(Decimal::Parse("40.00")), Variant(static_cast<long long>(transacao))});
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::PtrDM tela_;
};

TEST_F(LctoCtbAnaliticoTest, NewTransactionIsNumberedByItsFirstRowAndSavedWhenBalanced) {
    struct Caso {
        const char* nome;
        std::vector<LinhaAnaliticoTest> linhas;
        // Rows written after each post.
        std::vector<std::size_t> gravadasAposCada;
    };
    const std::vector<Caso> casos{
        {"a debit, then the credit that balances it",
         {{10, std::nullopt, "100.00"}, {std::nullopt, 20, "100.00"}},
         {0, 2}},
        {"two credits balance one debit only with the second",
         {{10, std::nullopt, "100.00"}, {std::nullopt, 20, "60.00"}, {std::nullopt, 30, "40.00"}},
         {0, 0, 3}},
        {"a row with both accounts is balanced by itself", {{10, 20, "55.50"}}, {1}},
        {"less than half a cent counts as no difference",
         {{10, std::nullopt, "10.004"}, {std::nullopt, 20, "10.00"}},
         {0, 2}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        auto& tela = Abrir();
        Nova(tela);
        EXPECT_EQ(tela.Estado(), TEstadoProcesso::teNovo);
        for (std::size_t i = 0; i < caso.linhas.size(); ++i) {
            Digitar(tela, caso.linhas[i]);
            EXPECT_EQ(Gravadas().size(), caso.gravadasAposCada[i]) << "after row " << i + 1;
        }
        const auto gravadas = Gravadas();
        ASSERT_FALSE(gravadas.empty());
        const auto numero = std::get<0>(gravadas.front());
        EXPECT_GT(numero, 0);
        for (const auto& g : gravadas)
            EXPECT_EQ(std::get<0>(g), numero) << "every row shares the first row's number";
        EXPECT_EQ(tela.Param("pTransCtb").GetAsString(), std::to_string(numero));
        EXPECT_EQ(tela.Estado(), TEstadoProcesso::teBrowse);
        EXPECT_FALSE(tela.PossuiDiferenca());
        EXPECT_EQ(tela.DMLctoCtb().CDS().RecordCount(), static_cast<int>(gravadas.size()))
            << "the saved transaction is shown";
    }
}

TEST_F(LctoCtbAnaliticoTest, AnUnbalancedSaveWritesNothingAndSays) {
    auto& tela = Abrir();
    Nova(tela);
    Digitar(tela, {10, std::nullopt, "100.00"});
    Digitar(tela, {std::nullopt, 20, "70.00"});
    tela.ActionSalvarExecute();
    EXPECT_TRUE(Gravadas().empty());
    ASSERT_FALSE(dialogos->Mostradas().empty());
    EXPECT_EQ(
        dialogos->Mostradas().back(),
        "A transação possui diferenças de débito e crédito, é preciso zerar a diferença antes de salvar.");
    EXPECT_TRUE(tela.PossuiDiferenca());
    EXPECT_EQ(tela.Param("pDiferenca").GetAsString(), "30,00");
    EXPECT_EQ(tela.DMLctoCtb().CDS().RecordCount(), 2);
    EXPECT_NE(tela.Estado(), TEstadoProcesso::teBrowse);
}

// Two rows changed, one of which another session deleted meanwhile: neither change is written, the failure
// is raised, and the user's rows and changes stay on screen for another try.
TEST_F(LctoCtbAnaliticoTest, AFailedSaveWritesNoRowAndKeepsTheGrid) {
    Gravar(7, 1);
    auto& tela = Abrir();
    tela.Param("pTransCtb").SetValue("7");
    tela.CarregarTransacao();
    auto& ds = tela.DMLctoCtb().CDS();
    ASSERT_EQ(ds.RecordCount(), 2);
    con.ExecuteDirect("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 2 AND CHAVELCTOCTB = 2");

    ds.First();
    ds.Edit();
    ds.FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse("90.00")));
    ds.Post();
    ds.Next();
    ds.Edit();
    ds.FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse("90.00")));
    try {
        ds.Post();
        ADD_FAILURE() << "the save did not fail";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Alguns registros não puderam ser salvos"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(Gravadas(), (std::vector<GravadaAnaliticoTest>{{7, 10, 0, "40.00"}}));
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.ChangeCount(), 2);
    EXPECT_EQ(tela.Estado(), TEstadoProcesso::teEdit);
}

TEST_F(LctoCtbAnaliticoTest, DeletingTheTransactionAsksAndTakesEveryRow) {
    struct Caso {
        int resposta;
        std::size_t restantes;
    };
    for (const auto& caso : std::vector<Caso>{{1, 4}, {0, 2}}) {
        SCOPED_TRACE(caso.resposta == 0 ? "Sim" : "Não");
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        Gravar(7, 1);
        Gravar(9, 3);
        auto& tela = Abrir();
        tela.Param("pTransCtb").SetValue("7");
        tela.CarregarTransacao();
        dialogos->Responder("ExcluirTransacaoAnalitico", caso.resposta);
        tela.ActionExcluirExecute();
        const auto gravadas = Gravadas();
        EXPECT_EQ(gravadas.size(), caso.restantes);
        for (const auto& g : gravadas) {
            if (caso.resposta == 0) {
                EXPECT_EQ(std::get<0>(g), 9) << "only the other transaction is left";
            }
        }
        EXPECT_EQ(tela.Param("pTransCtb").GetAsString(), caso.resposta == 0 ? "" : "7");
        EXPECT_EQ(tela.Estado(), TEstadoProcesso::teBrowse);
    }
}

TEST_F(LctoCtbAnaliticoTest, TheHeaderDateIsWrittenIntoEveryRow) {
    Gravar(7, 1);
    auto& tela = Abrir();
    tela.Param("pTransCtb").SetValue("7");
    tela.CarregarTransacao();
    tela.Param("pDataLctoCtb").SetValue("20/03/2024");
    tela.Painel().ParamExit("pDataLctoCtb");
    EXPECT_EQ(tela.Estado(), TEstadoProcesso::teEdit);
    auto& ds = tela.DMLctoCtb().CDS();
    for (ds.First(); !ds.Eof(); ds.Next())
        EXPECT_EQ(ds.FieldByName("DATALCTOCTB").AsData(), Data(2024, 3, 20));
    tela.ActionSalvarExecute();
    const auto rs = fw::ExecutarSQL(con, "SELECT DISTINCT DATALCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 2");
    ASSERT_EQ(rs->Linhas().size(), 1U);
    EXPECT_EQ(rs->Linhas()[0][0].AsData(), Data(2024, 3, 20));

    // While typing a new transaction a date outside the selected period is refused.
    Nova(tela);
    tela.Param("pDataLctoCtb").SetValue("10/04/2024");
    EXPECT_THROW(tela.Painel().ParamExit("pDataLctoCtb"), fw::ENError);
}

// With cost centres in use, account 10 is split 60/40 over centres 101 and 102: the split is saved with the
// transaction and goes with it.
TEST_F(LctoCtbAnaliticoTest, TheCostCentreSplitIsSavedAndDeletedWithTheTransaction) {
    con.ExecuteDirect("UPDATE CFGEMPRESACTB SET UTILCENTROCUSTO = '1', INICIOUTILCENTROCUSTO = '2024-01-01' "
                      "WHERE CODIGOEMPRESA = 2");
    con.ExecuteDirect("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                      "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (2, 101, 2, '9.01', 'Centro'), "
                      "(2, 102, 2, '9.02', 'Centro')");
    con.ExecuteDirect("INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, PERCRATEIO) "
                      "VALUES (2, 10, 101, 60), (2, 10, 102, 40)");
    con.ExecuteDirect("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (2, 10)");
    const auto linhasGer = [this] {
        const auto rs = fw::ExecutarSQL(con, "SELECT COUNT(*) FROM LCTOGER WHERE CODIGOEMPRESA = 2");
        return rs->Linhas()[0][0].AsInt64();
    };
    auto& tela = Abrir();
    Nova(tela);
    Digitar(tela, {10, std::nullopt, "100.00"});
    EXPECT_EQ(linhasGer(), 0) << "nothing is written while the transaction has a difference";
    Digitar(tela, {std::nullopt, 20, "100.00"});
    ASSERT_EQ(Gravadas().size(), 2U);
    EXPECT_EQ(linhasGer(), 2);

    dialogos->Responder("ExcluirTransacaoAnalitico", 0);
    tela.ActionExcluirExecute();
    EXPECT_TRUE(Gravadas().empty());
    EXPECT_EQ(linhasGer(), 0);
}

TEST_F(LctoCtbAnaliticoTest, WalksFromTransactionToTransaction) {
    Gravar(5, 1);
    Gravar(7, 3);
    Gravar(9, 5);
    auto& tela = Abrir();
    struct Passo {
        const char* acao;
        const char* transacao;
    };
    const std::vector<Passo> passos{{"ActFirstTrans", "5"}, {"ActNextTrans", "7"},  {"ActNextTrans", "9"},
                                    {"ActNextTrans", "9"},  {"ActPriorTrans", "7"}, {"ActLastTrans", "9"},
                                    {"ActPriorTrans", "7"}, {"ActPriorTrans", "5"}, {"ActPriorTrans", "5"}};
    for (const auto& passo : passos) {
        SCOPED_TRACE(passo.acao);
        ASSERT_TRUE(tela.ExecutarAction(passo.acao));
        EXPECT_EQ(tela.Param("pTransCtb").GetAsString(), passo.transacao);
        EXPECT_EQ(tela.DMLctoCtb().CDS().RecordCount(), 2);
        EXPECT_EQ(tela.Param("pDebito").GetAsString(), "40,00");
    }
}

// On a company keeping SPED books the entry module checks the transaction after each row: the rows
// changed one by one on this screen are balanced only together, and the save says nothing.
TEST_F(LctoCtbAnaliticoTest, ASpedCompanysTransactionChangedRowByRowSavesWithoutAWarning) {
    con.ExecuteDirect("INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO) VALUES (2, '2024-01-01')");
    Gravar(7, 1);
    auto& tela = Abrir();
    ASSERT_TRUE(tela.ExecutarAction("ActFirstTrans"));
    auto& ds = tela.DMLctoCtb().CDS();
    // The second post balances the transaction and writes it.
    ds.First();
    for (int linha = 0; linha < 2; ++linha) {
        if (linha == 1) ds.Next();
        ds.Edit();
        ds.FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse("30.00")));
        ds.Post();
    }
    for (const auto& pergunta : dialogos->Feitas())
        ADD_FAILURE() << "asked: " << pergunta.texto;
    const std::vector<GravadaAnaliticoTest> esperadas{{7, 10, 0, "30.00"}, {7, 0, 20, "30.00"}};
    EXPECT_EQ(Gravadas(), esperadas);
}

TEST_F(LctoCtbAnaliticoTest, CancellingANewTransactionDropsItsRowsAndHeader) {
    auto& tela = Abrir();
    Nova(tela);
    Digitar(tela, {10, std::nullopt, "100.00"});
    tela.ActionCancelarExecute();
    EXPECT_TRUE(Gravadas().empty());
    EXPECT_EQ(tela.Estado(), TEstadoProcesso::teBrowse);
    EXPECT_TRUE(tela.DMLctoCtb().CDS().IsEmpty());
    for (const char* alias : {"pTransCtb", "pCodigoEstab", "pDataLctoCtb", "pCODIGOORIGLCTOCTB"})
        EXPECT_EQ(tela.Param(alias).GetAsString(), "") << alias;
}

TEST_F(LctoCtbAnaliticoTest, TheEntryModuleShowsATransactionThroughItsView) {
    Gravar(7, 1);
    std::vector<int> linhasVistas;
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal([&](fw::TnFrmVisual&) {
        auto& tela = dynamic_cast<TVornDPLctoCtbAnalitico&>(*tela_);
        linhasVistas.push_back(tela.DMLctoCtb().CDS().RecordCount());
        EXPECT_FALSE(tela.FindAction("ActNovoLcto")->Enabled());
        EXPECT_FALSE(tela.Param("pTransCtb").Habilitado());
    });
    tela_ = fw::CriarDMNovo("TVornDPLctoCtbAnalitico");
    auto* visao = dynamic_cast<ITransactionView*>(tela_.get());
    ASSERT_NE(visao, nullptr);
    visao->ShowTransaction(7);
    EXPECT_EQ(linhasVistas, std::vector<int>{2});
}

// Editing an entry made on this screen from the entry module, and answering "Sim": on the desktop this
// screen shows its transaction modally; a browser is asked to open it on that transaction. Either way
// nothing is edited in the entry module.
TEST_F(LctoCtbAnaliticoTest, TheEntryModuleSendsItsAnalyticEntriesHere) {
    Gravar(7, 1);
    con.ExecuteDirect("UPDATE LCTOCTB SET ORIGEMDADO = 5 WHERE CODIGOEMPRESA = 2");
    auto modulo = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb());
    auto& lcto = dynamic_cast<TVornDMLctoCtb&>(*modulo);
    lcto.Abrir();
    auto& ds = lcto.CDS();
    // What the screen holds when it is shown: rows, transaction, and whether it is fixed.
    using Vista = std::tuple<int, std::string, bool, bool>;
    const auto vista = [](fw::TnDM& dm) {
        auto& tela = dynamic_cast<TVornDPLctoCtbAnalitico&>(dm);
        return Vista{tela.DMLctoCtb().CDS().RecordCount(), tela.Param("pTransCtb").GetAsString(),
                     tela.Param("pTransCtb").Habilitado(), tela.FindAction("ActNovoLcto")->Enabled()};
    };
    const Vista esperada{2, "7", false, false};
    const auto editar = [&] {
        ASSERT_TRUE(ds.Locate("CHAVELCTOCTB", {Variant(2)}));
        dialogos->Responder("AlterarLancamentoAnalitico", 0);
        EXPECT_THROW(ds.Edit(), fw::EAbort);
        EXPECT_FALSE(ds.EmEdicao());
    };

    std::vector<Vista> mostradas;
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal([&](fw::TnFrmVisual& form) {
        mostradas.push_back(vista(dynamic_cast<fw::TnFrmPowerParam&>(form).Processo()));
    });
    editar();
    EXPECT_EQ(mostradas, std::vector<Vista>{esperada});

    mostradas.clear();
    std::vector<fw::PedidoAbertura> pedidos;
    {
        fw::ColetorAberturas coletor;
        editar();
        pedidos = coletor.Retirar();
    }
    EXPECT_TRUE(mostradas.empty());
    ASSERT_EQ(pedidos.size(), 1U);
    EXPECT_EQ(pedidos[0].tipo, fw::PedidoAbertura::Tipo::Processo);
    EXPECT_EQ(pedidos[0].classe, "TVornDPLctoCtbAnalitico");
    auto& tela = Abrir();
    pedidos[0].preparar(tela);
    EXPECT_EQ(vista(tela), esperada);
    EXPECT_TRUE(mostradas.empty());
}

TEST_F(LctoCtbAnaliticoTest, TheSideButtonsRunTheEntryModulesCommandsOnTheCurrentRow) {
    Gravar(7, 1);
    auto& tela = Abrir();
    tela.Param("pTransCtb").SetValue("7");
    tela.CarregarTransacao();
    struct Caso {
        const char* acao;
        const char* atalho;
        bool habilitada; // company 2: no activities, not a rural producer, not an IFRS opter
    };
    for (const auto& c :
         {Caso{"ActVincularParticipantes", "Ctrl+F9", true}, Caso{"ActRegistroQ100", "Ctrl+F10", false},
          Caso{"ActUltimosLancamentos", "Ctrl+U", true}, Caso{"ActLctoAtivDebito", "Ctrl+F11", false},
          Caso{"ActLctoAtivCredito", "Ctrl+F12", false},
          Caso{"ActLancamentoFiscalSocietario", "Ctrl+R", false},
          Caso{"ActNotasExplicativasPeriodo", "Ctrl+N", true}, Caso{"ActDataOcorrencia", "Ctrl+X", true}}) {
        SCOPED_TRACE(c.acao);
        const auto* acao = tela.FindAction(c.acao);
        ASSERT_NE(acao, nullptr);
        EXPECT_EQ(acao->Atalho(), c.atalho);
        EXPECT_EQ(acao->Enabled(), c.habilitada);
    }
    // A client that draws its own screens is asked to open the current entry's participants; the date of
    // occurrence is only for a late entry (origin "XX"), which this one is not.
    fw::ColetorAberturas coletor;
    tela.DMLctoCtb().CDS().First();
    tela.FindAction("ActVincularParticipantes")->Execute();
    tela.FindAction("ActDataOcorrencia")->Execute();
    const auto pedidos = coletor.Retirar();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].classe, "TVornDMLctoCtbParticipante");
    EXPECT_EQ(pedidos[0].caption, "Participantes do lançamento 1");
}

// Company 2 adopts IFRS here: transaction 7 holds the fiscal entries 1 and 2 (entry 2 already related to the
// corporate entry 6), transaction 8 the corporate entries 5 and 6. The button opens the current fiscal
// entry's relation alone, a new one when it has none; a corporate entry opens nothing.
TEST_F(LctoCtbAnaliticoTest, AFiscalEntryOpensItsRelationToACorporateEntry) {
    con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (2, '2024-01-01')");
    Gravar(7, 1);
    Gravar(8, 5);
    con.ExecuteDirect("UPDATE LCTOCTB SET TIPOLANCAMENTO = CASE WHEN TRANSCTB = 7 THEN 'LF' ELSE 'LS' END "
                      "WHERE CODIGOEMPRESA = 2");
    con.ExecuteDirect("INSERT INTO RELACLCTOCTBIFRS (CODIGOEMPRESA, CHAVELCTOCTBFIS, CHAVELCTOCTBSOC) "
                      "VALUES (2, 2, 6)");
    auto& tela = Abrir();
    tela.Param("pTransCtb").SetValue("7");
    tela.CarregarTransacao();
    auto& acao = *tela.FindAction("ActLancamentoFiscalSocietario");
    EXPECT_TRUE(acao.Enabled());
    auto& ds = tela.DMLctoCtb().CDS();
    ASSERT_TRUE(ds.Locate("CHAVELCTOCTB", {Variant(1)}));
    // What the relation screen holds: its stored rows, and the current one's fiscal and corporate entries.
    using Relacao = std::tuple<int, std::int64_t, std::int64_t>;
    const auto relacao = [](fw::TnDM& modulo) {
        auto& r = dynamic_cast<TVornDMRelacLctoCtbIFRS&>(modulo).CDS();
        const auto chave = [&](const char* campo) {
            return r.FieldByName(campo).IsNull() ? 0 : r.FieldByName(campo).AsInt64();
        };
        return Relacao{r.RecordCount(), chave("CHAVELCTOCTBFIS"), chave("CHAVELCTOCTBSOC")};
    };

    // A browser is asked to open it: a new relation of entry 1, saved with the corporate entry 5.
    std::vector<fw::PedidoAbertura> pedidos;
    {
        fw::ColetorAberturas coletor;
        acao.Execute();
        pedidos = coletor.Retirar();
    }
    ASSERT_EQ(pedidos.size(), 1U);
    EXPECT_EQ(pedidos[0].classe, "TVornDMRelacLctoCtbIFRS");
    EXPECT_EQ(pedidos[0].caption, "Lançamento Fiscal/Societário do lançamento 1");
    {
        auto modulo = fw::CriarDMNovo(pedidos[0].classe);
        pedidos[0].preparar(*modulo);
        pedidos[0].aoMostrar(*modulo);
        auto& r = dynamic_cast<TVornDMRelacLctoCtbIFRS&>(*modulo);
        // No stored relation: a new row for the entry.
        EXPECT_EQ(relacao(r), (Relacao{0, 1, 0}));
        EXPECT_EQ(r.CDS().State(), fw::EstadoDataSet::Insert);
        EXPECT_EQ(r.CDS().FieldByName("CODIGOEMPRESA").AsInt64(), 2);
        r.CDS().FieldByName("CHAVELCTOCTBSOC").SetValue(Variant(5));
        r.Salvar();
    }
    EXPECT_EQ(con.ExecuteQuery("SELECT COUNT(*) FROM RELACLCTOCTBIFRS WHERE CODIGOEMPRESA = 2 AND "
                               "CHAVELCTOCTBFIS = 1 AND CHAVELCTOCTBSOC = 5")
                  ->Valor(0, 0)
                  .AsInt64(),
              1);

    // On the desktop it is shown modally, on the saved relation.
    std::vector<Relacao> mostradas;
    sessao.Servico<fw::FormulariosAbertos>().SetRoteiroModal([&](fw::TnFrmVisual& form) {
        mostradas.push_back(relacao(dynamic_cast<fw::TnFrmCadastro&>(form).DM()));
    });
    acao.Execute();
    EXPECT_EQ(mostradas, (std::vector<Relacao>{{1, 1, 5}}));

    // A corporate entry has no such relation.
    tela.Param("pTransCtb").SetValue("8");
    tela.CarregarTransacao();
    mostradas.clear();
    fw::ColetorAberturas coletor;
    tela.DMLctoCtb().CDS().First();
    acao.Execute();
    EXPECT_TRUE(coletor.Retirar().empty());
    EXPECT_TRUE(mostradas.empty());
}

} // namespace
} // namespace vorn
