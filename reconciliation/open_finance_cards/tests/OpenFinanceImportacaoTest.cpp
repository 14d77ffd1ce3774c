// The Open Finance import of a month (bank, card invoices, investments) against a fake service on
// 127.0.0.1, into the real tables on SQLite and, with VORN_TEST_DB, PostgreSQL: each account's lines under
// its own account, what is new only, sequences per date, the card's payments passed over, and the checks
// and hostile answers that store nothing.

#include "framework/base/Arquivos.h"
#include "framework/base/Cifra.h"
#include "framework/base/Data.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/ImportacaoOpenFinance.h"
#include "reconciliation/open_finance_cards/VornImportacaoBancariaOpenFinanceCartao_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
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

constexpr const char* kChaveInstalacaoImportacao = "instalacao-41d";
constexpr const char* kChaveEscritorioImportacao = "escritorio-8e2";
const std::vector<std::pair<const char*, std::string>> kVariaveisImportacao{
    {"VORN_OPENFINANCE_CHAVEAPI", kChaveInstalacaoImportacao},
    {"VORN_OPENFINANCE_CODIGOESCRITORIO", "4321"},
    {"VORN_OPENFINANCE_CNPJESCRITORIO", "12.345.678/0001-90"},
};

// Company 1 "Alfa", head office CNPJ 11111111000111, consented from 2026-01-02. Bank accounts: 100 (Itaú
// 12345-6: ledger 10, card ledger 20, CDB ledger 30) and 101 (Itaú 77777-0: ledger 11) of company 1; 102
// (Itaú 55555-5) of company 2.
void PrepararImportacaoOpenFinance(fw::Conexao& con) {
    const auto exec = [&](std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, TIPOINSCR, INSCRFEDERAL) VALUES (1, 1, "
         "'Matriz', 2, '11111111000111'), (2, 1, 'Matriz', 2, '22222222000122')");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
         "(1, 1, '2026-01-01', '2026-12-31'), (2, 1, '2026-01-01', '2026-12-31')");
    for (const int empresa : {1, 2})
        for (const int conta : {10, 11, 20, 30})
            exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                 "NATURSALDO) VALUES (:e, :c, :cl, 2, :d, 1)",
                 {empresa, conta, "1.0" + std::to_string(conta), "Conta " + std::to_string(conta)});
    exec("INSERT INTO BANCO (CODIGOBANCO, NOMEBANCO) VALUES (341, 'Itaú')");
    exec("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, "
         "DIGITOCONTA) "
         "VALUES (100, 341, 1234, 12345, '6'), (101, 341, 1234, 77777, '0'), (102, 341, 1234, 55555, '5')");
    exec("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, CONTACTBCARTAO) "
         "VALUES (100, 1, 1, 10, 20), (101, 1, 1, 11, NULL), (102, 2, 1, 10, 20)");
    exec(
        "INSERT INTO BANCOCONTAINVESTIMENTO (CODIGOCONTABANCARIA, CODIGOEMPRESA, TIPOINVESTIMENTO, CONTACTB, "
        "DATASALDO, VALOR) "
        "VALUES (100, 1, 8, 30, '2026-01-01', 0)");
    exec("INSERT INTO OPENFINANCECADASTROEMPDET (CODIGOEMPRESA, CODIGOESTAB, SEQ, CONTABANCO, BANCO, "
         "STATUSCADASTRO, INSCRFEDERAL, DATACONSENTIMENTO) VALUES (1, 1, 1, '12345-6', 'Itaú', 2, "
         "'11111111000111', '2026-01-02')");
}

const fw::teste::PreparoBanco kPreparoImportacaoOpenFinance{"importacao-open-finance",
                                                            &PrepararImportacaoOpenFinance};

json TransacaoBancoImportacao(const std::string& id, double valor, const std::string& data) {
    return {{"descricao", "PIX " + id},
            {"valor", valor},
            {"data", data},
            {"tipoTransacao", 1},
            {"identificador", id}};
}

json ItemBancoImportacao(const std::string& numero, std::vector<json> transacoes) {
    return {
        {"contaBancaria", {{"numero", numero}, {"proprietario", "Alfa"}, {"nome", "Itaú"}, {"tipo", "BANK"}}},
        {"transacoes", transacoes}};
}

std::string EnvelopeImportacao(const json& dados) {
    return json{{"success", true}, {"data", dados}}.dump();
}

json TransacaoCartaoImportacao(const std::string& id, double valor, const std::string& data,
                               const std::string& descricao = "LOJA",
                               const std::string& categoria = "Shopping") {
    return {{"descricao", descricao},      {"moedaCorrente", "BRL"}, {"valor", valor},
            {"valorMoedaCorrente", valor}, {"data", data},           {"identificador", id},
            {"categoria", categoria}};
}

std::string FaturaImportacao(const std::vector<json>& transacoes) {
    return EnvelopeImportacao(json::array({{{"fatura",
                                             {{"contaBancariaPrincipalNumero", "12345-6"},
                                              {"contaBancariaNome", "Itaú"},
                                              {"dataFechamento", "2026-03-28"}}},
                                            {"transacoes", transacoes}}}));
}

class OpenFinanceImportacaoTest : public ::testing::Test {
protected:
    OpenFinanceImportacaoTest() {
        fw::DefinirDirTempUsuario(pasta.Caminho());
        ::setenv("VORN_OPENFINANCE_URL", servidor.Url().c_str(), 1);
        for (const auto& [nome, valor] : kVariaveisImportacao)
            ::setenv(nome, valor.c_str(), 1);
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        sessao.GetUsuario().administrador = true;
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        TnOpenFinanceFuncoes::GravarChaveEscritorio(con, kChaveEscritorioImportacao,
                                                    fw::ChaveDeTexto(kChaveInstalacaoImportacao));
        servidor.Rota("POST", "/api/v1/autenticacao/token",
                      {.corpo = R"({"success": true, "data": {"bearerToken": "tk-5"}})"});
        Banco({});
        Cartao({});
        servidor.Rota("GET", "/api/v1/investimento/pegar-transacoes-investimento",
                      {.corpo = R"({"success": true, "data": null})"});
    }
    ~OpenFinanceImportacaoTest() override {
        ::unsetenv("VORN_OPENFINANCE_URL");
        for (const auto& [nome, valor] : kVariaveisImportacao)
            ::unsetenv(nome);
        fw::DefinirDirTempUsuario({});
    }
    void Banco(std::vector<json> itens) {
        servidor.Rota("GET", "/api/v1/transacao/pegar-transacoes",
                      {.corpo = EnvelopeImportacao({{"items", itens}, {"hasNextPage", false}})});
    }
    void Cartao(const std::vector<json>& transacoes) {
        servidor.Rota("GET", "/api/v1/Fatura/pegar-transacoes-fatura",
                      {.corpo = FaturaImportacao(transacoes)});
    }
    ResultadoImportacaoOpenFinance Importar(fw::Data inicio = fw::Data(2026, 3, 1),
                                            fw::Data fim = fw::Data(2026, 3, 31)) {
        mensagens.Limpar();
        return ImportarMesOpenFinance(sessao, mensagens,
                                      {.empresa = 1, .estab = 1, .dataInicial = inicio, .dataFinal = fim});
    }
    std::vector<std::string> Linhas(std::string_view sql) {
        const auto rs = con.ExecuteQuery(sql);
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string l;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                l += (c ? "|" : "") +
                     (rs->Valor(i, c).IsNull() ? std::string("-") : rs->Valor(i, c).AsString());
            v.push_back(l);
        }
        return v;
    }
    std::int64_t Contar(std::string_view sql) { return con.ExecuteQuery(sql)->Valor(0, 0).AsInt64(); }
    std::string Texto() const { return mensagens.ParaTexto(); }
    std::size_t PedidosDe(const std::string& caminho) const {
        std::size_t n = 0;
        for (const auto& r : servidor.Requisicoes())
            n += r.caminho == caminho;
        return n;
    }

    fw::teste::PastaTemporaria pasta;
    fw::teste::ServidorHttpFalso servidor;
    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoImportacaoOpenFinance};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::TnControleMensagem mensagens;
};

// Two accounts in one answer: each account's lines under its own ledger account, then the card and
// investment runs of the same month.
TEST_F(OpenFinanceImportacaoTest, TwoAccountsEachUnderItsOwnLedgerAccount) {
    Banco({ItemBancoImportacao("12345-6", {TransacaoBancoImportacao("b1", 100, "2026-03-05"),
                                           TransacaoBancoImportacao("b2", -40.5, "2026-03-05")}),
           ItemBancoImportacao("0077777-0", {TransacaoBancoImportacao("b3", 7, "2026-03-06")})});
    const auto r = Importar();
    EXPECT_TRUE(r.validacaoOk) << Texto();
    EXPECT_EQ(r.total[0].importadas, 3u) << Texto();
    EXPECT_EQ(
        Linhas(
            "SELECT CONTACTB, DATALCTOBANC, SEQLCTOBANC, IDENTIFLCTOBANC, NATURLCTO, VALORLCTO, ORIGEMDADO "
            "FROM CONCBANCLCTO ORDER BY CONTACTB, SEQLCTOBANC"),
        (std::vector<std::string>{"10|2026-03-05|1|b1|1|100.00|3", "10|2026-03-05|2|b2|-1|40.50|3",
                                  "11|2026-03-06|1|b3|1|7.00|3"}));
    EXPECT_EQ(PedidosDe("/api/v1/Fatura/pegar-transacoes-fatura"), 1u);
    EXPECT_EQ(PedidosDe("/api/v1/investimento/pegar-transacoes-investimento"), 1u);
}

// Refusals before anything is fetched: told in the system's words, nothing stored, card and investment not
// run.
TEST_F(OpenFinanceImportacaoTest, ChecksBeforeTheFetch) {
    struct Caso {
        const char* nome;
        fw::Data inicio;
        fw::Data fim;
        std::string consentimento;
        std::string texto;
    };
    const std::vector<Caso> casos{
        {"meses diferentes", fw::Data(2026, 3, 20), fw::Data(2026, 4, 5), "2026-01-02",
         "As datas informadas devem pertencer ao mesmo mês de competência."},
        {"consentimento posterior", fw::Data(2026, 3, 1), fw::Data(2026, 3, 31), "2026-04-01",
         "Cadastros Empresas (11111111000111)"},
        {"sem consentimento", fw::Data(2026, 3, 1), fw::Data(2026, 3, 31), "",
         "Cadastros Empresas (11111111000111)"},
    };
    Banco({ItemBancoImportacao("12345-6", {TransacaoBancoImportacao("b1", 100, "2026-03-05")})});
    for (const auto& c : casos) {
        if (c.consentimento.empty())
            con.ExecuteDirect("UPDATE OPENFINANCECADASTROEMPDET SET DATACONSENTIMENTO = NULL");
        else
            con.ExecuteDirect("UPDATE OPENFINANCECADASTROEMPDET SET DATACONSENTIMENTO = :d",
                              {fw::Variant(fw::Data::Parse(c.consentimento))});
        const auto r = Importar(c.inicio, c.fim);
        EXPECT_FALSE(r.validacaoOk) << c.nome;
        EXPECT_NE(Texto().find(c.texto), std::string::npos) << c.nome << "\n" << Texto();
    }
    // The token was asked each time; nothing else was.
    EXPECT_EQ(PedidosDe("/api/v1/autenticacao/token"), casos.size());
    EXPECT_EQ(PedidosDe("/api/v1/transacao/pegar-transacoes"), 0u);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 0);
}

// A fiscal year that starts after the month's first day: the run stops with the fiscal-year message before
// the kind stores a line, and the next kind is not asked.
TEST_F(OpenFinanceImportacaoTest, FiscalYearStartingInsideTheMonthStoresNothing) {
    con.ExecuteDirect("UPDATE CFGEMPRESACTB SET DATAINICIALEXERC = '2026-03-10' WHERE CODIGOEMPRESA = 1");
    const std::string mensagem =
        "O período definido encontra-se fora do exercício social de 10/03/2026 a 31/12/2026 da empresa!";
    struct Caso {
        const char* nome;
        std::vector<json> banco;
        std::vector<json> cartao;
        const char* proximo; // the kind after the refused one, never asked
    };
    const std::vector<Caso> casos{
        {"banco",
         {ItemBancoImportacao("12345-6", {TransacaoBancoImportacao("b1", 100, "2026-03-12")}),
          ItemBancoImportacao("0077777-0", {TransacaoBancoImportacao("b2", 7, "2026-03-13")})},
         {},
         "/api/v1/Fatura/pegar-transacoes-fatura"},
        {"cartão",
         {},
         {TransacaoCartaoImportacao("c1", 55, "2026-03-14")},
         "/api/v1/investimento/pegar-transacoes-investimento"},
    };
    for (const auto& c : casos) {
        Banco(c.banco);
        Cartao(c.cartao);
        try {
            Importar();
            ADD_FAILURE() << c.nome << ": the run passed";
        } catch (const fw::ENError& e) {
            EXPECT_EQ(std::string(e.what()), mensagem) << c.nome;
        }
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 0) << c.nome;
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM OPENFINANCECONCCARTAOLCTO"), 0) << c.nome;
        EXPECT_EQ(PedidosDe(c.proximo), 0u) << c.nome;
    }
}

TEST_F(OpenFinanceImportacaoTest, NoTransactionIsNeverReportedAsImported) {
    const auto r = Importar();
    EXPECT_TRUE(r.validacaoOk);
    EXPECT_NE(Texto().find("Não há movimentação financeira para o período informado!"), std::string::npos)
        << Texto();
    EXPECT_EQ(Texto().find("importados"), std::string::npos) << Texto();
}

// An account not linked to the company, or linked without the kind's ledger account, raises the link error
// and stores nothing of the run.
TEST_F(OpenFinanceImportacaoTest, AccountsWithoutTheirLinkStoreNothing) {
    struct Caso {
        const char* nome;
        std::string numero;
    };
    for (const auto& c :
         {Caso{"conta de outra empresa", "55555-5"}, Caso{"conta não cadastrada", "99999-9"}}) {
        Banco({ItemBancoImportacao("12345-6", {TransacaoBancoImportacao("b1", 100, "2026-03-05")}),
               ItemBancoImportacao(c.numero, {TransacaoBancoImportacao("x", 1, "2026-03-05")})});
        EXPECT_THROW(Importar(), fw::EnLinkDM) << c.nome;
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 0) << c.nome;
    }
    // Account 101 has no card ledger account.
    Banco({});
    Cartao({TransacaoCartaoImportacao("c1", -10, "2026-03-03")});
    servidor.Rota(
        "GET", "/api/v1/Fatura/pegar-transacoes-fatura",
        {.corpo = EnvelopeImportacao(json::array(
             {{{"fatura", {{"contaBancariaPrincipalNumero", "77777-0"}, {"contaBancariaNome", "Itaú"}}},
               {"transacoes", {TransacaoCartaoImportacao("c1", -10, "2026-03-03")}}}}))});
    EXPECT_THROW(Importar(), fw::EnLinkDM);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM OPENFINANCECONCCARTAOLCTO"), 0);
}

TEST(OpenFinanceCartaoFiltro, PaymentsOfTheCardArePassedOver) {
    struct Caso {
        const char* categoria;
        const char* descricao;
        int natureza;
        bool importavel;
    };
    for (const auto& c : {Caso{"Credit card payment", "PAG FATURA", -1, false},
                          Caso{"Other", "PAGAMENTO EFETUADO", 1, false}, Caso{"Other", "Pagamento", 1, true},
                          Caso{"Other", "PAGAMENTO", -1, true}, Caso{"credit card payment", "X", 1, true}}) {
        TnRecordTransacoes t;
        t.TsCategoria = c.categoria;
        t.TsDescricao = c.descricao;
        t.NaturezaConta = c.natureza;
        EXPECT_EQ(TVornImportacaoBancariaOpenFinanceCartao::Importavel(t), c.importavel)
            << c.categoria << " " << c.descricao;
    }
}

// The card month: absolute amounts with the sign in the nature, each date numbered from its own last
// sequence, the card's payments left out, the whole month from dates 10 to 20, and a second run ignoring all.
TEST_F(OpenFinanceImportacaoTest, CardLinesOfTheMonthOnlyWhatIsNew) {
    con.ExecuteDirect(
        "INSERT INTO OPENFINANCECONCCARTAOLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTO, SEQLCTO, "
        "IDENTIFLCTO, NATURLCTO, VALORLCTO, DESCRBANCO, CONCILLCTOCTB, ORIGEMDADO) VALUES (1, 1, 20, "
        "'2026-03-04', 7, 'typed', 1, 5, 'DIGITADO', '0', 2)");
    Cartao({TransacaoCartaoImportacao("c1", -120.5, "2026-03-03"),
            TransacaoCartaoImportacao("c2", -30, "2026-03-04"),
            TransacaoCartaoImportacao("c3", 50, "2026-03-04", "ESTORNO"),
            TransacaoCartaoImportacao("p1", 900, "2026-03-10", "PAG FATURA", "Credit card payment"),
            TransacaoCartaoImportacao("p2", -900, "2026-03-10", "PAGAMENTO RECEBIDO"),
            TransacaoCartaoImportacao("p3", -15, "2026-03-11", "Pagamento")});
    auto r = Importar(fw::Data(2026, 3, 10), fw::Data(2026, 3, 20));
    EXPECT_TRUE(r.validacaoOk) << Texto();
    EXPECT_EQ(r.total[1].importadas, 4u) << Texto();
    EXPECT_EQ(
        Linhas(
            "SELECT CONTACTB, DATALCTO, SEQLCTO, IDENTIFLCTO, NATURLCTO, VALORLCTO, ORIGEMDADO, "
            "CONCILLCTOCTB FROM OPENFINANCECONCCARTAOLCTO WHERE ORIGEMDADO = 3 ORDER BY DATALCTO, SEQLCTO"),
        (std::vector<std::string>{"20|2026-03-03|1|c1|1|120.50|3|0", "20|2026-03-04|8|c2|1|30.00|3|0",
                                  "20|2026-03-04|9|c3|-1|50.00|3|0", "20|2026-03-11|1|p3|1|15.00|3|0"}));
    EXPECT_NE(Texto().find("Quantidade de lançamentos de Extrato Cartão importados: 4"), std::string::npos)
        << Texto();

    r = Importar(fw::Data(2026, 3, 10), fw::Data(2026, 3, 20));
    EXPECT_EQ(r.total[1].importadas, 0u);
    EXPECT_EQ(r.total[1].existentes, 4u);
    EXPECT_NE(Texto().find("Quantidade de lançamentos de Extrato Cartão ignorados, existentes: 4"),
              std::string::npos)
        << Texto();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM OPENFINANCECONCCARTAOLCTO"), 5);
}

TEST_F(OpenFinanceImportacaoTest, InvestmentLinesOnTheirTypesLedgerAccount) {
    const json investimentos = json::array({{{"investimentos",
                                              {{{"numeroContaBancaria", "12345-6"},
                                                {"tipoInvestimento", "FIXED_INCOME"},
                                                {"subtipoInvestimento", "CDB"},
                                                {"nomeInvestimento", "CDB Itaú"},
                                                {"nomeConta", "Itaú"},
                                                {"transacoes",
                                                 {{{"tipo", "BUY"},
                                                   {"descricao", "Aplicação"},
                                                   {"data", "2026-03-02"},
                                                   {"montante", 1000},
                                                   {"identificadorParceiro", "i1"}}}}}}}}});
    servidor.Rota("GET", "/api/v1/investimento/pegar-transacoes-investimento",
                  {.corpo = EnvelopeImportacao(investimentos)});
    const auto r = Importar();
    EXPECT_EQ(r.total[2].importadas, 1u) << Texto();
    EXPECT_EQ(
        Linhas("SELECT CONTACTB, DATALCTO, SEQLCTO, TIPOINVESTIMENTO, MOVIMENTOINVESTIMENTO, NATURLCTO, "
               "VALORLCTO, DESCRICAO FROM OPENFINANCEINVESTIMENTO"),
        (std::vector<std::string>{"30|2026-03-02|1|8|3|1|1000.00|CDB Itaú"}));
}

// A hostile bank answer stores nothing and says so.
TEST_F(OpenFinanceImportacaoTest, HostileBankAnswerStoresNothing) {
    servidor.RotaJsonInvalido("GET", "/api/v1/transacao/pegar-transacoes");
    const auto r = Importar();
    EXPECT_TRUE(r.validacaoOk);
    EXPECT_NE(Texto().find("nada foi importado"), std::string::npos) << Texto();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 0);
    EXPECT_EQ(Texto().find(kChaveEscritorioImportacao), std::string::npos);
}

// The same import from "Importação" with "Open Finance" as the place, on the selected establishment: a
// month stored, and the panel's refusals before anything is asked of the service.
TEST_F(OpenFinanceImportacaoTest, FromTheImportProcess) {
    Banco({ItemBancoImportacao("12345-6", {TransacaoBancoImportacao("b1", 100, "2026-03-05")})});
    struct Caso {
        const char* nome;
        std::vector<std::pair<const char*, const char*>> params;
        std::string erro;
    };
    const std::vector<Caso> casos{
        {"sem datas", {{"pTipoLocal", "3"}}, "Informe a Data Inicial e a Data Final do mês"},
        {"sem filial selecionada",
         {{"pTipoLocal", "3"}, {"pDataInicial", "01/03/2026"}, {"pDataFinal", "31/03/2026"}},
         "Selecione a empresa e a filial"},
        {"mês importado",
         {{"pTipoLocal", "3"}, {"pDataInicial", "01/03/2026"}, {"pDataFinal", "31/03/2026"}},
         ""},
    };
    for (const auto& c : casos) {
        if (c.erro.empty()) sessao.Selecao().SetParam("CodigoEstab", 1);
        auto dono = fw::CriarDMNovo("TVornDPConciliacaoBancariaManual");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        for (const auto& [alias, valor] : c.params)
            p.Param(alias).SetValue(valor);
        std::string erro;
        try {
            p.Executar();
        } catch (const std::exception& e) {
            erro = e.what();
        }
        EXPECT_EQ(erro.rfind(c.erro, 0), 0u) << c.nome << ": " << erro;
    }
    EXPECT_EQ(PedidosDe("/api/v1/transacao/pegar-transacoes"), 1u);
    EXPECT_EQ(Linhas("SELECT CONTACTB, IDENTIFLCTOBANC, VALORLCTO FROM CONCBANCLCTO"),
              (std::vector<std::string>{"10|b1|100.00"}));
}

} // namespace
} // namespace vorn
