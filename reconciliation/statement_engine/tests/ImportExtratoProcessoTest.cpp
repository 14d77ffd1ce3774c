// The statement reader process "Importar Extrato Bancário" on its three roads: created by name in this
// test's session, `vorn run` with the file's path, and the web (the file uploaded, the process run as a
// job). Each rule gives the same outcome on every road: the lines stored once, or a refusal naming the
// panel item with nothing stored. SQLite, or PostgreSQL with VORN_TEST_DB.

#include "framework/base/Arquivos.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/GanchosImportacaoExtrato.h"
#include "reconciliation/statement_engine/tests/ArquivosExtratoTeste.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/LinhaComandoTeste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vorn {
namespace {

const std::filesystem::path kBinImportExtrato = std::filesystem::read_symlink("/proc/self/exe").parent_path();
constexpr const char* kClasseProcesso = "TVornDPImportExtratoConciliacao";
constexpr const char* kItens[] = {"pCodigoEmpresa", "pCodigoEstab",     "pContaCtb",
                                  "pTipoArquivo",   "pConteudoArquivo", "pCodigoContaBancaria",
                                  "pArquivo",       "pDataIni",         "pDataFin"};

// Company 1, establishment 1: bank account 9300 (Itaú 123456) on ledger account 9301; 9302 is synthetic,
// 9303 another analytic account. Inserted only where the database lacks them (the web's holds the demo).
void PrepararContas(fw::Conexao& con) {
    const auto exec = [&](std::string_view sql) { con.ExecuteDirect(sql); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) SELECT 1, 'Alfa' WHERE NOT EXISTS (SELECT 1 FROM "
         "EMPRESA WHERE CODIGOEMPRESA = 1)");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) SELECT 1, 1, 'Matriz', 'A' "
         "WHERE NOT EXISTS (SELECT 1 FROM ESTAB WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1)");
    exec(
        "INSERT INTO BANCO (CODIGOBANCO, NOMEBANCO) SELECT 341, 'Itaú' WHERE NOT EXISTS (SELECT 1 FROM BANCO "
        "WHERE CODIGOBANCO = 341)");
    exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, NATURSALDO) "
         "VALUES (1, 9301, '9.9.91', 2, 'Banco Importação', 1), (1, 9302, '9.9.92', 1, 'Bancos', 1), "
         "(1, 9303, '9.9.93', 2, 'Outro Banco', 1)");
    exec("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, "
         "DIGITOCONTA) VALUES (9300, 341, 1234, 12345, '6')");
    exec(
        "INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB) VALUES (9300, 1, "
        "1, 9301)");
    exec("INSERT INTO CONTABANCARIAEMPRESA (SEQ, CODIGOCONTABANCARIA, CODIGOEMPRESA) VALUES (9300, 9300, 1)");
    exec("DELETE FROM CFGCONCILIACAOBANCARIA WHERE CODIGOEMPRESA = 1");
    exec("INSERT INTO CFGCONCILIACAOBANCARIA (CODIGOEMPRESA, GERARLCTOAUTO, GERARAPENASLCTOCOMRELAC, "
         "CONCBANCAUTO, DATA, VALOR, NUMERODOCUMENTO, DESCRICAOBANCARIA, VALIDARSALDO, GERARCOMPLDESCCLIENT) "
         "VALUES (1, '0', '0', '0', '1', '1', '1', 0, '0', '0')");
}

std::int64_t LinhasGravadas(fw::Conexao& con) {
    return con
        .ExecuteQuery("SELECT COUNT(*) FROM CONCBANCLCTO WHERE CODIGOEMPRESA = 1 AND CONTACTB IN (9301, "
                      "9303)")
        ->Valor(0, 0)
        .AsInt64();
}

enum class Via { Processo, LinhaDeComando, Web };

struct Saida {
    bool falhou = false;
    std::string item;      // the refused panel item, when the road tells it apart
    std::string mensagens; // everything the road showed
};

using Parametros = std::map<std::string, std::string>;

class ImportExtratoProcessoTest : public ::testing::Test {
protected:
    ImportExtratoProcessoTest() {
        PrepararContas(*linha_.Banco().Conectar());
        PrepararContas(*servidor_.Banco().Conectar());
        std::filesystem::create_directories(dados_);
    }

    std::string Escrever(const std::filesystem::path& caminho, const std::string& conteudo) const {
        std::ofstream(caminho, std::ios::binary) << conteudo;
        return caminho.string();
    }

    Saida NestaSessao(const Parametros& parametros) const {
        fw::Sessao sessao{linha_.Banco().Conectar()};
        fw::EscopoSessao escopo{sessao};
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        sessao.GetUsuario().administrador = true;
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        const auto anterior = fw::PegarPastaDados();
        fw::DefinirPastaDados(dados_);
        auto& processo = fw::CriarDMComo<fw::TnDMPowerParam>(kClasseProcesso, nullptr, "Imp");
        Saida saida;
        try {
            for (const auto& [alias, valor] : parametros)
                processo.Param(alias).SetValue(valor);
            processo.Executar();
        } catch (const fw::EnParam& e) {
            saida = {true, e.Item(), e.what()};
        } catch (const std::exception& e) {
            saida = {true, {}, e.what()};
        }
        saida.mensagens += "\n" + processo.ControleMensagem().ParaTexto();
        fw::DestruirDM(kClasseProcesso, "Imp");
        fw::DefinirPastaDados(anterior);
        return saida;
    }

    Saida PelaLinhaDeComando(const Parametros& parametros) const {
        std::vector<std::string> run{"run", kClasseProcesso};
        for (const auto& [alias, valor] : parametros)
            run.insert(run.end(), {"-p", alias + "=" + valor});
        const auto r = linha_.Vorn(run);
        Saida saida{r.codigo != 0, {}, r.saida + r.erros};
        // A refusal is written "item: text".
        for (const std::string alias : kItens)
            if (r.erros.find(alias + ":") != std::string::npos) saida.item = alias;
        return saida;
    }

    // The file of the data folder goes up first and the panel names it by the id the upload answered; any
    // other path is sent as it is, which the web never takes. Every item is sent: the web keeps the panel.
    Saida PelaWeb(Parametros parametros) {
        for (const char* alias : {"pCodigoContaBancaria", "pArquivo", "pDataIni", "pDataFin"})
            parametros.try_emplace(alias, "");
        auto& arquivo = parametros.at("pConteudoArquivo");
        if (std::filesystem::path(arquivo).parent_path() == dados_) {
            std::ifstream f(arquivo, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(f), {}};
            const auto envio = cliente_.Enviar("POST", "/api/files", bytes, "application/octet-stream");
            EXPECT_EQ(envio.status, 201) << envio.corpo;
            arquivo = envio.json.value("id", std::string());
        }
        nlohmann::json params = nlohmann::json::object();
        for (const auto& [alias, valor] : parametros)
            params[alias] = valor;
        const auto inicio =
            cliente_.Post(std::string("/api/processes/") + kClasseProcesso + "/run", {{"params", params}});
        if (inicio.status != 202) return {true, inicio.json.value("param", std::string()), inicio.corpo};
        const auto id = inicio.json.value("job", std::string());
        for (int i = 0; i < 1000; ++i) {
            const auto resumo = cliente_.Get("/api/jobs/" + id);
            const auto estado = resumo.json.value("estado", std::string());
            if (estado == "concluido") return {false, {}, resumo.corpo};
            if (estado == "falhou" || estado == "cancelado") return {true, {}, resumo.corpo};
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "the job did not end";
        return {true, {}, {}};
    }

    Saida Rodar(Via via, const Parametros& parametros) {
        switch (via) {
        case Via::Processo:
            return NestaSessao(parametros);
        case Via::LinhaDeComando:
            return PelaLinhaDeComando(parametros);
        case Via::Web:
            return PelaWeb(parametros);
        }
        return {};
    }

    std::int64_t Gravadas(Via via) {
        return LinhasGravadas(via == Via::Web ? *servidor_.Banco().Conectar() : *linha_.Banco().Conectar());
    }

    void Limpar() {
        for (const fw::teste::BancoTeste* banco : {&linha_.Banco(), &std::as_const(servidor_.Banco())})
            banco->Conectar()->ExecuteDirect(
                "DELETE FROM CONCBANCLCTO WHERE CODIGOEMPRESA = 1 AND CONTACTB IN "
                "(9301, 9303)");
    }

    fw::teste::LinhaComandoTeste linha_{kBinImportExtrato / "vorn",
                                        kBinImportExtrato.parent_path() / "lib" / "modulos", "npmVorn"};
    // `vorn run` reads from ./data of its working folder, the test's folder.
    const std::filesystem::path dados_ = linha_.Pasta().Caminho() / "data";
    fw::teste::ServidorWebTeste servidor_;
    fw::teste::ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(ImportExtratoProcessoTest, RegrasEmTodasAsVias) {
    const auto ofx = Escrever(dados_ / "extrato.ofx", teste::Ofx1Sgml("123456"));
    const auto quebrado = Escrever(dados_ / "quebrado.ofx", "<OFX><BANKMSGSRSV1><STMTTRN><TRNAMT>1");
    const auto fora = Escrever(linha_.Pasta().Caminho() / "fora.ofx", teste::Ofx1Sgml("123456"));
    const auto pdf =
        Escrever(dados_ / "extrato.pdf",
                 std::string("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Length 8 >>\nstream\n\x00\x01"
                             "\xff\xfe<OFX>\nendstream\nendobj\n%%EOF\n",
                             79));
    const auto vazio = Escrever(dados_ / "vazio.ofx", "");
    const Parametros base{{"pCodigoEmpresa", "1"},
                          {"pCodigoEstab", "1"},
                          {"pContaCtb", "9301"},
                          {"pTipoArquivo", "2"},
                          {"pCodigoContaBancaria", "9300"},
                          {"pConteudoArquivo", ofx},
                          {"pArquivo", "extrato.ofx"}};
    const auto com = [&](Parametros mudancas) {
        auto p = base;
        for (auto& [alias, valor] : mudancas)
            p[alias] = valor;
        return p;
    };
    struct Caso {
        std::string nome;
        Parametros parametros;
        std::string item; // empty: imported
        std::int64_t gravadas;
        std::string mensagem;
    };
    const std::vector<Caso> casos{
        {"importa", base, "", 3, "Quantidade de lançamentos bancários importados: 3"},
        {"janela do dia 6 ao 10", com({{"pDataIni", "06/03/2026"}, {"pDataFin", "10/03/2026"}}), "", 2,
         "Quantidade de lançamentos bancários importados: 2"},
        {"conta sintética", com({{"pContaCtb", "9302"}}), "pContaCtb", 0,
         "Informe uma conta contábil analítica da empresa."},
        {"conta bancária de outra conta contábil", com({{"pContaCtb", "9303"}}), "pCodigoContaBancaria", 0,
         "A conta bancária não está vinculada a esta empresa, filial e conta contábil."},
        {"janela sem fim", com({{"pDataIni", "06/03/2026"}}), "pDataFin", 0,
         "Informe a Data Inicial e a Data Final, ou nenhuma das duas."},
        {"tipo fora da lista", com({{"pTipoArquivo", "12"}}), "pTipoArquivo", 0, "Tipo Arquivo"},
        {"arquivo quebrado", com({{"pConteudoArquivo", quebrado}}), "pConteudoArquivo", 0, ""},
        {"arquivo fora da pasta de dados", com({{"pConteudoArquivo", fora}}), "pConteudoArquivo", 0, ""},
        {"PDF como OFX", com({{"pConteudoArquivo", pdf}}), "pConteudoArquivo", 0, ""},
        {"arquivo vazio", com({{"pConteudoArquivo", vazio}}), "pConteudoArquivo", 0, ""},
        {"OFX como CNAB", com({{"pTipoArquivo", "9"}}), "pConteudoArquivo", 0, ""},
    };
    for (const auto& c : casos) {
        for (const auto via : {Via::Processo, Via::LinhaDeComando, Via::Web}) {
            SCOPED_TRACE(c.nome + " via " + std::to_string(static_cast<int>(via)));
            Limpar();
            const auto saida = Rodar(via, c.parametros);
            EXPECT_EQ(saida.falhou, !c.item.empty()) << saida.mensagens;
            // A web job that fails reports it without the item; a refused web panel names it.
            if (!c.item.empty() && (via != Via::Web || !saida.item.empty())) {
                EXPECT_EQ(saida.item, c.item) << saida.mensagens;
            }
            EXPECT_NE(saida.mensagens.find(c.mensagem), std::string::npos) << saida.mensagens;
            EXPECT_EQ(Gravadas(via), c.gravadas);
            EXPECT_EQ(saida.mensagens.find("SQL"), std::string::npos) << saida.mensagens;
        }
    }
}

// A second run of the same file stores nothing and says every line was there already, on every road.
TEST_F(ImportExtratoProcessoTest, ReimportacaoNaoDuplica) {
    const auto ofx = Escrever(dados_ / "extrato.ofx", teste::Ofx1Sgml("123456"));
    const Parametros p{{"pCodigoEmpresa", "1"},
                       {"pCodigoEstab", "1"},
                       {"pContaCtb", "9301"},
                       {"pTipoArquivo", "2"},
                       {"pConteudoArquivo", ofx}};
    for (const auto via : {Via::Processo, Via::LinhaDeComando, Via::Web}) {
        SCOPED_TRACE(static_cast<int>(via));
        Limpar();
        const auto primeira = Rodar(via, p);
        ASSERT_FALSE(primeira.falhou) << primeira.mensagens;
        // The file named as the user knows it: no folder of the server, the web's upload store included.
        EXPECT_EQ(primeira.mensagens.find(std::filesystem::temp_directory_path().string()), std::string::npos)
            << primeira.mensagens;
        if (via != Via::Web) {
            EXPECT_NE(primeira.mensagens.find("extrato.ofx"), std::string::npos) << primeira.mensagens;
        }
        const auto segunda = Rodar(via, p);
        EXPECT_FALSE(segunda.falhou) << segunda.mensagens;
        EXPECT_NE(segunda.mensagens.find("Quantidade de lançamentos bancários ignorados, existentes: 3"),
                  std::string::npos)
            << segunda.mensagens;
        EXPECT_EQ(Gravadas(via), 3);
    }
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

// After an import the browser is asked to open the bank conference on the imported account, over the months
// of the statement, ready to run.
TEST(ConferenciaAposImportacao, PedidaAoClienteNaContaEMesesImportados) {
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    sessao.GetUsuario().administrador = true;
    fw::ColetorAberturas coletor;
    AbrirConferenciaExtrato(sessao, {.empresa = 1,
                                     .estab = 1,
                                     .contaBancaria = 9300,
                                     .inicio = fw::Data(2026, 3, 5),
                                     .fim = fw::Data(2026, 4, 10),
                                     .arquivo = "extrato.ofx"});
    auto pedidos = coletor.Retirar();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].classe, "TVornDPConferenciaExtratoBancaria");
    EXPECT_TRUE(pedidos[0].executavel);
    auto dono = fw::CriarDMNovo(pedidos[0].classe);
    pedidos[0].preparar(*dono);
    auto& conferencia = dynamic_cast<fw::TnDMPowerParam&>(*dono);
    EXPECT_EQ(conferencia.Param("pCodigoEmpresa").GetAsString(), "1");
    EXPECT_EQ(conferencia.Param("pCodigoContaBancaria").GetAsString(), "9300");
    EXPECT_EQ(conferencia.Param("pDataInicial").GetAsDate(), fw::Data(2026, 3, 1));
    EXPECT_EQ(conferencia.Param("pDataFinal").GetAsDate(), fw::Data(2026, 4, 30));
}

} // namespace
} // namespace vorn
