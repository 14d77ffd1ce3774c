// The import of an establishment's card sales, receipts and advances against a fake platform, on SQLite
// and, with VORN_TEST_DB, PostgreSQL: how each kind is summed, paging, the window's rows replaced only when
// every page was read, hostile answers, establishments not active and windows that already have entries.

#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "reconciliation/open_finance_cards/VornIntegraDadosEqualsRecebimento_U.h"
#include "reconciliation/open_finance_cards/VornIntegraDadosEqualsVendas_U.h"
#include "reconciliation/open_finance_cards/VornIntegraDadosEquals_U.h"
#include "reconciliation/open_finance_cards/VornRestRequestIntegracaoEqualsCredenciamento_U.h"
#include "reconciliation/open_finance_cards/tests/EqualsTeste.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

void PrepararIntegraDadosEquals(fw::Conexao& con) {
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
    con.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, INSCRFEDERAL) VALUES "
                      "(1, 1, 'Alfa Comércio Ltda', '11.111.111/0001-11')");
    con.ExecuteDirect("INSERT INTO CREDENCIAMENTOEMPEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOSTATUS, "
                      "CODIGOEQUALS) VALUES (1, 1, 1, 77)");
    // Rows of an earlier import: one inside the window, one after it.
    for (const char* data : {"2026-03-02", "2026-04-10"}) {
        con.ExecuteDirect(
            "INSERT INTO VENDASEQUALS (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CODIGOOPERADORA, "
            "CODIGOBANDEIRA, TIPOVENDA, VALORBRUTO, TAXA, VALORLIQUIDO) VALUES (1, 1, :d, 9, 9, 9, "
            "1, 0, 1)",
            {fw::Variant(fw::Data::Parse(data))});
        con.ExecuteDirect(
            "INSERT INTO RECEBIMENTOEQUALS (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, "
            "CODIGOOPERADORA, CODIGOBANDEIRA, TIPOVENDA, CODIGOBANCO, AGENCIA, CONTACORRENTE, SEQ, "
            "VALORBRUTO, VALORLIQUIDO) VALUES (1, 1, :d, 9, 9, 9, 1, '1', '1', 1, 2, 2)",
            {fw::Variant(fw::Data::Parse(data))});
        con.ExecuteDirect("INSERT INTO ANTECIPACAOEQUALS (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, "
                          "CODIGOOPERADORA, VALOR, TAXA) VALUES (1, 1, :d, 9, 3, 0)",
                          {fw::Variant(fw::Data::Parse(data))});
    }
}

const fw::teste::PreparoBanco kPreparoIntegraDadosEquals{"equals-integra-dados", &PrepararIntegraDadosEquals};

constexpr const char* kRotaVendas = "/raiox/api/parceiro/taxas/dia";
constexpr const char* kRotaRecebimentos = "/raiox/api/parceiro/recebimentos/detalhe";
constexpr const char* kRotaAntecipacoes = "/raiox/api/parceiro/antecipacoes/dia";
constexpr const char* kRotaStatus = "/api/client/77/status";

// What each table held before any import.
const std::vector<std::string> kVendasAntes{"2026-03-02|9|9|9|1.00|0.00|1.00|0",
                                            "2026-04-10|9|9|9|1.00|0.00|1.00|0"};
const std::vector<std::string> kRecebimentosAntes{"2026-03-02|9|9|9|1|1|1|-|-|1|2.00|2.00",
                                                  "2026-04-10|9|9|9|1|1|1|-|-|1|2.00|2.00"};
const std::vector<std::string> kAntecipacoesAntes{"2026-03-02|9|3.00|0.00", "2026-04-10|9|3.00|0.00"};

std::string RecebimentoJson(const std::string& data, const std::string& campos) {
    return R"({"data": ")" + data + R"(T00:00:00", )" + campos + "}";
}

class EqualsIntegraDadosTest : public ::testing::Test, public teste::AmbienteEquals {
protected:
    EqualsIntegraDadosTest() {
        Config();
        Token();
        cliente = std::make_unique<TVornRestRequestIntegracaoEqualsCredenciamento>(*config, mensagens);
        servidor.Rota("GET", kRotaStatus, {.corpo = R"({"equalsClientId": 77, "status": "ATIVO"})"});
    }

    TVornIntegraDadosEquals& Importar(bool vendas, bool recebimento, bool antecipacao,
                                      int codigoEquals = 77) {
        integracao = std::make_unique<TVornIntegraDadosEquals>(*con, *cliente);
        auto& i = *integracao;
        i.CodigoEmpresa = 1;
        i.CodigoEstab = 1;
        i.CodigoEquals = codigoEquals;
        i.CNPJEmpresa = "11.111.111/0001-11";
        i.DataInicio = fw::Data(2026, 3, 1);
        i.DataFim = fw::Data(2026, 3, 31);
        i.NodeMensagens =
            mensagens.MsgTree(fw::TipoMensagem::Titulo, "Integrando empresa: 1 - 11.111.111/0001-11");
        i.ImportarVendas = vendas;
        i.ImportarRecebimento = recebimento;
        i.ImportarAntecipacao = antecipacao;
        i.Executar();
        i.Reportar();
        return i;
    }

    // Rows in key order; amounts with two decimals whatever the database returns.
    std::vector<std::string> Linhas(const std::string& sql, const std::set<std::size_t>& valores) {
        const auto rs = con->ExecuteQuery(sql);
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string l;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c) {
                const auto& valor = rs->Valor(i, c);
                std::string texto = valor.IsNull() ? "-" : valor.AsString();
                if (!valor.IsNull() && valores.count(c))
                    texto = fw::RoundValor(valor.AsDecimal(), 2).Rescale(2).ToString();
                else if (const auto* d = valor.Get<fw::Data>())
                    texto = d->ToISO();
                else if (const auto* dh = valor.Get<fw::DataHora>())
                    texto = dh->GetData().ToISO();
                l += (c ? "|" : "") + texto;
            }
            v.push_back(l);
        }
        std::sort(v.begin(), v.end());
        return v;
    }
    std::vector<std::string> Vendas() {
        return Linhas("SELECT DATALCTOFIS, CODIGOOPERADORA, CODIGOBANDEIRA, TIPOVENDA, VALORBRUTO, TAXA, "
                      "VALORLIQUIDO, DIVERGENTE FROM VENDASEQUALS",
                      {4, 5, 6});
    }
    std::vector<std::string> Recebimentos() {
        return Linhas(
            "SELECT DATALCTOFIS, CODIGOOPERADORA, CODIGOBANDEIRA, TIPOVENDA, CODIGOBANCO, AGENCIA, "
            "CONTACORRENTE, CATEGORIA, TRANSACAO, SEQ, VALORBRUTO, VALORLIQUIDO FROM RECEBIMENTOEQUALS",
            {10, 11});
    }
    std::vector<std::string> Antecipacoes() {
        return Linhas("SELECT DATALCTOFIS, CODIGOOPERADORA, VALOR, TAXA FROM ANTECIPACAOEQUALS", {2, 3});
    }
    std::vector<std::string> Status() {
        return Linhas("SELECT CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CODIGOSTATUS, DESCRICAOSTATUS FROM "
                      "DADOSINTEGRADOSEQUALS",
                      {});
    }
    bool Contem(const std::string& trecho) const {
        return mensagens.ParaTexto().find(trecho) != std::string::npos;
    }
    // Receipts pages answered from `paginas` by the page asked for.
    void PaginasRecebimento(std::vector<fw::teste::RespostaFalsa> paginas) {
        servidor.RotaDinamica("GET", kRotaRecebimentos, [paginas](const fw::teste::RequisicaoRecebida& r) {
            const auto n = static_cast<std::size_t>(std::stoi(r.Parametro("PaginaInicio")));
            return n >= 1 && n <= paginas.size() ? paginas[n - 1] : fw::teste::RespostaFalsa{.status = 404};
        });
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoIntegraDadosEquals};
    std::unique_ptr<fw::Conexao> con = banco.Conectar();
    std::unique_ptr<TVornRestRequestIntegracaoEqualsCredenciamento> cliente;
    std::unique_ptr<TVornIntegraDadosEquals> integracao;
};

// The answers' members read as integers: a number, or a text of one, within an int; anything else is the
// default.
struct LeituraEqualsTeste : TVornIntegraDadosEqualsBase {
    using TVornIntegraDadosEqualsBase::Inteiro;
};

TEST(EqualsIntegraDadosLeituraTest, IntegersAreReadFromNumbersAndTheirTexts) {
    const std::vector<std::pair<std::string, int>> casos{{"5", 5},
                                                         {"-3", -3},
                                                         {"0", 0},
                                                         {"\"7\"", 7},
                                                         {"2147483647", 2147483647},
                                                         {"-2147483648", -2147483647 - 1},
                                                         {"2147483648", -1},
                                                         {"-2147483649", -1},
                                                         {"18446744073709551615", -1},
                                                         {"1.0", -1},
                                                         {"true", -1},
                                                         {"null", -1},
                                                         {"\"x\"", -1},
                                                         {"\"\"", -1},
                                                         {"[1]", -1},
                                                         {"{}", -1}};
    for (const auto& [valor, esperado] : casos)
        EXPECT_EQ(LeituraEqualsTeste::Inteiro(nlohmann::json::parse(R"({"n": )" + valor + "}"), "n", -1),
                  esperado)
            << valor;
    EXPECT_EQ(LeituraEqualsTeste::Inteiro(nlohmann::json::parse(R"({"m": 5})"), "n", -1), -1);
    EXPECT_EQ(LeituraEqualsTeste::Inteiro(nlohmann::json::parse("[5]"), "n", -1), -1);
}

TEST_F(EqualsIntegraDadosTest, SalesAreSummedPerKeyWithProductFourUnderOneBrand) {
    servidor.Rota("GET", kRotaVendas, {.corpo = R"({"taxas": [
        {"data": "2026-03-02T00:00:00", "id": 5, "nome": "Cielo", "produtos": [
            {"id": 4, "subcategorias": [
                {"id": 1, "valorTotal": 100.10, "valor": 98.00, "valorComissao": 0},
                {"id": 2, "valorTotal": 50, "valor": 49, "valorComissao": 1.5},
                {"id": 3, "valorTotal": 10, "valor": 9.8, "valorComissao": 0.7}]},
            {"id": 2, "subcategorias": [
                {"id": 3, "valorTotal": 200, "valor": 196, "valorComissao": 4, "taxaDivergente": true},
                {"id": 3, "valorTotal": 100, "valor": 98, "valorComissao": 2, "taxaDivergente": false}]},
            {"id": 1, "subcategorias": [{"id": 0, "valorTotal": 5, "valor": 4.9, "valorComissao": 0.1}]}]},
        {"data": "2026-03-03T10:00:00-03:00", "id": 5, "nome": "Cielo", "produtos": [
            {"id": 1, "subcategorias": [{"id": 7, "valorTotal": 80, "valor": 78.4, "valorComissao": 1.6,
                                         "taxaDivergente": true}]}]},
        {"data": "2026-03-02T00:00:00", "id": null, "nome": "Rede", "produtos": [
            {"id": 1, "subcategorias": [{"id": 3, "valorTotal": 1, "valor": 1}]}]}]})"});
    const auto& r = Importar(true, false, false);
    EXPECT_EQ(Vendas(), (std::vector<std::string>{"2026-03-02|5|3|2|300.00|4.00|294.00|0",
                                                  "2026-03-02|5|999|4|160.10|1.50|156.80|0",
                                                  "2026-03-03|5|7|1|80.00|1.60|78.40|1",
                                                  "2026-04-10|9|9|9|1.00|0.00|1.00|0"}));
    EXPECT_EQ(r.Vendas().ok, 6);
    EXPECT_EQ(r.Vendas().falha, 2);
    EXPECT_EQ(r.Vendas().operadoras, "Cielo, Rede");
    EXPECT_TRUE(Contem("Vendas processadas: 6")) << mensagens.ParaTexto();
    EXPECT_TRUE(
        Contem("Total de: 2 registro(s) de Vendas não integrados devido à falta de dados obrigatórios "
               "(Bandeira, Dados Bancários)! Acesse a plataforma de Credenciamento para identificar as "
               "adquirentes vinculadas (Cielo, Rede)."));
    EXPECT_EQ(Status(), (std::vector<std::string>{"1|1|2026-03-01|3|Integração Concluída"}));
    // Untouched kinds keep their rows.
    EXPECT_EQ(Recebimentos(), kRecebimentosAntes);
    EXPECT_EQ(Antecipacoes(), kAntecipacoesAntes);

    const auto pedidos = servidor.Requisicoes();
    const auto venda =
        std::find_if(pedidos.begin(), pedidos.end(), [](const auto& p) { return p.caminho == kRotaVendas; });
    ASSERT_NE(venda, pedidos.end());
    EXPECT_EQ(venda->alvo, std::string(kRotaVendas) +
                               "?periodo=7&agrupamento=1&agruparAdquirente=0&dataInicio="
                               "2026-03-01&dataFim=2026-03-31");
    EXPECT_EQ(venda->Cabecalho("cliente"), "11111111000111");
    EXPECT_EQ(venda->Cabecalho("Authorization"), std::string("Basic ") + teste::kBasicEquals);
}

TEST_F(EqualsIntegraDadosTest, ReceiptsArePagedNumberedAcrossPagesAndSummedToCents) {
    PaginasRecebimento({
        {.corpo =
             R"({"pages": 2, "list": [)" +
             RecebimentoJson("2026-03-02", R"("idAdquirente": 5, "idModalidade": 2, "idBandeira": 3,
                      "idBanco": 341, "agencia": "0123", "contaCorrente": "000456-7", "valor": 10.005,
                      "idCategoriaRecebimento": 1, "idTipoTransacao": 2)") +
             "," +
             RecebimentoJson("2026-03-02", R"("idAdquirente": 12, "idModalidade": null, "idBandeira": null,
                      "idBanco": 1, "agencia": "1", "contaCorrente": "99", "valor": 20,
                      "idCategoriaRecebimento": 1, "idTipoTransacao": 1)") +
             "," +
             RecebimentoJson("2026-03-02",
                             R"("idAdquirente": 7, "nomeAdquirente": "Stone", "idModalidade": null,
                      "idBanco": 1, "valor": 3)") +
             "]}"},
        {.corpo =
             R"({"pages": 2, "list": [)" +
             RecebimentoJson("2026-03-02", R"("idAdquirente": 5, "idModalidade": 2, "idBandeira": 3,
                      "idBanco": 341, "agencia": "0123", "contaCorrente": "456-7", "valor": 5.004,
                      "idCategoriaRecebimento": 3, "idTipoTransacao": 4)") +
             "," + RecebimentoJson("2026-03-03", R"("idAdquirente": 5, "idModalidade": 2, "idBandeira": 3,
                      "idBanco": 341, "agencia": "0123", "contaCorrente": "000777", "valor": 7,
                      "idCategoriaRecebimento": 1, "idTipoTransacao": 2)") +
             "," + RecebimentoJson("2026-03-03", R"("idAdquirente": 5, "idModalidade": 2, "idBandeira": 3,
                      "idBanco": 341, "agencia": "0123", "contaCorrente": "8", "valor": -3,
                      "idCategoriaRecebimento": 1, "idTipoTransacao": 2)") +
             "]}"},
    });
    const auto& r = Importar(false, true, false);
    EXPECT_EQ(Recebimentos(), (std::vector<std::string>{"2026-03-02|12|19|4|1|1|99|1|1|2|20.00|20.00",
                                                        "2026-03-02|5|3|2|341|0123|456-7|3|4|4|15.01|15.01",
                                                        "2026-03-03|5|3|2|341|0123|777|1|2|1|7.00|7.00",
                                                        "2026-04-10|9|9|9|1|1|1|-|-|1|2.00|2.00"}));
    EXPECT_EQ(r.Recebimentos().ok, 5);
    EXPECT_EQ(r.Recebimentos().falha, 1);
    EXPECT_EQ(r.Recebimentos().operadoras, "Stone");
    EXPECT_EQ(Requisicoes(kRotaRecebimentos), 2);
    EXPECT_TRUE(Contem("Recebimentos processados: 5"));
    EXPECT_EQ(Status(), (std::vector<std::string>{"1|1|2026-03-01|3|Integração Concluída"}));
}

TEST_F(EqualsIntegraDadosTest, AFailedReceiptsPageKeepsTheStoredReceipts) {
    const fw::teste::RespostaFalsa primeira{
        .corpo = R"({"pages": 3, "list": [)" +
                 RecebimentoJson("2026-03-05", R"("idAdquirente": 5, "idModalidade": 2, "idBandeira": 3,
                     "idBanco": 341, "agencia": "1", "contaCorrente": "2", "valor": 10)") +
                 "]}"};
    struct Caso {
        const char* nome;
        fw::teste::RespostaFalsa segunda;
        const char* linha;
    };
    const std::vector<Caso> casos{
        {"server error",
         {.status = 500, .corpo = R"({"code": 500, "message": "falhou"})"},
         "Código: 500 - Mensagem: falhou"},
        {"refused",
         {.status = 401, .corpo = R"({"message": "Unauthorized"})"},
         "Erro ao realizar a requisição!"},
        {"server error with a code nested deep",
         {.status = 500,
          .corpo = R"({"code": )" + std::string(100000, '[') + std::string(100000, ']') +
                   R"(, "message": "falhou"})"},
         "Erro ao realizar a requisição!"},
        {"invalid JSON", {.corpo = R"({"pages": 3, "list": [{"data": )"}, "o conteúdo não é um JSON válido"},
        {"list of another type", {.corpo = R"({"pages": 3, "list": {"a": 1}})"}, "\"list\" não é uma lista"},
        {"element of another type",
         {.corpo = R"({"pages": 3, "list": [17]})"},
         "um elemento não é um objeto"},
        {"date of another type",
         {.corpo = R"({"pages": 3, "list": [{"data": 17, "valor": 1}]})"},
         "\"data\" não é uma data"},
        {"page count that lies",
         {.corpo = R"({"pages": 3, "list": []})"},
         "A página 2 de Recebimentos veio sem dados"},
        {"error marker",
         {.corpo = R"({"pages": 3, "list": [{"status": "FORBIDDEN"}], "x": "\"FORBIDDEN\""})"},
         "Erro na requisição de Recebimentos tente novamente mais tarde!"},
        {"amount as text",
         {.corpo = R"({"pages": 3, "list": [{"data": "2026-03-06", "idAdquirente": 5, "idModalidade": 2,
                      "idBandeira": 3, "idBanco": 341, "valor": "12.50"}]})"},
         "\"valor\" não é um número"},
        {"a page with 200",
         {.corpo = "<html>manutenção</html>", .tipoConteudo = "text/html"},
         "o tipo de conteúdo é text/html, não JSON"},
        {"nested too deep",
         {.corpo = R"({"pages": 3, "list": [{"data": )" + std::string(100000, '[') +
                   std::string(100000, ']') + "}]}"},
         "JSON com mais de 64 níveis"},
        {"page count beyond belief",
         {.corpo = R"({"pages": 1000000000, "list": [{"data": "2026-03-06"}]})"},
         "número de páginas fora do esperado"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.Limpar();
        PaginasRecebimento({primeira, c.segunda});
        const auto& r = Importar(false, true, false);
        EXPECT_EQ(Recebimentos(), kRecebimentosAntes);
        EXPECT_TRUE(r.Recebimentos().falhou);
        EXPECT_TRUE(Contem(c.linha)) << mensagens.ParaTexto();
        EXPECT_TRUE(mensagens.TemErro()) << mensagens.ParaTexto();
        EXPECT_FALSE(Contem("Recebimentos processados")) << mensagens.ParaTexto();
        EXPECT_EQ(Status(), (std::vector<std::string>{
                                "1|1|2026-03-01|4|Houve falhas na leitura dos dados da plataforma"}));
    }
    EXPECT_FALSE(TemSegredo(Arquivos()));
}

TEST_F(EqualsIntegraDadosTest, HostileSalesAndAdvancesAnswersChangeNothing) {
    const std::vector<std::pair<std::string, fw::teste::RespostaFalsa>> casos{
        {"not JSON", {.corpo = "<html>erro</html>"}},
        {"a page with 200", {.corpo = "<html>erro</html>", .tipoConteudo = "text/html"}},
        {"an Error member", {.corpo = R"({"Error": "Falha interna", "taxas": []})"}},
        {"an Error member beside no data", {.corpo = R"({"Error":"Falha interna","taxas":[]})"}},
        {"an Error member with data",
         {.corpo =
              R"({"Error": "Falha interna", "taxas": [{"data": "2026-03-02", "id": 5, "produtos": []}]})"}},
        {"amounts as text",
         {.corpo = R"({"taxas": [{"data": "2026-03-02", "id": 5, "nome": "Cielo", "produtos": [{"id": 1,
            "subcategorias": [{"id": 3, "valorTotal": "12.50", "valor": 12, "valorComissao": 0.5}]}]}]})"}},
        {"nested too deep", {.corpo = std::string(100000, '[') + std::string(100000, ']')}},
        {"a text where a list is expected", {.corpo = R"({"taxas": "muitas"})"}},
        {"products of another type",
         {.corpo = R"({"taxas": [{"data": "2026-03-02", "id": 5, "produtos": 3}]})"}},
        {"no date",
         {.corpo = R"({"taxas": [{"id": 5, "produtos": [{"id": 1, "subcategorias": [{"id": 1}]}]}]})"}},
        {"series of another type", {.corpo = R"([{"id": 5, "series": 3}])"}},
        {"a series point without date", {.corpo = R"([{"id": 5, "series": [{"valor": 1}]}])"}},
        {"refused", {.status = 401, .corpo = R"({"message": "token"})"}},
    };
    for (const auto& [nome, resposta] : casos) {
        SCOPED_TRACE(nome);
        mensagens.Limpar();
        servidor.Rota("GET", kRotaVendas, resposta);
        servidor.Rota("GET", kRotaAntecipacoes, resposta);
        const auto& r = Importar(true, false, true);
        EXPECT_TRUE(r.Vendas().falhou);
        EXPECT_TRUE(r.Antecipacoes().falhou);
        EXPECT_EQ(Vendas(), kVendasAntes);
        EXPECT_EQ(Antecipacoes(), kAntecipacoesAntes);
        EXPECT_FALSE(Contem("processadas")) << mensagens.ParaTexto();
        // The run fails in its messages as in its status row.
        EXPECT_TRUE(mensagens.TemErro()) << mensagens.ParaTexto();
        EXPECT_EQ(Status(), (std::vector<std::string>{
                                "1|1|2026-03-01|4|Houve falhas na leitura dos dados da plataforma"}));
    }
}

// A member of another type than the platform documents names itself in the line that tells the kind was
// not read.
TEST_F(EqualsIntegraDadosTest, AnAmountOfAnotherTypeNamesTheMember) {
    struct Caso {
        const char* nome;
        const char* rota;
        std::string corpo;
        bool vendas;
        std::string linha;
    };
    const std::vector<Caso> casos{
        {"sale gross as text", kRotaVendas,
         R"({"taxas": [{"data": "2026-03-02", "id": 5, "produtos": [{"id": 1, "subcategorias": [{"id": 3,
            "valorTotal": "12.50", "valor": 12}]}]}]})",
         true,
         "A resposta de Vendas da plataforma de cartões não pôde ser lida (\"valorTotal\" não é um número)"},
        {"sale fee as a list", kRotaVendas,
         R"({"taxas": [{"data": "2026-03-02", "id": 5, "produtos": [{"id": 1, "subcategorias": [{"id": 3,
            "valorTotal": 12, "valor": 12, "valorComissao": [1]}]}]}]})",
         true, "(\"valorComissao\" não é um número)"},
        {"advance as text", kRotaAntecipacoes,
         R"([{"id": 5, "series": [{"data": "2026-03-02T00:00:00", "valor": "12.50"}]}])", false,
         "A resposta de Antecipações da plataforma de cartões não pôde ser lida (\"valor\" não é um número)"},
        {"advance fee as true", kRotaAntecipacoes,
         R"([{"id": 5, "series": [{"data": "2026-03-02T00:00:00", "valor": 1, "comissao": true}]}])", false,
         "(\"comissao\" não é um número)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.Limpar();
        servidor.Rota("GET", c.rota, {.corpo = c.corpo});
        const auto& r = Importar(c.vendas, false, !c.vendas);
        EXPECT_TRUE((c.vendas ? r.Vendas() : r.Antecipacoes()).falhou);
        EXPECT_TRUE(Contem(c.linha)) << mensagens.ParaTexto();
        EXPECT_EQ(Vendas(), kVendasAntes);
        EXPECT_EQ(Antecipacoes(), kAntecipacoesAntes);
        EXPECT_EQ(Status(), (std::vector<std::string>{
                                "1|1|2026-03-01|4|Houve falhas na leitura dos dados da plataforma"}));
    }
}

TEST_F(EqualsIntegraDadosTest, AdvancesOfOneDayAndAcquirerAddUpAndZeroPointsAreRefused) {
    servidor.Rota("GET", kRotaAntecipacoes, {.corpo = R"([
        {"id": 5, "nome": "Cielo", "series": [
            {"data": "2026-03-02T00:00:00", "valor": 100, "comissao": 2.5},
            {"data": "2026-03-02T00:00:00", "valor": 50, "comissao": 1},
            {"data": "2026-03-04T00:00:00", "valor": 70.25, "comissao": 0.7},
            {"data": "2026-03-03T00:00:00", "valor": 0, "comissao": 0}]},
        {"id": 0, "nome": "Rede", "series": [{"data": "2026-03-04T00:00:00", "valor": 10}]}])"});
    const auto& r = Importar(false, false, true);
    EXPECT_EQ(Antecipacoes(), (std::vector<std::string>{"2026-03-02|5|150.00|3.50", "2026-03-04|5|70.25|0.70",
                                                        "2026-04-10|9|3.00|0.00"}));
    EXPECT_EQ(r.Antecipacoes().ok, 3);
    EXPECT_EQ(r.Antecipacoes().falha, 2);
    EXPECT_EQ(r.Antecipacoes().operadoras, "Cielo, Rede");
    EXPECT_TRUE(Contem("Antecipações processados: 3"));
}

TEST_F(EqualsIntegraDadosTest, AnAnswerWithoutDataKeepsTheStoredRows) {
    for (const char* corpo : {"[]", R"({"taxas":[]})"}) {
        SCOPED_TRACE(corpo);
        mensagens.Limpar();
        servidor.Rota("GET", kRotaVendas, {.corpo = corpo});
        const auto& r = Importar(true, false, false);
        EXPECT_EQ(r.Vendas().semDados, 1);
        EXPECT_EQ(Vendas(), kVendasAntes);
        EXPECT_TRUE(Contem("Não há registros de Vendas para o período selecionado"));
        EXPECT_EQ(Status(), (std::vector<std::string>{"1|1|2026-03-01|3|Integração Concluída"}));
    }
}

TEST_F(EqualsIntegraDadosTest, AnEstablishmentNotActiveEndsAtWarningWithoutAskingForData) {
    const std::string naoCredenciada = "Empresa não credenciada, acesse o menu Cadastros, na rotina: Áreas "
                                       "de Trabalho > Conciliação de Cartão.";
    const std::string naoFinalizada = "A empresa não possui status finalizado na plataforma de cartões";
    const std::string ilegivel = "A situação da empresa na plataforma de cartões não pôde ser lida: ";
    const std::string recusa = "A plataforma de cartões respondeu com erro à consulta da situação da empresa";
    struct Caso {
        const char* nome;
        int codigoEquals;
        fw::teste::RespostaFalsa status;
        std::string detalhe;
        bool falha; // the situation could not be learnt: an error of the run
    };
    const std::vector<Caso> casos{
        {"no platform code", 0, {}, naoCredenciada, false},
        {"unknown to the platform", 77, {.status = 404, .corpo = "{}"}, naoCredenciada, false},
        {"client id zero", 77, {.corpo = R"({"equalsClientId": 0})"}, naoFinalizada, false},
        {"client id null", 77, {.corpo = R"({"equalsClientId": null})"}, naoFinalizada, false},
        {"no client listed", 77, {.corpo = "[]"}, naoFinalizada, false},
        {"client id of another type",
         77,
         {.corpo = R"({"equalsClientId": "x1"})"},
         ilegivel + "\"equalsClientId\" não é um número",
         true},
        {"no client id",
         77,
         {.corpo = R"({"status": "ATIVO"})"},
         ilegivel + "a resposta não traz \"equalsClientId\"",
         true},
        {"an exception",
         77,
         {.corpo = R"({"codigo": "9", "mensagem": "Exception na consulta"})"},
         recusa,
         true},
        {"inconsistencies",
         77,
         {.status = 422, .corpo = R"({"inconsistencias": [{"code": "1", "message": "x"}]})"},
         recusa + " (status 422)",
         true},
        {"not JSON", 77, {.corpo = "<html></html>"}, ilegivel + "JSON inválido na posição 1", true},
        {"a page",
         77,
         {.corpo = "<html></html>", .tipoConteudo = "text/html"},
         ilegivel + "o tipo de conteúdo é text/html, não JSON",
         true},
        {"nested too deep",
         77,
         {.corpo = std::string(100000, '[') + std::string(100000, ']')},
         ilegivel + "JSON com mais de 64 níveis",
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.Limpar();
        servidor.Rota("GET", kRotaStatus, c.status);
        Importar(true, true, true, c.codigoEquals);
        EXPECT_TRUE(Contem("Empresa CNPJ: 11.111.111/0001-11 - " + c.detalhe)) << mensagens.ParaTexto();
        EXPECT_EQ(mensagens.TemErro(), c.falha) << mensagens.ParaTexto();
        EXPECT_EQ(Status(), (std::vector<std::string>{"1|1|2026-03-01|4|" + c.detalhe}));
        EXPECT_EQ(Requisicoes(kRotaVendas) + Requisicoes(kRotaRecebimentos) + Requisicoes(kRotaAntecipacoes),
                  0);
    }
    EXPECT_EQ(Requisicoes("/api/client/0/status"), 0);
    EXPECT_EQ(Vendas(), kVendasAntes);
}

// A status query that gets no answer records why in the establishment's status row; nothing is imported.
TEST_F(EqualsIntegraDadosTest, AStatusQueryWithoutAnswerRecordsItsCause) {
    std::string fechada;
    {
        const fw::teste::ServidorHttpFalso encerrado;
        fechada = encerrado.Url();
    }
    struct Caso {
        const char* nome;
        std::string url;
        std::function<void()> preparar;
        std::string causa;
        // The rest of the cause: a silent server meets the wait for data and the exchange's deadline at
        // once, and either may end the call.
        std::string resto;
    };
    const std::vector<Caso> casos{
        {"address not configured", "", [] {},
         "O endereço da plataforma de cartões não está configurado (vorn.ini, seção APIEquals, chave Url)"},
        {"connection refused", fechada, [] {},
         "Sem resposta da plataforma de cartões: não foi possível conectar ao servidor"},
        {"deadline passed", servidor.Url(),
         [this] { servidor.RotaLenta("GET", kRotaStatus, std::chrono::milliseconds(2500)); },
         "Sem resposta da plataforma de cartões: ", "tempo limite"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.Limpar();
        {
            std::ofstream ini(pasta.Caminho() / "vorn.ini");
            ini << "[APIEquals]\nUrl=" << c.url << "\nUrlRaioX=" << servidor.Url()
                << "/raiox/api\nTimeoutSegundos=1\n";
        }
        const fw::TnConfig outra(pasta.Caminho() / "vorn.ini");
        cliente = std::make_unique<TVornRestRequestIntegracaoEqualsCredenciamento>(outra, mensagens);
        c.preparar();
        Importar(true, true, true);
        EXPECT_TRUE(mensagens.TemErro()) << mensagens.ParaTexto();
        EXPECT_TRUE(Contem("Empresa CNPJ: 11.111.111/0001-11 - " + c.causa)) << mensagens.ParaTexto();
        const auto status = Status();
        ASSERT_EQ(status.size(), 1u);
        const std::string inicio = "1|1|2026-03-01|4|" + c.causa;
        EXPECT_EQ(status[0].substr(0, inicio.size()), inicio) << status[0];
        if (c.resto.empty())
            EXPECT_EQ(status[0], inicio);
        else
            EXPECT_NE(status[0].find(c.resto, inicio.size()), std::string::npos) << status[0];
        EXPECT_EQ(Vendas(), kVendasAntes);
        EXPECT_EQ(Recebimentos(), kRecebimentosAntes);
        EXPECT_EQ(Antecipacoes(), kAntecipacoesAntes);
    }
    EXPECT_EQ(Requisicoes(kRotaVendas) + Requisicoes(kRotaRecebimentos) + Requisicoes(kRotaAntecipacoes), 0);
}

TEST_F(EqualsIntegraDadosTest, AWindowWithEntriesIsRefusedForTheKindsSwitchedOn) {
    con->ExecuteDirect(
        "INSERT INTO VENDASEQUALSCTB (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CODIGOOPERADORA, "
        "ORIGEM, CHAVELCTOCTB, CODIGOBANDEIRA, TIPOVENDA) VALUES (1, 1, :d, 9, 0, 501, 9, 9)",
        {fw::Variant(fw::Data(2026, 3, 2))});
    con->ExecuteDirect(
        "INSERT INTO ANTECIPACAOEQUALSCTB (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CODIGOOPERADORA, "
        "ORIGEM, CHAVELCTOCTB) VALUES (1, 2, :d, 9, 0, 502)",
        {fw::Variant(fw::Data(2026, 3, 31))});
    Importar(true, true, true);
    EXPECT_TRUE(Contem(std::string(TVornIntegraDadosEquals::kPeriodoConciliado) + "- Vendas - Antecipação"))
        << mensagens.ParaTexto();
    EXPECT_TRUE(servidor.Requisicoes().empty());
    EXPECT_TRUE(Status().empty());
    EXPECT_EQ(Vendas(), kVendasAntes);

    // Receipts alone have no entries in the window.
    servidor.Rota("GET", kRotaRecebimentos, {.corpo = R"({"pages": 1, "list": []})"});
    mensagens.Limpar();
    Importar(false, true, false);
    EXPECT_FALSE(Contem(TVornIntegraDadosEquals::kPeriodoConciliado));
    EXPECT_EQ(Status(), (std::vector<std::string>{"1|1|2026-03-01|3|Integração Concluída"}));
}

TEST_F(EqualsIntegraDadosTest, RefusedAcquirersAreListedOnce) {
    struct Caso {
        std::vector<const char*> nomes;
        const char* lista;
    };
    const std::vector<Caso> casos{{{"Cielo", "Cielo", "Rede"}, "Cielo, Rede"},
                                  {{"Cielo Pay", "Cielo"}, "Cielo Pay"},
                                  {{"Rede", "Stone", "Rede"}, "Rede, Stone"}};
    for (const auto& c : casos) {
        TVornIntegraDadosEqualsVenda engine(*cliente);
        for (const char* nome : c.nomes)
            engine.AddOperadora(nome);
        EXPECT_EQ(engine.Operadora(), c.lista);
    }
}

// A receipts page read as the parser walks it against the same page parsed into a tree: the same receipts,
// counts, acquirers and outcome for well-formed, odd and hostile pages.
struct RecebimentoEqualsTeste : TVornIntegraDadosEqualsRecebimento {
    using TVornIntegraDadosEqualsRecebimento::ProcessarCorpo;
    using TVornIntegraDadosEqualsRecebimento::ProcessarRetorno;
    using TVornIntegraDadosEqualsRecebimento::TVornIntegraDadosEqualsRecebimento;
};

std::string EstadoRecebimentoEquals(const RecebimentoEqualsTeste& r, const std::string& desfecho) {
    std::string estado =
        desfecho + fmt::format(" ok {} falha {} [{}]", r.DadosOK(), r.DadosFalha(), r.Operadora());
    for (const auto& [k, v] : r.DicRecebimento())
        estado += fmt::format("; {} {} {} {} {} {} {} {} {} {} {} {}", k.Data.ToISO(), k.Operadora,
                              k.Bandeira, k.TipoVenda, k.Banco, k.Agencia, k.ContaCorrente, v.Categoria,
                              v.Transacao, v.Seq, v.Valor.ToString(), v.ValorLiquido.ToString());
    return estado;
}

template <typename Ler> std::string DesfechoPaginaEquals(Ler ler) {
    try {
        return ler() ? "more" : "last";
    } catch (const ERespostaInvalidaEquals& e) {
        return std::string("refused: ") + e.what();
    }
}

TEST_F(EqualsIntegraDadosTest, AReceiptsPageReadAsItIsParsedReadsAsItsTree) {
    const std::string bom = R"({"data": "2026-03-02T10:00:00", "idAdquirente": 5, "idModalidade": 2,
        "idBandeira": 3, "idBanco": 341, "agencia": "0123", "contaCorrente": "000456", "valor": 10.25,
        "idCategoriaRecebimento": 1, "idTipoTransacao": 2, "nomeAdquirente": "Cielo"})";
    const std::vector<std::pair<const char*, std::string>> casos{
        {"two receipts and more pages", R"({"pages": 3, "list": [)" + bom + "," + bom + "]}"},
        {"pages after the list", R"({"list": [)" + bom + R"(], "pages": 1})"},
        {"pages as text", R"({"pages": "2", "list": [)" + bom + "]}"},
        {"pages of another type", R"({"pages": {"n": [2]}, "list": [)" + bom + "]}"},
        {"pages repeated", R"({"pages": 5, "list": [)" + bom + R"(], "pages": 1})"},
        {"pages beyond belief", R"({"pages": 100001, "list": [)" + bom + "]}"},
        {"no pages", R"({"list": [)" + bom + "]}"},
        {"list repeated, the last kept", R"({"list": [{"data": 1}], "pages": 2, "list": [)" + bom +
                                             R"(, {"data": "2026-03-09", "idAdquirente": 1,
             "idModalidade": 1, "idBandeira": 1, "idBanco": 1, "valor": "7"}]})"},
        {"list, then a text of the same name", R"({"list": [)" + bom + R"(], "list": "x"})"},
        {"list of another type", R"({"list": {"a": [1, {"b": 2}]}})"},
        {"list null", R"({"list": null})"},
        {"no list", R"({"pages": 1})"},
        {"an array at the top", R"([)" + bom + "]"},
        {"a number at the top", "17"},
        {"an element of another type after a good one", R"({"list": [)" + bom + R"(, [1, 2], 3]})"},
        {"a scalar element", R"({"list": ["x"]})"},
        {"members of other types",
         R"({"list": [{"data": "2026-03-04", "idAdquirente": "6", "idModalidade": [2],
             "idBandeira": {"id": 3}, "idBanco": true, "agencia": 12, "contaCorrente": 0.5, "valor": "9",
             "idCategoriaRecebimento": null, "idTipoTransacao": -4, "nomeAdquirente": ["Rede"]}]})"},
        {"numbers at the edges", R"({"list": [{"data": "2026-03-04", "idAdquirente": 18446744073709551615,
             "idModalidade": -2147483649, "idBandeira": 1e2, "idBanco": 2147483647, "valor": -0.0}]})"},
        {"a member repeated, the last kept", R"({"list": [{"data": "2026-03-05", "idAdquirente": 1,
             "idAdquirente": 2, "idModalidade": 1, "idBandeira": 1, "idBanco": {"x": 1}, "idBanco": 7,
             "agencia": [1], "agencia": "9", "valor": 1, "valor": 2.5}]})"},
        {"unknown members with trees", R"({"x": {"list": [1]}, "list": [{"extra": {"data": 5, "y": [[]]},
             "data": "2026-03-06", "idAdquirente": 1, "idModalidade": 1, "idBandeira": 1, "idBanco": 1,
             "valor": 3}], "z": [{"list": 2}]})"},
        {"an acquirer refused",
         R"({"list": [{"data": "2026-03-07", "idAdquirente": 7, "nomeAdquirente": "Stone",
             "idBanco": 1, "valor": 3}, {"data": "2026-03-07", "idAdquirente": 7, "nomeAdquirente": 8}]})"},
        {"a date of another type", R"({"list": [)" + bom + R"(, {"data": ["2026-03-02"]}]})"},
        {"a date that is no date", R"({"list": [{"data": "ontem"}]})"},
        {"no date", R"({"list": [{"valor": 1}]})"},
        {"an empty element", R"({"list": [{}]})"},
        {"text with escapes", R"({"list": [{"data": "2026-03-08", "idAdquirente": 1, "idModalidade": 1,
             "idBandeira": 1, "idBanco": 1, "agencia": "a\"b\\c\u00e7", "contaCorrente": "00\n1", "valor": 1}]})"},
        {"invalid JSON after the list", R"({"list": [)" + bom + "]} x"},
        {"cut short", R"({"list": [)" + bom},
        {"empty text", ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.first);
        const std::string& corpo = caso.second;
        RecebimentoEqualsTeste lido(*cliente);
        RecebimentoEqualsTeste arvore(*cliente);
        // Two pages each, so that a day's numbering and the sums carry over from one to the next.
        std::string lidoDesfecho, arvoreDesfecho;
        for (int pagina = 0; pagina < 2; ++pagina) {
            lidoDesfecho += DesfechoPaginaEquals([&] { return lido.ProcessarCorpo(corpo); }) + " ";
            arvoreDesfecho += DesfechoPaginaEquals([&] {
                                  const auto doc = nlohmann::json::parse(corpo, nullptr, false);
                                  if (doc.is_discarded())
                                      throw ERespostaInvalidaEquals("o conteúdo não é um JSON válido");
                                  return arvore.ProcessarRetorno(doc);
                              }) +
                              " ";
        }
        EXPECT_EQ(EstadoRecebimentoEquals(lido, lidoDesfecho),
                  EstadoRecebimentoEquals(arvore, arvoreDesfecho));
    }
    // A page the tree refuses is refused with its words.
    RecebimentoEqualsTeste r(*cliente);
    EXPECT_EQ(DesfechoPaginaEquals([&] { return r.ProcessarCorpo(R"({"list": [3]})"); }),
              "refused: um elemento não é um objeto");
    EXPECT_EQ(DesfechoPaginaEquals([&] { return r.ProcessarCorpo(R"({"list": [)"); }),
              "refused: o conteúdo não é um JSON válido");
}

} // namespace
} // namespace vorn
