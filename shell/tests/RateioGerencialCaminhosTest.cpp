// The automatic cost-centre split belongs to the entry's save, whatever road saves it. On the demonstration
// installation company 2 distributes account 224 over three cost centres (25, 25 and 50 %): an entry saved
// on it through the web API, the command line or the analytic grid the browser runs is stored with its three
// automatic lines, adding up to the entry's value to the cent. A side whose line the road brings itself
// (typed on the browser's managerial page and saved with a change of the entry) keeps it, with no automatic
// line beside it. Runs the program's module libraries on SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/session/tests/ApoioSessao.h"
#include "framework/siblings/AcessoUsuario.h"
#include "framework/web/ServidorWeb.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/DemoCompletaTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;

// Used twice: loaded into the test process for the web server, and passed as `--modulos` to the
// command-line process, so both roads run the same libraries.
const std::filesystem::path kPastaModulosRateio =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";
constexpr const char* kSenhaRateio = "senha-do-rateio-1";
// The command-line arguments and the SQL of the analytic grid case below write this company as a
// literal 2, so a change here has to be made there too.
constexpr int kEmpresaRateio = 2;
// 25 % of 10,03 rounds to 2,51 twice and 50 % to 5,02: the cent over comes off the line of the highest
// cost-centre code, the 50 % one.
constexpr const char* kValorRateio = "10,03";

// The web server runs inside the test process while the command line runs as its own process; both
// work on the database of banco_, which the helpers query directly to see what was stored.
class RateioGerencialCaminhosTest : public ::testing::Test {
protected:
    // The demonstration with 20 entries and a second administrator, made once per process.
    static fw::teste::PreparoBanco PreparoRateio() {
        return fw::teste::PreparoDemoCompleta(
            20, {"rateio-gerencial", [](fw::Conexao& con) {
                     fw::CriarUsuario(con, {.login = "chefe", .senha = kSenhaRateio, .administrador = true});
                 }});
    }

    void SetUp() override {
        // Port 0 lets the system choose a free port, so tests can run side by side. The number in
        // use is what Iniciar returns, and the clients need that one.
        servidor_ = std::make_unique<fw::web::ServidorWeb>(
            fw::web::OpcoesServidorWeb{.urlBanco = banco_.Url(), .porta = 0});
        porta_ = servidor_->Iniciar();
    }

    // Day/month/year, as typed on a screen. The day lies inside the period, January to December of
    // ano_, that both the web selection and the command line set.
    std::string Data() const { return fmt::format("16/06/{}", ano_); }

    ClienteWeb ClienteNaEmpresa() {
        ClienteWeb cliente(porta_);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A failed login is recorded and the calls after it still run.
        EXPECT_EQ(cliente.Login("chefe", kSenhaRateio).status, 200);
        const auto r = cliente.Put("/api/selection", {{"empresa", kEmpresaRateio},
                                                      {"estab", 1},
                                                      {"inicio", fmt::format("{}-01-01", ano_)},
                                                      {"fim", fmt::format("{}-12-31", ano_)}});
        EXPECT_EQ(r.status, 200) << r.corpo;
        return cliente;
    }

    // Types the entry on the web screen, field by field as the browser sends them.
    void DigitarNaWeb(ClienteWeb& cliente, const std::string& complemento) const {
        const std::string tela = "/api/screens/TVornDMLctoCtb";
        // Opens the new row that the field calls below fill, so it has to come first. Nothing is
        // saved here: the caller sends the `post`. A fatal failure in this helper leaves the
        // helper only, not the caller.
        ASSERT_EQ(cliente.Post(tela + "/insert").status, 200);
        // A vector of pairs and not a map, so the fields are sent in the order written here.
        for (const auto& [campo, valor] :
             std::vector<std::pair<std::string, std::string>>{{"CODIGOESTAB", "1"},
                                                              {"DATALCTOCTB", Data()},
                                                              {"CONTACTBDEB", "224"},
                                                              {"CONTACTBCRED", "5"},
                                                              {"CODIGOHISTCTB", "1"},
                                                              {"COMPLHIST", complemento},
                                                              {"VALORLCTOCTB", kValorRateio}}) {
            const auto r = cliente.Put(tela + "/fields/" + campo, {{"valor", valor}});
            ASSERT_EQ(r.status, 200) << campo << ": " << r.corpo;
        }
    }

    // Finds the entry by its history complement, which the test makes different for each road by
    // its index. Returns -1 when no entry or more than one has it, and the test's check for a key
    // above 0 then fails.
    std::int64_t ChavePeloComplemento(const std::string& complemento) {
        auto con = banco_.Conectar();
        const auto rs = fw::ExecutarSQL(*con,
                                        "SELECT CHAVELCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND "
                                        "COMPLHIST = :c",
                                        {fw::Variant(kEmpresaRateio), fw::Variant(complemento)});
        return rs->RecordCount() == 1 ? rs->Valor(0, 0).AsInt64() : -1;
    }

    // The tests name cost centres by classification, but the managerial lines and the page's keys
    // use the code, so this translates. The classification must exist for the company, since the
    // first row is read without a count.
    std::int64_t CentroDaClassificacao(const char* classificacao) {
        auto con = banco_.Conectar();
        return fw::ExecutarSQL(*con,
                               "SELECT CODIGOCENTROCUSTO FROM CENTROCUSTO WHERE CODIGOEMPRESA = :e AND "
                               "CLASSIFCENTROCUSTO = :c",
                               {fw::Variant(kEmpresaRateio), fw::Variant(classificacao)})
            ->Valor(0, 0)
            .AsInt64();
    }

    // "cost-centre classification|side|account|value|origin" of the entry's managerial lines.
    std::vector<std::string> Linhas(std::int64_t chave) {
        auto con = banco_.Conectar();
        // Ordering by the classification makes the result comparable with a fixed list, since
        // vectors are compared element by element in order.
        const auto rs = fw::ExecutarSQL(
            *con,
            "SELECT C.CLASSIFCENTROCUSTO, G.NATURLCTOCTB, G.CONTACTB, G.VALORLCTOGER, "
            "G.ORIGEMDADO FROM LCTOGER G JOIN CENTROCUSTO C ON C.CODIGOEMPRESA = G.CODIGOEMPRESA AND "
            "C.CODIGOCENTROCUSTO = G.CODIGOCENTROCUSTO WHERE G.CODIGOEMPRESA = :e AND G.CHAVELCTOCTB = :k "
            "ORDER BY 1",
            {fw::Variant(kEmpresaRateio), fw::Variant(chave)});
        std::vector<std::string> linhas;
        // Rescaling to two places gives one spelling of the value whatever scale the database
        // returns: 2.5 would read 2.50. A debit line of 2,51 on account 224 reads
        // `1.02.001|1|224|2.51|1`.
        for (const auto& l : rs->Linhas())
            linhas.push_back(fmt::format("{}|{}|{}|{}|{}", l[0].AsString(), l[1].AsInt64(), l[2].AsInt64(),
                                         l[3].AsDecimal().Rescale(2).ToString(), l[4].AsInt64()));
        return linhas;
    }

    // Deletes a line of a detail page, answering "Sim" to what the delete asks.
    static fw::teste::RespostaWebTeste ExcluirLinhaDaPagina(ClienteWeb& cliente, const std::string& pagina,
                                                            const nlohmann::json& chave) {
        nlohmann::json corpo{{"chave", chave}};
        auto r = cliente.Enviar("DELETE", pagina + "/rows", corpo.dump());
        // A 409 with a question means the delete waits for an answer. The answer is stored under
        // the question's id and the whole request is sent again, keeping earlier answers, so a
        // second question can follow the first. After three rounds the last response is returned
        // as it is, and the caller checks its status.
        for (int vez = 0; vez < 3 && r.status == 409 && r.json.contains("question"); ++vez) {
            corpo["respostas"][r.json["question"]["id"].get<std::string>()] = "Sim";
            r = cliente.Enviar("DELETE", pagina + "/rows", corpo.dump());
        }
        return r;
    }

    teste::ResultadoPrograma Vorn(std::vector<std::string> argumentos) {
        // The database and library options go in front of the caller's arguments, ahead of the
        // subcommand.
        argumentos.insert(argumentos.begin(),
                          {"--db", banco_.Url(), "--modulos", kPastaModulosRateio.string()});
        return teste::ExecutarPrograma(pasta_, std::move(argumentos));
    }

    // Members end in reverse: the server (and its sessions' modules) before the libraries.
    fw::teste::PastaTemporaria pasta_;
    // Built from pasta_, so it has to stay declared after it: members are initialised in
    // declaration order.
    fw::teste::PastaDadosTeste dados_{pasta_.Caminho()};
    fw::BibliotecasModulo bibliotecas_ = fw::CarregarBibliotecas(kPastaModulosRateio, "npmVorn");
    fw::teste::BancoDemoTeste banco_{PreparoRateio()};
    // Created in SetUp and not here, since it needs the address of the finished database.
    std::unique_ptr<fw::web::ServidorWeb> servidor_;
    int porta_ = 0;
    // Read once per test, so the dates, the selected period and the command line's period agree
    // even if the year turns while the test runs.
    int ano_ = fw::Data::Hoje().Ano();
};

TEST_F(RateioGerencialCaminhosTest, CadaCaminhoGravaORateioAutomaticoDoLancamento) {
    // 25 % of 10,03 is 2,5075, stored as 2.51, and 50 % is 5,015, rounded to 5.02. The three add
    // up to 10.04, so the last line gives back a cent: 2.51 + 2.51 + 5.01 = 10.03. Side 1 is the
    // debit, where account 224 stands, and origin 1 marks an automatic line. The credit account 5
    // gets no line.
    const std::vector<std::string> automaticas{"1.02.001|1|224|2.51|1", "2.01.001|1|224|2.51|1",
                                               "3.02.002|1|224|5.01|1"};
    struct Caminho {
        const char* nome;
        // Saves one entry by its road and returns the entry's key, or -1 when it cannot be found.
        // The loop at the end does the comparison, so a new road needs only an element in the
        // list.
        std::function<std::int64_t(const std::string& complemento)> gravar;
        std::vector<std::string> esperadas;
    };
    const std::vector<Caminho> caminhos{
        {"web: tela de lançamentos",
         [&](const std::string& complemento) -> std::int64_t {
             auto cliente = ClienteNaEmpresa();
             DigitarNaWeb(cliente, complemento);
             // Up to here the values are only typed into the open screen; this call saves the
             // entry, and the split with it.
             const auto r = cliente.Post("/api/screens/TVornDMLctoCtb/post");
             EXPECT_EQ(r.status, 200) << r.corpo;
             return ChavePeloComplemento(complemento);
         },
         automaticas},
        {"linha de comando: vorn screen insert",
         [&](const std::string& complemento) -> std::int64_t {
             // A new process shares nothing with the web session, so company and period are given
             // again as options. The value goes in with a decimal comma, as on the web screen.
             const auto r =
                 Vorn({"--empresa", "2", "--periodo", fmt::format("01/01/{0}:31/12/{0}", ano_), "screen",
                       "TVornDMLctoCtb", "insert", "CODIGOEMPRESA=2", "CODIGOESTAB=1",
                       "DATALCTOCTB=" + Data(), "CONTACTBDEB=224", "CONTACTBCRED=5", "CODIGOHISTCTB=1",
                       "COMPLHIST=" + complemento, std::string("VALORLCTOCTB=") + kValorRateio, "--yes"});
             EXPECT_EQ(r.codigo, 0) << r.saida << r.erros;
             return ChavePeloComplemento(complemento);
         },
         automaticas},
        // The analytic grid the browser runs as a job: a balanced pair of new rows in a transaction.
        {"web: grade analítica da transação",
         [&](const std::string&) -> std::int64_t {
             auto con = banco_.Conectar();
             // Seeds the transaction the job will open: a debit and a credit of 1.00, both on
             // account 5. Written with plain SQL, they do not pass through the entry's save, and
             // neither touches account 224.
             fw::ExecutarSQLDireto(
                 *con,
                 "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                 "TIPOLANCAMENTO, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, VALORLCTOCTB, "
                 "TRANSCTB) VALUES (2, 990001, 1, :d, 'LN', 5, NULL, 1, 1.00, 990001), (2, "
                 "990002, 1, :d, 'LN', NULL, 5, 1, 1.00, 990001)",
                 {fw::Variant(fw::Data(ano_, 6, 16))});
             auto cliente = ClienteNaEmpresa();
             // The job is opened on the seeded transaction and has to finish first, because the
             // save below addresses its result by the job's id.
             const auto job = cliente.RodarAteConcluir("TVornDPLancamentoContabilAnalitico",
                                                       {{"pMovimento", "1"}, {"pTransCtb", "990001"}});
             const auto data = fmt::format("{}-06-16", ano_);
             // Debit and credit are both 10.03, so the transaction stays balanced at 11.03 on each
             // side with the seeded pair. The grid takes ISO dates and a decimal point, unlike the
             // screen fields, which take 16/06 and a comma.
             const auto r = cliente.Post("/api/jobs/" + job + "/results/nClientDataSet/save",
                                         {{"linhas",
                                           {{{"nova", true},
                                             {"valores",
                                              {{"DATALCTOCTB", data},
                                               {"CONTACTBDEB", 224},
                                               {"CODIGOHISTCTB", 1},
                                               {"VALORLCTOCTB", "10.03"}}}},
                                            {{"nova", true},
                                             {"valores",
                                              {{"DATALCTOCTB", data},
                                               {"CONTACTBCRED", 5},
                                               {"CODIGOHISTCTB", 1},
                                               {"VALORLCTOCTB", "10.03"}}}}}}});
             EXPECT_EQ(r.status, 200) << r.corpo;
             // The rows carry no history complement, so the entry is found by transaction and
             // debit account. The seeded rows use account 5, which leaves the new debit row as the
             // one match.
             const auto rs =
                 fw::ExecutarSQL(*con, "SELECT CHAVELCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 2 AND "
                                       "TRANSCTB = 990001 AND CONTACTBDEB = 224");
             return rs->RecordCount() == 1 ? rs->Valor(0, 0).AsInt64() : -1;
         },
         automaticas},
        // The browser's managerial page: a line typed there is the side's own, saved with the entry's change
        // in one save; the automatic split leaves the side to it.
        {"web: linha da página gerencial gravada com o lançamento",
         [&](const std::string& complemento) -> std::int64_t {
             auto cliente = ClienteNaEmpresa();
             DigitarNaWeb(cliente, complemento);
             auto r = cliente.Post("/api/screens/TVornDMLctoCtb/post");
             // This first save already creates the three automatic lines; the steps after it
             // replace one of them by a typed line.
             EXPECT_EQ(r.status, 200) << r.corpo;
             const auto chave = ChavePeloComplemento(complemento);
             const std::string pagina = "/api/screens/TVornDMLctoCtb/details/TVornDMLctoGerDebitoCloud";
             const auto centro = CentroDaClassificacao("3.02.002");
             // The automatic line of 3.02.002 goes first because the line typed below has the same
             // company, entry, side and cost centre, the four fields that identify a line on this
             // page.
             r = ExcluirLinhaDaPagina(cliente, pagina,
                                      {{"CODIGOEMPRESA", kEmpresaRateio},
                                       {"CHAVELCTOCTB", chave},
                                       {"NATURLCTOCTB", 1},
                                       {"CODIGOCENTROCUSTO", centro}});
             EXPECT_EQ(r.status, 200) << r.corpo;
             // Reopens the saved entry by its key, so that the field change and the new line below
             // belong to one edit.
             r = cliente.Post("/api/screens/TVornDMLctoCtb/edit",
                              {{"chave", {{"CODIGOEMPRESA", kEmpresaRateio}, {"CHAVELCTOCTB", chave}}}});
             EXPECT_EQ(r.status, 200) << r.corpo;
             // Changes the entry itself, so that the final save has both an entry change and a
             // detail line to write. From then on the entry is found by the new text, which the
             // return below searches for.
             r = cliente.Put("/api/screens/TVornDMLctoCtb/fields/COMPLHIST",
                             {{"valor", complemento + " com linha"}});
             EXPECT_EQ(r.status, 200) << r.corpo;
             // The order matters: the insert opens the detail row, and the two field calls then
             // fill it. 5,01 is the amount of the deleted line, so the side still adds up to
             // 10,03.
             for (const auto& [metodo, caminho, corpo] :
                  std::vector<std::tuple<std::string, std::string, nlohmann::json>>{
                      {"POST", "/insert", nlohmann::json::object()},
                      {"PUT", "/fields/CODIGOCENTROCUSTO", {{"valor", centro}}},
                      {"PUT", "/fields/VALORLCTOGER", {{"valor", "5,01"}}}}) {
                 r = metodo == "POST" ? cliente.Post(pagina + caminho, corpo)
                                      : cliente.Put(pagina + caminho, corpo);
                 EXPECT_EQ(r.status, 200) << caminho << ": " << r.corpo;
             }
             // One save of the screen writes the entry and its pending detail line together. The
             // expected list has the typed line with origin 2 and the other two still with origin
             // 1, so a split made again would show up as a changed or extra line.
             r = cliente.Post("/api/screens/TVornDMLctoCtb/post");
             EXPECT_EQ(r.status, 200) << r.corpo;
             return ChavePeloComplemento(complemento + " com linha");
         },
         {"1.02.001|1|224|2.51|1", "2.01.001|1|224|2.51|1", "3.02.002|1|224|5.01|2"}},
    };
    // The roads run one after another on the same database, and the index in the complement keeps
    // their entries apart. The trace adds the road's name to a failure message.
    for (std::size_t i = 0; i < caminhos.size(); ++i) {
        const auto& caminho = caminhos[i];
        SCOPED_TRACE(caminho.nome);
        const auto chave = caminho.gravar(fmt::format("Rateio pelo caminho {}", i));
        // Fatal for the whole test, not just this turn of the loop: if one road saves nothing, the
        // roads after it do not run.
        ASSERT_GT(chave, 0) << "the entry was not saved";
        EXPECT_EQ(Linhas(chave), caminho.esperadas);
    }
}

} // namespace
} // namespace vorn
