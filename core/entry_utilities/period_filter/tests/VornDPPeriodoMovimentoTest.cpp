// The working period: the checks of the chosen dates (company, order, configuration, fiscal year, SPED
// option date), what a successful run publishes (selection, sixteen globals read in any case, the open
// screens reloaded, the dialog closed) and a refused run that leaves the previous period everywhere.
// SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/entry_utilities/period_filter/MensagensPeriodoFiltro.h"
#include "framework/db/Esquema.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnFrmPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

// A screen on the working period: counts its reloads.
class TelaPeriodoMovimentoTeste : public fw::TnDM {
public:
    using TnDM::TnDM;
    // Ties the screen to the company and to both ends of the accounting period; the reload counts
    // in the tests are taken on a screen with this selection.
    std::string PegarVerificaSelecao() const override {
        return "CodigoEmpresa;DataLctoCtb_MAIORIGUAL;DataLctoCtb_MENORIGUAL";
    }
    // Only counts, without calling the base, so a test can tell one reload from none or two and no
    // table is read.
    void Refresh() override { ++recargas; }
    int recargas = 0;
};

// CriarDMComo and DestruirDM find the screen by this text, so it must match the name used in the
// tests.
const fw::RegistrarClasse<TelaPeriodoMovimentoTeste> regTelaPeriodoMovimentoTeste{"TVornTestePeriodoAberto"};

// The globals that must hold the start date as yyyy-mm-dd. Esperado writes eight copies of that
// date, so a name added here needs the count changed there.
const std::vector<std::string> kGlobaisInicioPeriodo = {
    "gDATALCTOCTB_MAIORIGUAL",      "pDATALCTOCTB_MAIORIGUAL",      "pDATALCTOCTB_MAIORIGUAL_Pad",
    "gDATALCTOCTB_MAIORIGUALAtiva", "gDATALCTOBANC_MAIORIGUAL",     "pDATALCTOBANC_MAIORIGUAL",
    "pDATALCTOBANC_MAIORIGUAL_Pad", "gDATALCTOBANC_MAIORIGUALAtiva"};
// The same for the end date; Publicado reads this list after the start list, and the order must
// match Esperado.
const std::vector<std::string> kGlobaisFimPeriodo = {
    "gDATALCTOCTB_MENORIGUAL",      "pDATALCTOCTB_MENORIGUAL",      "pDATALCTOCTB_MENORIGUAL_Pad",
    "gDATALCTOCTB_MENORIGUALAtiva", "gDATALCTOBANC_MENORIGUAL",     "pDATALCTOBANC_MENORIGUAL",
    "pDATALCTOBANC_MENORIGUAL_Pad", "gDATALCTOBANC_MENORIGUALAtiva"};

// Company 1: fiscal year 2025. Company 2: no accounting configuration. Company 3: fiscal year 2025, SPED
// books from 01/07/2025.
class PeriodoMovimentoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta'), (3, 'Gama')");
        // Two values serve four placeholders: a name repeated in the statement takes the same
        // value, so companies 1 and 3 get the same fiscal year.
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
            ":pIni, :pFim), (3, :pIni, :pFim)",
            {fw::Data(2025, 1, 1), fw::Data(2025, 12, 31)});
        // With a row for company 3 only, the same dates, 01/06/2025 to 31/08/2025, can be accepted
        // for company 1 while a crossing period is refused for company 3.
        Sql("INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO) VALUES (3, :pData)", {fw::Data(2025, 7, 1)});
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // Takes the code as text, so a test can also select an empty code or one that is not a number,
    // such as "x".
    void Empresa(std::string_view codigo) { sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", codigo); }

    // Runs the dialog with the dates; the refusal as "item: message", empty on success.
    std::string Rodar(const std::string& inicio, const std::string& fim) {
        // A new dialog for each run, so no date typed in an earlier run is carried into this one.
        auto dm = fw::CriarDMNovo("TVornDPPeriodoMovimento");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        // Stays outside the try: a text that cannot be read as a date throws from here and leaves
        // Rodar, so the returned text only ever tells of a refusal by Executar.
        p.AplicarTextos({{"pDATALCTOCTB_MAIORIGUAL", inicio}, {"pDATALCTOCTB_MENORIGUAL", fim}});
        try {
            p.Executar();
        } catch (const fw::EnParam& e) {
            // Only EnParam becomes text; an exception of another type goes through and fails the
            // test.
            return e.Item() + ": " + e.what();
        }
        return {};
    }

    // Every place the period is published, as text.
    std::vector<std::string> Publicado() {
        // The order is a contract with Esperado: four selection dates, gDataInicialAtivo, eight
        // start globals, eight end globals, 21 texts in all.
        std::vector<std::string> r;
        for (const auto* nome : {"DATALCTOCTB_MAIORIGUAL", "DATALCTOCTB_MENORIGUAL",
                                 "DATALCTOBANC_MAIORIGUAL", "DATALCTOBANC_MENORIGUAL"}) {
            const auto valor = sessao.Selecao().GetParam(nome);
            // Get gives a null pointer when the parameter holds no date, which is shown as "-" so
            // that a missing value fails the comparison instead of crashing.
            const auto* data = valor.Get<fw::Data>();
            r.push_back(data ? data->ToString() : "-");
        }
        r.push_back(sessao.GetGlobais().Ler("gDataInicialAtivo"));
        for (const auto& lista : {kGlobaisInicioPeriodo, kGlobaisFimPeriodo})
            for (const auto& nome : lista)
                r.push_back(sessao.GetGlobais().Ler(nome));
        return r;
    }

    // Builds the list in the order Publicado reads it. The selection dates are compared as
    // dd/mm/yyyy and the globals as yyyy-mm-dd, so each date is passed in both forms.
    static std::vector<std::string> Esperado(std::string_view inicioBr, std::string_view fimBr,
                                             std::string_view inicioIso, std::string_view fimIso) {
        std::vector<std::string> r{std::string(inicioBr), std::string(fimBr), std::string(inicioBr),
                                   std::string(fimBr), std::string(inicioIso)};
        r.insert(r.end(), 8, std::string(inicioIso));
        r.insert(r.end(), 8, std::string(fimIso));
        return r;
    }

    // These four members depend on their order: the session connects to the database, the scope
    // refers to the session and con is the session's own connection. They are destroyed in
    // reverse, so the database outlives the session.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// The expected texts have the "item: message" form that Rodar returns. The limits are those of the
// fiscal year inserted by SetUp, so changing that year means changing them here.
const std::string kForaExercicio =
    fmt::format("pDATALCTOCTB_MAIORIGUAL: {}",
                fmt::format(fmt::runtime(msg::VornSPeriodoForaExercicioSocial), "01/01/2025", "31/12/2025"));
// The refusal is tied to the start date item even though the message is about the end date.
const std::string kFinalMenor = fmt::format("pDATALCTOCTB_MAIORIGUAL: {}", msg::VornSPeriodoCtbFinalMenor);
// The date filled in is the SPED option date that SetUp gives company 3.
const std::string kCruzaSped = fmt::format(
    "pDATALCTOCTB_MAIORIGUAL: {}", fmt::format(fmt::runtime(msg::VornSPeriodoCruzaOpcaoSped), "01/07/2025"));

TEST_F(PeriodoMovimentoTest, VerificacoesDoPeriodo) {
    struct Caso {
        std::string empresa, inicio, fim;
        std::string recusa; // empty: accepted
    };
    const auto semEmpresa = fmt::format("pDATALCTOCTB_MAIORIGUAL: {}", msg::VornSEmpresaFilialNaoSelecionado);
    const auto semCfg = fmt::format("pDATALCTOCTB_MAIORIGUAL: {}", msg::VornSEmpresaSemConfiguracao);
    // The expected texts fit an empty date that counts as earlier than any other. With only the
    // start filled, the end comes before it and the order is refused; with only the end filled, or
    // none, the order holds and the fiscal year check refuses the start. The limits themselves are
    // accepted, as 01/01/2025 and 31/12/2025 show, and so are dates typed as yyyy-mm-dd.
    for (const auto& c : {
             Caso{"", "01/03/2025", "31/03/2025", semEmpresa},
             Caso{"x", "01/03/2025", "31/03/2025", semEmpresa},
             Caso{"1", "", "", kForaExercicio},
             Caso{"1", "01/03/2025", "", kFinalMenor},
             Caso{"1", "", "31/03/2025", kForaExercicio},
             Caso{"1", "01/04/2025", "31/03/2025", kFinalMenor},
             Caso{"2", "01/03/2025", "31/03/2025", semCfg},
             Caso{"1", "31/12/2024", "31/03/2025", kForaExercicio},
             Caso{"1", "01/12/2025", "01/01/2026", kForaExercicio},
             Caso{"1", "01/01/2025", "01/01/2025", ""},
             Caso{"1", "31/12/2025", "31/12/2025", ""},
             Caso{"1", "2025-03-01", "2025-03-31", ""},
             // SPED books from 01/07/2025: a period may end before that day or start on it, not cross it.
             Caso{"3", "01/07/2025", "31/07/2025", ""},
             Caso{"3", "01/06/2025", "30/06/2025", ""},
             Caso{"3", "01/06/2025", "01/07/2025", kCruzaSped},
             Caso{"3", "15/06/2025", "31/08/2025", kCruzaSped},
             Caso{"1", "01/06/2025", "31/08/2025", ""},
         }) {
        // All cases share one session, so the company is set again for each, and a period accepted
        // in one case is still published when the next one runs.
        Empresa(c.empresa);
        EXPECT_EQ(Rodar(c.inicio, c.fim), c.recusa) << c.empresa << ": " << c.inicio << " a " << c.fim;
    }
}

TEST_F(PeriodoMovimentoTest, DataQueNaoELidaERecusadaNoSeuItem) {
    auto dm = fw::CriarDMNovo("TVornDPPeriodoMovimento");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    // There is no 31 February, so the text is refused while it is being applied, before any
    // Executar, and the error must name the item that received it.
    for (const auto* alias : {"pDATALCTOCTB_MAIORIGUAL", "pDATALCTOCTB_MENORIGUAL"}) {
        try {
            p.AplicarTextos({{alias, "31/02/2025"}});
            // Reached only when no exception came, which would mean the impossible date was taken.
            ADD_FAILURE() << alias;
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), alias);
        }
    }
}

TEST_F(PeriodoMovimentoTest, PublicaEmTodosOsLugaresERecarregaAsTelas) {
    Empresa("1");
    // Opened before the first run, since only a screen that is already open can be reloaded by it.
    auto& tela = fw::CriarDMComo<TelaPeriodoMovimentoTeste>("TVornTestePeriodoAberto");
    // ASSERT rather than EXPECT: the checks below compare with this March period and mean nothing
    // if it was not published.
    ASSERT_EQ(Rodar("01/03/2025", "31/03/2025"), "");
    EXPECT_EQ(Publicado(), Esperado("01/03/2025", "31/03/2025", "2025-03-01", "2025-03-31"));
    EXPECT_EQ(tela.recargas, 1);
    // Names read in any case give the same text.
    EXPECT_EQ(sessao.GetGlobais().Ler("gDataLctoBanc_MAIORIGUALAtiva"), "2025-03-01");
    EXPECT_EQ(sessao.GetGlobais().Ler("gDATALCTOCTB_MAIORIGUAL"),
              sessao.GetGlobais().Ler("pDATALCTOCTB_MAIORIGUAL_Pad"));

    // Refused runs change nothing anywhere and reload nothing.
    for (const auto& [inicio, fim] : {std::pair{"01/04/2025", "31/03/2025"}, {"01/12/2025", "01/01/2026"}}) {
        // The first pair is refused for its order and the second for ending after the fiscal year,
        // so two different checks are seen to leave March in place.
        EXPECT_NE(Rodar(inicio, fim), "");
        EXPECT_EQ(Publicado(), Esperado("01/03/2025", "31/03/2025", "2025-03-01", "2025-03-31"));
    }
    // A company without accounting configuration refuses dates that company 1 accepts further
    // down; selecting it does not alter the published period either.
    Empresa("2");
    EXPECT_NE(Rodar("01/04/2025", "30/04/2025"), "");
    EXPECT_EQ(Publicado(), Esperado("01/03/2025", "31/03/2025", "2025-03-01", "2025-03-31"));
    // Still one after three refused runs.
    EXPECT_EQ(tela.recargas, 1);

    Empresa("1");
    ASSERT_EQ(Rodar("01/04/2025", "30/04/2025"), "");
    EXPECT_EQ(Publicado(), Esperado("01/04/2025", "30/04/2025", "2025-04-01", "2025-04-30"));
    EXPECT_EQ(tela.recargas, 2);
    // Closes the screen by its registered name; the tela reference must not be used after this.
    fw::DestruirDM("TVornTestePeriodoAberto");
}

TEST_F(PeriodoMovimentoTest, DialogoAbreNoPeriodoEFechaSoComPeriodoAceito) {
    Empresa("1");
    // Gives the dialog a published period to open on.
    ASSERT_EQ(Rodar("01/03/2025", "31/03/2025"), "");
    auto& forms = sessao.Servico<fw::FormulariosAbertos>();
    struct Caso {
        std::string inicio, fim;
        int resultado;
    };
    // The refused case must come first: it leaves March published, so both cases expect the dialog
    // to open on March. In the other order the second opening would show May.
    for (const auto& c : {Caso{"01/05/2025", "30/04/2025", fw::resultado_modal::Nenhum},
                          Caso{"01/05/2025", "31/05/2025", fw::resultado_modal::Ok}}) {
        std::vector<std::string> aberto;
        // Plays the user while the dialog is open. It holds references to aberto and c, which is
        // why the script is removed before the end of each turn.
        forms.SetRoteiroModal([&](fw::TnFrmVisual& f) {
            auto& form = dynamic_cast<fw::TnFrmPowerParam&>(f);
            // The dates are read before they are overwritten below, so aberto holds what the
            // dialog showed on opening.
            for (const auto* alias : {"pDATALCTOCTB_MAIORIGUAL", "pDATALCTOCTB_MENORIGUAL"})
                aberto.push_back(form.Processo().Param(alias).GetAsString());
            form.SetValorItem("pDATALCTOCTB_MAIORIGUAL", c.inicio);
            form.SetValorItem("pDATALCTOCTB_MENORIGUAL", c.fim);
            try {
                // A refused run throws; it is swallowed here so that ShowFormModal can return,
                // with Nenhum because the dialog was not closed by a success.
                form.Executar();
            } catch (const fw::EnParam&) {
            }
        });
        auto dm = fw::CriarDMNovo("TVornDPPeriodoMovimento");
        EXPECT_EQ(fw::ShowFormModal(*dm), c.resultado) << c.inicio;
        EXPECT_EQ(aberto, (std::vector<std::string>{"01/03/2025", "31/03/2025"})) << c.inicio;
        forms.SetRoteiroModal({});
    }
    // The end date of the accepted case, 31/05/2025, is the one that remains.
    EXPECT_EQ(sessao.GetGlobais().Ler("gDATALCTOCTB_MENORIGUAL"), "2025-05-31");
}

} // namespace
} // namespace vorn
