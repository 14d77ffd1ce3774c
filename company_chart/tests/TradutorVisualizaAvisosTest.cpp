// The translator engine and the notices viewer of the document-synchronisation service, both against fake
// services on 127.0.0.1.

#include "company_chart/nKafDPVisualizaAvisos_U.h"
#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TradutorTermo.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/net/TnKafAPI.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ServidorHttpFalso.h"

#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using fw::Variant;
using fw::teste::RequisicaoRecebida;
using fw::teste::RespostaFalsa;
using fw::teste::ServidorHttpFalso;

// The translator and the notices viewer run here against a local fake server, which environment
// variables point them to and which records what they send. SetUp hands scripted dialogs to the
// session, stores company 1 with establishment 2 and clears the variables, so a test that needs a
// service sets its address afterwards. VisualizaAvisosKafTest builds on this with a ready listing
// and helpers that open the screen, mark rows and pick out the invalidation requests.
class ServicosExternosTest : public ::testing::Test {
protected:
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    ServidorHttpFalso servidor;
    // Does not own the object: the session takes ownership in SetUp, and this pointer stays so
    // that tests can script answers. It is valid as long as the session keeps those dialogs.
    fw::DialogosRoteirizados* dialogos = nullptr;

    void SetUp() override {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        // The active company must match the one the viewer is run for; the last refusal test
        // changes this value to provoke the mismatch.
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        sessao.GetConexao().ExecuteDirect(
            "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Comércio Andrade Ltda')");
        sessao.GetConexao().ExecuteDirect(
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 2, 'Filial Campinas')");
        // Environment variables belong to the whole process, so a value from the shell or an
        // earlier test would otherwise decide which service is called.
        for (const char* v : {"VORN_TRADUTOR_URL", "VORN_TRADUTOR_TOKEN", "VORN_KAF_URL", "VORN_KAF_TOKEN"})
            ::unsetenv(v);
    }
    // Clears them again so that the address of this test's server does not reach later tests in
    // the same process.
    void TearDown() override {
        for (const char* v : {"VORN_TRADUTOR_URL", "VORN_TRADUTOR_TOKEN", "VORN_KAF_URL", "VORN_KAF_TOKEN"})
            ::unsetenv(v);
    }
};

// ---- Translator ----

TEST_F(ServicosExternosTest, TradutorPeloContratoLevaOTextoNoCorpo) {
    ::setenv("VORN_TRADUTOR_URL", (servidor.Url() + "/v1/traduzir").c_str(), 1);
    ::setenv("VORN_TRADUTOR_TOKEN", "tok-tradutor", 1);
    // The answer holds a line feed and accented letters, to check both on the way back as well as
    // on the way out.
    servidor.RotaDinamica("POST", "/v1/traduzir", [](const RequisicaoRecebida&) {
        return RespostaFalsa{200, nlohmann::json{{"linhas", {"Débito/Crédito #1 & juros\nãé"}}}.dump()};
    });
    const auto traducao = fw::TraduzirTermoOriginal("Débito/Crédito #1 & juros\r\ndo mês");
    ASSERT_TRUE(traducao);
    // Letters kept, line breaks as blanks.
    EXPECT_EQ(*traducao, "Débito/Crédito #1 & juros ãé");
    const auto r = servidor.UltimaRequisicao();
    // The target holds the bare path with no query string, so the term travels in the body alone.
    EXPECT_EQ(r.alvo, "/v1/traduzir");
    EXPECT_EQ(r.Cabecalho("Authorization"), "Bearer tok-tradutor");
    const auto pedido = nlohmann::json::parse(r.corpo);
    // Carriage return and line feed are replaced one by one, so the pair sent here becomes two
    // blanks. The single line feed in the answer became one.
    EXPECT_EQ(pedido["linhas"], nlohmann::json({"Débito/Crédito #1 & juros  do mês"}));
    // The call named no languages, so these two values are the defaults: Portuguese to English.
    EXPECT_EQ(pedido["origem"], "pt");
    EXPECT_EQ(pedido["destino"], "en");
}

TEST_F(ServicosExternosTest, TradutorSemProvedorOuIdiomaForaDaLista) {
    // The inner try checks the text and rethrows, so that EXPECT_THROW can still check the type.
    // No address is set at this point, which is what causes the refusal.
    EXPECT_THROW(
        {
            try {
                fw::TraduzirTermoOriginal("Caixa");
            } catch (const fw::ENError& e) {
                EXPECT_NE(std::string(e.what()).find("Nenhum serviço de tradução"), std::string::npos);
                throw;
            }
        },
        fw::ENError);
    ::setenv("VORN_TRADUTOR_URL", (servidor.Url() + "/t").c_str(), 1);
    // The address is now set, so the unknown language xx is what remains to be refused. The
    // parameters go through the module directly, since the short function used above was called
    // with the term alone.
    auto dm = fw::CriarDMNovo(fw::kClasseTradutor);
    auto& tradutor = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    tradutor.Param("pTermoOriginal").SetValue("Caixa");
    tradutor.Param("pIdiomaDestino").SetValue("xx");
    EXPECT_THROW(tradutor.Executar(), fw::EnParam);
    // The language is checked before sending: no request may reach the server.
    EXPECT_TRUE(servidor.Requisicoes().empty());
    fw::DestruirDMDefinitivo(dm);
}

// ---- Notices viewer ----

constexpr const char* kListagemKaf = R"([
  {"grupoDados": 100, "data": [{"data": {"results": [
     {"id": 12, "versao": "1", "dataDocumento": "2024-03-05", "tipoDocumento": 1, "modeloDocFiscal": 55,
      "status": 1, "dataPostagem": "2024-03-06T10:00:00"},
     {"id": 15, "versao": "2", "dataDocumento": "31/02/2024", "tipoDocumento": 0, "modeloDocFiscal": 55,
      "status": 4}]}}]},
  {"grupoDados": " 1 ", "data": [{"data": {"results": [{"id": 20, "status": 3}]}}]},
  {"grupoDados": "plano", "data": [{"data": {"results": [{"id": 21, "status": 1}]}}]}
])";

// Adds the viewer's service to the base fixture. The base SetUp must come first because it clears
// the same variables that are then set. The address ends in a slash while the routes contain a
// single one, so the tests also cover the joining of address and path.
class VisualizaAvisosKafTest : public ServicosExternosTest {
protected:
    void SetUp() override {
        ServicosExternosTest::SetUp();
        ::setenv("VORN_KAF_URL", (servidor.Url() + "/kaf/").c_str(), 1);
        ::setenv("VORN_KAF_TOKEN", "tok-kaf", 1);
        servidor.Rota("GET", "/kaf/api/v2/dados/avisos", {200, kListagemKaf});
    }

    // Opens the screen for company 1, establishment 2 and March 2024, and runs it, which loads the
    // listing. The listing route must therefore be registered before this is called.
    TnKafDPVisualizaAvisos& Tela() {
        auto& tela = fw::CriarDMComo<TnKafDPVisualizaAvisos>("TnKafDPVisualizaAvisos");
        tela.Param("pCodigoEmpresa").SetValue("1");
        tela.Param("pCodigoEstab").SetValue("2");
        tela.Param("pDataInicial").SetValue("01/03/2024");
        tela.Param("pDataFinal").SetValue("31/03/2024");
        tela.Executar();
        return tela;
    }

    // Returns void because a fatal gtest assertion needs it. Such a failure leaves this helper but
    // not the test that called it. The row must exist, since the edit applies to the row Locate
    // stopped at.
    static void Selecionar(TnKafDPVisualizaAvisos& tela, std::int64_t id) {
        auto& g = tela.Grade();
        ASSERT_TRUE(g.Locate("id", {Variant(id)}));
        g.Edit();
        g.FieldByName("selecionado").SetValue(Variant(1));
        g.Post();
    }

    // The server records listing and download requests too, so the path is compared to keep the
    // invalidation ones, in the order received.
    std::vector<RequisicaoRecebida> Invalidacoes() const {
        std::vector<RequisicaoRecebida> r;
        for (auto& req : servidor.Requisicoes())
            if (req.caminho == "/kaf/api/v2/dados/invalidarregistro") r.push_back(req);
        return r;
    }
};

TEST_F(VisualizaAvisosKafTest, ListagemDoModuloComGruposEDatas) {
    auto& tela = Tela();
    const auto r = servidor.UltimaRequisicao();
    EXPECT_EQ(r.Cabecalho("Authorization"), "Bearer tok-kaf");
    EXPECT_EQ(r.Parametro("empresa"), "1");
    EXPECT_EQ(r.Parametro("estab"), "2");
    // The screen takes 01/03/2024 with the day first, and the service gets the date with the year
    // first.
    EXPECT_EQ(r.Parametro("dataInicial"), "2024-03-01");
    EXPECT_EQ(r.Parametro("dataFinal"), "2024-03-31");
    EXPECT_EQ(r.Parametro("grupos"), "100,1");
    EXPECT_EQ(r.Parametro("consulta"), "0");

    auto& g = tela.Grade();
    // Group 100 brings two rows and the other two groups one each.
    ASSERT_EQ(g.RecordCount(), 4);
    ASSERT_TRUE(g.Locate("id", {Variant(12)}));
    EXPECT_EQ(g.FieldByName("grupoDados").AsString(), "100");
    EXPECT_EQ(g.FieldByName("dataDocumento").AsData(), fw::Data(2024, 3, 5));
    // The value sent was 2024-03-06T10:00:00; the time is dropped and the date kept.
    EXPECT_EQ(g.FieldByName("dataPostagem").AsData(), fw::Data(2024, 3, 6));
    EXPECT_EQ(g.FieldByName("modeloDocFiscal").AsInteger(), 55);
    // A date that is no date, or none, stays empty.
    ASSERT_TRUE(g.Locate("id", {Variant(15)}));
    // February has no day 31, so the value does not become a neighbouring date. The posting date
    // is absent from this record altogether.
    EXPECT_TRUE(g.FieldByName("dataDocumento").IsNull());
    EXPECT_TRUE(g.FieldByName("dataPostagem").IsNull());
    // A group code sent as text is read without its blanks; a text that is no code gives 0.
    ASSERT_TRUE(g.Locate("id", {Variant(20)}));
    EXPECT_EQ(g.FieldByName("grupoDados").AsString(), "1");
    ASSERT_TRUE(g.Locate("id", {Variant(21)}));
    EXPECT_EQ(g.FieldByName("grupoDados").AsString(), "0");

    // An empty listing keeps the rows.
    servidor.Rota("GET", "/kaf/api/v2/dados/avisos", {200, "  "});
    // The body is two blanks, which counts as empty and neither clears the grid nor raises an
    // error.
    tela.CarregarAvisos();
    EXPECT_EQ(tela.Grade().RecordCount(), 4);
}

TEST_F(VisualizaAvisosKafTest, InvalidarEnviaOsIdsERetiraAsLinhasDepoisDeConfirmado) {
    auto& tela = Tela();
    // No row is marked yet, so the action is refused before a request is made.
    EXPECT_THROW(tela.actInvalidarRegistros(), fw::ENError);
    EXPECT_TRUE(Invalidacoes().empty());

    // The route captures this counter by reference, so it tells the first attempt from the second
    // across calls.
    int chamadas = 0;
    servidor.RotaDinamica("POST", "/kaf/api/v2/dados/invalidarregistro", [&](const RequisicaoRecebida&) {
        // One failure, then the confirmation; the listing no longer holds the two.
        if (++chamadas == 1) return RespostaFalsa{503, "indisponível"};
        return RespostaFalsa{200, R"({"sucesso": true})"};
    });
    Selecionar(tela, 12);
    Selecionar(tela, 15);
    // The listing is replaced before the action runs, because the screen reads it again once the
    // service has confirmed.
    servidor.Rota(
        "GET", "/kaf/api/v2/dados/avisos",
        {200, R"([{"grupoDados": 1, "data": [{"data": {"results": [{"id": 20, "status": 3}]}}]}])"});
    tela.actInvalidarRegistros();
    const auto envios = Invalidacoes();
    ASSERT_EQ(envios.size(), 2U);
    // Both ids go in one request, and the retry carries the complete list. The text is compared
    // literally, so the order 15 before 12 counts although 12 was marked first.
    EXPECT_EQ(envios[1].corpo, R"({"dadosId": [15,12]})");
    EXPECT_EQ(envios[1].Cabecalho("Authorization"), "Bearer tok-kaf");
    // Taking two rows out of four would leave two. The single row is id 20 from the new listing,
    // which shows that the grid was loaded again.
    EXPECT_EQ(tela.Grade().RecordCount(), 1);
}

TEST_F(VisualizaAvisosKafTest, FalhasERecusaMantemAsLinhas) {
    struct Caso {
        const char* nome;
        RespostaFalsa resposta;
        const char* mensagem;
        std::size_t tentativas;
    };
    // A failed call, here status 500, is tried twice. An answer with status 200 is final even when
    // it refuses or cannot be read as a confirmation, so those cases make one attempt.
    const Caso casos[] = {
        {"duas falhas", {500, "erro"}, "Problemas de conexão ao invalidar os dados", 2},
        {"recusa",
         {200, R"({"sucesso": false, "mensagem": "documento já importado"})"},
         "documento já importado",
         1},
        {"resposta sem confirmação", {200, "ok"}, "recusou a invalidação", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& tela = Tela();
        // The server keeps the requests of earlier cases, so the attempts are counted as a
        // difference.
        const auto antes = Invalidacoes().size();
        servidor.Rota("POST", "/kaf/api/v2/dados/invalidarregistro", c.resposta);
        Selecionar(tela, 12);
        try {
            tela.actInvalidarRegistros();
            ADD_FAILURE() << "invalidou";
        } catch (const fw::ENError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
            // The error text is shown to the user and must not contain the access token.
            EXPECT_EQ(std::string(e.what()).find("tok-kaf"), std::string::npos);
        }
        EXPECT_EQ(Invalidacoes().size() - antes, c.tentativas);
        EXPECT_EQ(tela.Grade().RecordCount(), 4);
        // Destroys the screen so that the next case builds its own and does not inherit the row
        // marked here.
        fw::DestruirDM("TnKafDPVisualizaAvisos");
    }
}

TEST_F(VisualizaAvisosKafTest, InvalidarEExcluirDesfazALimpezaQuandoOServicoFalha) {
    con.ExecuteDirect("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                      "values (1, 10, 2, '1.01', 'Caixa'), (1, 20, 2, '2.01', 'Fornecedores')");
    // Entries 1 and 2 come from documents 12 and 15 of the listing. Entry 3 carries id 99, which
    // is not listed, and must survive the purge.
    for (const auto& [chave, kaf] : std::vector<std::pair<int, int>>{{1, 12}, {2, 15}, {3, 99}})
        con.ExecuteDirect(
            "insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, IDKAF) values (1, :k, 1, "
            ":d, 10, 20, 100, 'LN', 'WK', :kaf)",
            {Variant(chave), Variant(fw::Data(2024, 3, 5)), Variant(kaf)});
    const auto lctos = [&] {
        return fw::ExecutarSQL(con, "select count(*) from LCTOCTB where CODIGOEMPRESA = 1")
            ->Valor(0, 0)
            .AsInt();
    };
    // The purge asks for confirmation, so the answer is scripted before the action and scripted
    // again before the second run.
    dialogos->Responder("LimpezaLctoCtbConfirmar", 0);
    auto& tela = Tela();
    Selecionar(tela, 12);
    Selecionar(tela, 15);
    servidor.Rota("POST", "/kaf/api/v2/dados/invalidarregistro", {500, "erro"});
    EXPECT_THROW(tela.actInvalidarExcluirRegistros(), fw::ENError);
    // After the failed call the three entries are still there and no transaction is left open, so
    // entries and service agree that nothing happened.
    EXPECT_EQ(lctos(), 3);
    EXPECT_FALSE(con.InTransaction());
    EXPECT_EQ(tela.Grade().RecordCount(), 4);

    servidor.Rota("POST", "/kaf/api/v2/dados/invalidarregistro", {200, R"({"sucesso": true})"});
    dialogos->Responder("LimpezaLctoCtbConfirmar", 0);
    // The rows are not marked again: the failed run left 12 and 15 selected, and the same two ids
    // are sent. Of three entries, the one with id 99 remains.
    tela.actInvalidarExcluirRegistros();
    EXPECT_EQ(lctos(), 1);
    EXPECT_EQ(Invalidacoes().back().corpo, R"({"dadosId": [15,12]})");
}

// The entry purge taken out of the class registry while it lives; put back at the end.
class SemLimpezaKaf {
public:
    // The descriptor is copied before the class is removed, since the destructor needs it to
    // register the class again. The class must be registered at this point because the result of
    // the copy is dereferenced.
    SemLimpezaKaf() : descritor_(*fw::CopiarClasse("TVornDPLimpezaLctoCtb")) {
        fw::nUnRegisterClass(descritor_.nome);
    }
    ~SemLimpezaKaf() { fw::nRegisterClass(descritor_); }
    // A copy would register the same class a second time on destruction, so copying is disabled.
    SemLimpezaKaf(const SemLimpezaKaf&) = delete;
    SemLimpezaKaf& operator=(const SemLimpezaKaf&) = delete;

private:
    fw::DescritorClasse descritor_;
};

TEST_F(VisualizaAvisosKafTest, InvalidarEExcluirRecusaAntesDeEnviarSemALimpezaOuOutraEmpresa) {
    auto& tela = Tela();
    Selecionar(tela, 12);
    {
        ASSERT_NE(fw::AcharClasse("TVornDPLimpezaLctoCtb"), nullptr);
        // The guard lasts until the end of this block, also when an assertion leaves it early. The
        // second half of the test therefore runs with the purge registered again.
        SemLimpezaKaf semLimpeza;
        try {
            tela.actInvalidarExcluirRegistros();
            ADD_FAILURE() << "a missing purge must be refused";
        } catch (const fw::ENError& e) {
            const std::string mensagem = e.what();
            EXPECT_NE(mensagem.find("TVornDPLimpezaLctoCtb"), std::string::npos) << mensagem;
            EXPECT_NE(mensagem.find("nada foi invalidado nem excluído"), std::string::npos) << mensagem;
        }
        // The missing purge is noticed before the service is called. In the other order, documents
        // would be invalidated while their entries stayed.
        EXPECT_TRUE(Invalidacoes().empty());
        EXPECT_EQ(tela.Grade().RecordCount(), 4);
        EXPECT_FALSE(con.InTransaction());
    }
    // The screen was run for company 1, so with company 2 active the purge would not concern the
    // same company. The row marked earlier is still selected, so the refusal is not due to an
    // empty selection.
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "2");
    EXPECT_THROW(tela.actInvalidarExcluirRegistros(), fw::ENError);
    EXPECT_TRUE(Invalidacoes().empty());
    EXPECT_EQ(tela.Grade().RecordCount(), 4);
}

TEST_F(VisualizaAvisosKafTest, ImportarPulaPendentesEImportadosSemForcar) {
    std::vector<std::int64_t> importados;
    // The importer serves group 100 for as long as this object lives. It writes to importados by
    // reference, so the list is declared first and destroyed last.
    const fw::RegistrarImportadorKaf importador{100, [&](fw::Sessao&, const nlohmann::json& doc) {
                                                    importados.push_back(doc["id"].get<std::int64_t>());
                                                }};
    // The answer echoes the id and group requested, so each download matches its row. Doubled
    // braces are literal ones for fmt.
    servidor.RotaDinamica("GET", "/kaf/api/v2/dados/documento", [](const RequisicaoRecebida& r) {
        return RespostaFalsa{200, fmt::format(R"({{"id": {}, "grupoDados": {}, "conteudo": "..."}})",
                                              r.Parametro("dadosId"), r.Parametro("grupos"))};
    });
    auto& tela = Tela();
    for (const std::int64_t id : {12, 15, 20, 21})
        Selecionar(tela, id);
    tela.actImportarDocExecute();
    // 15 (imported) and 20 (pending) are skipped; 21 has no importer for its group.
    EXPECT_EQ(importados, (std::vector<std::int64_t>{12}));
    // Documents left out are reported by id in the message log instead of stopping the run.
    const auto mensagens = tela.ControleMensagem().ParaTexto();
    for (const char* esperado : {"Download do documento 15", "Download do documento 20",
                                 "O documento 21 do grupo de dados 0 não foi importado"})
        EXPECT_NE(mensagens.find(esperado), std::string::npos) << mensagens;

    tela.Param("pForcarBusca").SetValue("1");
    for (const std::int64_t id : {15, 20})
        Selecionar(tela, id);
    // Without this, id 12 from the first run would still be in the list and hide what the forced
    // run did.
    importados.clear();
    tela.actImportarDocExecute();
    // Forcing brings in 15, which was skipped before as already imported. Document 20 belongs to
    // group 1, for which this test registers no importer, so it cannot appear here.
    EXPECT_EQ(importados, (std::vector<std::int64_t>{15}));
}

} // namespace
} // namespace vorn
