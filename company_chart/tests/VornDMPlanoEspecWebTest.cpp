// The company chart's web methods over the HTTP API: the next account of a group and the client account
// found by CNPJ/CPF, on a logged-in session of the test server.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "tests/support/ClienteWeb.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;

// Exercises the company chart screen through the HTTP API, from the request to the JSON reply and
// the stored rows. Each test gets a fresh server from the fixture, which seeds company 1 straight
// into the server's database and then selects it in the administrator's session, because the
// chart's own method calls carry no company. Successful method calls go through one helper that
// checks the status and cancels afterwards, while refusals and record editing send their requests
// directly. Editing depends on session state: insert opens a record, field updates change it, and
// post saves it or cancel drops it.
constexpr const char* kTela = "/api/screens/TVornDMPlanoEspec";

class PlanoEspecWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        // Company 1 with its own chart, no standard chart and no client and supplier groups.
        for (const char* tabela :
             {"PLANOESPEC", "CFGPLANOESPEC", "CFGEMPRESACTB", "CFGEMPRESAGEM", "PESSOACONTACTB"})
            con->ExecuteDirect(fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = 1", tabela));
        std::string colunas = "CODIGOEMPRESA, CLASSIFCLIENTE";
        std::string valores = "1, '1.1.1.01'";
        for (int g = 1; g <= 9; ++g) {
            colunas += fmt::format(", MASCGRUPO{}", g);
            valores += ", '9.9.9.99'";
        }
        con->ExecuteDirect(fmt::format("INSERT INTO CFGPLANOESPEC ({}) VALUES ({})", colunas, valores));
        // Numbers 1 and 2 are both taken by first-level titles, so the number after group 1's only
        // account already belongs to group 2.
        con->ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (1, 1, 1, '1', 'Ativo'), (1, 2, 1, '2', 'Passivo')");
        // The document is stored with punctuation, while the lookup test sends bare digits.
        con->ExecuteDirect(
            "INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) VALUES (9001, 'Alfa Comércio "
            "Ltda', '11.222.333/0001-81')");
        // Account 7001 exists here as a link alone, with no PLANOESPEC row, so a test that needs
        // it in the chart inserts it.
        con->ExecuteDirect(
            "INSERT INTO PESSOACONTACTB (CODIGOEMPRESA, CODIGOPESSOA, CONTACTBCLI) VALUES (1, 9001, 7001)");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // selected company.
        ASSERT_EQ(cliente_.Put("/api/selection", {{"empresa", 1}}).status, 200);
    }

    // Posts the arguments and returns the "resultado" part of the reply. The status check is not
    // fatal, so a failed call still goes on to the cancel. Cancelling after each call keeps one
    // call's screen state from reaching the next.
    nlohmann::json Chamar(const std::string& metodo, const nlohmann::json& corpo) {
        const auto r = cliente_.Post(fmt::format("{}/methods/{}", kTela, metodo), corpo);
        EXPECT_EQ(r.status, 200) << r.corpo;
        cliente_.Post(std::string(kTela) + "/cancel");
        return r.json["resultado"];
    }

    // The server must be declared before the client: members are built in this order, the client
    // comes from the server, and it is destroyed first.
    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

// The account lookup of an analytic field (the opening balance's account) shows the titles but never
// offers them, and says how many accounts match.
TEST_F(PlanoEspecWebTest, ConsultaDeCampoAnaliticoNaoOfereceSintetica) {
    // Account 10 is the one analytic account; with the seeded titles 1 and 2 it makes the three
    // matches expected below.
    servidor_.Banco().Conectar()->ExecuteDirect(
        "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
        "VALUES (1, 10, 2, '1.1', 'Caixa')");
    const auto r = cliente_.Get("/api/screens/TVornDMImplSaldoCtb/lookup/CONTACTB");
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["total"], 3);
    ASSERT_EQ(r.json["linhas"].size(), 3u) << r.corpo;
    ASSERT_EQ(r.json["escolhiveis"].size(), 3u) << r.corpo;
    // The two arrays run in parallel, so each flag is compared with the account at the same index,
    // whatever the row order. Accounts 1 and 2 expect false, 10 expects true.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto conta = r.json["linhas"][i]["CONTACTB"].get<std::int64_t>();
        EXPECT_EQ(r.json["escolhiveis"][i], conta == 10) << conta;
    }
}

TEST_F(PlanoEspecWebTest, DefinicaoDizComoMostrarArvore) {
    struct Caso {
        const char* tela;
        bool arvore;
    };
    for (const auto& caso : {Caso{kTela, true}, Caso{"/api/screens/TVornDCPlanoEspecCloud", false}}) {
        SCOPED_TRACE(caso.tela);
        const auto r = cliente_.Get(caso.tela);
        ASSERT_EQ(r.status, 200) << r.corpo;
        const auto& arvore = r.json["arvore"];
        // The second screen has no tree, so its definition must give null, and the field checks
        // below do not apply to it.
        if (!caso.arvore) {
            EXPECT_TRUE(arvore.is_null());
            continue;
        }
        EXPECT_EQ(arvore["campoClassificacao"], "CLASSIFCONTA");
        EXPECT_EQ(arvore["campoSintetico"], "TIPOCONTA");
        // JSON comparison is strict about types: the value must be the text "1", although
        // TIPOCONTA itself is written as a number.
        EXPECT_EQ(arvore["valorSintetico"], "1");
        // The client finds both fields among those it shows.
        for (const auto& nome : {arvore["campoClassificacao"], arvore["campoSintetico"]}) {
            bool achou = false;
            for (const auto& c : r.json["camposDefinicao"])
                achou = achou || c["nome"] == nome;
            EXPECT_TRUE(achou) << nome;
        }
    }
}

TEST_F(PlanoEspecWebTest, ProximaContaDoGrupo) {
    // Group 5 has no accounts, so the suggestion falls back to 1 and the message asks for a
    // first-level account.
    auto r = Chamar("PegarGrupoAjaxCloud", {{"ANumGrupo", 5}});
    EXPECT_EQ(r["CONTACTB"], 1);
    EXPECT_EQ(
        r["CONTASEMCADASTRO"],
        "Nenhuma conta foi cadastrada no grupo 5! É necessário cadastrar a conta de 1º nível neste grupo 5 "
        "para sugerir a próxima.");
    // Group 1 holds account 1, so the next number is 2. That is Passivo in group 2, yet the number
    // is still returned, with the clash reported under its own key.
    r = Chamar("PegarGrupoAjaxCloud", {{"ANumGrupo", 1}});
    EXPECT_EQ(r["CONTACTB"], 2);
    EXPECT_EQ(r["CONTASEMCADASTRO"], "");
    EXPECT_EQ(r["CONTAEXISTEEMOUTROSGRUPOS"],
              "A conta 2 (próxima conta do grupo 1) está sendo usada em outro grupo! Este plano não possui "
              "intervalos definidos para os grupos.");
    // Messages that do not apply come back as empty text, not as missing keys.
    EXPECT_EQ(r["PLANODECONTASPADRAO"], "");
    EXPECT_EQ(r["GRUPOINVALIDO"], "");
}

TEST_F(PlanoEspecWebTest, ContaDoClientePeloDocumento) {
    // The whole object is compared, so an extra key would fail too. The number comes from the
    // person's account link, the name from PESSOA and the classification from the chart
    // configuration.
    auto r = Chamar("ProcurarPessoaAjaxCloud", {{"_AInscrFed", "11222333000181"}, {"_ACampo", "CTACLI"}});
    EXPECT_EQ(r, (nlohmann::json{{"CONTACTB", 7001},
                                 {"TIPOCONTA", 2},
                                 {"DESCRCONTA", "Alfa Comércio Ltda"},
                                 {"CLASSIFCONTA", "1.1.1.01"}}));
    // Quotes in the document are plain data. This text has no digits and is refused as invalid;
    // the next one has some and ends as a person not found.
    r = Chamar("ProcurarPessoaAjaxCloud", {{"_AInscrFed", "' OR 'a'='a"}, {"_ACampo", "CTACLI"}});
    EXPECT_EQ(r, (nlohmann::json{{"CPFCNPJINVALIDO", "CNPJ/CPF inválido!"}}));
    r = Chamar("ProcurarPessoaAjaxCloud", {{"_AInscrFed", "1' OR '1'='1"}, {"_ACampo", "CTAFOR"}});
    EXPECT_EQ(r["DATASETISEMPTY"], "CNPJ/CPF informado não foi encontrado! É necessário cadastrar a pessoa.");
}

TEST_F(PlanoEspecWebTest, ArgumentosDeOutroTipoDao400ComONome) {
    struct Caso {
        std::string caminho;
        nlohmann::json corpo;
        std::string nome;
    };
    const std::string consulta = "/api/screens/TVornDCPlanoEspecCloud";
    // Arguments may come by name or by position. In the positional cases the message must still
    // give the parameter's name: the second element of the array maps to _ACampo. The wrong types
    // include objects, arrays, a boolean and text that is not a number.
    const Caso casos[] = {
        {std::string(kTela) + "/methods/PegarGrupoAjaxCloud", {{"ANumGrupo", "cinco"}}, "ANumGrupo"},
        {std::string(kTela) + "/methods/PegarGrupoAjaxCloud", {{"ANumGrupo", {{"n", 5}}}}, "ANumGrupo"},
        {std::string(kTela) + "/methods/PegarGrupoAjaxCloud",
         nlohmann::json::array({nlohmann::json::array({5})}), "ANumGrupo"},
        {std::string(kTela) + "/methods/PegarGrupoAjaxCloud", {{"ANumGrupo", true}}, "ANumGrupo"},
        {std::string(kTela) + "/methods/ProcurarPessoaAjaxCloud",
         {{"_AInscrFed", {{"cnpj", "11222333000181"}}}, {"_ACampo", "CTACLI"}},
         "_AInscrFed"},
        {std::string(kTela) + "/methods/ProcurarPessoaAjaxCloud",
         nlohmann::json::array({"11222333000181", nlohmann::json::array()}), "_ACampo"},
        {consulta + "/methods/CriarContasPessoaCloud",
         {{"inscricaoFederal", {"11222333000181"}}},
         "inscricaoFederal"},
        {consulta + "/methods/CriarContasPessoaCloud",
         {{"inscricaoFederal", "11222333000181"}, {"empresa", "um"}},
         "empresa"},
        {consulta + "/methods/CriarContasPessoaCloud",
         {{"inscricaoFederal", "11222333000181"}, {"empresa", {1}}},
         "empresa"},
    };
    for (const auto& c : casos) {
        const auto r = cliente_.Post(c.caminho, c.corpo);
        EXPECT_EQ(r.status, 400) << c.caminho << " " << c.corpo << ": " << r.corpo;
        EXPECT_NE(r.json.value("message", "").find(c.nome), std::string::npos) << c.corpo << ": " << r.corpo;
    }
    // Numeric text is accepted where "cinco" was refused: "5" gives the same answer as the number
    // 5. It also shows the session still works after the refusals.
    EXPECT_EQ(Chamar("PegarGrupoAjaxCloud", {{"ANumGrupo", "5"}})["CONTACTB"], 1);
}

// A client account saved through the API beside the client account already in the chart: they share the
// client classification.
TEST_F(PlanoEspecWebTest, ContaDeClienteGravadaPelaApi) {
    auto con = servidor_.Banco().Conectar();
    con->ExecuteDirect(
        "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
        "VALUES (1, 3, 1, '1.1', 'Circulante'), (1, 4, 1, '1.1.1', 'Clientes'), "
        "(1, 7001, 2, '1.1.1.01', 'Alfa Comércio Ltda')");
    ASSERT_EQ(cliente_.Post(std::string(kTela) + "/insert").status, 200);
    // Each field is a separate request on the record that insert opened, sent in the order listed.
    // Nothing is stored until the post below.
    for (const auto& [campo, valor] :
         std::vector<std::pair<std::string, nlohmann::json>>{{"CONTACTB", 7002},
                                                             {"TIPOCONTA", 2},
                                                             {"CLASSIFCONTA", "1.1.1.01"},
                                                             {"DESCRCONTA", "Beta Serviços Ltda"},
                                                             {"EMITIRBALANCO", 1},
                                                             {"NATURSALDO", 1},
                                                             {"CTRLSALDO", 1},
                                                             {"TIPOCOTACAO", 1},
                                                             {"CONTAIMOB", "0"}}) {
        const auto r = cliente_.Put(fmt::format("{}/fields/{}", kTela, campo), {{"valor", valor}});
        ASSERT_EQ(r.status, 200) << campo << r.corpo;
    }
    const auto r = cliente_.Post(std::string(kTela) + "/post");
    ASSERT_EQ(r.status, 200) << r.corpo;
    const auto rs = con->ExecuteQuery("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND "
                                      "CLASSIFCONTA = '1.1.1.01' ORDER BY CONTACTB");
    // Ordering by number puts 7001 in row 0 and the new 7002 in row 1, so both accounts keep the
    // shared classification.
    ASSERT_EQ(rs->RecordCount(), 2u);
    EXPECT_EQ(rs->Valor(1, 0).AsInt64(), 7002);
}

// A new account through the API starts with the screen's defaults and the selected company, and takes the
// balance nature of the title its classification falls under, as on the desktop.
TEST_F(PlanoEspecWebTest, NovaContaComOsPadroesDaTelaEDoTitulo) {
    auto con = servidor_.Banco().Conectar();
    // The two titles get opposite natures, so an inherited value shows which title it came from.
    con->ExecuteDirect("UPDATE PLANOESPEC SET NATURSALDO = -1 WHERE CODIGOEMPRESA = 1 AND CONTACTB = 2");
    con->ExecuteDirect("UPDATE PLANOESPEC SET NATURSALDO = 1 WHERE CODIGOEMPRESA = 1 AND CONTACTB = 1");
    auto r = cliente_.Post(std::string(kTela) + "/insert");
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["estado"], "insert");
    // This reference points into r, so the defaults are checked before r receives another reply.
    const auto& novo = r.json["registro"];
    struct Padrao {
        const char* campo;
        nlohmann::json valor;
    };
    for (const auto& p :
         {Padrao{"CODIGOEMPRESA", 1}, Padrao{"TIPOCONTACALC", 1}, Padrao{"TIPOCONTROLECONTABIL", "LN"},
          Padrao{"AJUSTEVALORPRESENTE", "0"}, Padrao{"IMPAIRMENT", "0"}})
        EXPECT_EQ(novo[p.campo], p.valor) << p.campo;
    struct Caso {
        nlohmann::json tipo;
        const char* classificacao;
        int natureza;
    };
    // A synthetic account takes its parent's nature; another group's title gives another nature.
    for (const auto& caso : {Caso{1, "2.1", -1}, Caso{1, "1.1", 1}}) {
        SCOPED_TRACE(caso.classificacao);
        // The type goes first because the nature is expected in the reply to the classification
        // change, which needs to know the account is synthetic.
        ASSERT_EQ(cliente_.Put(std::string(kTela) + "/fields/TIPOCONTA", {{"valor", caso.tipo}}).status, 200);
        r = cliente_.Put(std::string(kTela) + "/fields/CLASSIFCONTA", {{"valor", caso.classificacao}});
        ASSERT_EQ(r.status, 200) << r.corpo;
        EXPECT_EQ(r.json["registro"]["CLASSIFCONTA"], caso.classificacao);
        // The test never sends NATURSALDO, so its place among the changed fields shows the server
        // filled it in. The second case reuses the same unsaved record, and the nature must move
        // from -1 to 1.
        EXPECT_EQ(r.json["alterados"]["NATURSALDO"], caso.natureza) << r.corpo;
    }
    ASSERT_EQ(cliente_.Post(std::string(kTela) + "/cancel").status, 200);
}

} // namespace
} // namespace vorn
