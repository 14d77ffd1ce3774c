// The accounting's Kaf data import and export screens against a fake document-synchronisation service on
// 127.0.0.1: a group-100 document posted through the ERP relations, pending until they cover it, re-imported
// once a relation was added, never twice; hostile answers change nothing; the export posts the period's
// entries. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/integrations/VornDPImportacaoKaf_U.h"
#include "core/integrations/tests/BaseIntegracaoERPTeste.h"
#include "framework/dm/Instancias.h"
#include "tests/support/ServidorHttpFalso.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>

namespace vorn {
namespace {

using fw::Variant;
using fw::teste::RespostaFalsa;
using fw::teste::ServidorHttpFalso;

constexpr const char* kListagemDadosKaf =
    R"([{"grupoDados": 100, "data": [{"data": {"results": [{"id": 12, "status": 1}]}}]}])";

constexpr const char* kDocumentoDadosKaf = R"({"id": 12, "grupoDados": 100, "conteudo": {"registros": [
    {"linha": 1, "data": "2026-03-05", "contaDebito": 1111, "contaCredito": 1234, "historico": 10,
     "complemento": "Aluguel de março", "valor": "1500.00"},
    {"linha": 2, "data": "2026-03-06", "contaDebito": 1111, "contaCredito": 5678, "historico": 10,
     "complemento": "Rendimento", "valor": 80.5}]}})";

class DadosKafTest : public teste::BaseIntegracaoERPTeste {
protected:
    DadosKafTest() {
        ::setenv("VORN_KAF_URL", (servidor.Url() + "/kaf").c_str(), 1);
        ::setenv("VORN_KAF_TOKEN", "tok-kaf-h98", 1);
        ::setenv("VORN_KAF_TIMEOUTSEGUNDOS", "1", 1);
        Exec("UPDATE CFGEMPRESACTB SET DATAINICIALEXERC = '2026-01-01', DATAFINALEXERC = '2026-12-31' WHERE "
             "CODIGOEMPRESA = 1");
        Exec("INSERT INTO RELACHISTORICOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOHISTORICOERP, "
             "CODIGOHISTORICOMORVANE) VALUES (1, 1, 10, 1)");
        Exec("INSERT INTO PLANOESPECPLANOERP (CODIGOEMPRESA, CODIGOESTAB, TIPOCONTA, CONTACTBERP, "
             "DESCRCTBERP, "
             "CONTACTB) VALUES (1, 1, 2, 1111, 'Banco', 100), (1, 1, 2, 1234, 'Aluguel', 300)");
        servidor.Rota("GET", "/kaf/api/v2/dados/avisos", {200, kListagemDadosKaf});
        servidor.Rota("GET", "/kaf/api/v2/dados/documento", {200, kDocumentoDadosKaf});
    }
    ~DadosKafTest() override {
        for (const char* v : {"VORN_KAF_URL", "VORN_KAF_TOKEN", "VORN_KAF_TIMEOUTSEGUNDOS"})
            ::unsetenv(v);
    }

    TVornDPImportacaoKaf& Importacao() {
        auto& tela = fw::CriarDMComo<TVornDPImportacaoKaf>("TVornDPImportacaoKaf");
        tela.AplicarTextos({{"pCodigoEmpresa", "1"},
                            {"pCodigoEstab", "1"},
                            {"pDataInicial", "01/03/2026"},
                            {"pDataFinal", "31/03/2026"}});
        return tela;
    }
    // The run's error, or "".
    static std::string Rodar(fw::TnDMPowerParam& p) {
        try {
            p.Executar();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
    std::string Logs() {
        std::string r = con.ExecuteQuery("SELECT COALESCE(MAX(STATUSARQUIVO), '-') FROM KAFARQUIVOGRUPO100")
                            ->Valor(0, 0)
                            .AsString();
        const auto rs =
            con.ExecuteQuery("SELECT LINHA, STATUSREGISTRO, CHAVELCTO FROM KAFREGISTROGRUPO100 ORDER BY "
                             "LINHA");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r += " | " + rs->Valor(i, 0).AsString() + " " + rs->Valor(i, 1).AsString() +
                 (rs->Valor(i, 2).IsNull() ? "" : " +");
        return r;
    }

    ServidorHttpFalso servidor;
};

TEST_F(DadosKafTest, PendenteAteORelacionamentoDepoisImportadoUmaVez) {
    auto& tela = Importacao();
    EXPECT_EQ(Rodar(tela), "");
    EXPECT_EQ(tela.Importados(), 0);
    EXPECT_EQ(tela.NaoImportados(), 1);
    EXPECT_EQ(Logs(), "Pendente | 1 Importado | 2 Conta Contábil ERP 5678 sem relacionamento");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 0);
    EXPECT_EQ(servidor.UltimaRequisicao().Cabecalho("Authorization"), "Bearer tok-kaf-h98");

    // The relation is added through its register, as the tool bar opens it; the import runs again.
    fw::PtrDM dono;
    auto& relacao = Abrir(dono, "TVornDMPLANOESPECPLANOERP");
    ASSERT_EQ(Gravar(relacao, {{"CODIGOESTAB", Variant(1)},
                               {"TIPOCONTA", Variant(2)},
                               {"CONTACTBERP", Variant(5678)},
                               {"DESCRCTBERP", Variant("Rendimentos")},
                               {"CONTACTB", Variant(301)}}),
              teste::kAceitoERP);
    ASSERT_NE(tela.ActionList().FindAction("nActPlanoContasPlanoERP"), nullptr);
    tela.ActionList().ExecutarAction("nActPlanoContasPlanoERP");
    EXPECT_EQ(tela.Importados(), 1);
    EXPECT_EQ(Logs(), "Importado | 1 Importado + | 2 Importado +");
    const auto rs =
        con.ExecuteQuery("SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, VALORLCTOCTB FROM "
                         "LCTOCTB ORDER BY DATALCTOCTB");
    ASSERT_EQ(rs->RecordCount(), 2u);
    EXPECT_EQ(rs->Valor(0, 2).AsInt64(), 300);
    EXPECT_EQ(rs->Valor(1, 2).AsInt64(), 301);
    EXPECT_EQ(rs->Valor(1, 1).AsInt64(), 100);
    EXPECT_EQ(rs->Valor(1, 3).AsInt(), 1);
    EXPECT_EQ(rs->Valor(1, 4).AsDecimal(), fw::Decimal::Parse("80.50"));

    // A document already imported is not imported again.
    tela.ExecutarReImportar();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 2);
}

TEST_F(DadosKafTest, RespostasHostisNaoMudamNada) {
    Exec("INSERT INTO PLANOESPECPLANOERP (CODIGOEMPRESA, CODIGOESTAB, TIPOCONTA, CONTACTBERP, DESCRCTBERP, "
         "CONTACTB) VALUES (1, 1, 2, 5678, 'Rendimentos', 301)");
    const struct {
        const char* nome;
        std::function<void()> preparar;
        bool erroDaTela;      // the listing failed: the whole run fails
        const char* motivo{}; // what the run's error says, when it matters
    } casos[] = {
        {"listagem 401", [&] { servidor.RotaNaoAutorizada("GET", "/kaf/api/v2/dados/avisos"); }, true},
        {"listagem ilegível", [&] { servidor.RotaJsonInvalido("GET", "/kaf/api/v2/dados/avisos"); }, true,
         "não pôde ser lida: JSON inválido"},
        {"listagem lenta",
         [&] { servidor.RotaLenta("GET", "/kaf/api/v2/dados/avisos", std::chrono::seconds(3)); }, true},
        {"listagem em página HTML",
         [&] {
             servidor.Rota("GET", "/kaf/api/v2/dados/avisos",
                           {.corpo = "<html>Manutenção</html>", .tipoConteudo = "text/html"});
         },
         true, "não pôde ser lida: o tipo de conteúdo é text/html, não JSON"},
        {"listagem aninhada demais",
         [&] {
             servidor.Rota("GET", "/kaf/api/v2/dados/avisos",
                           {.corpo = std::string(100000, '[') + std::string(100000, ']')});
         },
         true, "não pôde ser lida: JSON com mais de 64 níveis"},
        {"listagem de grupos que não são objetos",
         [&] { servidor.Rota("GET", "/kaf/api/v2/dados/avisos", {.corpo = "[[[]]]"}); }, true,
         "um grupo de dados não é um objeto"},
        {"páginas de outro tipo",
         [&] {
             servidor.Rota("GET", "/kaf/api/v2/dados/avisos",
                           {.corpo = R"([{"grupoDados": 100, "data": 5}])"});
         },
         true, "\"data\" não é uma lista"},
        {"documento sem id",
         [&] {
             servidor.Rota(
                 "GET", "/kaf/api/v2/dados/avisos",
                 {.corpo = R"([{"grupoDados": 100, "data": [{"data": {"results": [{"id": "x"}]}}]}])"});
         },
         true, "um documento não traz \"id\" como número"},
        {"listagem que não é lista",
         [&] { servidor.Rota("GET", "/kaf/api/v2/dados/avisos", {.corpo = R"({"results": []})"}); }, true,
         "a resposta não é uma lista"},
        {"documento 401", [&] { servidor.RotaNaoAutorizada("GET", "/kaf/api/v2/dados/documento"); }, false},
        {"documento ilegível", [&] { servidor.RotaJsonInvalido("GET", "/kaf/api/v2/dados/documento"); },
         false},
        {"documento em página HTML",
         [&] {
             servidor.Rota("GET", "/kaf/api/v2/dados/documento",
                           {.corpo = "<html>x</html>", .tipoConteudo = "text/html"});
         },
         false},
        {"documento sem registros",
         [&] {
             servidor.Rota("GET", "/kaf/api/v2/dados/documento", {200, R"({"id": 12, "grupoDados": 100})"});
         },
         false},
        {"documento com valor inválido",
         [&] {
             servidor.Rota(
                 "GET", "/kaf/api/v2/dados/documento",
                 {200, R"({"id": 12, "grupoDados": 100, "conteudo": {"registros": [{"linha": 1, "data":
                               "2026-03-05", "contaDebito": 1111, "contaCredito": 1234, "valor": "abc"}]}})"});
         },
         false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        servidor.Rota("GET", "/kaf/api/v2/dados/avisos", {200, kListagemDadosKaf});
        servidor.Rota("GET", "/kaf/api/v2/dados/documento", {200, kDocumentoDadosKaf});
        caso.preparar();
        auto& tela = Importacao();
        const auto erro = Rodar(tela);
        EXPECT_EQ(!erro.empty(), caso.erroDaTela) << erro;
        if (caso.motivo) EXPECT_NE(erro.find(caso.motivo), std::string::npos) << erro;
        EXPECT_EQ(tela.ControleMensagem().ParaTexto().find("Nenhum documento encontrado"), std::string::npos);
        EXPECT_EQ(erro.find("tok-kaf-h98"), std::string::npos);
        if (!caso.erroDaTela) EXPECT_EQ(tela.NaoImportados(), 1);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 0);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM KAFARQUIVOGRUPO100 WHERE STATUSARQUIVO = 'Importado'"), 0);
        fw::DestruirDM("TVornDPImportacaoKaf");
    }
}

TEST_F(DadosKafTest, ExportacaoEnviaOsLancamentosDoPeriodo) {
    Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
         "CONTACTBCRED, "
         "CODIGOHISTCTB, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (1, 1, 1, '2026-03-05', 100, 300, 1, 1500, "
         "'LN'), "
         "(1, 2, 1, '2026-03-09', 100, 301, 1, 80.5, 'LN'), (1, 3, 2, '2026-03-09', 100, 301, 1, 7, 'LN'), "
         "(1, 4, 1, '2026-04-01', 100, 301, 1, 9, 'LN')");
    servidor.Rota("POST", "/kaf/api/v2/dados/documento", {200, R"({"id": 31})"});
    auto& tela = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPExportacaoKaf");
    tela.AplicarTextos({{"pCodigoEmpresa", "1"},
                        {"pCodigoEstab", "1"},
                        {"pDataInicial", "01/03/2026"},
                        {"pDataFinal", "31/03/2026"}});
    EXPECT_EQ(Rodar(tela), "");
    const auto envio = servidor.UltimaRequisicao();
    EXPECT_EQ(envio.metodo, "POST");
    const auto corpo = nlohmann::json::parse(envio.corpo);
    EXPECT_EQ(corpo["grupoDados"], 100);
    EXPECT_EQ(corpo["empresa"], "1");
    ASSERT_EQ(corpo["conteudo"]["registros"].size(), 2u);
    EXPECT_EQ(corpo["conteudo"]["registros"][1]["valor"], "80.50");
    EXPECT_EQ(corpo["conteudo"]["registros"][1]["contaCredito"], 301);

    // An answer without the document's id is no confirmation.
    servidor.Rota("POST", "/kaf/api/v2/dados/documento", {200, R"({"ok": true})"});
    EXPECT_EQ(Rodar(tela), "O serviço de sincronização não confirmou o envio do documento.");
}

} // namespace
} // namespace vorn
