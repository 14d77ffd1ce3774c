// The Open Finance transaction requests (bank pages, card invoices, investments) against a fake service on
// 127.0.0.1: what each request sends, the records it makes of the answers, and the answers it refuses.

#include "framework/base/Arquivos.h"
#include "framework/base/Decimal.h"
#include "framework/messages/ControleMensagem.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarTransacoesCartao_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarTransacoesInvestimento_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarTransacoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "tests/support/PastaTemporaria.h"
#include "tests/support/ServidorHttpFalso.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kRotaTokenTransacoes = "/api/v1/autenticacao/token";
constexpr const char* kRotaBanco = "/api/v1/transacao/pegar-transacoes";
// Pedidos compares paths exactly, capital letter included. A mistyped route here would make the
// "nothing was sent" checks pass without proving anything.
constexpr const char* kRotaCartao = "/api/v1/Fatura/pegar-transacoes-fatura";
constexpr const char* kRotaInvestimento = "/api/v1/investimento/pegar-transacoes-investimento";
constexpr const char* kChaveTransacoes = "chave-do-escritorio-77c1";

using nlohmann::json;

// Wraps a payload in the success envelope that the requests unwrap. Failure answers and the null
// "data" answer are written by hand in the tests, since this always says success is true.
std::string Envelope(const json& dados) {
    return json{{"success", true}, {"data", dados}}.dump();
}

// A valid bank transaction with a fixed date. Tests that need a bad one copy it and spoil a single
// field, so a refusal can only come from that field.
json TransacaoBanco(const std::string& id, double valor, const std::string& descricao = "TED") {
    return {{"descricao", descricao},
            {"valor", valor},
            {"data", "2026-03-05T10:00:00.000Z"},
            {"tipoTransacao", 1},
            {"identificador", id}};
}

// One page holding one account with the given transactions. An empty proxima leaves "hasNextPage"
// out altogether, which is a different case from sending false; the paging test relies on being
// able to make both.
json PaginaBanco(const std::vector<json>& transacoes, std::optional<bool> proxima) {
    // The extra brace level around the account object makes "items" an array of one element.
    // Without it, the JSON library would read the two name/value pairs as an object, and "items"
    // would no longer be a list.
    json dados{
        {"items",
         {{{"contaBancaria",
            {{"numero", "0012-3"}, {"proprietario", "Alfa"}, {"nome", "Banco Um"}, {"tipo", "CHECKING"}}},
           {"transacoes", transacoes}}}}};
    if (proxima) dados["hasNextPage"] = *proxima;
    return dados;
}

// Shared setup for the request tests. A test registers a GET route on the fake server, calls
// Buscar, then looks in three places: Pedidos for what was sent, dic for the records made and
// mensagens for what was told. GoogleTest builds a new fixture for each test, but inside one test
// the received requests, records and messages pile up, so a test that searches twice must reset
// them or count them in.
class OpenFinanceTransacoesTest : public ::testing::Test {
protected:
    OpenFinanceTransacoesTest() {
        // Points the user temp directory at this fixture's folder. The destructor body clears the
        // setting before the members are destroyed, so it never names a folder whose owner is
        // already gone.
        fw::DefinirDirTempUsuario(pasta.Caminho());
        servidor.Rota("POST", kRotaTokenTransacoes,
                      {.corpo = R"({"success": true, "data": {"bearerToken": "tk-9"}})"});
        // Given with punctuation on purpose: the tests expect the requests to send digits only,
        // 11111111000111.
        api.InscrFederal("11.111.111/0001-11");
    }
    ~OpenFinanceTransacoesTest() override { fw::DefinirDirTempUsuario({}); }

    // Returns the requests received on one path, in the order the server lists them, counting from
    // the start of the test. Token calls share the server but have their own path, so they don't
    // disturb the counts.
    std::vector<fw::teste::RequisicaoRecebida> Pedidos(const std::string& caminho) const {
        std::vector<fw::teste::RequisicaoRecebida> v;
        for (auto& r : servidor.Requisicoes())
            if (r.caminho == caminho) v.push_back(r);
        return v;
    }
    // Runs one search: token first, then period and company, then execution into dic. The outcome
    // of GerarToken is ignored, so after a refused token the request still runs and has to refuse
    // by itself. dic isn't emptied here. The forwarding reference lets callers pass a temporary
    // request.
    template <class T> bool Buscar(T&& requisicao, fw::Data inicio, fw::Data fim) {
        api.GerarToken();
        requisicao.DataInicio(inicio).DataFinal(fim).InscrFederal(api.InscricaoFederal());
        return requisicao.Executar(dic);
    }
    // Searches March 2026. The limit caps how many requests the paging may make; 100 is far above
    // what the tests need, so only the endless-service test, which passes 3, reaches it.
    bool BuscarBanco(int paginasMaximas = 100) {
        return Buscar(TVornOpenFinanceApiRequestBuscarTransacoes(api, paginasMaximas), fw::Data(2026, 3, 1),
                      fw::Data(2026, 3, 31));
    }

    fw::teste::PastaTemporaria pasta;
    fw::teste::ServidorHttpFalso servidor;
    fw::TnControleMensagem mensagens;
    // Must stay declared after servidor and mensagens: members are initialized in declaration
    // order, and this initializer reads the server's URL and hands over the message tree.
    // Destruction runs in reverse, so the client goes before both.
    TVornOpenFinanceApiRequest api{fw::TnApi("OpenFinance", servidor.Url()), kChaveTransacoes,
                                   EscritorioOpenFinance{.codigo = 1, .cnpj = "12.345.678/0001-90"},
                                   mensagens};
    DicTransacoesOpenFinance dic;
};

// Four pages: take grows by 100 from 500, every request asks page 1, and each transaction is kept once,
// a later answer of the same identifier replacing the earlier one.
TEST_F(OpenFinanceTransacoesTest, BankPagesGrowTheTakeOnPageOneAndKeepEachTransactionOnce) {
    // The answer depends on the requested take. At 500 it holds only t0, at 600 t0 and t1, and at
    // 800 t0 to t3. The value also follows the take through integer division, 10 + take / 100, so
    // t0 is worth 15 in the first answer and 18 in the last.
    servidor.RotaDinamica("GET", kRotaBanco, [](const fw::teste::RequisicaoRecebida& r) {
        const auto take = json::parse(r.corpo).at("take").get<int>();
        std::vector<json> transacoes;
        for (int i = 0; i <= (take - 500) / 100; ++i)
            transacoes.push_back(TransacaoBanco("t" + std::to_string(i), 10.0 + take / 100));
        // More pages are announced while take is below 800, so the requests run 500, 600, 700, 800
        // and then stop.
        return fw::teste::RespostaFalsa{.corpo = Envelope(PaginaBanco(transacoes, take < 800))};
    });
    EXPECT_TRUE(BuscarBanco());
    const auto pedidos = Pedidos(kRotaBanco);
    ASSERT_EQ(pedidos.size(), 4u);
    for (std::size_t i = 0; i < pedidos.size(); ++i) {
        const auto corpo = json::parse(pedidos[i].corpo);
        EXPECT_EQ(corpo.at("take"), 500 + 100 * static_cast<int>(i));
        EXPECT_EQ(corpo.at("page"), 1);
        EXPECT_EQ(corpo.at("tipoContaBancaria"), 1);
        EXPECT_EQ(corpo.at("dataInicial"), "2026-03-01");
        EXPECT_EQ(corpo.at("dataFinal"), "2026-03-31");
        EXPECT_EQ(corpo.at("inscFederalEmpresa"), "11111111000111");
        EXPECT_EQ(pedidos[i].Cabecalho("Authorization"), "Bearer tk-9");
        EXPECT_EQ(pedidos[i].Cabecalho("x-api-key"), kChaveTransacoes);
    }
    // The four answers carry 1 + 2 + 3 + 4 = 10 transactions, but only four distinct identifiers.
    ASSERT_EQ(dic.Tamanho(), 4u);
    const auto* t0 = dic.Achar("t0");
    // Fatal on purpose, because the lines below dereference the pointer.
    ASSERT_TRUE(t0);
    // 18 comes from the answer to take 800. A value of 15 would mean the first copy of t0 had been
    // kept.
    EXPECT_EQ(t0->TsValor, fw::Decimal::Parse("18"));
    EXPECT_EQ(t0->TsData, fw::Data(2026, 3, 5));
    EXPECT_EQ(t0->CbNumero, "0012-3");
    EXPECT_EQ(t0->CbNome, "Banco Um");
    EXPECT_EQ(t0->TsTipoTransacao, 1);
    EXPECT_TRUE(mensagens.ParaTexto().empty());
}

// Two ways for paging to end: a page without "hasNextPage" counts as the last one and the search
// succeeds, while a service that always announces another page is cut off at the limit, and the
// search returns false with a message.
TEST_F(OpenFinanceTransacoesTest, BankPagingEndsWithoutNextPageAndStopsAnEndlessService) {
    servidor.Rota("GET", kRotaBanco,
                  {.corpo = Envelope(PaginaBanco({TransacaoBanco("a", 1)}, std::nullopt))});
    EXPECT_TRUE(BuscarBanco());
    EXPECT_EQ(Pedidos(kRotaBanco).size(), 1u);

    servidor.Rota("GET", kRotaBanco, {.corpo = Envelope(PaginaBanco({TransacaoBanco("a", 1)}, true))});
    DicTransacoesOpenFinance outro;
    // Starts the second search with no records, as Buscar only adds to what is there.
    dic = outro;
    EXPECT_FALSE(BuscarBanco(3));
    // One request from the first search plus the three allowed in the second; the server's list
    // isn't cleared in between.
    EXPECT_EQ(Pedidos(kRotaBanco).size(), 4u);
    EXPECT_NE(mensagens.ParaTexto().find("depois de 3 requisições"), std::string::npos)
        << mensagens.ParaTexto();
}

// Calls Complemento directly, without the server. The sign of the value picks the party: the payer
// for money received, the receiver for money sent, nobody for zero. Name and document are each
// left out when the description already has them, ignoring letter case and punctuation: "LOJA
// CENTRAL" matches "Loja Central", and 22333444000155 matches 22.333.444/0001-55. A party without
// a document gives an empty text, even if its name isn't in the description.
TEST_F(OpenFinanceTransacoesTest, BankCounterpartyComplement) {
    const auto documento = json{{"tipo", "CNPJ"}, {"valor", "22.333.444/0001-55"}};
    struct Caso {
        const char* nome;
        double valor;
        std::string descricao;
        json pagamento;
        std::string esperado;
    };
    const json pagador{{"pagador", {{"nome", "Loja Central"}, {"numeroDocumento", documento}}}};
    // Holds both parties, so the payment case shows that the negative value chooses the receiver,
    // not that it was the only one present.
    const json recebedor{{"recebedor", {{"nome", "Fornecedor Sul"}, {"numeroDocumento", documento}}},
                         {"pagador", {{"nome", "Loja Central"}, {"numeroDocumento", documento}}}};
    const std::vector<Caso> casos{
        {"nome na descrição, documento não", 50, "PIX RECEBIDO LOJA CENTRAL", pagador,
         "CNPJ: 22.333.444/0001-55"},
        {"nome e documento na descrição", 50, "PIX LOJA CENTRAL 22333444000155", pagador, ""},
        {"nenhum dos dois", 50, "PIX RECEBIDO", pagador, "Loja Central CNPJ: 22.333.444/0001-55"},
        {"pagamento usa o recebedor", -80, "PIX ENVIADO", recebedor,
         "Fornecedor Sul CNPJ: 22.333.444/0001-55"},
        {"valor zero", 0, "PIX", pagador, ""},
        {"pagador sem documento", 50, "PIX", json{{"pagador", {{"nome", "Loja Central"}}}}, ""},
        {"recebimento sem pagador", 50, "PIX",
         json{{"recebedor", {{"nome", "X"}, {"numeroDocumento", documento}}}}, ""},
    };
    // The description and value go into both the JSON and the record, because Complemento receives
    // both and they must agree, as they would for a real transaction.
    for (const auto& c : casos) {
        auto transacao = TransacaoBanco("id", c.valor, c.descricao);
        transacao["dadosPagamento"] = c.pagamento;
        TnRecordTransacoes registro;
        registro.TsDescricao = c.descricao;
        registro.TsValor = fw::Decimal::FromDouble(c.valor);
        EXPECT_EQ(TVornOpenFinanceApiRequestBuscarTransacoes::Complemento(transacao, registro), c.esperado)
            << c.nome;
    }
}

// Hostile answers: each told in the message tree, the run reported incomplete, nothing of that page kept.
TEST_F(OpenFinanceTransacoesTest, BankHostileAnswersAreToldAndKeepNothing) {
    auto semValor = TransacaoBanco("b", 1);
    semValor.erase("valor");
    auto valorTexto = TransacaoBanco("b", 1);
    valorTexto["valor"] = "1,00";
    // An otherwise valid page with no transactions, so the number in place of a boolean is the
    // only thing that can be refused.
    auto proximaNumerica = PaginaBanco({}, std::nullopt);
    proximaNumerica["hasNextPage"] = 1;
    auto dataRuim = TransacaoBanco("b", 1);
    // Day-first order instead of the year-first form used by the valid transactions.
    dataRuim["data"] = "05/03/2026";
    struct Caso {
        const char* nome;
        fw::teste::RespostaFalsa resposta;
        std::string texto;
    };
    // The cases fail at different depths: unreadable body, wrong content type, wrong or absent
    // field, HTTP error status. In "sem valor" a good transaction "a" comes before the bad one,
    // which proves that a page is dropped whole and not kept up to the point of failure. The 401
    // case expects the service's own message to be passed on.
    const std::vector<Caso> casos{
        {"JSON inválido", {.corpo = "{\"success\": true, \"data\": {"}, "não pôde ser lida: JSON inválido"},
        {"página de 200",
         {.corpo = "<html>manutenção</html>", .tipoConteudo = "text/html"},
         "não pôde ser lida: o tipo de conteúdo é text/html, não JSON"},
        {"sem valor",
         {.corpo = Envelope(PaginaBanco({TransacaoBanco("a", 1), semValor}, false))},
         "\"valor\""},
        {"valor em texto", {.corpo = Envelope(PaginaBanco({valorTexto}, false))}, "\"valor\""},
        {"data fora do formato", {.corpo = Envelope(PaginaBanco({dataRuim}, false))}, "\"data\""},
        {"sem items", {.corpo = Envelope(json::object())}, "\"items\""},
        {"hasNextPage numérico", {.corpo = Envelope(proximaNumerica)}, "\"hasNextPage\""},
        {"não autorizado",
         {.status = 401, .corpo = R"({"success": false, "messages": ["token expirado"]})"},
         "token expirado"},
        {"erro do servidor",
         {.status = 500, .corpo = "<html>erro</html>", .tipoConteudo = "text/html"},
         "Erro ao realizar a requisição!"},
    };
    for (const auto& c : casos) {
        // Messages and records are cleared per case. Neighbouring cases can expect the same text,
        // such as "valor", so a leftover message would let the second pass without having told
        // anything.
        mensagens.Limpar();
        dic = DicTransacoesOpenFinance{};
        servidor.Rota("GET", kRotaBanco, c.resposta);
        EXPECT_FALSE(BuscarBanco()) << c.nome;
        EXPECT_TRUE(dic.Vazio()) << c.nome;
        EXPECT_NE(mensagens.ParaTexto().find(c.texto), std::string::npos) << c.nome << "\n"
                                                                          << mensagens.ParaTexto();
    }
}

TEST_F(OpenFinanceTransacoesTest, NoTokenSendsNothing) {
    // Replaces the good token answer registered by the fixture's constructor.
    servidor.Rota("POST", kRotaTokenTransacoes, {.status = 401, .corpo = R"({"success": false})"});
    EXPECT_FALSE(BuscarBanco());
    EXPECT_FALSE(Buscar(TVornOpenFinanceApiRequestBuscarTransacoesCartao(api), fw::Data(2026, 3, 1),
                        fw::Data(2026, 3, 31)));
    EXPECT_FALSE(Buscar(TVornOpenFinanceApiRequestBuscarTransacoesInvestimento(api), fw::Data(2026, 3, 1),
                        fw::Data(2026, 3, 31)));
    // The false results above aren't enough, since these paths have no route here and a request
    // sent to them could fail too. The empty lists prove that nothing left the client.
    EXPECT_TRUE(Pedidos(kRotaBanco).empty());
    EXPECT_TRUE(Pedidos(kRotaCartao).empty());
    EXPECT_TRUE(Pedidos(kRotaInvestimento).empty());
}

TEST_F(OpenFinanceTransacoesTest, CardInvoiceOfTheMonthAfterTheStart) {
    using Busca = TVornOpenFinanceApiRequestBuscarTransacoesCartao;
    // The pair is month, then year. December has to roll over to January of the following year,
    // not to month 13.
    EXPECT_EQ(Busca::MesVencimento(fw::Data(2026, 12, 10)), (std::pair{1, 2027}));
    EXPECT_EQ(Busca::MesVencimento(fw::Data(2026, 3, 1)), (std::pair{4, 2026}));
    // Each entry covers its own rules. c1 is in BRL, so "valor" counts and the -1 beside it is a
    // decoy; its instalment mixes text "2" with number 10. c2 is in USD, so the converted -55.3
    // counts, and its blank instalment number must suppress the text despite a total of 3. c3 is a
    // refund with neither instalment nor merchant data.
    const json transacoes = json::array({
        {{"descricao", "MERCADO"},
         {"moedaCorrente", "BRL"},
         {"valor", -120.5},
         {"valorMoedaCorrente", -1},
         {"data", "2026-12-03"},
         {"identificador", "c1"},
         {"categoria", "Groceries"},
         {"metadadosCartaoCredito", {{"parcelaDeNumero", "2"}, {"totalParcelas", 10}}},
         {"comercianteCartao", {{"cnpj", "22.333.444/0001-55"}}}},
        {{"descricao", "LIVRARIA US"},
         {"moedaCorrente", "USD"},
         {"valor", -10},
         {"valorMoedaCorrente", -55.3},
         {"data", "2026-11-20"},
         {"identificador", "c2"},
         {"categoria", "Books"},
         {"metadadosCartaoCredito", {{"parcelaDeNumero", " "}, {"totalParcelas", "3"}}}},
        {{"descricao", "ESTORNO"},
         {"moedaCorrente", "BRL"},
         {"valor", 30},
         {"valorMoedaCorrente", 30},
         {"data", "2026-12-15"},
         {"identificador", "c3"},
         {"categoria", "Refund"}},
    });
    const json faturas = json::array({{{"fatura",
                                        {{"contaBancariaPrincipalNumero", "555-1"},
                                         {"contaBancariaNome", "Cartão Um"},
                                         {"dataFechamento", "2026-11-28"}}},
                                       {"transacoes", transacoes}}});
    servidor.Rota("GET", kRotaCartao, {.corpo = Envelope(faturas)});
    EXPECT_TRUE(Buscar(TVornOpenFinanceApiRequestBuscarTransacoesCartao(api), fw::Data(2026, 12, 1),
                       fw::Data(2026, 12, 31)));
    // Reading with at(0) makes the test fail by exception if no request arrived, instead of
    // indexing an empty list.
    const auto pedido = Pedidos(kRotaCartao).at(0);
    EXPECT_EQ(pedido.Parametro("MesVencimento"), "1");
    EXPECT_EQ(pedido.Parametro("AnoVencimento"), "2027");
    EXPECT_EQ(pedido.Parametro("InscricaoFederal"), "11111111000111");
    ASSERT_EQ(dic.Tamanho(), 3u);
    const auto& c1 = *dic.Achar("c1");
    EXPECT_EQ(c1.TsValor, fw::Decimal::Parse("-120.5"));
    // The nature is opposite to the sign of the value: a purchase of -120.5 gives 1, and the
    // refund of 30 further down gives -1.
    EXPECT_EQ(c1.NaturezaConta, 1);
    EXPECT_EQ(c1.TsData, fw::Data(2026, 12, 3));
    EXPECT_EQ(c1.TsDescricaoS, "2/10");
    EXPECT_EQ(c1.CcCNPJ, "22333444000155");
    EXPECT_EQ(c1.CbNumero, "555-1");
    EXPECT_EQ(c1.TsCategoria, "Groceries");
    const auto& c2 = *dic.Achar("c2");
    EXPECT_EQ(c2.TsValor, fw::Decimal::Parse("-55.3"));
    // The purchase of 20 November lies before the period, which starts on 1 December, so it is
    // booked on the invoice's closing date, 28 November. The real purchase date stays in
    // TsDataOperacao. c1 falls inside the period and keeps its own date.
    EXPECT_EQ(c2.TsData, fw::Data(2026, 11, 28));
    EXPECT_EQ(c2.TsDataOperacao, fw::Data(2026, 11, 20));
    EXPECT_EQ(c2.TsDescricaoS, "");
    const auto& c3 = *dic.Achar("c3");
    EXPECT_EQ(c3.NaturezaConta, -1);
    EXPECT_EQ(c3.CcCNPJ, "");

    // Without a closing date, a purchase before the period is booked on the period's end.
    auto semFechamento = faturas;
    // The key stays in the answer with a null value, so this covers null and not an absent field.
    semFechamento[0]["fatura"]["dataFechamento"] = nullptr;
    servidor.Rota("GET", kRotaCartao, {.corpo = Envelope(semFechamento)});
    // Emptied so that the c2 checked below can only come from the second answer.
    dic = DicTransacoesOpenFinance{};
    EXPECT_TRUE(Buscar(TVornOpenFinanceApiRequestBuscarTransacoesCartao(api), fw::Data(2026, 12, 1),
                       fw::Data(2026, 12, 31)));
    EXPECT_EQ(dic.Achar("c2")->TsData, fw::Data(2026, 12, 31));
}

TEST_F(OpenFinanceTransacoesTest, InvestmentRecordsWithTheirSuffixes) {
    // Builds the full set of expense fields with all but two at zero. Only the brokerage fee and
    // the income tax vary, so any extra record can be traced to one of them.
    const auto despesas = [](double taxa, double ir) {
        return json{{"impostoServico", 0},  {"taxaCorretagem", taxa},
                    {"outros", 0},          {"taxaAvisoAtivosNegociacao", 0},
                    {"taxaManutencao", 0},  {"taxaLiquidacao", 0},
                    {"taxaCompensacao", 0}, {"taxaBolsaValores", 0},
                    {"taxaCustodia", 0},    {"taxaOperacional", 0},
                    {"impostoRenda", ir}};
    };
    // The purchase has no expenses and should give one record. The sale has a fee of 3.5 and tax
    // of 1.2 and should give three: the fee, the tax and the sale itself.
    const json investimentos = json::array({{{"investimentos",
                                              {{{"numeroContaBancaria", "12345-6"},
                                                {"tipoInvestimento", "FIXED_INCOME"},
                                                {"subtipoInvestimento", "CDB"},
                                                {"nomeInvestimento", "CDB Banco Um"},
                                                {"nomeConta", "Conta Investimento"},
                                                {"transacoes",
                                                 {{{"tipo", "BUY"},
                                                   {"descricao", "Aplicação"},
                                                   {"data", "2026-03-02"},
                                                   {"despesas", despesas(0, 0)},
                                                   {"montante", 1000},
                                                   {"identificadorParceiro", "inv-1"}},
                                                  {{"tipo", "SELL"},
                                                   {"descricao", "Resgate"},
                                                   {"data", "2026-03-20"},
                                                   {"despesas", despesas(3.5, 1.2)},
                                                   {"montante", 500.75},
                                                   {"identificadorParceiro", "inv-2"}}}}}}}}});
    servidor.Rota("GET", kRotaInvestimento, {.corpo = Envelope(investimentos)});
    EXPECT_TRUE(Buscar(TVornOpenFinanceApiRequestBuscarTransacoesInvestimento(api), fw::Data(2026, 3, 1),
                       fw::Data(2026, 3, 31)));
    const auto corpo = json::parse(Pedidos(kRotaInvestimento).at(0).corpo);
    // Compares the whole body, so an additional key, such as the bank request's "take" or "page",
    // would fail here. Key order doesn't matter to the comparison.
    EXPECT_EQ(corpo, (json{{"dataInicial", "2026-03-01"},
                           {"dataFinal", "2026-03-31"},
                           {"inscFederalEmpresa", "11111111000111"}}));
    using Busca = TVornOpenFinanceApiRequestBuscarTransacoesInvestimento;
    struct Esperado {
        std::string id;
        const char* valor;
        int movimento;
        int natureza;
    };
    // Listed in the order dic must yield them, with the sale's fee and tax ahead of the sale. The
    // suffixes give the three records distinct identifiers; dic keeps one record per identifier,
    // so a shared "inv-2" would leave only one of them.
    const std::vector<Esperado> esperados{{"inv-1", "1000", 3, 1},
                                          {std::string("inv-2") + Busca::kSufixoTaxas, "3.5", 4, -1},
                                          {std::string("inv-2") + Busca::kSufixoImpostoRenda, "1.2", 2, -1},
                                          {"inv-2", "500.75", 1, -1}};
    // Fatal on a mismatch, because the loop below indexes esperados once per record and would run
    // past its end if dic held more.
    ASSERT_EQ(dic.Tamanho(), esperados.size());
    std::size_t i = 0;
    for (const auto& r : dic) {
        const auto& e = esperados[i++];
        EXPECT_EQ(r.TsIdentificador, e.id);
        EXPECT_EQ(r.TsValor, fw::Decimal::Parse(e.valor)) << e.id;
        EXPECT_EQ(r.InMovimentoInvestimento, e.movimento) << e.id;
        EXPECT_EQ(r.NaturezaConta, e.natureza) << e.id;
        EXPECT_EQ(r.InSubTipo, TnOpenFinanceFuncoes::GetTipoInvestimento("CDB")) << e.id;
        EXPECT_EQ(r.TsDescricaoS, "CDB Banco Um") << e.id;
        EXPECT_EQ(r.CbNumero, "12345-6") << e.id;
    }

    // A period without investments: a null "data", nothing added, nothing told.
    servidor.Rota("GET", kRotaInvestimento, {.corpo = R"({"success": true, "data": null})"});
    // Without this reset the four records above would still be there and the emptiness check would
    // fail.
    dic = DicTransacoesOpenFinance{};
    EXPECT_TRUE(Buscar(TVornOpenFinanceApiRequestBuscarTransacoesInvestimento(api), fw::Data(2026, 3, 1),
                       fw::Data(2026, 3, 31)));
    EXPECT_TRUE(dic.Vazio());
    EXPECT_TRUE(mensagens.ParaTexto().empty()) << mensagens.ParaTexto();
}

} // namespace
} // namespace vorn
