// The users' posting window set for a set of companies and, when chosen, for the fiscal and tax-control
// modules: the fiscal-year bounds, the closing's run that fills only empty module windows, the modules
// chosen, the run as one transaction joined to the caller's, a second session that sees the new window at
// once, and the right that frees a user from it. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/entry_utilities/registers/VornDPDefLctoUsu_U.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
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
using TextosPainel = std::vector<std::pair<std::string, std::string>>;

// Company 1 (fiscal year 2025, window March) with establishments 1 (configured in both modules, module
// windows set), 2 (configured in both, no windows) and 3 (in neither); company 2 without an accounting
// configuration.
class DefLctoUsuTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the members below are ready and con is
    // open before these inserts run. The windows seeded here lie in different months, so a run
    // that wrote to the wrong column or table would show up in the compared texts.
    void SetUp() override {
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
        // Company 2 gets no row here, and that absence is what makes a run refuse it. The March
        // window is narrower than the fiscal year, so an untouched window can be told apart from
        // one set to the whole year.
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, DATAINICIALLCTOUSU, "
            "DATAFINALLCTOUSU) VALUES (1, '2025-01-01', '2025-12-31', '2025-03-01', '2025-03-31')");
        // The short name matters to the expectations: refusals for establishment 3 quote "E3", not
        // "Estab 3".
        for (int estab : {1, 2, 3})
            Sql("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, :pEstab, "
                ":pNome, :pApelido)",
                {estab, fmt::format("Estab {}", estab), fmt::format("E{}", estab)});
        // Establishment 2 has a row whose dates are null, while establishment 3 has no row at all.
        // The first can be filled by a run; the second can only be refused as not configured.
        Sql("INSERT INTO CFGESTABFIS (CODIGOEMPRESA, CODIGOESTAB, DATAINICIALLCTOUSU, DATAFINALLCTOUSU, "
            "DATAINICIALDUPUSU, DATAFINALDUPUSU) VALUES (1, 1, '2024-01-01', '2024-01-31', '2024-02-01', "
            "'2024-02-29'), (1, 2, NULL, NULL, NULL, NULL)");
        Sql("INSERT INTO CFGESTABCTR (CODIGOEMPRESA, CODIGOESTAB, DATAINICIALUSU, DATAFINALUSU) VALUES (1, "
            "1, "
            "'2024-03-01', '2024-03-31'), (1, 2, NULL, NULL)");
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // Runs the process with the texts; its messages as "kind: text".
    std::vector<std::string> Rodar(const TextosPainel& textos) {
        // A new instance for each run keeps parameters and messages of an earlier run out of the
        // result. If Executar throws, the messages are lost with the instance, so a test that
        // needs them after a failure builds its own.
        auto dm = fw::CriarDMNovo("TVornDPDefLctoUsu");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos(textos);
        p.Executar();
        std::vector<std::string> r;
        for (const int no : p.ControleMensagem().Filhos()) {
            const auto& m = p.ControleMensagem().GetNo(no);
            // The kind is printed as the number of its enumerator, so the "2: " and "4: " prefixes
            // in the expected texts depend on the values of TipoMensagem.
            r.push_back(fmt::format("{}: {}", static_cast<int>(m.tipo), m.texto));
        }
        return r;
    }

    // "inicio..fim" of a window; "-" for an empty side.
    std::string Janela(std::string_view tabela, std::string_view colIni, std::string_view colFim,
                       int estab = 0) {
        // Table and column names cannot be bound as parameters, so they are formatted into the
        // text, while the establishment is bound. An estab of 0 leaves out the establishment
        // filter and reads the company's row.
        const auto sql = fmt::format("SELECT {}, {} FROM {} WHERE CODIGOEMPRESA = 1{}", colIni, colFim,
                                     tabela, estab ? " AND CODIGOESTAB = :pEstab" : "");
        // The value is passed only when the text holds :pEstab, so both conditions on estab must
        // stay in step.
        const auto rs = estab ? con.ExecuteQuery(sql, {Variant(estab)}) : con.ExecuteQuery(sql);
        // Row 0 is read without a row count, so the caller must name a row that exists;
        // establishment 3 has none in the module tables. Each side is tested for null separately,
        // and an empty window comes out as "-..-".
        const auto lado = [&](int c) {
            return rs->Valor(0, c).IsNull() ? "-" : rs->Valor(0, c).AsData().ToString();
        };
        return lado(0) + ".." + lado(1);
    }
    std::string JanelaCtb() { return Janela("CFGEMPRESACTB", "DATAINICIALLCTOUSU", "DATAFINALLCTOUSU"); }
    std::string JanelaFis(int estab) {
        return Janela("CFGESTABFIS", "DATAINICIALLCTOUSU", "DATAFINALLCTOUSU", estab);
    }
    std::string JanelaDup(int estab) {
        return Janela("CFGESTABFIS", "DATAINICIALDUPUSU", "DATAFINALDUPUSU", estab);
    }
    std::string JanelaCtr(int estab) {
        return Janela("CFGESTABCTR", "DATAINICIALUSU", "DATAFINALUSU", estab);
    }
    // The order is part of the contract with the expected lists in ModulosEscolhidos: the two
    // fiscal windows, then the tax-control one, each for establishment 1 and then 2.
    std::vector<std::string> JanelasModulos() {
        return {JanelaFis(1), JanelaFis(2), JanelaDup(1), JanelaDup(2), JanelaCtr(1), JanelaCtr(2)};
    }

    // The order of declaration matters: the session connects to the database, the scope refers to
    // the session and con is taken from it. Destruction runs in reverse, so the scope ends before
    // its session and the session before the database.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

const std::string kForaDoExercicio =
    "2: Empresa 1 - Alfa: o período informado está fora do exercício social - Contabilidade";
// This message closes a run even when companies or establishments were refused on the way, so it
// does not mean that a window was written.
const std::string kConcluida = "4: Operação concluída!";

TEST_F(DefLctoUsuTest, JanelaDentroDoExercicioSocial) {
    struct Caso {
        std::string inicio, fim;
        std::string janela;
        std::vector<std::string> mensagens;
    };
    // Both bounds of the fiscal year are inclusive: 01/01/2025 to 31/12/2025 is accepted, while
    // one day more on either side is refused. A refused window is not trimmed to the year; the
    // March one stays.
    for (const auto& c : {
             Caso{"01/01/2025", "31/12/2025", "01/01/2025..31/12/2025", {kConcluida}},
             Caso{"31/12/2024", "31/12/2025", "01/03/2025..31/03/2025", {kForaDoExercicio, kConcluida}},
             Caso{"01/01/2025", "01/01/2026", "01/03/2025..31/03/2025", {kForaDoExercicio, kConcluida}},
             Caso{"01/04/2025", "30/04/2025", "01/04/2025..30/04/2025", {kConcluida}},
         }) {
        // The cases share one database, so the window is put back before each. Otherwise a refused
        // case would find the window left by the accepted one before it.
        Sql("UPDATE CFGEMPRESACTB SET DATAINICIALLCTOUSU = '2025-03-01', DATAFINALLCTOUSU = '2025-03-31'");
        EXPECT_EQ(Rodar({{"pCodigoEmpresa", "1"}, {"pDataInicial", c.inicio}, {"pDataFinal", c.fim}}),
                  c.mensagens)
            << c.inicio << " a " << c.fim;
        EXPECT_EQ(JanelaCtb(), c.janela) << c.inicio << " a " << c.fim;
    }
}

TEST_F(DefLctoUsuTest, DatasInvalidasNaoAlteramNada) {
    struct Caso {
        std::string inicio, fim;
    };
    // Equal dates are refused just like reversed ones, so the start must be strictly before the
    // end.
    for (const auto& c : {Caso{"10/03/2025", "10/03/2025"}, Caso{"11/03/2025", "10/03/2025"}}) {
        try {
            Rodar({{"pCodigoEmpresa", "1"}, {"pDataInicial", c.inicio}, {"pDataFinal", c.fim}});
            // Reached only when no exception came. ADD_FAILURE does not end the test, so the
            // window is still checked and the next case still runs.
            ADD_FAILURE() << "aceitou " << c.inicio << " a " << c.fim;
        } catch (const fw::EnParam& e) {
            // The error is tied to the start date, also when the two dates are equal.
            EXPECT_EQ(e.Item(), "pDataInicial");
            EXPECT_STREQ(e.what(), "Datas inválidas");
        }
        EXPECT_EQ(JanelaCtb(), "01/03/2025..31/03/2025");
    }
    // A code list the grammar refuses is an error on its item.
    EXPECT_THROW(Rodar({{"pCodigoEmpresa", "1"},
                        {"pDataInicial", "01/04/2025"},
                        {"pDataFinal", "30/04/2025"},
                        {"pModulosExtras", "1"},
                        {"pCodigoEstab", "9..2"}}),
                 fw::EnParam);
    // April lies within the fiscal year and would be accepted by itself, so the unchanged March
    // window shows that a refused establishment list also keeps the company's window from being
    // written.
    EXPECT_EQ(JanelaCtb(), "01/03/2025..31/03/2025");
}

TEST_F(DefLctoUsuTest, EmpresasSemConfiguracaoOuInexistentes) {
    struct Caso {
        std::string empresas;
        std::vector<std::string> mensagens;
    };
    // A refused company does not stop the others: "1;2" warns about company 2 and still sets
    // company 1. With "7..9" not even the completion message appears.
    for (const auto& c : {
             Caso{"1;2",
                  {"2: Empresa 2 - Beta: não possui configuração contábil com exercício social - "
                   "Contabilidade",
                   kConcluida}},
             // A list that matches no company ends silently.
             Caso{"7..9", {}},
         })
        EXPECT_EQ(Rodar({{"pCodigoEmpresa", c.empresas},
                         {"pDataInicial", "01/05/2025"},
                         {"pDataFinal", "31/05/2025"}}),
                  c.mensagens)
            << c.empresas;
    // Checked once after both cases: the window comes from the first, and the list without a match
    // left it alone.
    EXPECT_EQ(JanelaCtb(), "01/05/2025..31/05/2025");
}

TEST_F(DefLctoUsuTest, ModulosEscolhidos) {
    // A refusal is expected once per chosen module, not once per establishment. With "1;2;3",
    // establishment 3 yields this text twice, for the two fiscal modules, and the tax-control text
    // once.
    const std::string semFiscal = "2: Estabelecimento sem configuração: 0001   Alfa - E3 - Fiscal";
    const std::string semCtr = "2: Estabelecimento sem configuração: 0001   Alfa - E3 - Controle de Tributos";
    const std::string novo = "01/06/2025..30/06/2025";
    struct Caso {
        std::string modulos, zeramento;
        std::vector<std::string> janelas;
        std::vector<std::string> mensagens;
    };
    for (const auto& c : {
             Caso{"",
                  "0",
                  {"01/01/2024..31/01/2024", "-..-", "01/02/2024..29/02/2024", "-..-",
                   "01/03/2024..31/03/2024", "-..-"},
                  {kConcluida}},
             Caso{"3",
                  "0",
                  {"01/01/2024..31/01/2024", "-..-", "01/02/2024..29/02/2024", "-..-", novo, novo},
                  {semCtr, kConcluida}},
             Caso{"1;2;3",
                  "0",
                  {novo, novo, novo, novo, novo, novo},
                  {semFiscal, semFiscal, semCtr, kConcluida}},
             // The closing's run: only module windows still empty get the new one.
             Caso{"1;2;3",
                  "1",
                  {"01/01/2024..31/01/2024", novo, "01/02/2024..29/02/2024", novo, "01/03/2024..31/03/2024",
                   novo},
                  {semFiscal, semFiscal, semCtr, kConcluida}},
         }) {
        // Both establishments are restored before each case, since the cases overwrite the same
        // rows. Establishment 2 must be empty again and establishment 1 filled, or the closing's
        // run would have nothing to tell apart.
        Sql("UPDATE CFGESTABFIS SET DATAINICIALLCTOUSU = NULL, DATAFINALLCTOUSU = NULL, DATAINICIALDUPUSU = "
            "NULL, DATAFINALDUPUSU = NULL WHERE CODIGOESTAB = 2");
        Sql("UPDATE CFGESTABCTR SET DATAINICIALUSU = NULL, DATAFINALUSU = NULL WHERE CODIGOESTAB = 2");
        Sql("UPDATE CFGESTABFIS SET DATAINICIALLCTOUSU = '2024-01-01', DATAFINALLCTOUSU = '2024-01-31', "
            "DATAINICIALDUPUSU = '2024-02-01', DATAFINALDUPUSU = '2024-02-29' WHERE CODIGOESTAB = 1");
        Sql("UPDATE CFGESTABCTR SET DATAINICIALUSU = '2024-03-01', DATAFINALUSU = '2024-03-31' WHERE "
            "CODIGOESTAB = 1");
        TextosPainel textos{{"pCodigoEmpresa", "1"},
                            {"pDataInicial", "01/06/2025"},
                            {"pDataFinal", "30/06/2025"},
                            {"pModulosExtras", c.modulos},
                            {"pZeramento", c.zeramento}};
        // The establishment parameter is enabled only while a module is chosen, so it is left out
        // otherwise. The range is far wider than the three existing codes, and the expected
        // messages show that codes without an establishment are passed over silently.
        if (!c.modulos.empty()) textos.emplace_back("pCodigoEstab", "1..999");
        EXPECT_EQ(Rodar(textos), c.mensagens) << c.modulos << "/" << c.zeramento;
        EXPECT_EQ(JanelasModulos(), c.janelas) << c.modulos << "/" << c.zeramento;
        // The company's own window is overwritten also in the closing's run.
        EXPECT_EQ(JanelaCtb(), novo);
    }
}

TEST_F(DefLctoUsuTest, EstabelecimentosSoComModuloEscolhido) {
    auto dm = fw::CriarDMNovo("TVornDPDefLctoUsu");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    auto& estab = p.Param("pCodigoEstab");
    EXPECT_FALSE(estab.Habilitado());
    EXPECT_FALSE(estab.Requerido());
    // The state of the establishment parameter follows the value at once, without Executar, and
    // clearing the value at the end reverses it.
    p.Param("pModulosExtras").SetValue("1;3");
    EXPECT_TRUE(estab.Habilitado());
    EXPECT_TRUE(estab.Requerido());
    p.Param("pModulosExtras").SetValue("");
    EXPECT_FALSE(estab.Habilitado());
    EXPECT_FALSE(estab.Requerido());
    // A module chosen without establishments is refused on the establishments.
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pDataInicial", "01/06/2025"},
                     {"pDataFinal", "30/06/2025"},
                     {"pModulosExtras", "2"}});
    // pCodigoEstab has had no value on this instance, so the module chosen above makes it required
    // and still empty when the run starts.
    try {
        p.Executar();
        ADD_FAILURE() << "sem estabelecimentos";
    } catch (const fw::EnParam& e) {
        EXPECT_EQ(e.Item(), "pCodigoEstab");
    }
}

TEST_F(DefLctoUsuTest, UmaTransacaoJuntaADoChamador) {
    const TextosPainel textos{{"pCodigoEmpresa", "1"},
                              {"pDataInicial", "01/06/2025"},
                              {"pDataFinal", "30/06/2025"},
                              {"pModulosExtras", "1;3"},
                              {"pCodigoEstab", "1..999"}};
    {
        // The caller undoing its transaction undoes the run.
        fw::Transacao chamador(con);
        // The run finds the caller's transaction open on the same connection and must neither
        // commit nor close it. The read that follows sees June because it uses that connection
        // too.
        Rodar(textos);
        EXPECT_EQ(JanelaCtb(), "01/06/2025..30/06/2025");
        chamador.Desfazer();
    }
    // Had the run committed by itself, June would still be here after the caller's rollback.
    EXPECT_EQ(JanelaCtb(), "01/03/2025..31/03/2025");
    EXPECT_EQ(JanelaFis(2), "-..-");

    // A database failure after the company's window was written leaves every window as it was.
    Sql("DROP TABLE CFGESTABCTR");
    // The instance is built here rather than through Rodar because its messages are read after the
    // exception.
    auto dm = fw::CriarDMNovo("TVornDPDefLctoUsu");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos(textos);
    EXPECT_THROW(p.Executar(), fw::ENError);
    // The fiscal module's refusal of establishment 3 came before the failure; the run ends with the error.
    ASSERT_EQ(p.ControleMensagem().Filhos().size(), 2u);
    // The size assertion above stops the test on a mismatch, so back() has an element to return.
    const auto& erro = p.ControleMensagem().GetNo(p.ControleMensagem().Filhos().back());
    EXPECT_EQ(erro.tipo, fw::TipoMensagem::Erro);
    // Only the prefix is compared; the text that follows it is left open.
    EXPECT_TRUE(erro.texto.starts_with("Não foi possível definir os limites: ")) << erro.texto;
    // This time no caller holds a transaction, so the run itself must have rolled back and closed
    // the one it opened.
    EXPECT_FALSE(con.InTransaction());
    EXPECT_EQ(JanelaCtb(), "01/03/2025..31/03/2025");
    EXPECT_EQ(JanelaFis(2), "-..-");
}

TEST_F(DefLctoUsuTest, OutraSessaoVeAJanelaNovaNaHora) {
    fw::Sessao outra{banco.Conectar()};
    // User 5 has no right granted in this test and rights control is switched on, which together
    // make the user subject to the window.
    outra.GetUsuario().codigo = 5;
    outra.Direitos().SetControlaDireitos(true);
    auto& limite = outra.Servico<fw::TnUtilCtbLimiteUsuario>();
    ASSERT_TRUE(limite.UsuarioLimitado());
    // Asked before the run on purpose: 10 June is outside the March window, and an answer or
    // window kept from this call would make the same question fail after the run.
    EXPECT_FALSE(limite.VerificarLimiteUsuario(1, 1, fw::Data(2025, 6, 10)));
    Rodar({{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/06/2025"}, {"pDataFinal", "30/06/2025"}});
    EXPECT_TRUE(limite.VerificarLimiteUsuario(1, 1, fw::Data(2025, 6, 10)));
    // The new window replaces the old one instead of extending it, so a date in March is now
    // refused.
    EXPECT_FALSE(limite.VerificarLimiteUsuario(1, 1, fw::Data(2025, 3, 10)));
}

TEST_F(DefLctoUsuTest, DireitoNaArvoreDeDireitos) {
    const auto acao = fw::AcharAcaoMenu(fw::kDireitoLctoCtb, {static_cast<int>(fw::ModuloSistema::Vorn)});
    // The assertion must come first, since the checks below dereference the optional.
    ASSERT_TRUE(acao.has_value());
    EXPECT_EQ(acao->classe, "TVornDMDireitoUsuario");
    EXPECT_EQ(acao->categoria, "03 Lançamento Contábil");
    EXPECT_EQ(acao->caption, "Usuário pode Lançar fora do Período Definido");
    EXPECT_EQ(acao->ordem, 998);
    EXPECT_TRUE(acao->controlaDireito);
    // The right is listed for granting, with controlaDireito set, but creates no menu item of its
    // own.
    EXPECT_FALSE(acao->criarMenu);
    // The process's own menu entry.
    const auto processo =
        fw::AcharAcaoMenu("actTVornDPDefLctoUsu", {static_cast<int>(fw::ModuloSistema::Vorn)});
    ASSERT_TRUE(processo.has_value());
    EXPECT_EQ(processo->categoria, "50 Configurações");
    EXPECT_EQ(processo->ordem, 60);
}

} // namespace
} // namespace vorn
