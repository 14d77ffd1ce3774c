// The distribution screen and the cost-centre lookups over the HTTP API, on the food company (2) with its
// demonstration cost centres.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "tests/support/ClienteWeb.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;

// Base path of the screen under test; the requests below append their action to it, such as
// /insert, /fields/PERCRATEIO or /post.
constexpr const char* kTela = "/api/screens/TVornDMRatCentroCusto";
// Demonstration cost centres of company 2.
constexpr int kDiretoria = 2;     // 1.01, synthetic
constexpr int kPresidencia = 3;   // 1.01.001
constexpr int kDirFinanceira = 4; // 1.01.002
constexpr int kContabilidade = 6; // 1.02.001

// gtest builds a new fixture for each test, and with it a new server object and a new
// administrator client.
class RateioCentroCustoWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        std::ostringstream saida;
        for (const auto& demo : fw::DemosRegistradas())
            if (demo.nome == "Centros de custo") demo.preencher(*con, fw::OpcoesDemo{}, saida);
        // Shares the demonstration may have left would count in the sums, so company 2 starts with
        // none before the 60 below is saved.
        con->ExecuteDirect("DELETE FROM RATCENTROCUSTO WHERE CODIGOEMPRESA = 2");
        con->ExecuteDirect("DELETE FROM PLESPECCENCUS WHERE CODIGOEMPRESA = 2");
        // Account 99001 is the type 1 parent at 9.9; 99002 and 99003 are the type 2 accounts under
        // it that receive the shares.
        con->ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
            "(2, 99001, 1, '9.9', 'Rateadas'), (2, 99002, 2, '9.9.001', 'Energia'), (2, 99003, 2, '9.9.002', "
            "'Aluguel')");
        con->ExecuteDirect("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (2, 99001)");
        // Saved before the screen opens: the screen shows none of it.
        con->ExecuteDirect(
            fmt::format("INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, "
                        "PERCRATEIO) VALUES (2, 99002, {}, 60)",
                        kPresidencia));
        // The company is selected before the screen is first requested, since the screen's own
        // requests carry no company.
        ASSERT_EQ(cliente_.Put("/api/selection", {{"empresa", 2}}).status, 200);
        // Opening on 99003 keeps the 60 of 99002 out of the loaded rows, so a limit worked out
        // from those rows alone would let 40.01 through.
        ASSERT_EQ(cliente_.Get(std::string(kTela) + "/rows?CONTACTB=99003").status, 200);
    }

    // Fills and posts one share, leaving the answer of the post for the caller to judge. A refused
    // post can leave the screen in insert state, so a new insert is requested only when that state
    // is gone; the three fields are then overwritten. The checks are EXPECT because ASSERT needs a
    // function that returns void.
    fw::teste::RespostaWebTeste Postar(int conta, int centro, const std::string& percentual) {
        const std::string tela = kTela;
        if (cliente_.Get(tela).json["estado"] != "insert") {
            EXPECT_EQ(cliente_.Post(tela + "/insert").status, 200);
        }
        // The first element spells out its type so that the bare braces after it convert to the
        // same pair.
        for (const auto& [campo, valor] : {std::pair<std::string, nlohmann::json>{"CONTACTB", conta},
                                           {"CODIGOCENTROCUSTO", centro},
                                           {"PERCRATEIO", percentual}}) {
            const auto r = cliente_.Put(tela + "/fields/" + campo, {{"valor", valor}});
            EXPECT_EQ(r.status, 200) << campo << ": " << r.corpo;
        }
        return cliente_.Post(tela + "/post");
    }

    // Reads the saved sum over a connection of its own, apart from the screen's state, and
    // normalizes it so the text compares with a plain "100".
    std::string Total(int conta) {
        auto con = servidor_.Banco().Conectar();
        return con
            ->ExecuteQuery(fmt::format(
                "SELECT SUM(PERCRATEIO) FROM RATCENTROCUSTO WHERE CODIGOEMPRESA = 2 AND CONTACTB = {}",
                conta))
            ->Valor(0, 0)
            .AsDecimal()
            .Normalized()
            .ToString();
    }

    // Declared before the client, which is created from it and must be destroyed first.
    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(RateioCentroCustoWebTest, TotalAcimaDeCemRecusadoComOsGravadosNoBanco) {
    struct Caso {
        int conta;
        int centro;
        const char* percentual;
        int status;
        const char* campo;
        const char* mensagem;
    };
    // The cases build on each other, so their order matters: 60 + 40.01 is refused with 40,00
    // available, 60 + 40 fills the account, and then even 0.01 is refused with 0,00 available.
    // Account 99003 has a sum of its own and takes 100 at once.
    const Caso casos[] = {
        {99002, kDirFinanceira, "40.01", 422, "PERCRATEIO",
         "A soma dos percentuais de rateio da conta ultrapassa 100%. Percentual disponível: 40,00"},
        {99002, kDiretoria, "10", 422, "CODIGOCENTROCUSTO",
         "Centro de custo sintético não recebe rateio: informe um centro de custo analítico!"},
        {99002, kDirFinanceira, "40", 200, nullptr, nullptr},
        {99002, kContabilidade, "0.01", 422, "PERCRATEIO",
         "A soma dos percentuais de rateio da conta ultrapassa 100%. Percentual disponível: 0,00"},
        {99003, kContabilidade, "100", 200, nullptr, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.conta << " " << c.centro << " " << c.percentual);
        const auto r = Postar(c.conta, c.centro, c.percentual);
        ASSERT_EQ(r.status, c.status) << r.corpo;
        // A null field marks a case that is expected to be accepted.
        if (c.campo) {
            EXPECT_EQ(r.json["field"], c.campo);
            EXPECT_EQ(r.json["message"], c.mensagem);
        }
    }
    ASSERT_EQ(cliente_.Post(std::string(kTela) + "/cancel").status, 200);
    EXPECT_EQ(Total(99002), "100");
    EXPECT_EQ(Total(99003), "100");
}

// The lookups bind what the user types: a text that would change the query finds nothing.
TEST_F(RateioCentroCustoWebTest, ConsultasDeCentroDeCustoComTextoDoUsuario) {
    // Returns a set, so the order of the rows does not affect the comparison.
    const auto centros = [&](const std::string& caminho) {
        const auto r = cliente_.Get(caminho);
        EXPECT_EQ(r.status, 200) << r.corpo;
        std::set<int> codigos;
        for (const auto& linha : r.json["linhas"])
            codigos.insert(linha["CODIGOCENTROCUSTO"].get<int>());
        return codigos;
    };
    const std::string consulta = std::string(kTela) + "/lookup/CODIGOCENTROCUSTO?texto=";
    EXPECT_EQ(centros(consulta + "varejo"), (std::set<int>{13}));
    EXPECT_EQ(centros(consulta + "%27%20OR%201%3D1%20--"), (std::set<int>{}));
    // A lone percent sign, sent as %25, must count as text: as a LIKE wildcard it would match
    // every described centre.
    EXPECT_EQ(centros(consulta + "%25"), (std::set<int>{}));

    const std::string linha = "/api/screens/TVornDCCentroCustoLctoGer/rows?CODIGOEMPRESA=2&CONTACTB=99002";
    // The unfiltered count shows that the screen has rows, so the empty result below comes from
    // the filter.
    EXPECT_EQ(centros(linha).size(), 31u);
    EXPECT_EQ(centros(linha + "&DESCRCENTROCUSTO__like=varejo"), (std::set<int>{13}));
    EXPECT_EQ(centros(linha + "&DESCRCENTROCUSTO__like=%27)%20OR%20(1%3D1"), (std::set<int>{}));
}

} // namespace
} // namespace vorn
