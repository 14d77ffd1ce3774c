// The Open Finance loan requests and the two loan processes against a fake service on 127.0.0.1: the
// contracts and payments read from an answer (each loan on its own, keys kept apart, the period's edges),
// the answers refused whole, the consent check before anything is asked, and the processes storing
// contracts and settling an installment on SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Arquivos.h"
#include "framework/base/Cifra.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarTransacoesEmprestimosPagto_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarTransacoesEmprestimos_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"
#include "tests/support/ServidorHttpFalso.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace vorn {
namespace {

using nlohmann::json;

// Covers loans at two levels, with the same builders producing the service's JSON for both. The
// first fixture calls the contract and payment requests directly and inspects the dictionaries
// they fill. The second starts the two processes by class name inside a session with a prepared
// company, then reads the loan tables and the process messages. A token has to be granted before
// the loans are asked for, and counting the calls to the loan route shows whether a run got that
// far.
constexpr const char* kRotaTokenEmprestimos = "/api/v1/autenticacao/token";
// The path ends in the CNPJ as bare digits, while the fixtures hold it with punctuation; a request
// reaches this route only if the punctuation was removed.
constexpr const char* kRotaEmprestimos = "/api/v1/Emprestimo/pegar-emprestimos/11111111000111";
constexpr const char* kChaveEmprestimos = "chave-escritorio-5b0";

// Builds a complete, valid loan with no payments. Tests change or erase single members, so a
// refusal or an empty field can be traced to that one change. Contract number and partner
// identifier are the parameters because contracts are keyed by the partner and payments by the
// contract.
json EmprestimoOpenFinance(const std::string& numero, const std::string& parceiro) {
    return {{"numeroContrato", numero},
            {"tipo", "EMPRESTIMO"},
            {"valorContrato", 12000.5},
            {"dataContrato", "2026-03-04T00:00:00.000Z"},
            {"amortizacaoProgramada", "PRICE"},
            {"informacaoAdicionalAmortizacaoProgramada", "Parcelas fixas"},
            {"parcelas", {{"numeroTotalDeParcelas", 24}}},
            {"dataVencimentoPrimeiraParcela", "2026-04-04"},
            {"periodicidadeParcela", "MONTHLY"},
            {"nomeProduto", "Capital de giro"},
            {"taxasJuros", {{{"taxaPreFixada", 0.0125}, {"taxaPosFixada", 0.5}}}},
            {"taxasContratadas", {{{"valor", 150.25}}}},
            {"identificadorParceiro", parceiro},
            {"pagamentos", {{"lancamentos", json::array()}}}};
}

// Without charges, "sobreParcela" is itself null rather than an object holding a null list, so the
// payment reader has to accept a null there. The installment is written as a JSON number; a text
// is refused.
json LancamentoOpenFinance(const std::string& data, double valor, int parcela, json encargos = nullptr) {
    json l{{"dataPagamento", data}, {"valorPago", valor}, {"idParcela", parcela}};
    l["sobreParcela"] = encargos.is_null() ? json(nullptr) : json{{"encargos", encargos}};
    return l;
}

std::string EnvelopeEmprestimos(const json& dados) {
    return json{{"success", true}, {"data", dados}}.dump();
}

// Wraps the loans in a single bank. json::array is spelled out because nlohmann turns a brace list
// made of name and value pairs into an object, and "data" must be a list.
std::string BancosEmprestimos(const std::vector<json>& emprestimos) {
    return EnvelopeEmprestimos(json::array({{{"nomeBanco", "Banco Um"}, {"emprestimos", emprestimos}}}));
}

// Calls the requests without session or database: the server, the message list and one api object
// are all they need.
class OpenFinanceEmprestimosRequestTest : public ::testing::Test {
protected:
    // The user temp folder is set through a free function and outlives the fixture, so it points
    // to the test's own folder here and is emptied again in the destructor.
    OpenFinanceEmprestimosRequestTest() {
        fw::DefinirDirTempUsuario(pasta.Caminho());
        servidor.Rota("POST", kRotaTokenEmprestimos,
                      {.corpo = R"({"success": true, "data": {"bearerToken": "tk-3"}})"});
        api.InscrFederal("11.111.111/0001-11");
    }
    ~OpenFinanceEmprestimosRequestTest() override { fw::DefinirDirTempUsuario({}); }

    // Runs one request for March 2026, after asking for a token. The dictionary type must be the
    // one the request class fills; entries arrive in dic, and false means the request was refused
    // or never sent.
    template <class Requisicao, class Dic> bool Buscar(Dic& dic, bool comToken = true) {
        if (comToken) api.GerarToken();
        Requisicao requisicao(api);
        requisicao.DataInicio({2026, 3, 1}).DataFinal({2026, 3, 31}).InscrFederal(api.InscricaoFederal());
        return requisicao.Executar(dic);
    }
    // Counts only the loan route, so token calls do not disturb the figure. Each comparison adds 0
    // or 1.
    std::size_t Pedidos() const {
        std::size_t n = 0;
        for (const auto& r : servidor.Requisicoes())
            n += r.caminho == kRotaEmprestimos;
        return n;
    }

    fw::teste::PastaTemporaria pasta;
    fw::teste::ServidorHttpFalso servidor;
    fw::TnControleMensagem mensagens;
    // Built from the server's address and the message list, so it must stay declared after both.
    TVornOpenFinanceApiRequest api{fw::TnApi("OpenFinance", servidor.Url()), kChaveEmprestimos,
                                   EscritorioOpenFinance{.codigo = 1, .cnpj = "12.345.678/0001-90"},
                                   mensagens};
};

// Each loan read on its own: members the second one lacks are empty, not the first one's; the later of two
// loans of one partner identifier stands; the amortisation systems by name and the rates summed.
TEST_F(OpenFinanceEmprestimosRequestTest, ContratosLidosUmAUm) {
    // Lacks members in the different ways an answer can: null, absent altogether, and an empty
    // list.
    auto segundo = EmprestimoOpenFinance("C-2", "p2");
    segundo["amortizacaoProgramada"] = "SAM";
    segundo["informacaoAdicionalAmortizacaoProgramada"] = nullptr;
    segundo.erase("parcelas");
    segundo["dataVencimentoPrimeiraParcela"] = nullptr;
    segundo["taxasContratadas"] = json::array();
    segundo["taxasJuros"] = json::array();
    // Shares the identifier "p1" with C-1 and comes after it in the answer, so it is the one that
    // must remain.
    auto outro = EmprestimoOpenFinance("C-3", "p1");
    outro["amortizacaoProgramada"] = "";
    servidor.Rota("GET", kRotaEmprestimos,
                  {.corpo = BancosEmprestimos({EmprestimoOpenFinance("C-1", "p1"), segundo, outro})});
    fw::DicContratosOpenFinance dic;
    ASSERT_TRUE(Buscar<TVornOpenFinanceApiRequestBuscarTransacoesEmprestimos>(dic));
    const auto pedidos = servidor.Requisicoes();
    ASSERT_EQ(pedidos.back().caminho, kRotaEmprestimos);
    EXPECT_EQ(pedidos.back().metodo, "GET");
    EXPECT_EQ(pedidos.back().Cabecalho("Authorization"), "Bearer tk-3");
    EXPECT_EQ(pedidos.back().Cabecalho("x-api-key"), kChaveEmprestimos);
    // Three loans were sent, but two of them share one key.
    ASSERT_EQ(dic.Tamanho(), 2u);
    const auto* p1 = dic.Achar("p1");
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->NumeroContrato, "C-3");
    // The empty system gives 0. The replaced loan C-1 had "PRICE", so its value must not linger
    // here.
    EXPECT_EQ(p1->OpcaoAmortizacao, 0);
    EXPECT_EQ(p1->NomeBanco, "Banco Um");
    EXPECT_EQ(p1->ValorContrato, fw::Decimal::Parse("12000.5"));
    // The service sends a date with time and zone; the day is kept as written.
    EXPECT_EQ(p1->DataContrato, fw::Data(2026, 3, 4));
    EXPECT_EQ(p1->Parcelas, 24);
    EXPECT_EQ(p1->DataVencimento, fw::Data(2026, 4, 4));
    // The pre-fixed rate is a fraction and is multiplied by 100, while the post-fixed one is added
    // as it stands: 0.0125 gives 1.25, plus 0.5 makes 1.75.
    EXPECT_EQ(p1->PercentualJuros, fw::Decimal::Parse("1.75"));
    EXPECT_EQ(p1->ValorEncargos, fw::Decimal::Parse("150.25"));
    EXPECT_EQ(p1->Complemento, "Parcelas fixas");
    EXPECT_EQ(p1->Periodicidade, "MONTHLY");
    EXPECT_EQ(p1->Observacao, "Capital de giro");
    EXPECT_EQ(p1->Tipo, "EMPRESTIMO");
    const auto* p2 = dic.Achar("p2");
    ASSERT_TRUE(p2);
    EXPECT_EQ(p2->OpcaoAmortizacao, 3);
    EXPECT_EQ(p2->Complemento, "");
    // A missing installment count reads as 0, whereas the missing date below stays null. Rates and
    // charges summed over empty lists are zero, not null.
    EXPECT_EQ(p2->Parcelas, 0);
    EXPECT_TRUE(p2->DataVencimento.IsNull());
    EXPECT_EQ(p2->ValorEncargos, fw::Decimal::Parse("0"));
    EXPECT_EQ(p2->PercentualJuros, fw::Decimal::Parse("0"));
    // Checks the names no loan above uses; SAM gives 3 and an empty text 0, as seen in the two
    // entries.
    EXPECT_EQ(TVornOpenFinanceApiRequestBuscarTransacoesEmprestimos::OpcaoAmortizacao(
                  "WITHOUT_AMORTIZATION_SYSTEM"),
              4);
    EXPECT_EQ(TVornOpenFinanceApiRequestBuscarTransacoesEmprestimos::OpcaoAmortizacao("SAC"), 2);
}

// The period's first day at midnight and its last day are in, the next month's first day out; interest
// and fine charges summed apart, other charges ignored; "C-9" 12 and "C-91" 2 stay two payments.
TEST_F(OpenFinanceEmprestimosRequestTest, PagamentosDoPeriodoComEncargos) {
    auto c9 = EmprestimoOpenFinance("C-9", "p1");
    // Of these three payments only installment 12 lies in March. Its interest is 10.0 + 2.5 = 12.5
    // and its fine 3.0, while the 99.0 of IOF goes to neither. Installment 13 falls one day after
    // the period and 11 one second before it.
    c9["pagamentos"]["lancamentos"] = {
        LancamentoOpenFinance("2026-03-01T00:00:00Z", 500, 12,
                              {{{"tipo", "JUROS_REMUNERATORIOS"}, {"valor", 10.0}},
                               {{"tipo", "JUROS_MORA"}, {"valor", 2.5}},
                               {{"tipo", "MULTA_ATRASO"}, {"valor", 3.0}},
                               {{"tipo", "IOF"}, {"valor", 99.0}}}),
        LancamentoOpenFinance("2026-04-01T00:00:00Z", 500, 13),
        LancamentoOpenFinance("2026-02-28T23:59:59Z", 500, 11)};
    auto c91 = EmprestimoOpenFinance("C-91", "p2");
    // A single entry needs json::array, since braces around one json value can be taken as that
    // value instead of a list. The hour 18:00 on the last day must not push the payment out of the
    // period.
    c91["pagamentos"]["lancamentos"] = json::array({LancamentoOpenFinance("2026-03-31T18:00:00Z", 700.1, 2)});
    servidor.Rota("GET", kRotaEmprestimos, {.corpo = BancosEmprestimos({c9, c91})});
    fw::DicPagamentosOpenFinance dic;
    ASSERT_TRUE(Buscar<TVornOpenFinanceApiRequestBuscarTransacoesEmprestimosPagto>(dic));
    // Four payments were sent; the two outside March are dropped without failing the read.
    ASSERT_EQ(dic.Tamanho(), 2u);
    // The key is the pair of contract and installment. Joined as plain text, "C-9" with 12 and
    // "C-91" with 2 would both read "C-912" and one would replace the other.
    const auto* p12 = dic.Achar({"C-9", 12});
    ASSERT_TRUE(p12);
    EXPECT_EQ(p12->DataPagamento, fw::Data(2026, 3, 1));
    // The amount paid stays 500; the charges are reported beside it and not added to it.
    EXPECT_EQ(p12->ValorPago, fw::Decimal::Parse("500"));
    EXPECT_EQ(p12->JurosPagamento, fw::Decimal::Parse("12.5"));
    EXPECT_EQ(p12->MultaPagamento, fw::Decimal::Parse("3"));
    const auto* p2 = dic.Achar({"C-91", 2});
    ASSERT_TRUE(p2);
    EXPECT_EQ(p2->ValorPago, fw::Decimal::Parse("700.1"));
    EXPECT_EQ(p2->JurosPagamento, fw::Decimal::Parse("0"));
}

// Answers refused whole: nothing is added and the reason is told; without a token nothing is asked.
TEST_F(OpenFinanceEmprestimosRequestTest, RespostasRecusadas) {
    // Each damaged loan is a valid one with a single member spoiled, so the field named in the
    // message is the one at fault.
    auto semNumero = EmprestimoOpenFinance("C-1", "p1");
    semNumero.erase("numeroContrato");
    auto valorTexto = EmprestimoOpenFinance("C-1", "p1");
    valorTexto["valorContrato"] = "12000";
    auto dataRuim = EmprestimoOpenFinance("C-1", "p1");
    dataRuim["dataContrato"] = "ontem";
    auto parcelaTexto = EmprestimoOpenFinance("C-1", "p1");
    parcelaTexto["pagamentos"]["lancamentos"] = json::array({LancamentoOpenFinance("2026-03-02", 10, 1)});
    parcelaTexto["pagamentos"]["lancamentos"][0]["idParcela"] = "1";
    struct Caso {
        const char* nome;
        std::string corpo;
        const char* texto;
    };
    // In "sem número" a valid loan precedes the broken one, so a reader that added loans as it
    // went would leave "p0" behind. In "recusa" the service's own message has to reach the user.
    const std::vector<Caso> casos{
        {"não é JSON", "<html>erro</html>", "Erro ao realizar a requisição!"},
        {"sem número", BancosEmprestimos({EmprestimoOpenFinance("C-0", "p0"), semNumero}), "numeroContrato"},
        {"valor em texto", BancosEmprestimos({valorTexto}), "valorContrato"},
        {"data inválida", BancosEmprestimos({dataRuim}), "dataContrato"},
        {"parcela em texto", BancosEmprestimos({parcelaTexto}), "idParcela"},
        {"data não é lista", EnvelopeEmprestimos({{"nomeBanco", "X"}}), "data"},
        {"recusa", R"({"success": false, "data": null, "messages": ["Sem consentimento"]})",
         "Sem consentimento"},
    };
    for (const auto& c : casos) {
        servidor.Rota("GET", kRotaEmprestimos, {.corpo = c.corpo});
        mensagens.Limpar();
        fw::DicContratosOpenFinance contratos;
        fw::DicPagamentosOpenFinance pagamentos;
        const bool okContratos = Buscar<TVornOpenFinanceApiRequestBuscarTransacoesEmprestimos>(contratos);
        const bool okPagamentos =
            Buscar<TVornOpenFinanceApiRequestBuscarTransacoesEmprestimosPagto>(pagamentos);
        // The two requests read different members of the same answer, so a bad contract value need
        // not fail the payments read, nor a bad installment the contracts read. At least one of
        // them must refuse.
        EXPECT_FALSE(okContratos && okPagamentos) << c.nome;
        // A bad installment number concerns payments only, so the contracts may be filled in that
        // one case.
        EXPECT_TRUE(contratos.Vazio() || std::string(c.nome) == "parcela em texto") << c.nome;
        EXPECT_TRUE(pagamentos.Vazio()) << c.nome;
        EXPECT_NE(mensagens.ParaTexto().find(c.texto), std::string::npos)
            << c.nome << ": " << mensagens.ParaTexto();
    }
    // "data" null: no loan, no error.
    servidor.Rota("GET", kRotaEmprestimos, {.corpo = R"({"success": true, "data": null})"});
    // This dictionary serves both of the remaining checks, as neither adds to it.
    fw::DicContratosOpenFinance vazio;
    EXPECT_TRUE(Buscar<TVornOpenFinanceApiRequestBuscarTransacoesEmprestimos>(vazio));
    EXPECT_TRUE(vazio.Vazio());
    // A fresh request object has no token: nothing is sent, nothing told.
    TVornOpenFinanceApiRequest semToken{fw::TnApi("OpenFinance", servidor.Url()), kChaveEmprestimos,
                                        EscritorioOpenFinance{.codigo = 1, .cnpj = "12.345.678/0001-90"},
                                        mensagens};
    // GerarToken is deliberately not called on this object. The CNPJ is set, so the missing token
    // is the only thing that can stop the request.
    semToken.InscrFederal("11111111000111");
    mensagens.Limpar();
    // The cases above already called the route, so the comparison is with the count at this point
    // and not with zero.
    const auto antes = Pedidos();
    TVornOpenFinanceApiRequestBuscarTransacoesEmprestimos requisicao(semToken);
    requisicao.InscrFederal("11111111000111");
    EXPECT_FALSE(requisicao.Executar(vazio));
    EXPECT_EQ(Pedidos(), antes);
    EXPECT_EQ(mensagens.ParaTexto(), "");
}

// Company 1 "Alfa", head office CNPJ 11111111000111, consented from 2026-03-15; contract C-1 (code 1) with
// installment 1 open and provisioned, installment 2 open without provision.
void PrepararEmprestimosOpenFinance(fw::Conexao& con) {
    const auto exec = [&](std::string_view sql) { con.ExecuteDirect(sql); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
    // The establishment holds the CNPJ with punctuation and the consent row below holds bare
    // digits, so the consent is found only if the two forms are matched.
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, TIPOINSCR, INSCRFEDERAL) VALUES (1, 1, "
         "'Matriz', 2, '11.111.111/0001-11')");
    // Status 2 with the date 2026-03-15 makes March 2026 the first month the processes accept.
    exec("INSERT INTO OPENFINANCECADASTROEMPDET (CODIGOEMPRESA, CODIGOESTAB, SEQ, CONTABANCO, BANCO, "
         "STATUSCADASTRO, INSCRFEDERAL, DATACONSENTIMENTO) VALUES (1, 1, 1, '12345-6', 'Itaú', 2, "
         "'11111111000111', '2026-03-15')");
    // Contract C-1 takes agreement code 1, so the next one stored for this establishment is
    // expected to get 2. It is also the contract the payments are matched to.
    exec("INSERT INTO ACORDOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGOACORDO, ORIGEM, NOMEBANCO, "
         "NUMEROCONTRATO, "
         "VALORCONTRATO, DATACONTRATO, MODALIDADE, OPCAOAMORTIZACAO, PARCELAS, PERCENTUALJUROS) VALUES (1, "
         "1, 1, 1, "
         "'BANCO UM', 'C-1', 2000, '2026-01-10', 1, 1, 2, 1)");
    // Both installments start with SITUACAO 0 and differ in PROVISAO, 1 for the first and 0 for
    // the second, which decides whether a payment can be settled. The first is worth 990 + 20 of
    // interest = 1010, and the second 1000 + 10.
    exec("INSERT INTO PARCELAACORDOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGOACORDO, CODIGORENEGOCIACAO, "
         "TIPOPARCELA, NUMEROPARCELA, VENCIMENTO, VALORAMORTIZACAO, VALORPARCELA, VALORJUROS, SITUACAO, "
         "PROVISAO, "
         "LCTOCONTABIL) VALUES (1, 1, 1, 0, 1, 1, '2026-03-10', 990, 1010, 20, 0, 1, 0), (1, 1, 1, 0, 1, 2, "
         "'2026-04-10', 1000, 1010, 10, 0, 0, 0)");
}

const fw::teste::PreparoBanco kPreparoEmprestimosOpenFinance{"emprestimos-open-finance",
                                                             &PrepararEmprestimosOpenFinance};

// Held in one list so that the constructor sets and the destructor removes the same names; the
// address is handled apart because it is known only once the server is up.
const std::vector<std::pair<const char*, std::string>> kVariaveisEmprestimos{
    {"VORN_OPENFINANCE_CHAVEAPI", "instalacao-7aa"},
    {"VORN_OPENFINANCE_CODIGOESCRITORIO", "4321"},
    {"VORN_OPENFINANCE_CNPJESCRITORIO", "12.345.678/0001-90"},
};

// Gives the processes what they find in the application: environment variables, a session with the
// company selected, and the office key stored in the database. The processes are then created by
// class name, as the screens do.
class OpenFinanceEmprestimosProcessoTest : public ::testing::Test {
protected:
    OpenFinanceEmprestimosProcessoTest() {
        fw::DefinirDirTempUsuario(pasta.Caminho());
        ::setenv("VORN_OPENFINANCE_URL", servidor.Url().c_str(), 1);
        for (const auto& [nome, valor] : kVariaveisEmprestimos)
            ::setenv(nome, valor.c_str(), 1);
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        sessao.GetUsuario().administrador = true;
        // Company and establishment are given both as selection parameters and as global
        // variables. Executar checks that a new process already shows them, so the tests never
        // fill them in.
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        sessao.Selecao().SetParam("CodigoEstab", 1);
        sessao.GetGlobais().Gravar("gCodigoEmpresa", "1");
        sessao.GetGlobais().Gravar("gCodigoEstab", "1");
        // The office key is stored under the same installation key that VORN_OPENFINANCE_CHAVEAPI
        // holds; with another text the process could not read it back. This must precede the first
        // run.
        TnOpenFinanceFuncoes::GravarChaveEscritorio(sessao.GetConexao(), kChaveEmprestimos,
                                                    fw::ChaveDeTexto("instalacao-7aa"));
        servidor.Rota("POST", kRotaTokenEmprestimos,
                      {.corpo = R"({"success": true, "data": {"bearerToken": "tk-4"}})"});
    }
    // Environment variables and the temp folder outlive the fixture, so they are cleared for the
    // tests that follow.
    ~OpenFinanceEmprestimosProcessoTest() override {
        ::unsetenv("VORN_OPENFINANCE_URL");
        for (const auto& [nome, valor] : kVariaveisEmprestimos)
            ::unsetenv(nome);
        fw::DefinirDirTempUsuario({});
    }
    // Runs the process on the period; the refusal's text, empty when it ran.
    std::string Executar(const char* classe, const char* inicio, const char* fim) {
        // The owner must live to the end of the method because p is only a reference into it.
        auto dono = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        EXPECT_EQ(p.Param("pCodigoEmpresa").GetAsString(), "1");
        EXPECT_EQ(p.Param("pCodigoEstab").GetAsString(), "1");
        // Dates are passed as text, day first, the way the parameters take them.
        p.Param("pDataInicial").SetValue(inicio);
        p.Param("pDataFinal").SetValue(fim);
        try {
            p.Executar();
        } catch (const std::exception& e) {
            // A refusal arrives as an exception. The return skips the assignment below, so texto
            // then still holds the messages of the previous run.
            return e.what();
        }
        // Copied out here because the process and its messages are gone once the method returns.
        texto = p.ControleMensagem().ParaTexto();
        return {};
    }
    // Reads the first column of the first row, so it serves for a single value such as SITUACAO as
    // well as for a count. The query must return at least one row.
    std::int64_t Contar(std::string_view sql) {
        return sessao.GetConexao().ExecuteQuery(sql)->Valor(0, 0).AsInt64();
    }
    std::size_t Pedidos() const {
        std::size_t n = 0;
        for (const auto& r : servidor.Requisicoes())
            n += r.caminho == kRotaEmprestimos;
        return n;
    }

    fw::teste::PastaTemporaria pasta;
    fw::teste::ServidorHttpFalso servidor;
    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoEmprestimosOpenFinance};
    // The session takes its connection from banco and the scope below refers to the session, so
    // the three must stay in this order; destruction runs the other way.
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    std::string texto;
};

// A period before the consent's month is refused before anything is asked; the consent's own month passes
// (from its first day, before the consent's day) and the period's new contracts are stored.
TEST_F(OpenFinanceEmprestimosProcessoTest, ContratosIntegradosDepoisDoConsentimento) {
    auto novo = EmprestimoOpenFinance("C-7", "p7");
    novo["dataContrato"] = "2026-03-02T10:00:00Z";
    // Both contracts are dated in March, but C-1 is already registered, so only C-7 counts as new.
    servidor.Rota("GET", kRotaEmprestimos,
                  {.corpo = BancosEmprestimos({EmprestimoOpenFinance("C-1", "p1"), novo})});
    // The period starts on the last day of February, one day before the first month the consent
    // covers, which is enough for a refusal although it ends within March.
    const auto erro = Executar("TVornDPEmprestimosContratoOpenFinance", "28/02/2026", "31/03/2026");
    EXPECT_NE(erro.find("Atenção! Verifique a data de consentimento"), std::string::npos) << erro;
    EXPECT_NE(erro.find("(11.111.111/0001-11)"), std::string::npos) << erro;
    // Zero calls shows that the consent is checked before the service is contacted.
    EXPECT_EQ(Pedidos(), 0u);
    EXPECT_EQ(Executar("TVornDPEmprestimosContratoOpenFinance", "01/03/2026", "31/03/2026"), "");
    EXPECT_EQ(Pedidos(), 1u);
    // Code 2 follows the prepared agreement 1, which shows that the new contract was numbered
    // after it and did not replace it.
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM ACORDOEMPRESTIMO WHERE NUMEROCONTRATO = 'C-7' AND CODIGOACORDO = 2 "
               "AND ORIGEM = 1"),
        1);
    EXPECT_NE(texto.find("Foram importados: 1 novos Acordos"), std::string::npos) << texto;
    // Nothing the service reports: told, nothing stored.
    servidor.Rota("GET", kRotaEmprestimos, {.corpo = R"({"success": true, "data": []})"});
    EXPECT_EQ(Executar("TVornDPEmprestimosContratoOpenFinance", "01/03/2026", "31/03/2026"), "");
    EXPECT_NE(texto.find("Não há contratos registrados na data selecionada!"), std::string::npos) << texto;
}

// The provisioned installment is settled and marked paid; the one without provision is told and stays open.
TEST_F(OpenFinanceEmprestimosProcessoTest, PagamentosBaixados) {
    auto c1 = EmprestimoOpenFinance("C-1", "p1");
    // One payment for each prepared installment, both inside the period and of the full 1010, so
    // only the provision tells them apart.
    c1["pagamentos"]["lancamentos"] = {LancamentoOpenFinance("2026-03-10", 1010, 1),
                                       LancamentoOpenFinance("2026-03-28", 1010, 2)};
    servidor.Rota("GET", kRotaEmprestimos, {.corpo = BancosEmprestimos({c1})});
    EXPECT_EQ(Executar("TVornDPEmprestimosPagamentosOpenFinance", "01/03/2026", "31/03/2026"), "");
    // The interest of 20 is the installment's own VALORJUROS, since the payment was sent without
    // charges. The trailing space in the remark belongs to the stored text, and the comparison
    // needs it.
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM PAGAMENTOPARCELAEMPRESTIMO WHERE NUMEROPARCELA = 1 AND VALORPAGO = 1010 "
               "AND VALORPARCELA = 1010 AND JUROSPARCELA = 20 AND OBSERVACAO = 'Baixa via Open Finance '"),
        1);
    // Counts without a filter, so that a settlement of the second installment would be noticed.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PAGAMENTOPARCELAEMPRESTIMO"), 1);
    // SITUACAO goes from 0 to 2 when the installment is settled.
    EXPECT_EQ(Contar("SELECT SITUACAO FROM PARCELAACORDOEMPRESTIMO WHERE NUMEROPARCELA = 1"), 2);
    EXPECT_EQ(Contar("SELECT SITUACAO FROM PARCELAACORDOEMPRESTIMO WHERE NUMEROPARCELA = 2"), 0);
    EXPECT_NE(texto.find("Gerando Lançamentos: "), std::string::npos) << texto;
    EXPECT_NE(texto.find("Foram realizadas 1 novas baixas"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Contrato C-1 possui Parcela sem provisão"), std::string::npos) << texto;
    // Nothing paid in the period: told.
    EXPECT_EQ(Executar("TVornDPEmprestimosPagamentosOpenFinance", "01/04/2026", "30/04/2026"), "");
    // The route still serves the two March payments, so the empty result comes from the period
    // filter and not from an empty answer.
    EXPECT_NE(texto.find("Não foram encontrados dados para baixa no período selecionado."), std::string::npos)
        << texto;
}

// The hidden "Download Arquivo Log" item keeps the token step's failure file, and nothing once the token is
// granted again; both processes.
TEST_F(OpenFinanceEmprestimosProcessoTest, ArquivoDeFalhaDoTokenNoItemOculto) {
    // An answer without loans is enough, as only the token step is of interest here.
    servidor.Rota("GET", kRotaEmprestimos, {.corpo = BancosEmprestimos({})});
    for (const char* classe :
         {"TVornDPEmprestimosContratoOpenFinance", "TVornDPEmprestimosPagamentosOpenFinance"}) {
        SCOPED_TRACE(classe);
        // Replaces the token answer and runs a new process object, so a path left in the parameter
        // by the failed run cannot carry over to the next.
        const auto arquivoDoRun = [&](const fw::teste::RespostaFalsa& token) {
            servidor.Rota("POST", kRotaTokenEmprestimos, token);
            auto dono = fw::CriarDMNovo(classe);
            auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
            EXPECT_FALSE(p.Param("pArquivoLogErro").Visivel());
            p.Param("pDataInicial").SetValue("01/03/2026");
            p.Param("pDataFinal").SetValue("31/03/2026");
            // A refused token does not end in an exception here: the run returns and leaves the
            // path of the failure file in the parameter.
            p.Executar();
            return p.Param("pArquivoLogErro").GetAsString();
        };
        const auto arquivo =
            arquivoDoRun({.status = 500, .corpo = R"({"success": false, "messages": ["fora"]})"});
        // An empty path would make the check for the file meaningless, so the test stops here.
        ASSERT_FALSE(arquivo.empty());
        EXPECT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
        EXPECT_EQ(arquivoDoRun({.corpo = R"({"success": true, "data": {"bearerToken": "tk-5"}})"}), "");
    }
}

// The contract register and the payments screen open the two processes by their class names.
TEST_F(OpenFinanceEmprestimosProcessoTest, AcoesDasTelasDeEmprestimos) {
    // The two owners stay in local variables because the list below holds bare pointers to actions
    // that belong to them.
    auto acordo = fw::CriarDMNovo("TVornDMAcordoEmprestimo");
    auto& registro = dynamic_cast<fw::TnDMClientDataSet&>(*acordo);
    registro.Abrir();
    auto pagamentos = fw::CriarDMNovo("TVornDPGerarPagamentosEmprestimos");
    // The register offers its actions through Acoes(), while the payments screen is itself a
    // process and is asked directly.
    const std::vector<std::pair<fw::TnAction*, const char*>> acoes{
        {registro.Acoes().FindAction("nActOpenFinance"), "TVornDPEmprestimosContratoOpenFinance"},
        {dynamic_cast<fw::TnDMPowerParam&>(*pagamentos).FindAction("nActBaixarOpenFinance"),
         "TVornDPEmprestimosPagamentosOpenFinance"}};
    for (const auto& [acao, processo] : acoes) {
        const auto* abrir = dynamic_cast<fw::TnActAbrirProcesso*>(acao);
        // The cast gives null both when the action was not found and when it is of another kind,
        // so this covers both before the pointer is used.
        ASSERT_TRUE(abrir) << processo;
        EXPECT_EQ(abrir->Classe(), processo);
        // Creating the object shows that the name in the action is really registered; a matching
        // text alone would not prove that the action can open anything.
        EXPECT_TRUE(fw::CriarDMNovo(abrir->Classe())) << processo;
    }
}

} // namespace
} // namespace vorn
