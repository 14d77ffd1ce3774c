// "Integração" and "Monitor de Status" of the card data against a fake platform, on SQLite and, with
// VORN_TEST_DB, PostgreSQL: the status rows a run queues and moves on, establishments not credentialed,
// windows that already have entries or data, and the monitor's cards, filters and one-shot refresh.

#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Globais.h"
#include "framework/session/Sessao.h"
#include "framework/web/ProcessosWeb.h"
#include "reconciliation/open_finance_cards/VornDPDadosIntegradosEquals_U.h"
#include "reconciliation/open_finance_cards/VornDPIntegracaoDadosEquals_U.h"
#include "reconciliation/open_finance_cards/VornIntegraDadosEquals_U.h"
#include "reconciliation/open_finance_cards/tests/EqualsTeste.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorn {
namespace {

// Only establishment 1 gets a credential row, under code 77. Establishment 2 exists without one,
// so a run over "1;2" meets both the import path and the not-credentialed path.
void PrepararIntegracaoProcessoEquals(fw::Conexao& con) {
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
    con.ExecuteDirect(
        "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, INSCRFEDERAL) VALUES "
        "(1, 1, 'Alfa Matriz', '11.111.111/0001-11'), (1, 2, 'Alfa Filial', '11.111.111/0002-00')");
    con.ExecuteDirect("INSERT INTO CREDENCIAMENTOEMPEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOSTATUS, "
                      "CODIGOEQUALS) VALUES (1, 1, 1, 77)");
}

const fw::teste::PreparoBanco kPreparoIntegracaoProcessoEquals{"equals-integracao-processo",
                                                               &PrepararIntegracaoProcessoEquals};

// Members are built in declaration order and destroyed in reverse: the session needs the
// connection from `banco`, and `con` is a reference into the session. `dono` comes after them, so
// the last process module is destroyed while its session still exists.
class EqualsIntegracaoProcessoTest : public ::testing::Test, public teste::AmbienteEquals {
protected:
    EqualsIntegracaoProcessoTest() {
        Config();
        Token();
        sessao.GetUsuario().administrador = true;
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        // The session takes ownership of the dialogs on the next line. This raw pointer is kept so
        // a test can script answers, and it is valid only while the session holds that object.
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        // The 77 in the path must match the CODIGOEQUALS seeded for establishment 1; change one
        // and the other has to follow.
        servidor.Rota("GET", "/api/client/77/status", {.corpo = R"({"equalsClientId": 77})"});
        // One sale on 2 March 2026, inside the default window: total 100, of which 98 is the net
        // value and 2 the commission. It is the source of the "Vendas processadas: 1" that the
        // tests look for.
        servidor.Rota("GET", "/raiox/api/parceiro/taxas/dia", {.corpo = R"({"taxas": [{"data": "2026-03-02",
            "id": 5, "nome": "Cielo", "produtos": [{"id": 1, "subcategorias": [{"id": 3, "valorTotal": 100,
            "valor": 98, "valorComissao": 2}]}]}]})"});
    }
    // Runs the process; its error, or "ok".
    std::string Rodar(const std::string& movimento, const char* inicio = "01/03/2026",
                      const char* fim = "31/03/2026", const char* estabs = "1;2") {
        // Each call builds a new module, so parameters and messages of an earlier run do not carry
        // over.
        auto dm = fw::CriarDMNovo("TVornDPIntegracaoDadosEquals");
        processo = dynamic_cast<fw::TnDMPowerParam*>(dm.get());
        // Parameters go in as text: dates as day/month/year, establishments and movement kinds as
        // lists split by semicolons, such as "1;2".
        processo->AplicarTextos({{"pCodigoEmpresa", "1"},
                                 {"pCodigoEstab", estabs},
                                 {"pMovimento", movimento},
                                 {"pDataInicial", inicio},
                                 {"pDataFinal", fim}});
        try {
            processo->Executar();
        } catch (const std::exception& e) {
            // The messages are copied on the failure path too, so a test can read `texto`
            // whichever way the run ended.
            texto = processo->ControleMensagem().ParaTexto();
            // Moving the module into `dono` keeps `processo` pointing at a live object after the
            // return, and releases the module of the previous run.
            dono = std::move(dm);
            return e.what();
        }
        texto = processo->ControleMensagem().ParaTexto();
        dono = std::move(dm);
        return "ok";
    }
    // Turns each row into one string with its columns joined by "|", for example
    // "1|2026-03-01|3|Integração Concluída", so a whole result can be compared with a plain list.
    std::vector<std::string> Linhas(std::string_view sql) {
        const auto rs = con.ExecuteQuery(sql);
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string l;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c) {
                const auto& valor = rs->Valor(i, c);
                // Null when the value is not a date, and then its ordinary text is used. Dates are
                // written in ISO form so that the expected strings do not depend on the database
                // in use.
                const auto* d = valor.Get<fw::Data>();
                l += (c ? "|" : "") + (d ? d->ToISO() : valor.AsString());
            }
            v.push_back(l);
        }
        // The queries have no ORDER BY, so the rows are sorted here to make comparisons stable.
        // The order is that of text: "10|" would come before "2|".
        std::sort(v.begin(), v.end());
        return v;
    }
    // The date in a status row is the start of the window, not the date of a sale: a run from
    // 01/03 gives 2026-03-01 although the fake sale is on 2 March.
    std::vector<std::string> Status() {
        return Linhas(
            "SELECT CODIGOESTAB, DATALCTOFIS, CODIGOSTATUS, DESCRICAOSTATUS FROM DADOSINTEGRADOSEQUALS");
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoIntegracaoProcessoEquals};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::PtrDM dono;
    fw::TnDMPowerParam* processo = nullptr;
    std::string texto;
};

// The same sentence is expected in the status row, in the run's messages and in the monitor's
// grid.
const std::string kNaoCredenciadaProcesso = "Empresa não credenciada, acesse o menu Cadastros, na rotina: "
                                            "Áreas de Trabalho > Conciliação de Cartão.";

TEST_F(EqualsIntegracaoProcessoTest, EveryEstablishmentGetsAStatusRowAndEndsAtItsOutcome) {
    // The run as a whole still ends "ok" when one establishment is not credentialed; that outcome
    // shows only in its status row and in the messages.
    EXPECT_EQ(Rodar("0"), "ok");
    EXPECT_EQ(Status(), (std::vector<std::string>{"1|2026-03-01|3|Integração Concluída",
                                                  "2|2026-03-01|4|" + kNaoCredenciadaProcesso}));
    EXPECT_NE(texto.find("Integrando empresa: 1 - 11.111.111/0001-11"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Vendas processadas: 1"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Empresa CNPJ: 11.111.111/0002-00 - " + kNaoCredenciadaProcesso), std::string::npos);
    // Two establishments were asked for, but only the credentialed one stores a sale.
    EXPECT_EQ(Linhas("SELECT CODIGOESTAB, DATALCTOFIS, VALORBRUTO FROM VENDASEQUALS").size(), 1u);

    // A second run with the same window start replaces its rows; another start adds its own.
    dialogos->Responder("TVornDPIntegracaoDadosEquals.Substituir", 0);
    // Answer 0 accepts the replacement and is scripted before the run that asks. The end moves
    // from 31/03 to 15/03 yet the count stays 2, so the end date does not tell rows apart.
    EXPECT_EQ(Rodar("0", "01/03/2026", "15/03/2026"), "ok");
    EXPECT_EQ(Status().size(), 2u);
    dialogos->Responder("TVornDPIntegracaoDadosEquals.Substituir", 0);
    EXPECT_EQ(Rodar("0", "02/03/2026", "15/03/2026"), "ok");
    EXPECT_EQ(Status().size(), 4u);
}

TEST_F(EqualsIntegracaoProcessoTest, StoredDataIsReplacedOnlyWhenTheUserAgrees) {
    // The stored row is an anticipation of establishment 2, while the run below asks only for kind
    // "0". Data of another kind inside the window is enough to raise the question.
    con.ExecuteDirect(
        "INSERT INTO ANTECIPACAOEQUALS (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CODIGOOPERADORA, "
        "VALOR, TAXA) VALUES (1, 2, :d, 5, 10, 0)",
        {fw::Variant(fw::Data(2026, 3, 10))});
    // Answer 1 declines. The run then stops before it queues a status row or sends any request to
    // the platform.
    dialogos->Responder("TVornDPIntegracaoDadosEquals.Substituir", 1);
    EXPECT_EQ(Rodar("0"), TVornDPIntegracaoDadosEquals::kOperacaoCancelada);
    EXPECT_TRUE(Status().empty());
    EXPECT_TRUE(servidor.Requisicoes().empty());
}

TEST_F(EqualsIntegracaoProcessoTest, AReconciledPeriodIsRefusedForTheKindsTicked) {
    con.ExecuteDirect(
        "INSERT INTO RECEBIMENTOEQUALSCTB (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CODIGOOPERADORA, "
        "ORIGEM, CHAVELCTOCTB, CODIGOBANDEIRA, TIPOVENDA, CATEGORIA, TRANSACAO, SEQ) VALUES "
        "(1, 1, :d, 5, 0, 900, 3, 1, 1, 1, 1)",
        {fw::Variant(fw::Data(2026, 3, 5))});
    // All three kinds are ticked, but the refusal lists only the one that has an entry in the
    // window.
    EXPECT_EQ(Rodar("0;1;2"),
              std::string(TVornIntegraDadosEquals::kPeriodoConciliado) + " \r\n- Recebimento ");
    EXPECT_TRUE(Status().empty());
    // The same window passes once the reconciled kind is left out, and the April run passes
    // because the entry is dated 5 March. Neither window holds stored data beforehand, so no
    // replacement answer is scripted.
    EXPECT_EQ(Rodar("0"), "ok");
    EXPECT_EQ(Rodar("1", "01/04/2026", "30/04/2026"), "ok");
}

TEST_F(EqualsIntegracaoProcessoTest, AWindowEndingBeforeItStartsIsRefused) {
    EXPECT_EQ(Rodar("0", "31/03/2026", "01/03/2026"), "A Data Final deve ser maior ou igual à Data Inicial.");
    EXPECT_TRUE(Status().empty());
}

TEST_F(EqualsIntegracaoProcessoTest, TheMonitorCountsEveryStatusAndFiltersItsGrid) {
    EXPECT_EQ(Rodar("0"), "ok");
    // Adds a queued row, so the monitor has three rows in three different statuses: 0, 3 and 4.
    con.ExecuteDirect(
        "INSERT INTO DADOSINTEGRADOSEQUALS (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CODIGOSTATUS, "
        "DESCRICAOSTATUS) VALUES (1, 1, :d, 0, 'Na fila aguardando API')",
        {fw::Variant(fw::Data(2026, 4, 1))});
    auto dm = fw::CriarDMNovo("TVornDPDadosIntegradosEquals");
    auto& monitor = dynamic_cast<TVornDPDadosIntegradosEquals&>(*dm);
    monitor.Painel();
    // Shown once, then refreshed once by its timer; never again by itself.
    EXPECT_EQ(monitor.Timer().Disparos(), 1);
    EXPECT_TRUE(monitor.Timer().Cancelado());
    // Status 0 counts as "twAguardando", 4 as "twVerificar" and 3 as "twSucesso"; a status without
    // rows still appears, with zero.
    EXPECT_EQ(
        monitor.ContarCards(""),
        (nlohmann::json{{"twAguardando", 1}, {"twAndamento", 0}, {"twVerificar", 1}, {"twSucesso", 1}}));
    auto& grade = monitor.Resultado(TVornDPDadosIntegradosEquals::kResultado);
    // Outside the browser the panel opens with its grid already filtered: one row of the three,
    // while the cards count them all.
    EXPECT_EQ(grade.RecordCount(), 1);
    monitor.ActFiltroVerificarExecute();
    EXPECT_EQ(grade.RecordCount(), 1);
    EXPECT_EQ(grade.FieldByName("CODIGOESTAB").AsInteger(), 2);
    EXPECT_EQ(grade.FieldByName("DESCRICAOSTATUS").AsString(), kNaoCredenciadaProcesso);
    monitor.ActFiltroSucessoExecute();
    EXPECT_EQ(grade.FieldByName("CODIGOESTAB").AsInteger(), 1);

    // The session's period bounds the grid and the cards alike.
    sessao.GetGlobais().Gravar("gDATALCTOCTB_MAIORIGUAL", "01/04/2026");
    EXPECT_EQ(
        monitor.ContarCards(""),
        (nlohmann::json{{"twAguardando", 1}, {"twAndamento", 0}, {"twVerificar", 0}, {"twSucesso", 0}}));
    // The filter is run again after the bound changes, and the completed row of March no longer
    // passes.
    monitor.ActFiltroSucessoExecute();
    EXPECT_EQ(grade.RecordCount(), 0);

    // "Nova Integração" opens the import process.
    auto* nova = dynamic_cast<fw::TnActAbrirProcesso*>(monitor.FindAction("nActAbrirProcesso"));
    ASSERT_NE(nova, nullptr);
    EXPECT_EQ(nova->Caption(), "Nova Integração");
    EXPECT_NE(dynamic_cast<TVornDPIntegracaoDadosEquals*>(&nova->AbrirProcesso()), nullptr);
}

TEST_F(EqualsIntegracaoProcessoTest, TheJobVariantPresetsTheActiveBranchAndRefusesPerEstablishment) {
    // An active branch of "2" is taken as it is, while "x", which is not a number, falls back to
    // "1". The global is written before the module is created because the preset is read without
    // running the process.
    for (const auto& [ativa, esperado] :
         std::vector<std::pair<std::string, std::string>>{{"2", "2"}, {"x", "1"}}) {
        sessao.GetGlobais().Gravar("gCodigoEstabAtiva", ativa);
        auto dm = fw::CriarDMNovo("TVornDPIntegracaoDadosEqualsBrevo");
        auto& job = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        EXPECT_EQ(job.Param("pCodigoEstab").GetAsString(), esperado);
        EXPECT_TRUE(job.Param("pMovimento").Visivel());
    }
    // Unattended, nobody is asked: a window with entries is refused per establishment, its row left queued.
    sessao.SetModo(fw::ModoExecucao::Lote);
    con.ExecuteDirect(
        "INSERT INTO VENDASEQUALSCTB (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CODIGOOPERADORA, "
        "ORIGEM, CHAVELCTOCTB, CODIGOBANDEIRA, TIPOVENDA) VALUES (1, 1, :d, 5, 0, 901, 3, 1)",
        {fw::Variant(fw::Data(2026, 3, 5))});
    auto dm = fw::CriarDMNovo("TVornDPIntegracaoDadosEqualsBrevo");
    auto& job = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    job.AplicarTextos({{"pCodigoEmpresa", "1"},
                       {"pCodigoEstab", "1"},
                       {"pMovimento", "0"},
                       {"pDataInicial", "01/03/2026"},
                       {"pDataFinal", "31/03/2026"}});
    // Here the refusal goes to the messages and `Executar` returns normally, unlike the attended
    // run, where the same text arrives as an exception.
    job.Executar();
    EXPECT_NE(job.ControleMensagem().ParaTexto().find(TVornIntegraDadosEquals::kPeriodoConciliado),
              std::string::npos);
    EXPECT_EQ(Status(), (std::vector<std::string>{"1|2026-03-01|0|Na fila aguardando API"}));
    EXPECT_EQ(Requisicoes("/raiox/api/parceiro/taxas/dia"), 0);
}

TEST_F(EqualsIntegracaoProcessoTest, UnattendedRunsImportAsTheScreenDoes) {
    sessao.SetModo(fw::ModoExecucao::Lote);
    EXPECT_EQ(Rodar("0"), "ok");
    EXPECT_EQ(Status(), (std::vector<std::string>{"1|2026-03-01|3|Integração Concluída",
                                                  "2|2026-03-01|4|" + kNaoCredenciadaProcesso}));
    EXPECT_NE(texto.find("Vendas processadas: 1"), std::string::npos) << texto;
}

TEST_F(EqualsIntegracaoProcessoTest, OnlyTheChosenBranchesAreImported) {
    EXPECT_EQ(Rodar("0", "01/03/2026", "31/03/2026", "2"), "ok");
    EXPECT_EQ(Status(), (std::vector<std::string>{"2|2026-03-01|4|" + kNaoCredenciadaProcesso}));
    // Establishment 5 does not exist. The run ends "ok" with a message and adds no status row, so
    // the one left by the previous run is still the only one.
    EXPECT_EQ(Rodar("0", "01/04/2026", "30/04/2026", "5"), "ok");
    EXPECT_NE(texto.find("Nenhum estabelecimento encontrado para a empresa e a filial informadas."),
              std::string::npos)
        << texto;
    EXPECT_EQ(Status().size(), 1u);
}

TEST_F(EqualsIntegracaoProcessoTest, TheMonitorInTheBrowserShowsEveryStatus) {
    EXPECT_EQ(Rodar("0"), "ok");
    // The mode changes after the import and before the monitor is created, so only the monitor
    // runs as in the browser.
    sessao.SetModo(fw::ModoExecucao::Web);
    auto dm = fw::CriarDMNovo("TVornDPDadosIntegradosEquals");
    auto& monitor = dynamic_cast<TVornDPDadosIntegradosEquals&>(*dm);
    monitor.Painel();
    EXPECT_EQ(monitor.Filtro().size(), 6u);
    // Both status rows are listed here, where the desktop panel starts on a filtered grid.
    EXPECT_EQ(monitor.Resultado(TVornDPDadosIntegradosEquals::kResultado).RecordCount(), 2);
    const auto cartoes = monitor.CartoesCalculados(TVornDPDadosIntegradosEquals::kResultado);
    ASSERT_EQ(cartoes.size(), 4u);
    // Cards are checked by position: index 2 is "Verificar", with the uncredentialed
    // establishment, and index 3 counts the completed one. Their values are text.
    EXPECT_EQ(cartoes[2].titulo, "Verificar");
    EXPECT_EQ(cartoes[2].valor, "1");
    EXPECT_EQ(cartoes[3].valor, "1");
    // Its run made while configuring never reaches the page: the page starts one as it shows the panel.
    EXPECT_EQ(fw::web::PainelJson(monitor).value("executaAoAbrir", false), true);
    auto importacao = fw::CriarDMNovo("TVornDPIntegracaoDadosEquals");
    // The import process must not carry this key at all, so opening its page does not announce a
    // run of its own.
    EXPECT_FALSE(
        fw::web::PainelJson(dynamic_cast<fw::TnDMPowerParam&>(*importacao)).contains("executaAoAbrir"));
}

} // namespace
} // namespace vorn
