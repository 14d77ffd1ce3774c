// The contract register's badge: the contract's latest renegotiation ("Renegociação em: ..., Código: ...")
// beside its code, computed by the field rule for the current row, in a session and as the browser gets it
// in the field states of the web API; nothing for a contract never renegotiated. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"
#include "tests/support/ClienteWeb.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>

#include <string>

namespace vorn {
namespace {

using fw::Variant;

class RenegociacaoNoAcordoTest : public ::testing::Test {
protected:
    RenegociacaoNoAcordoTest() {
        for (const int acordo : {1, 2})
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO ACORDOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGOACORDO, ORIGEM, NOMEBANCO, "
                "NUMEROCONTRATO, VALORCONTRATO, DATACONTRATO, MODALIDADE, OPCAOAMORTIZACAO, PARCELAS, "
                "DATAVENCIMENTO, PERIODPARCOPENFINANCE, PERCENTUALJUROS, VALORENCARGOS, TIPOIOF, TIPOSEGURO, "
                "CODIGOTABCTBFIS) VALUES (1, 1, :a, 0, 'BANCO A', :n, 1000, '2026-01-10', 1, 1, 3, "
                "'2026-02-10', 4, 1, 0, 1, 1, 1)",
                {Variant(acordo), Variant("C-" + std::to_string(acordo))});
        // Contract 1 renegotiated twice: the highest code and the latest date are shown.
        con.ExecuteDirect(
            "INSERT INTO RENEGOCIACAOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGORENEGOCIACAO, "
            "CODIGOACORDO, DATARENEGOCIACAO, DATAVENCIMENTO, VALORRENEGOCIADO, PARCELAS, "
            "PERCENTUALJUROS, REINICIARPARCELAS) VALUES (1, 1, 3, 1, '2026-03-01', '2026-04-01', "
            "600, 2, 1, '1'), (1, 1, 4, 1, '2026-05-15', '2026-06-15', 400, 2, 1, '1')");
        sessao.GetUsuario().administrador = true;
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        sessao.Selecao().SetParam("CodigoEstab", 1);
    }

    fw::teste::ServidorWebTeste servidor_;
    fw::Sessao sessao{servidor_.Banco().Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(RenegociacaoNoAcordoTest, SeloDaUltimaRenegociacao) {
    const std::string renegociado = "Renegociação em: 15/05/2026, Código: 4";
    auto dm = fw::CriarDMNovo("TVornDMAcordoEmprestimo");
    auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
    tela.Abrir();
    ASSERT_NE(tela.Regras(), nullptr);
    const auto selo = [&] { return tela.Regras()->Estado("CODIGOACORDO").informacao.value_or("?"); };
    ASSERT_TRUE(tela.CDS().Locate("CODIGOACORDO", {Variant(1)}));
    EXPECT_EQ(selo(), renegociado);
    ASSERT_TRUE(tela.CDS().Locate("CODIGOACORDO", {Variant(2)}));
    EXPECT_EQ(selo(), "");

    // The browser, told by the definition that the field has a badge, reads the field states of the row it
    // shows, apart from the screen's own rows; a field without the rule carries none.
    auto cliente = servidor_.ClienteAdministrador();
    ASSERT_EQ(cliente.Put("/api/selection", {{"empresa", 1}, {"estab", 1}}).status, 200);
    const auto definicao = cliente.Get("/api/screens/TVornDMAcordoEmprestimo");
    ASSERT_EQ(definicao.status, 200) << definicao.corpo;
    for (const auto& campo : definicao.json.at("camposDefinicao"))
        EXPECT_EQ(campo.value("comInformacao", false), campo.at("nome") == "CODIGOACORDO")
            << campo.at("nome");
    const auto codificar = [](const std::string& texto) {
        std::string r;
        for (const unsigned char c : texto)
            r += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : fmt::format("%{:02X}", c);
        return r;
    };
    for (const auto& [acordo, esperado] : {std::pair{1, renegociado}, std::pair{2, std::string()}}) {
        SCOPED_TRACE(acordo);
        const nlohmann::json chave{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOACORDO", acordo}};
        const auto r =
            cliente.Get("/api/screens/TVornDMAcordoEmprestimo/state?chave=" + codificar(chave.dump()));
        ASSERT_EQ(r.status, 200) << r.corpo;
        EXPECT_EQ(r.json.at("campos").at("CODIGOACORDO").value("informacao", std::string()), esperado);
        EXPECT_FALSE(r.json.at("campos").at("NOMEBANCO").contains("informacao"));
    }
    // Without a key there is no row to tell about.
    EXPECT_EQ(cliente.Get("/api/screens/TVornDMAcordoEmprestimo/state").status, 400);
}

} // namespace
} // namespace vorn
