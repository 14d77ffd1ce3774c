// The merge screen over HTTP on SQLite and, with VORN_TEST_DB, PostgreSQL: the cards above the grid name the
// destination and its day and carry its running totals, read again after each save or grid action; the
// transaction lookups of the panel offer only the transactions of the panel's day.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;
using CartoesAglutinarWeb = std::vector<std::string>;

constexpr const char* kProcessoAglutinarWeb = "/api/processes/TVornDPAglutinarTransCtb";

// Company 1 on 2031-01-10: transaction 1 debits 100, 2 credits 100, 4 debits 30; transaction 5 lies on the
// 11th.
class AglutinarTransCtbWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        const struct {
            int chave;
            const char* data;
            int transacao;
            const char* deb;
            const char* cred;
            int valor;
        } entradas[] = {{8201, "2031-01-10", 1, "10", nullptr, 100},
                        {8202, "2031-01-10", 2, nullptr, "20", 100},
                        {8203, "2031-01-10", 4, "10", nullptr, 30},
                        {8204, "2031-01-11", 5, "10", "20", 70}};
        for (const auto& e : entradas)
            con->ExecuteDirect(
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                "TIPOLANCAMENTO, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TRANSCTB) VALUES (1, "
                ":k, 1, :d, 'LN', :deb, :cred, :v, :t)",
                {fw::Variant(e.chave), fw::Variant(fw::Data::Parse(e.data)),
                 e.deb ? fw::Variant(std::stoi(e.deb)) : fw::Variant(),
                 e.cred ? fw::Variant(std::stoi(e.cred)) : fw::Variant(), fw::Variant(fw::Decimal(e.valor)),
                 fw::Variant(e.transacao)});
        ASSERT_EQ(cliente_
                      .Put("/api/selection",
                           {{"empresa", 1}, {"estab", 1}, {"inicio", "2031-01-01"}, {"fim", "2031-01-31"}})
                      .status,
                  200);
        // The process works on the active company, as the browser sets it.
        ASSERT_EQ(cliente_.Put("/api/globals", {{"gCodigoEmpresaAtiva", "1"}}).status, 200);
    }

    std::string Rodar() {
        return cliente_.RodarAteConcluir("TVornDPAglutinarTransCtb", {{"pCodigoEmpresa", "1"},
                                                                      {"pData", "10/01/2031"},
                                                                      {"pTransInicial", "1"},
                                                                      {"pTransFinal", "99"},
                                                                      {"pTransDest", "9"}});
    }

    // "title=value colour" of each card of a page.
    static CartoesAglutinarWeb Cartoes(const nlohmann::json& pagina) {
        CartoesAglutinarWeb r;
        for (const auto& c : pagina["cartoes"])
            r.push_back(c["titulo"].get<std::string>() + "=" + c["valor"].get<std::string>() + " " +
                        c["cor"].get<std::string>());
        return r;
    }

    static CartoesAglutinarWeb Destino(const char* debito, const char* credito, const char* diferenca) {
        return {"Transação Destino: 9 - 10/01/2031= black", std::string("Débito=") + debito + " black",
                std::string("Crédito=") + credito + " black", std::string("Diferença=") + diferenca + " red"};
    }

    nlohmann::json Salvar(const std::string& job, nlohmann::json corpo) {
        const auto r = cliente_.Post("/api/jobs/" + job + "/results/nClientDataSet/save", corpo);
        EXPECT_EQ(r.status, 200) << r.corpo;
        return r.json["pagina"];
    }

    // The transactions the panel's lookup of `alias` offers.
    std::set<long long> Oferecidas(const std::string& alias, const std::string& texto = {}) {
        const auto r = cliente_.Get(std::string(kProcessoAglutinarWeb) + "/lookup/" + alias + "?limit=500" +
                                    (texto.empty() ? "" : "&texto=" + texto));
        EXPECT_EQ(r.status, 200) << r.corpo;
        std::set<long long> transacoes;
        for (const auto& linha : r.json["linhas"])
            transacoes.insert(linha["TRANSCTB"].get<long long>());
        return transacoes;
    }

    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(AglutinarTransCtbWebTest, TheCardsFollowTheMarksAndTheMerge) {
    const auto job = Rodar();
    const auto pagina = cliente_.Get("/api/jobs/" + job + "/results/nClientDataSet?limit=1000");
    ASSERT_EQ(pagina.status, 200) << pagina.corpo;
    EXPECT_EQ(Cartoes(pagina.json), Destino("0.00", "0.00", "0.00"));

    // Rows 0..2 are transactions 1, 2 and 4. "Marcar Todas" over the row typed as marked leaves it unmarked.
    const nlohmann::json primeira = nlohmann::json::array({{{"linha", 0}, {"valores", {{"Aglutinar", 1}}}}});
    EXPECT_EQ(Cartoes(Salvar(job, {{"linhas", primeira}, {"acao", "actMarcarTodas"}})),
              Destino("30.00", "100.00", "70.00"));
    EXPECT_EQ(Cartoes(Salvar(job, {{"linhas", nlohmann::json::array()}, {"acao", "actMarcarTodas"}})),
              Destino("100.00", "0.00", "100.00"));
    // Unmarked again: the totals come back.
    EXPECT_EQ(Cartoes(Salvar(
                  job, {{"linhas", nlohmann::json::array({{{"linha", 0}, {"valores", {{"Aglutinar", 0}}}}})},
                        {"acao", "actMarcarTodas"}})),
              Destino("130.00", "100.00", "30.00"));
    EXPECT_EQ(Cartoes(Salvar(job, {{"linhas", nlohmann::json::array()}, {"acao", "actMarcarTodas"}})),
              Destino("0.00", "0.00", "0.00"));

    // Transactions 1 and 2 merged: the destination carries their totals and balances.
    const nlohmann::json marcas = nlohmann::json::array(
        {{{"linha", 0}, {"valores", {{"Aglutinar", 1}}}}, {{"linha", 1}, {"valores", {{"Aglutinar", 1}}}}});
    EXPECT_EQ(Cartoes(Salvar(job, {{"linhas", marcas}})), Destino("100.00", "100.00", "0.00"));
}

TEST_F(AglutinarTransCtbWebTest, TheTransactionLookupsOfferOnlyThePanelsDay) {
    // No day yet: every transaction of the company.
    EXPECT_EQ(Oferecidas("pTransDest"), (std::set<long long>{1, 2, 4, 5}));
    const auto r = cliente_.Put(std::string(kProcessoAglutinarWeb) + "/params", {{"pData", "10/01/2031"}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    for (const char* alias : {"pTransInicial", "pTransFinal", "pTransDest"})
        EXPECT_EQ(Oferecidas(alias), (std::set<long long>{1, 2, 4})) << alias;
    // Transaction 5 lies on another day: not offered even when typed.
    EXPECT_EQ(Oferecidas("pTransDest", "5"), (std::set<long long>{}));
    EXPECT_EQ(Oferecidas("pTransDest", "4"), (std::set<long long>{4}));
}

} // namespace
} // namespace vorn
