// The Open Finance registration screens against a fake service on 127.0.0.1, configured as an installation
// is (vorn.ini through its environment overrides), on SQLite and, with VORN_TEST_DB, PostgreSQL:
// "Cadastro Empresas" with its actions, "Vincular Bancos" and "Atualizar Dados".

#include "framework/base/Arquivos.h"
#include "framework/base/Cifra.h"
#include "framework/base/Data.h"
#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/VornDPOpenFinanceAtualizarDados_U.h"
#include "reconciliation/open_finance_cards/VornDPOpenFinanceCadastroEmpresa_U.h"
#include "reconciliation/open_finance_cards/VornDPOpenFinanceVincularBancos_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"
#include "tests/support/ServidorHttpFalso.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

// The two keys differ so that a test can tell which one a request carried: the installation key
// goes with the registration call, the office key with everything after it.
constexpr const char* kChaveInstalacao = "instalacao-e2b";
constexpr const char* kChaveEscritorio = "escritorio-9c4";
// SetUp and TearDown both walk this list, so a variable added here is also removed again. The
// service URL is handled apart because it is known only once the fake server is up.
const std::vector<std::pair<const char*, std::string>> kVariaveisOpenFinance{
    {"VORN_OPENFINANCE_CHAVEAPI", kChaveInstalacao},
    {"VORN_OPENFINANCE_CODIGOESCRITORIO", "4321"},
    {"VORN_OPENFINANCE_CNPJESCRITORIO", "12.345.678/0001-90"},
    {"VORN_OPENFINANCE_NOMEESCRITORIO", "Escritório Modelo"},
};

// Tests here run a screen's process against the fake server and a scratch database, then check the
// requests received, the rows written and the messages told. The members are declared in order of
// dependency: the session takes its connection from the database, and the scope and con refer to
// the session. Moving one above what it uses would break construction or teardown.
class OpenFinanceCadastroTelasTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::DefinirDirTempUsuario(pasta.Caminho());
        ::setenv("VORN_OPENFINANCE_URL", servidor.Url().c_str(), 1);
        for (const auto& [nome, valor] : kVariaveisOpenFinance)
            ::setenv(nome, valor.c_str(), 1);
        // The session takes ownership of the scripted dialogs. The raw pointer has to be taken
        // before the move, which leaves d empty, and it is valid only while the session keeps the
        // object.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        // Default answers: a token, and no connections or consents. A test that needs something
        // else calls Rota again for the same method and path, and the later answer is the one
        // served.
        servidor.Rota("POST", "/api/v1/autenticacao/token",
                      {.corpo = R"({"success": true, "data": {"bearerToken": "tk-1"}})"});
        servidor.Rota("GET", "/api/v1/Cliente/ListarConexoes", {.corpo = R"({"success": true, "data": []})"});
        servidor.Rota("GET", "/api/v1/conexaobancaria/quem-consentiu",
                      {.corpo = R"({"success": true, "data": []})"});
        servidor.Rota("GET", "/api/v1/ConexaoBancaria/atualizar-contas-bancarias",
                      {.corpo = R"({"success": true, "data": null})"});
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Comercial Alfa')");
        struct Estab {
            int estab;
            int tipo;
            const char* cnpj;
            std::optional<fw::Data> encerramento;
        };
        const auto hoje = fw::Data::Hoje();
        // Dates are counted from today so that the rows keep their meaning whenever the test runs.
        // Row 5 sits on the boundary, ending today, between row 3 that ended yesterday and row 2
        // with 30 days left. Row 4 has no end date, so only its inscription can keep it out of a
        // list.
        const Estab estabs[] = {
            {1, 2, "11.111.111/0001-11", std::nullopt},
            {2, 2, "22.222.222/0001-22", hoje.AddDias(30)},
            {3, 2, "33.333.333/0001-33", hoje.AddDias(-1)},
            {4, 1, "444.444.444-44", std::nullopt},
            {5, 2, "55.555.555/0001-55", hoje},
        };
        for (const auto& e : estabs)
            con.ExecuteDirect(
                "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, TIPOINSCR, INSCRFEDERAL, "
                "DATAENCERATIV) VALUES (1, :e, :n, :t, :c, :d)",
                {fw::Variant(e.estab), fw::Variant("Filial " + std::to_string(e.estab)), fw::Variant(e.tipo),
                 fw::Variant(std::string(e.cnpj)),
                 e.encerramento ? fw::Variant(*e.encerramento) : fw::Variant()});
    }
    // The environment and the temporary folder setting outlive the fixture, so without this
    // cleanup the next test in the same process would inherit the address of a server that is
    // already gone.
    void TearDown() override {
        ::unsetenv("VORN_OPENFINANCE_URL");
        for (const auto& [nome, valor] : kVariaveisOpenFinance)
            ::unsetenv(nome);
        fw::DefinirDirTempUsuario({});
    }

    // Spares a test the first run, which only registers the office. The stored key is written
    // under a key derived from the installation key, so this must be the same value SetUp puts in
    // the environment, or the screen could not read it back.
    void RegistrarEscritorio() {
        TnOpenFinanceFuncoes::GravarChaveEscritorio(con, kChaveEscritorio,
                                                    fw::ChaveDeTexto(kChaveInstalacao));
    }
    // Builds the process by its registered class name, as T alone does not select it. The caller's
    // dono owns the object, so the returned reference lives only as long as dono does. A class
    // name that does not yield a T throws std::bad_cast.
    template <class T> T& Processo(fw::PtrDM& dono, const char* classe) {
        dono = fw::CriarDMNovo(classe);
        return dynamic_cast<T&>(*dono);
    }
    // Turns each row into one string such as "1|201|0|1", with "-" for NULL so that it differs
    // from an empty text. The rows are sorted as text, so queries need no ORDER BY and both
    // databases give the same result.
    std::vector<std::string> Linhas(const std::string& sql) {
        auto rs = con.ExecuteQuery(sql);
        std::vector<std::string> v;
        for (rs->First(); !rs->Eof(); rs->Next()) {
            std::string l;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                l += (c ? "|" : "") + (rs->Field(c).IsNull() ? std::string("-") : rs->Field(c).AsString());
            v.push_back(l);
        }
        std::sort(v.begin(), v.end());
        return v;
    }
    // Unlike Linhas, this keeps the dataset's own order, so expectations check the order on screen
    // too. The bar is added only once the line has text, so the first field asked for must be one
    // that is never blank. The loop leaves the cursor at the end; callers that go on to use the
    // current row must position it again.
    static std::vector<std::string> Grade(fw::TnClientDataSet& ds, const std::vector<const char*>& campos) {
        std::vector<std::string> v;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            std::string l;
            for (const auto* campo : campos)
                l += (l.empty() ? "" : "|") + ds.FieldByName(campo).AsString();
            v.push_back(l);
        }
        return v;
    }
    // Does what the user does on the grid: ticks the row, fills in both contact fields and posts.
    // An establishment that is not in the grid is passed over silently.
    static void Marcar(fw::TnClientDataSet& ds, int estab, const std::string& email,
                       const std::string& responsavel) {
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName("CodigoEstab").AsInteger() == estab) {
                ds.Edit();
                ds.FieldByName("Gravar").SetValue(fw::Variant(1));
                ds.FieldByName("email").SetValue(fw::Variant(email));
                ds.FieldByName("NomeResponsavel").SetValue(fw::Variant(responsavel));
                ds.Post();
            }
    }
    void Bancos(std::initializer_list<std::pair<int, const char*>> bancos) {
        for (const auto& [codigo, nome] : bancos)
            con.ExecuteDirect("INSERT INTO OPENFINANCEBANCOSPLUGGY (CODIGOBANCO, DESCRICAO) VALUES (:c, :d)",
                              {fw::Variant(codigo), fw::Variant(std::string(nome))});
    }
    // Returns the message of the exception thrown, or an empty string when the action finishes
    // normally. A test that looks for a non-empty message therefore also fails when nothing was
    // thrown.
    static std::string Erro(const std::function<void()>& acao) {
        try {
            acao();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }

    fw::teste::PastaTemporaria pasta;
    fw::teste::ServidorHttpFalso servidor;
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(OpenFinanceCadastroTelasTest, FirstRunRegistersTheOfficeAndListsOnlyActiveEstablishmentsWithACnpj) {
    // Only this test routes the registration call, because the others start with the office
    // already registered. The key in the answer is the one that must end up stored.
    servidor.Rota("POST", "/api/v1/cliente/inserir",
                  {.corpo = std::string(R"({"success": true, "data": {"chavePrivada": ")") +
                            kChaveEscritorio + "\"}}"});
    fw::PtrDM dono;
    auto& p = Processo<TVornDPOpenFinanceCadastroEmpresa>(dono, "TVornDPOpenFinanceCadastroEmpresa");
    p.Executar();
    EXPECT_EQ(p.ControleMensagem().ParaTexto(),
              "[AVISO] Escritório não cadastrado! Processo sendo realizado ..\n"
              "[INFO] Escritório cadastrado! Executar rotina novamente!\n");
    // Exactly one request: the first run stops after registering and asks to be run again, without
    // fetching a token or any list.
    EXPECT_EQ(servidor.Requisicoes().size(), 1U);
    EXPECT_EQ(TnOpenFinanceFuncoes::GetApiKey(con, fw::ChaveDeTexto(kChaveInstalacao)),
              std::optional<std::string>(kChaveEscritorio));
    // Ended before today (3) or today (5), or a CPF (4): left out; ending later (2): listed.
    EXPECT_EQ(Grade(p.Grade(), {"Gravar", "CodigoEstab", "CnpjEstab", "StatusCadastro", "IdConexaoBancaria"}),
              (std::vector<std::string>{"0|1|11.111.111/0001-11|0|0", "0|2|22.222.222/0001-22|0|0"}));
    // The office key must not leak into the messages shown to the user.
    EXPECT_EQ(p.ControleMensagem().ParaTexto().find(kChaveEscritorio), std::string::npos);

    // Registered, the run refreshes connections and consents with the office's key.
    con.ExecuteDirect(
        "INSERT INTO OPENFINANCECADASTROEMPRESA (CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL, EMAIL, "
        "STATUSCADASTRO, IDCONEXAOBANCARIA) VALUES (1, 2, '22222222000122', 'b@c.com.br', 1, 0)");
    servidor.Rota(
        "GET", "/api/v1/Cliente/ListarConexoes",
        {.corpo =
             R"({"success": true, "data": [{"inscricaoFederal": "22222222000122", "situacaoConexao": 0, "id": 70}]})"});
    // The stored row goes in with status 1 and no connection id. The service reports situation 0
    // with id 70 for the same CNPJ, so the load must turn it into status 2 with id 70.
    // Establishment 1 has no registration row and shows a blank e-mail and zeros.
    p.Executar();
    // The two messages of the first run are gone, so each run starts with an empty message list.
    EXPECT_TRUE(p.ControleMensagem().ParaTexto().empty()) << p.ControleMensagem().ParaTexto();
    EXPECT_EQ(Grade(p.Grade(), {"CodigoEstab", "email", "StatusCadastro", "IdConexaoBancaria"}),
              (std::vector<std::string>{"1||0|0", "2|b@c.com.br|2|70"}));
    // The server keeps the requests of both runs, so this is the whole conversation in order. Only
    // the registration carries the installation key; the token request already uses the office
    // key.
    std::vector<std::string> caminhos;
    for (const auto& r : servidor.Requisicoes()) {
        caminhos.push_back(r.metodo + " " + r.caminho);
        const auto chave = r.caminho == "/api/v1/cliente/inserir" ? kChaveInstalacao : kChaveEscritorio;
        EXPECT_EQ(r.Cabecalho("x-api-key"), chave);
    }
    EXPECT_EQ(caminhos,
              (std::vector<std::string>{"POST /api/v1/cliente/inserir", "POST /api/v1/autenticacao/token",
                                        "GET /api/v1/Cliente/ListarConexoes",
                                        "GET /api/v1/conexaobancaria/quem-consentiu"}));
}

TEST_F(OpenFinanceCadastroTelasTest, UnconfiguredServiceIsToldAndTheGridStillShows) {
    ::unsetenv("VORN_OPENFINANCE_URL");
    // With the office registered, the run gets past registration and reaches the point where the
    // missing URL matters. The URL was removed after SetUp had set it, and TearDown may unset it a
    // second time without harm.
    RegistrarEscritorio();
    fw::PtrDM dono;
    auto& p = Processo<TVornDPOpenFinanceCadastroEmpresa>(dono, "TVornDPOpenFinanceCadastroEmpresa");
    p.Executar();
    EXPECT_NE(p.ControleMensagem().ParaTexto().find("A URL do serviço OpenFinance não está configurada"),
              std::string::npos);
    EXPECT_EQ(p.Grade().RecordCount(), 2);
    EXPECT_TRUE(servidor.Requisicoes().empty());
}

TEST_F(OpenFinanceCadastroTelasTest, PermissionRequestChecksEachTickedRowBeforeSendingIt) {
    RegistrarEscritorio();
    Bancos({{201, "Itaú"}, {202, "Inter"}});
    // Establishment 1 has bank 201 ticked and 202 not; establishment 2 has a bank but no tick.
    // That makes the first one fit to send and the second one refusable for its banks alone.
    con.ExecuteDirect(
        "INSERT INTO OPENFINANCECADASTROEMPBCO (CODIGOEMPRESA, CODIGOESTAB, BANCOPLUGGY, SELECIONADO, "
        "ENVIADO) VALUES (1, 1, 201, 1, '0'), (1, 1, 202, 0, '0'), (1, 2, 201, 0, '0')");
    servidor.Rota("POST", "/api/v2/conexaobancaria/criar-conexao-por-widget",
                  {.corpo = R"({"success": true, "data": null})"});
    fw::PtrDM dono;
    auto& p = Processo<TVornDPOpenFinanceCadastroEmpresa>(dono, "TVornDPOpenFinanceCadastroEmpresa");
    p.Executar();
    const auto depoisDaCarga = servidor.Requisicoes().size();
    struct Caso {
        const char* nome;
        std::vector<std::tuple<int, std::string, std::string>> marcadas;
        const char* erro;
        std::size_t enviados; // widget connections asked
    };
    // The order matters, since all cases share one database. The first four must write nothing,
    // and the last one sends establishment 1 before it stops at establishment 2: rows are checked
    // and sent one at a time, so an error does not undo those already sent. A name made of a
    // single space counts as missing.
    const Caso casos[] = {
        {"nothing ticked", {}, "Nenhum registro selecionado!", 0},
        {"no e-mail", {{1, "", "Ana"}}, "Preencher os dados de E-mail e Nome do Responsável", 0},
        {"no person", {{1, "a@b.com.br", " "}}, "Preencher os dados de E-mail e Nome do Responsável", 0},
        {"bad e-mail", {{1, "a@b", "Ana"}}, "E-mail inválido", 0},
        {"second without a ticked bank",
         {{1, "a@b.com.br", "Ana"}, {2, "c@d.com.br", "Rui"}},
         "Para solicitar o consentimento é necessário selecionar ao menos um dos bancos",
         1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        p.Executar();
        for (const auto& [estab, email, responsavel] : c.marcadas)
            Marcar(p.Grade(), estab, email, responsavel);
        // Counted after the load, which makes requests of its own. The loop below then looks only
        // at what the action sent, and counts just the widget calls among those.
        const auto antes = servidor.Requisicoes().size();
        EXPECT_NE(Erro([&] { p.nActEnviarExecute(); }).find(c.erro), std::string::npos);
        std::size_t enviados = 0;
        const auto requisicoes = servidor.Requisicoes();
        for (auto i = antes; i < requisicoes.size(); ++i)
            enviados += requisicoes[i].caminho == "/api/v2/conexaobancaria/criar-conexao-por-widget";
        EXPECT_EQ(enviados, c.enviados);
    }
    EXPECT_GT(servidor.Requisicoes().size(), depoisDaCarga);
    // The first establishment was sent: awaiting consent, its bank sent and no longer ticked.
    EXPECT_EQ(
        Linhas("SELECT CODIGOESTAB, EMAIL, NOMERESPONSAVEL, STATUSCADASTRO FROM OPENFINANCECADASTROEMPRESA"),
        (std::vector<std::string>{"1|a@b.com.br|Ana|1"}));
    EXPECT_EQ(Linhas("SELECT CODIGOESTAB, BANCOPLUGGY, SELECIONADO, ENVIADO FROM OPENFINANCECADASTROEMPBCO"),
              (std::vector<std::string>{"1|201|0|1", "1|202|0|0", "2|201|0|0"}));
}

TEST_F(OpenFinanceCadastroTelasTest, CancelOnlyOfARegisteredConnectionConfirmedByTheUserAndTheService) {
    RegistrarEscritorio();
    const std::string revogado = "A revogação do acesso às informações bancárias foi concluída com sucesso.";
    struct Caso {
        const char* nome;
        int status;
        std::optional<int> resposta; // the button chosen; none: no question
        const char* corpoServico;    // nullptr: nothing sent
        const char* erro;
        bool avisaRevogacao;
        int statusDepois;
    };
    // Each case gets one step further than the one before: stopped by status 1 before any
    // question, stopped by the user (button 1), refused by the service after button 0, and finally
    // confirmed. Only the last may move the status to 5.
    const Caso casos[] = {
        {"awaiting consent", 1, std::nullopt, nullptr,
         "é necessário que o status do processo esteja como CADASTRADO", false, 1},
        {"user says no", 2, 1, nullptr, "Operação Cancelada", false, 2},
        {"service refuses", 2, 0, R"({"success": false, "messages": ["Conexão inexistente"]})", "", false, 2},
        {"service confirms", 2, 0, R"({"success": true, "data": null})", "", true, 5},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share a database, and the previous one may have changed the status or removed
        // the accounts, so both tables are rebuilt for each case.
        con.ExecuteDirect("DELETE FROM OPENFINANCECADASTROEMPRESA");
        con.ExecuteDirect("DELETE FROM OPENFINANCECADASTROEMPDET");
        con.ExecuteDirect("INSERT INTO OPENFINANCECADASTROEMPRESA (CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL, "
                          "STATUSCADASTRO, IDCONEXAOBANCARIA) VALUES (1, 1, '11111111000111', :s, 70)",
                          {fw::Variant(c.status)});
        con.ExecuteDirect(
            "INSERT INTO OPENFINANCECADASTROEMPDET (CODIGOEMPRESA, CODIGOESTAB, SEQ, CONTABANCO, "
            "INSCRFEDERAL) VALUES (1, 1, 1, '1234-5', '11111111000111')");
        // Loading the screen rewrites the status from this list, so the answer has to agree with
        // the row just inserted: situation 0 gives status 2 and situation 2 gives status 1. The
        // extra pair of braces makes "data" a list holding one object; with one pair fewer it
        // would be a plain object.
        servidor.Rota("GET", "/api/v1/Cliente/ListarConexoes",
                      {.corpo = nlohmann::json{{"success", true},
                                               {"data",
                                                {{{"inscricaoFederal", "11111111000111"},
                                                  {"situacaoConexao", c.status == 2 ? 0 : 2},
                                                  {"id", 70}}}}}
                                    .dump()});
        if (c.corpoServico)
            servidor.Rota("POST", "/api/v1/ConexaoBancaria/inativar", {.corpo = c.corpoServico});
        // The answer has to be queued before the action asks. A case that expects no question
        // queues nothing.
        if (c.resposta) dialogos->Responder("ConfirmarCancelamentoOpenFinance", *c.resposta);
        fw::PtrDM dono;
        auto& p = Processo<TVornDPOpenFinanceCadastroEmpresa>(dono, "TVornDPOpenFinanceCadastroEmpresa");
        p.Executar();
        // Puts the cursor on establishment 1, the row that holds the connection; establishment 2
        // is in the grid as well.
        p.Grade().First();
        const auto perguntas = dialogos->Feitas().size();
        const auto antes = servidor.Requisicoes().size();
        const auto erro = Erro([&] { p.nActCancelarExecute(); });
        EXPECT_NE(erro.find(c.erro), std::string::npos) << erro;
        EXPECT_EQ(dialogos->Feitas().size(), perguntas + (c.resposta ? 1 : 0));
        bool cancelou = false;
        const auto requisicoes = servidor.Requisicoes();
        for (auto i = antes; i < requisicoes.size(); ++i)
            if (requisicoes[i].caminho == "/api/v1/ConexaoBancaria/inativar") {
                cancelou = true;
                EXPECT_EQ(requisicoes[i].Parametro("conexaoBancariaId"), "70");
            }
        // The service is called exactly in the cases that have an answer prepared for it, so a
        // wrong status or a "no" must stop the action before anything is sent.
        EXPECT_EQ(cancelou, c.corpoServico != nullptr);
        EXPECT_EQ(p.ControleMensagem().ParaTexto().find(revogado) != std::string::npos, c.avisaRevogacao);
        EXPECT_EQ(Linhas("SELECT STATUSCADASTRO FROM OPENFINANCECADASTROEMPRESA"),
                  (std::vector<std::string>{std::to_string(c.statusDepois)}));
        // The stored accounts go away together with the confirmed cancellation and stay in every
        // other outcome.
        EXPECT_EQ(Linhas("SELECT COUNT(*) FROM OPENFINANCECADASTROEMPDET"),
                  (std::vector<std::string>{c.statusDepois == 5 ? "0" : "1"}));
        // Read without running Executar again, so the action itself must have brought the grid up
        // to date.
        EXPECT_EQ(Grade(p.Grade(), {"CodigoEstab", "StatusCadastro"}).front(),
                  "1|" + std::to_string(c.statusDepois));
    }
}

TEST_F(OpenFinanceCadastroTelasTest, FirstOpeningOfBankLinksRegistersTheEstablishmentAndOffersEveryBank) {
    RegistrarEscritorio();
    servidor.Rota(
        "GET", "/api/v1/Conector/Listar",
        {.corpo =
             R"({"success": true, "data": [{"id": 201, "name": "Itaú"}, {"id": 202, "name": "Inter"}]})"});
    fw::PtrDM dono;
    auto& p = Processo<TVornDPOpenFinanceVincularBancos>(dono, "TVornDPOpenFinanceVincularBancos");
    // The parameters are passed as text, and the CNPJ with its punctuation. The registration row
    // checked further down holds only the digits, 11111111000111.
    p.Param("pCodigoEmpresa").SetValue("1");
    p.Param("pCodigoEstab").SetValue("1");
    p.Param("pCnpj").SetValue("11.111.111/0001-11");
    p.Param("pNomeResponsavel").SetValue("Ana");
    // Without an e-mail nothing is written, not even the bank list.
    EXPECT_NE(Erro([&] { p.Executar(); }).find("Obrigatório informar o e-mail."), std::string::npos);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM OPENFINANCECADASTROEMPRESA"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM OPENFINANCEBANCOSPLUGGY"), (std::vector<std::string>{"0"}));

    // With no bank offered to anyone, the list is read from the service first.
    p.Param("pEmail").SetValue("a@b.com.br");
    p.Executar();
    EXPECT_EQ(
        Linhas("SELECT CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL, EMAIL, NOMERESPONSAVEL, STATUSCADASTRO FROM "
               "OPENFINANCECADASTROEMPRESA"),
        (std::vector<std::string>{"1|1|11111111000111|a@b.com.br|Ana|0"}));
    EXPECT_EQ(Grade(p.Grade(), {"BANCOPLUGGY", "DESCRICAO", "SELECIONADO", "ENVIADO"}),
              (std::vector<std::string>{"201|Itaú|0|0", "202|Inter|0|0"}));
    // Opening the screen already wrote the registration, so it reports a change even though
    // nothing was saved by hand.
    EXPECT_EQ(p.Param("pTeveAlteracao").GetAsString(), "1");

    // "Salvar" with nothing ticked writes the zeros and confirms nothing.
    p.nActSalvarProcessoExecute();
    EXPECT_EQ(Linhas("SELECT BANCOPLUGGY, SELECIONADO FROM OPENFINANCECADASTROEMPBCO"),
              (std::vector<std::string>{"201|0", "202|0"}));
    EXPECT_TRUE(p.ControleMensagem().ParaTexto().empty());

    // Ticked, the banks are kept and listed under the confirmation.
    auto& grade = p.Grade();
    // The cursor is moved explicitly because Grade left it at the end. One step from the first row
    // lands on 202, Inter, in the order checked above.
    grade.First();
    grade.Next();
    grade.Edit();
    grade.FieldByName("SELECIONADO").SetValue(fw::Variant(1));
    grade.Post();
    p.nActSalvarProcessoExecute();
    EXPECT_EQ(Linhas("SELECT BANCOPLUGGY, SELECIONADO FROM OPENFINANCECADASTROEMPBCO"),
              (std::vector<std::string>{"201|0", "202|1"}));
    EXPECT_EQ(p.ControleMensagem().ParaTexto(), "[OK] Bancos selecionados para envio da permissão:\n"
                                                "  [INFO] Inter\n");
    // Opened again, nothing is added.
    p.Executar();
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM OPENFINANCECADASTROEMPBCO"), (std::vector<std::string>{"2"}));
}

TEST_F(OpenFinanceCadastroTelasTest, RefreshOffersNewBanksToEveryEstablishmentWithBanks) {
    RegistrarEscritorio();
    Bancos({{201, "Itaú"}});
    // Both establishments know only bank 201, with different flags. The service also lists 203 and
    // 204, so two new banks for two establishments make four rows to add, six in total.
    con.ExecuteDirect(
        "INSERT INTO OPENFINANCECADASTROEMPBCO (CODIGOEMPRESA, CODIGOESTAB, BANCOPLUGGY, SELECIONADO, "
        "ENVIADO) VALUES (1, 1, 201, 1, '1'), (1, 2, 201, 0, '0')");
    servidor.Rota(
        "GET", "/api/v1/Conector/Listar",
        {.corpo = R"({"success": true, "data": [{"id": 201, "name": "Itaú"}, {"id": 203, "name": "Nubank"},
                                                          {"id": 204, "name": "C6"}]})"});
    fw::PtrDM dono;
    // Only Executar and the messages are needed here, so the base type is enough.
    auto& p = Processo<fw::TnDMPowerParam>(dono, "TVornDPOpenFinanceAtualizarDados");
    // The second pass must find the same six rows: nothing is added twice, and the ticked and sent
    // flags of 1|201 survive both refreshes.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        p.Executar();
        EXPECT_TRUE(p.ControleMensagem().ParaTexto().empty()) << p.ControleMensagem().ParaTexto();
        // Establishment 5 has no banks and gets none.
        EXPECT_EQ(
            Linhas("SELECT CODIGOESTAB, BANCOPLUGGY, SELECIONADO, ENVIADO FROM OPENFINANCECADASTROEMPBCO"),
            (std::vector<std::string>{"1|201|1|1", "1|203|0|0", "1|204|0|0", "2|201|0|0", "2|203|0|0",
                                      "2|204|0|0"}));
    }
    // Called directly after the two runs, it returns 0 because no establishment with banks lacks
    // one of the listed banks any more.
    EXPECT_EQ(TVornDPOpenFinanceAtualizarDados::OferecerBancosNovos(con), 0);
}

} // namespace
} // namespace vorn
