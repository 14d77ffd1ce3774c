// "Relação de Vendas" and "Relação de Recebimentos" against a fake platform, on SQLite and, with
// VORN_TEST_DB, PostgreSQL: the request each sends, the 120-day window, paging, a failing page and members
// sent as null.

#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/VornDPRelatorioEqualsBase_U.h"
#include "reconciliation/open_finance_cards/tests/EqualsTeste.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

void PrepararRelatorioEquals(fw::Conexao& con) {
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
    con.ExecuteDirect(
        "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, INSCRFEDERAL) VALUES "
        "(1, 1, 'Alfa Matriz', '11.111.111/0001-11'), (1, 2, 'Alfa Filial', '11.111.111/0002-00')");
    con.ExecuteDirect("INSERT INTO CREDENCIAMENTOEMPEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOSTATUS, "
                      "CODIGOEQUALS) VALUES (1, 1, 1, 77), (1, 2, 0, 0)");
    con.ExecuteDirect("INSERT INTO OPERADORAEQUALS (CODIGOOPERADORA, NOMEOPERADORA) VALUES (5, 'Cielo')");
    con.ExecuteDirect("INSERT INTO BANDEIRAEQUALS (CODIGOBANDEIRA, NOMEBANDEIRA) VALUES (3, 'Visa')");
}

const fw::teste::PreparoBanco kPreparoRelatorioEquals{"equals-relatorio", &PrepararRelatorioEquals};

constexpr const char* kRotaRelatorioVendas = "/raiox/api/parceiro/vendas/relatorio/detalhe";
constexpr const char* kRotaRelatorioRecebimentos = "/raiox/api/parceiro/recebimentos/detalhe";

std::string PaginaVendas(int paginas, const std::string& itens) {
    return R"({"pages": )" + std::to_string(paginas) + R"(, "list": [)" + itens + "]}";
}

std::string Venda(const std::string& data, const std::string& valor,
                  const std::string& bandeira = "\"Visa\"") {
    return R"({"data": ")" + data + R"(T10:30:00Z", "nomeAdquirente": "Cielo", "nomeBandeira": )" + bandeira +
           R"(, "valor": )" + valor +
           R"(, "nomeModalidade": "Crédito", "terminal": "T1", "taxaContratada": 2.5, "taxaPraticada": 2.75})";
}

class EqualsRelatorioTest : public ::testing::Test, public teste::AmbienteEquals {
protected:
    EqualsRelatorioTest() {
        Config();
        sessao.GetUsuario().administrador = true;
    }
    // The error, or "ok".
    std::string Rodar(const char* classe, int estab = 1, const char* inicio = "01/03/2026",
                      const char* fim = "31/03/2026", const char* bandeira = "0") {
        dono = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pCodigoEstab", std::to_string(estab)},
                         {"pDataInicio", inicio},
                         {"pDataFim", fim},
                         {"pOperadora", "5"},
                         {"pBandeira", bandeira}});
        try {
            p.Executar();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "ok";
    }
    fw::TnClientDataSet& Linhas() {
        return dynamic_cast<fw::TnDMPowerParam&>(*dono).Resultado(TVornDPRelatorioEqualsBase::kResultado);
    }
    std::string Texto() { return dynamic_cast<fw::TnDMPowerParam&>(*dono).ControleMensagem().ParaTexto(); }
    std::vector<std::string> Alvos(const std::string& caminho) const {
        std::vector<std::string> alvos;
        for (const auto& r : servidor.Requisicoes())
            if (r.caminho == caminho) alvos.push_back(r.alvo);
        return alvos;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoRelatorioEquals};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::PtrDM dono;
};

TEST_F(EqualsRelatorioTest, TheBrandIsAskedForOnlyWhenOneIsChosen) {
    servidor.Rota("GET", kRotaRelatorioVendas, {.corpo = PaginaVendas(1, Venda("2026-03-02", "10"))});
    servidor.Rota("GET", kRotaRelatorioRecebimentos, {.corpo = R"({"pages": 1, "list": []})"});
    EXPECT_EQ(Rodar("TVornDPIntegracaoVendasEquals"), "ok");
    EXPECT_EQ(Rodar("TVornDPIntegracaoVendasEquals", 1, "01/03/2026", "31/03/2026", "3"), "ok");
    EXPECT_EQ(Rodar("TVornDPIntegracaoRecebimentoEquals", 1, "01/03/2026", "31/03/2026", "3"), "ok");
    const std::string vendas = std::string(kRotaRelatorioVendas) +
                               "?dataInicio=2026-03-01T00:00:00.827Z&dataFim=2026-03-31T23:59:59.827Z&"
                               "idsAdquirentes=5&PaginaInicio=1&tamanhoPagina=50";
    EXPECT_EQ(Alvos(kRotaRelatorioVendas), (std::vector<std::string>{vendas, vendas + "&idsBandeiras=3"}));
    EXPECT_EQ(
        Alvos(kRotaRelatorioRecebimentos),
        (std::vector<std::string>{std::string(kRotaRelatorioRecebimentos) +
                                  "?dataInicio=2026-03-01&dataFim=2026-03-31&tipoAgrupamento=SEM_AGRUPAMENTO&"
                                  "idAgrupamento=0&idsAdquirentes=5&PaginaInicio=1&tamanhoPagina=50&orderBy="
                                  "data&idsBandeiras=3"}));
    EXPECT_EQ(servidor.UltimaRequisicao().Cabecalho("cliente"), "11111111000111");
}

TEST_F(EqualsRelatorioTest, AWindowOfUpTo120DaysOfACredentialedEstablishment) {
    servidor.Rota("GET", kRotaRelatorioVendas, {.corpo = "[]"});
    struct Caso {
        int estab;
        const char* inicio;
        const char* fim;
        const char* esperado;
    };
    const std::vector<Caso> casos{
        {1, "01/01/2026", "01/05/2026", "ok"},
        {1, "01/01/2026", "02/05/2026", "O intervalo de datas informado ultrapassa o limite de 120 dias."},
        {1, "02/05/2026", "01/05/2026", "A Data Final deve ser maior ou igual à Data Inicial."},
        {2, "01/03/2026", "31/03/2026",
         "Empresa não credenciada, acesse o menu Cadastros, na rotina: Áreas de Trabalho > Conciliação de "
         "Cartão."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.inicio) + " " + c.fim);
        EXPECT_EQ(Rodar("TVornDPIntegracaoVendasEquals", c.estab, c.inicio, c.fim), c.esperado);
    }
    EXPECT_EQ(Alvos(kRotaRelatorioVendas).size(), 1u);
}

TEST_F(EqualsRelatorioTest, EveryAnnouncedPageIsReadAndAFailingPageKeepsTheRowsBefore) {
    servidor.RotaDinamica("GET", kRotaRelatorioVendas, [](const fw::teste::RequisicaoRecebida& r) {
        const auto pagina = r.Parametro("PaginaInicio");
        return fw::teste::RespostaFalsa{.corpo =
                                            PaginaVendas(3, Venda("2026-03-0" + pagina, pagina + "0.10"))};
    });
    EXPECT_EQ(Rodar("TVornDPIntegracaoVendasEquals"), "ok");
    EXPECT_EQ(Alvos(kRotaRelatorioVendas).size(), 3u);
    auto& linhas = Linhas();
    EXPECT_EQ(linhas.RecordCount(), 3);
    linhas.Last();
    EXPECT_EQ(linhas.FieldByName("DataVenda").AsData(), fw::Data(2026, 3, 3));
    EXPECT_EQ(linhas.FieldByName("Valor").AsDecimal(), fw::Decimal::Parse("30.10"));
    EXPECT_EQ(linhas.FieldByName("TaxaPraticada").AsDecimal(), fw::Decimal::Parse("2.75"));
    EXPECT_EQ(linhas.FieldByName("Filial").AsString(), "1");

    servidor.RotaDinamica("GET", kRotaRelatorioVendas, [](const fw::teste::RequisicaoRecebida& r) {
        if (r.Parametro("PaginaInicio") == "2")
            return fw::teste::RespostaFalsa{.status = 500,
                                            .corpo = R"({"code": 500, "message": "indisponível"})"};
        return fw::teste::RespostaFalsa{.corpo = PaginaVendas(3, Venda("2026-03-01", "10"))};
    });
    EXPECT_EQ(Rodar("TVornDPIntegracaoVendasEquals"), "ok");
    EXPECT_EQ(Linhas().RecordCount(), 1);
    EXPECT_NE(Texto().find("Código: 500 - Mensagem: indisponível"), std::string::npos) << Texto();
    EXPECT_FALSE(TemSegredo(Arquivos()));
}

TEST_F(EqualsRelatorioTest, MembersSentAsNullShowNothing) {
    servidor.Rota("GET", kRotaRelatorioVendas, {.corpo = PaginaVendas(1, Venda("2026-03-02", "10", "null"))});
    servidor.Rota("GET", kRotaRelatorioRecebimentos,
                  {.corpo = R"({"pages": 1, "list": [{"data": "2026-03-04", "nomeAdquirente": "Cielo",
                      "nomeBandeira": "Visa", "valor": 99.9, "nomeModalidade": "Débito", "nomeBanco": null,
                      "contaCorrente": "null", "agencia": "0001", "nomeCategoriaRecebimento": "Normal",
                      "nomeTipoTransacao": "Crédito em conta"}]})"});
    EXPECT_EQ(Rodar("TVornDPIntegracaoVendasEquals"), "ok");
    EXPECT_EQ(Linhas().FieldByName("Bandeira").AsString(), "");
    EXPECT_EQ(Rodar("TVornDPIntegracaoRecebimentoEquals"), "ok");
    auto& r = Linhas();
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.FieldByName("Banco").AsString(), "");
    EXPECT_EQ(r.FieldByName("ContaCorrente").AsString(), "");
    EXPECT_EQ(r.FieldByName("Agencia").AsString(), "0001");
    EXPECT_EQ(r.FieldByName("TipoTransacao").AsString(), "Crédito em conta");
    EXPECT_EQ(r.FieldByName("DataRecebimento").AsData(), fw::Data(2026, 3, 4));
}

} // namespace
} // namespace vorn
