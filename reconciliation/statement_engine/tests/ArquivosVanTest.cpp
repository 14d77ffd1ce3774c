// The bank-file (VAN) service client against a fake service on 127.0.0.1: the list, downloads stored in
// EXTRATOBANCARIOARQUIVO, the upload, retries, 401, invalid answers, a timeout and an unset service.

#include "framework/base/Arquivos.h"
#include "framework/base/Cifra.h"
#include "framework/base/Erros.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnConfig.h"
#include "reconciliation/statement_engine/ApiRestNexxera.h"
#include "reconciliation/statement_engine/ArquivoExtratoVan.h"
#include "reconciliation/statement_engine/ServicoNexxera.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"
#include "tests/support/ServidorHttpFalso.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>

namespace vorn {
namespace {

using fw::teste::RespostaFalsa;

// The value every client in these tests is built with, except where an empty token is the point.
// It is compared with the service-token header and searched for in the error texts, so it has to
// be a string that no ordinary message contains.
constexpr const char* kToken = "tok-123-secreto";

// INSCRFEDERAL is stored with punctuation while the file names carry bare digits, so
// 12345678000100 finds establishment 1 of company 1 only if the punctuation is ignored. The CNPJ
// 11111111000100 is left out on purpose: the list test uses it as the unknown one.
void PrepararVan(fw::Conexao& con) {
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
    con.ExecuteDirect(
        "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB, INSCRFEDERAL) VALUES "
        "(1, 1, 'Matriz', 'A', '12.345.678/0001-00'), (2, 1, 'Matriz', 'B', '98.765.432/0001-00')");
}

const fw::teste::PreparoBanco kPreparoVan{"arquivos-van", &PrepararVan};

// Gives each test its own database, session, folder and fake HTTP service, with the client's
// settings written as real ini files. Members are built in declaration order and the constructor
// body runs last, so the server already has its address when the settings are written.
class ArquivosVanTest : public ::testing::Test {
protected:
    ArquivosVanTest() {
        sessao.GetUsuario().administrador = true;
        Configurar(servidor.Url(), 5);
    }
    // Both files are truncated and rewritten whole, so a second call replaces the earlier
    // settings. The temporary streams close at the end of each statement, which puts the text on
    // disk before Config() reads it. An empty url produces the installation without a service.
    void Configurar(const std::string& url, int timeout) {
        std::ofstream(pasta.Caminho() / "vorn.ini")
            << "[ArquivosBancarios]\nUrl=" << url
            << "\nDestinatario=ESCRITORIO.TESTE\nTimeoutSegundos=" << timeout << "\n";
        // This key text must match the one the token test passes to ChaveDeTexto, or the stored
        // token could not be read back.
        std::ofstream(pasta.Caminho() / "segredos.ini") << "[ArquivosBancarios]\nChaveToken=chave-de-teste\n";
    }
    // Reads the files anew on each call, so a client sees a changed setting only if it is built
    // from a Config() taken after the change.
    fw::TnConfig Config() const { return fw::TnConfig(pasta.Caminho() / "vorn.ini"); }
    static RespostaFalsa Json(std::string corpo) { return {.corpo = std::move(corpo)}; }
    // Turns each row into one string, columns joined by a bar and NULL shown as a dash: 1, NULL,
    // 'x' gives "1|-|x". Rows keep the order the database returns, so a query with several rows
    // would need its own ORDER BY.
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

    // The order of these members matters: sessao takes its connection from banco, escopo takes
    // sessao, and con refers to the connection inside sessao. Destruction runs in reverse, so
    // nothing outlives what it refers to.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoVan};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::teste::PastaTemporaria pasta;
    fw::teste::ServidorHttpFalso servidor;
};

TEST(ArquivoExtratoVan, NomeEmCincoPartes) {
    const auto a = LerNomeArquivoVan("12345678000100_00104_1234_000123456_22042020.txt");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->CNPJ, "12345678000100");
    // Leading zeros go: "00104" reads as 104 and "000123456" as 123456, while the CNPJ stays text
    // and keeps all its digits.
    EXPECT_EQ(a->Banco, 104);
    EXPECT_EQ(a->Agencia, 1234);
    EXPECT_EQ(a->Conta, 123456);
    EXPECT_EQ(a->DataGerArq.ToString(), "22/04/2020");
    // Refused in turn: four parts, six parts, day 32, a slash in the name although it has five
    // parts and a valid date, and a date of seven digits. The last name below has no extension and
    // is still read, so ".txt" is optional.
    for (const char* ruim : {"12345678000100_00104_1234_22042020.txt", "1_2_3_4_5_22042020.txt",
                             "12345678000100_00104_1234_000123456_32042020.txt", "x/1_2_3_4_22042020",
                             "12345678000100_00104_1234_000123456_2204202"})
        EXPECT_FALSE(LerNomeArquivoVan(ruim)) << ruim;
    // A part that is not a number reads as 0.
    EXPECT_EQ(LerNomeArquivoVan("1_B_C_D_01012026")->Banco, 0);
}

// Follows a whole run over four listed files, one for each outcome: stored, not in the mailbox, a
// name with six parts, and a CNPJ without an establishment. The second is passed over without an
// error.
TEST_F(ArquivosVanTest, ListaBaixaEGuarda) {
    servidor.Rota("GET", "/skyline/api/v1/files", Json(R"({"result": [
                      {"filename": "12345678000100_00237_1234_000012345_05032026.txt", "in_mailbox": true},
                      {"filename": "12345678000100_00237_1234_000012345_06032026.txt", "in_mailbox": false},
                      {"filename": "1_2_3_4_5_06032026.txt", "in_mailbox": true},
                      {"filename": "11111111000100_00237_1234_000012345_06032026.txt", "in_mailbox": true}]})"));
    // The service answers with an address instead of the content. It points back to the same fake
    // server, so that the third request is recorded as well and its headers can be checked.
    servidor.Rota("POST", "/skyline/api/v1/requests/download",
                  Json(R"({"url": ")" + servidor.Url() + R"(/baixar/arquivo?assinatura=abc"})"));
    servidor.Rota("GET", "/baixar/arquivo", {.corpo = "conteudo do extrato", .tipoConteudo = "text/plain"});
    TVornApiRestNexxera api(Config(), kToken);
    TnServicoNexxera servico(sessao, api);
    const auto baixados = servico.DownloadAllFiles(fw::Data(2026, 3, 1), fw::Data(2026, 3, 31));
    ASSERT_EQ(baixados.size(), 1u);
    // A file that can't be used adds its message and the run goes on. The messages come in the
    // order of the list.
    EXPECT_EQ(servico.ErrorList(),
              (std::vector<std::string>{
                  "Nome de arquivo inválido, não contém as informações: 1_2_3_4_5_06032026.txt",
                  "Não foi localizado nenhum estabelecimento cadastrado com o CNPJ 11111111000100 "
                  "que consta no arquivo 11111111000100_00237_1234_000012345_06032026.txt!"}));
    // Company and establishment come from the CNPJ, the other numbers lose their leading zeros,
    // and DATAGERACAOARQ is the date in the name, 05032026, not the day of the run.
    EXPECT_EQ(
        Linhas("SELECT CODIGOEMPRESA, CODIGOESTAB, CODIGOBANCO, CODIGOAGENCIA, NUMEROCONTA, DATAGERACAOARQ, "
               "IMPORTADO, NOMEARQUIVO FROM EXTRATOBANCARIOARQUIVO"),
        (std::vector<std::string>{
            "1|1|237|1234|12345|2026-03-05|0|12345678000100_00237_1234_000012345_05032026.txt"}));
    // The 19 bytes are the length of "conteudo do extrato", so the body was stored whole.
    EXPECT_EQ(con.ExecuteQuery("SELECT DATA FROM EXTRATOBANCARIOARQUIVO")->Valor(0, 0).AsBlob().size(), 19u);
    const auto reqs = servidor.Requisicoes();
    // List, download request and fetch make three. The two files with errors cost no request, so
    // they are turned down before the service is asked for them.
    ASSERT_EQ(reqs.size(), 3u);
    // The final date goes first; the token goes to the service, never to the download address.
    EXPECT_EQ(reqs[0].alvo, "/skyline/api/v1/files?final_date=31-03-2026&initial_date=01-03-2026");
    EXPECT_EQ(reqs[0].Cabecalho("service-token"), kToken);
    EXPECT_EQ(reqs[1].corpo, R"({"filename":"12345678000100_00237_1234_000012345_05032026.txt"})");
    EXPECT_EQ(reqs[1].Cabecalho("service-token"), kToken);
    EXPECT_EQ(reqs[2].Cabecalho("service-token"), "");
    // The downloaded copy is gone once stored.
    EXPECT_FALSE(std::filesystem::exists(fw::PegarDirTemp() / baixados[0].FileName));
}

// Runs the same download against four ways the service can answer the list. The server and its
// request log are shared by the cases, so each case counts only the requests it added.
TEST_F(ArquivosVanTest, FalhasDoServico) {
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        // The beginning of the single expected message; empty means that the run must end without
        // errors.
        std::string erro;
        std::size_t requisicoes;
    };
    // Incremented in the route's handler, which has to answer while the test's own thread waits
    // inside DownloadAllFiles, hence the atomic.
    std::atomic<int> chamadas = 0;
    // An unreadable answer and a 401 end the run after one request, since neither is tried again.
    // A 500 is tried four times in all before the error is reported.
    const std::vector<Caso> casos{
        {"lista inválida", [&] { servidor.RotaJsonInvalido("GET", "/skyline/api/v1/files"); },
         "Json inválido recebido do serviço de arquivos bancários.", 1},
        {"401", [&] { servidor.RotaNaoAutorizada("GET", "/skyline/api/v1/files"); },
         "Falha ao buscar a lista de arquivos: Acesso negado a nexxera. O escritório não está autorizado a "
         "acessar o "
         "endereço ou o token cadastrado é inválido, verifique a configuração.",
         1},
        {"quatro falhas",
         [&] { servidor.Rota("GET", "/skyline/api/v1/files", {.status = 500, .corpo = "{}"}); },
         "Falha ao buscar a lista de arquivos: ", 4},
        {"três falhas e um acerto",
         [&] {
             // Calls 1, 2 and 3 get a 503 and call 4 an empty list, so the last permitted attempt
             // succeeds and no error may remain from the earlier ones.
             servidor.RotaDinamica("GET", "/skyline/api/v1/files", [&](const fw::teste::RequisicaoRecebida&) {
                 return ++chamadas < 4 ? RespostaFalsa{.status = 503, .corpo = "{}"}
                                       : RespostaFalsa{.corpo = R"({"result": []})"};
             });
         },
         "", 4},
    };
    for (const auto& c : casos) {
        // Done inside the loop because all cases register the same path; preparing them together
        // would leave just one answer in place.
        c.preparar();
        const auto antes = servidor.Requisicoes().size();
        TVornApiRestNexxera api(Config(), kToken);
        TnServicoNexxera servico(sessao, api);
        EXPECT_TRUE(servico.DownloadAllFiles(fw::Data(2026, 3, 1), fw::Data(2026, 3, 31)).empty()) << c.nome;
        if (c.erro.empty())
            EXPECT_TRUE(servico.ErrorList().empty()) << c.nome;
        else {
            ASSERT_EQ(servico.ErrorList().size(), 1u) << c.nome;
            // rfind from position 0 matches only at the start, so this is a prefix test; the
            // detail after the prefix is left open.
            EXPECT_EQ(servico.ErrorList()[0].rfind(c.erro, 0), 0u)
                << c.nome << ": " << servico.ErrorList()[0];
            // The token never reaches a message.
            EXPECT_EQ(servico.ErrorList()[0].find(kToken), std::string::npos) << c.nome;
        }
        EXPECT_EQ(servidor.Requisicoes().size() - antes, c.requisicoes) << c.nome;
    }
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM EXTRATOBANCARIOARQUIVO"), (std::vector<std::string>{"0"}));
}

// An unreadable answer to the download request is reported with the name of the file it concerns,
// and a list that takes too long ends as an error in the list instead of an exception.
TEST_F(ArquivosVanTest, UrlDeDownloadInvalidaETempoEsgotado) {
    servidor.Rota(
        "GET", "/skyline/api/v1/files",
        Json(
            R"({"result": [{"filename": "12345678000100_00237_1234_000012345_05032026.txt", "in_mailbox": true}]})"));
    servidor.RotaJsonInvalido("POST", "/skyline/api/v1/requests/download", R"({"url": "x)");
    {
        TVornApiRestNexxera api(Config(), kToken);
        TnServicoNexxera servico(sessao, api);
        EXPECT_TRUE(servico.DownloadAllFiles(fw::Data(2026, 3, 1), fw::Data(2026, 3, 31)).empty());
        EXPECT_EQ(servico.ErrorList(),
                  (std::vector<std::string>{
                      "Falha ao baixar arquivo 12345678000100_00237_1234_000012345_05032026.txt: "
                      "Json inválido recebido do serviço de arquivos bancários."}));
    }
    // The limit drops to one second before the new client is built, while the list now takes
    // three, so the answer can't arrive in time.
    Configurar(servidor.Url(), 1);
    servidor.RotaLenta("GET", "/skyline/api/v1/files", std::chrono::milliseconds(3000));
    TVornApiRestNexxera api(Config(), kToken);
    TnServicoNexxera servico(sessao, api);
    EXPECT_TRUE(servico.DownloadAllFiles(fw::Data(2026, 3, 1), fw::Data(2026, 3, 31)).empty());
    ASSERT_EQ(servico.ErrorList().size(), 1u);
    EXPECT_EQ(servico.ErrorList()[0].rfind("Falha ao buscar a lista de arquivos: ", 0), 0u);
}

// An upload takes two requests: the first names the receiver and obtains an address, the second
// posts the file there as the multipart field "files".
TEST_F(ArquivosVanTest, EnvioDeArquivo) {
    servidor.Rota("POST", "/skyline/api/v1/requests/upload",
                  Json(R"({"url": ")" + servidor.Url() + R"(/enviar"})"));
    servidor.Rota("POST", "/enviar", Json("{}"));
    TVornApiRestNexxera api(Config(), kToken);
    TnServicoNexxera servico(sessao, api);
    const auto ruim = pasta.Caminho() / "12345678000100_00104_1234_22042020.txt";
    // The file really exists, so the refusal below can come only from its name, which lacks the
    // account part.
    std::ofstream(ruim) << "x";
    try {
        servico.UploadArquivo(ruim);
        // Without this the test would pass silently if the bad name were accepted.
        ADD_FAILURE() << "aceito";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Nome de arquivo inválido, não contém as informações.", 0), 0u);
    }
    // The name is checked before the service is contacted at all.
    EXPECT_TRUE(servidor.Requisicoes().empty());
    const auto bom = pasta.Caminho() / "12345678000100_00104_1234_000123456_22042020.txt";
    std::ofstream(bom) << "linhas do arquivo";
    servico.UploadArquivo(bom);
    const auto reqs = servidor.Requisicoes();
    ASSERT_EQ(reqs.size(), 2u);
    // The receiver is the Destinatario written by Configurar. As with downloads, the token goes to
    // the service and not to the address it returned.
    EXPECT_EQ(reqs[0].corpo, R"({"receiver":"ESCRITORIO.TESTE"})");
    EXPECT_EQ(reqs[0].Cabecalho("service-token"), kToken);
    EXPECT_EQ(reqs[1].Cabecalho("service-token"), "");
    // Parte gives a null pointer when the field is missing, so the fatal check has to come before
    // the content is read.
    ASSERT_NE(reqs[1].Parte("files"), nullptr);
    EXPECT_EQ(reqs[1].Parte("files")->conteudo, "linhas do arquivo");
}

// An empty token or an empty Url is refused when the client is built, before any request can be
// made.
TEST_F(ArquivosVanTest, ServicoNaoConfiguradoETokenCifrado) {
    EXPECT_THROW(TVornApiRestNexxera(Config(), ""), fw::ENError);
    Configurar("", 5);
    try {
        TVornApiRestNexxera(Config(), kToken);
        ADD_FAILURE() << "aceito";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "O serviço de arquivos bancários não está configurado nesta instalação "
                  "(seção ArquivosBancarios); nada foi feito.");
    }
    // With no token registered the result is an empty string and not an exception; the client's
    // constructor is what refuses it.
    EXPECT_EQ(TVornApiRestNexxera::TokenCadastrado(con, Config()), "");
    con.ExecuteDirect("INSERT INTO CONFIGURACAOVAN (IDCONFIG, TOKEN) VALUES (1, :t)",
                      {fw::Variant(fw::Cifrar(kToken, fw::ChaveDeTexto("chave-de-teste")))});
    EXPECT_EQ(TVornApiRestNexxera::TokenCadastrado(con, Config()), kToken);
    // Only the key changes, the encrypted token stays in the table. Reading it with another key
    // must raise an error and not return a garbled token.
    std::ofstream(pasta.Caminho() / "segredos.ini") << "[ArquivosBancarios]\nChaveToken=outra\n";
    EXPECT_THROW(TVornApiRestNexxera::TokenCadastrado(con, Config()), fw::ENError);
}

} // namespace
} // namespace vorn
