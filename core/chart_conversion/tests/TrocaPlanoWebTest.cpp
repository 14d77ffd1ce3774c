// The chart swap over HTTP on SQLite and, with VORN_TEST_DB, PostgreSQL: "Salvar configurações" hands the
// browser the relation file of the grid as typed, and a swap undone by collisions hands it
// "TrocaPlanoInconsistencias.txt", both as downloads of the session's files.

#include "framework/base/Arquivos.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RowSet.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::RespostaWebTeste;
using fw::teste::ServidorWebTeste;

// Company 77 on a chart of its own: a title and two accounts with cost-centre definitions, both related to
// the one standard account 120, which may hold a single definition.
class TrocaPlanoWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A swap of an earlier test kept the company's relation file: the run would ask whether to take it.
        std::filesystem::remove_all(fw::PegarPastaDados() / "temp" / "TrocaPlano" / "Empresa_77");
        auto con = servidor_.Banco().Conectar();
        con->ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (77, 'Setenta Ltda')");
        con->ExecuteDirect(
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (77, 1, 'Matriz')");
        con->ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA) VALUES (77)");
        con->ExecuteDirect("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAFINAL) VALUES (77, "
                           "'Padrão 77', 99999)");
        for (const auto& [conta, tipo, classif, descr] :
             std::vector<std::tuple<int, int, const char*, const char*>>{{100, 1, "1", "ATIVO"},
                                                                         {120, 2, "1.1", "BANCOS"}})
            con->ExecuteDirect("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                               "DESCRCONTA) VALUES (77, :c, :t, :k, :d)",
                               {conta, tipo, classif, descr});
        for (const auto& [conta, tipo, classif, descr] :
             std::vector<std::tuple<int, int, const char*, const char*>>{
                 {1, 1, "1", "Ativo"}, {12, 2, "1.2", "Banco A"}, {13, 2, "1.3", "Banco B"}})
            con->ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                               "DESCRCONTA) VALUES (77, :c, :t, :k, :d)",
                               {conta, tipo, classif, descr});
        con->ExecuteDirect("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (77, 12), (77, 13)");
    }

    RespostaWebTeste Salvar(const std::string& job, nlohmann::json corpo) {
        corpo["linhas"] = nlohmann::json::array();
        for (const auto& [conta, nova] : std::map<std::string, int>{{"1", 100}, {"12", 120}, {"13", 120}})
            corpo["linhas"].push_back({{"linha", linhas_.at(conta)}, {"valores", {{"NovaContaCtb", nova}}}});
        return cliente_.Post("/api/jobs/" + job + "/results/cdsPlanoEspec/save", corpo);
    }

    // The grid's row of each old account.
    void LerGrade(const std::string& job) {
        const auto pagina = cliente_.Get("/api/jobs/" + job + "/results/cdsPlanoEspec?limit=1000");
        ASSERT_EQ(pagina.status, 200) << pagina.corpo;
        std::size_t c = 0;
        for (std::size_t i = 0; i < pagina.json["campos"].size(); ++i)
            if (pagina.json["campos"][i]["nome"] == "ContaCtb") c = i;
        for (std::size_t i = 0; i < pagina.json["linhas"].size(); ++i) {
            const auto& conta = pagina.json["linhas"][i][c];
            linhas_[conta.is_string() ? conta.get<std::string>() : conta.dump()] = static_cast<int>(i);
        }
        ASSERT_EQ(linhas_.size(), 3u) << pagina.corpo;
    }

    // The file an answer offers: its name and bytes.
    std::pair<std::string, std::string> Baixar(const RespostaWebTeste& r) {
        const auto& arquivo = r.json.value("arquivo", nlohmann::json());
        if (!arquivo.is_object()) return {};
        const auto baixado = cliente_.Get("/api/files/" + arquivo["id"].get<std::string>());
        EXPECT_EQ(baixado.status, 200) << baixado.corpo;
        return {arquivo["nome"].get<std::string>(), baixado.corpo};
    }

    // Each old account's new account on the page as "old new" ("-" for none).
    static std::vector<std::string> Relacoes(const nlohmann::json& pagina) {
        std::size_t conta = 0, nova = 0;
        for (std::size_t i = 0; i < pagina["campos"].size(); ++i) {
            if (pagina["campos"][i]["nome"] == "ContaCtb") conta = i;
            if (pagina["campos"][i]["nome"] == "NovaContaCtb") nova = i;
        }
        const auto texto = [](const nlohmann::json& v) {
            return v.is_null() ? std::string("-") : v.is_string() ? v.get<std::string>() : v.dump();
        };
        std::vector<std::string> r;
        for (const auto& l : pagina["linhas"])
            r.push_back(texto(l[conta]) + " " + texto(l[nova]));
        return r;
    }

    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
    std::map<std::string, int> linhas_;
};

TEST_F(TrocaPlanoWebTest, RelationFileAndInconsistencyListAreDownloads) {
    const auto job =
        cliente_.RodarAteConcluir("TVornDPTrocaPlano", {{"pCodigoEmpresa", "77"}, {"pCodigoPadrao", "77"}});
    LerGrade(job);

    // The relations typed so far, read back as a relation file.
    const auto salvo = Salvar(job, {{"acao", "Salvarconfiguraes1"}});
    ASSERT_EQ(salvo.status, 200) << salvo.corpo;
    const auto [nome, xml] = Baixar(salvo);
    EXPECT_EQ(nome, "77_77.xml");
    fw::teste::PastaTemporaria pasta;
    { std::ofstream(pasta.Caminho() / "rel.xml", std::ios::binary) << xml; }
    fw::TnClientDataSet lido;
    fw::CarregarXML(lido, pasta.Caminho() / "rel.xml");
    std::map<std::int64_t, std::int64_t> relacoes;
    for (lido.First(); !lido.Eof(); lido.Next())
        relacoes[lido.FieldByName("ContaCtb").AsInt64()] = lido.FieldByName("NovaContaCtb").AsInt64();
    EXPECT_EQ(relacoes, (std::map<std::int64_t, std::int64_t>{{1, 100}, {12, 120}, {13, 120}}));

    // The swap: the second account's definition collides; nothing is written and the list is offered.
    const auto troca = Salvar(job, {});
    ASSERT_EQ(troca.status, 200) << troca.corpo;
    EXPECT_NE(troca.json.dump().find("Operação cancelada! Foram encontradas inconsistências... Verifique o "
                                     "arquivo de log: TrocaPlanoInconsistencias.txt\""),
              std::string::npos)
        << troca.corpo;
    const auto [nomeLista, lista] = Baixar(troca);
    EXPECT_EQ(nomeLista, "TrocaPlanoInconsistencias.txt");
    EXPECT_NE(lista.find("\r\nTabela: \"PLESPECCENCUS\""), std::string::npos) << lista;
    EXPECT_NE(lista.find("Conta anterior:       \"13\" | Conta nova:      \"120\""), std::string::npos)
        << lista;
    auto con = servidor_.Banco().Conectar();
    EXPECT_EQ(
        con->ExecuteQuery("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 77")->Valor(0, 0).AsInt64(),
        3);
}

// "Abrir configurações" takes a relation file the browser uploaded (POST /api/files) into the grid: the
// action says it reads a file, runs only on an upload of the session, and fills the rows of the accounts the
// chart has; a file that is no relation file changes nothing.
TEST_F(TrocaPlanoWebTest, RelationFileUploadedIntoTheGrid) {
    const auto job =
        cliente_.RodarAteConcluir("TVornDPTrocaPlano", {{"pCodigoEmpresa", "77"}, {"pCodigoPadrao", "77"}});
    const auto rotaSalvar = "/api/jobs/" + job + "/results/cdsPlanoEspec/save";
    const auto pagina = cliente_.Get("/api/jobs/" + job + "/results/cdsPlanoEspec?limit=1000");
    ASSERT_EQ(pagina.status, 200) << pagina.corpo;
    nlohmann::json acao;
    for (const auto& a : pagina.json["edicao"]["acoes"])
        if (a["nome"] == "Abrirconfiguraes1") acao = a;
    EXPECT_EQ(acao.value("caption", ""), "Abrir configurações") << pagina.corpo;
    EXPECT_EQ(acao.value("arquivo", ""), "XML (*.xml)|*.xml") << pagina.corpo;

    // Another company's file: account 99 is not in this chart.
    fw::teste::PastaTemporaria pasta;
    fw::TnClientDataSet rel("cdsRelacionamento");
    rel.AddField("ContaCtb", fw::TipoCampo::Largeint);
    rel.AddField("NovaContaCtb", fw::TipoCampo::Largeint);
    rel.AddField("CodigoEstab", fw::TipoCampo::Smallint);
    rel.CreateDataSet();
    for (const auto& [conta, nova] : std::vector<std::pair<int, int>>{{1, 100}, {12, 120}, {99, 120}}) {
        rel.Append();
        rel.FieldByName("ContaCtb").SetValue(fw::Variant(conta));
        rel.FieldByName("NovaContaCtb").SetValue(fw::Variant(nova));
        rel.Post();
    }
    fw::SalvarXML(rel, pasta.Caminho() / "rel.xml");
    const auto enviar = [&](const std::string& bytes) {
        const auto envio = cliente_.Enviar("POST", "/api/files", bytes, "application/octet-stream");
        EXPECT_EQ(envio.status, 201) << envio.corpo;
        return envio.json.value("id", "");
    };
    const auto id = enviar(fw::teste::PastaTemporaria::Ler(pasta.Caminho() / "rel.xml"));
    const auto semMudanca = std::vector<std::string>{"1 -", "12 -", "13 -"};

    struct Recusa {
        const char* nome;
        nlohmann::json corpo;
        int status;
    };
    for (const auto& r : std::vector<Recusa>{
             {"sem arquivo", {{"acao", "Abrirconfiguraes1"}}, 400},
             {"id desconhecido", {{"acao", "Abrirconfiguraes1"}, {"arquivo", "0123456789abcdef"}}, 404},
             {"ação que não lê arquivo", {{"acao", "Salvarconfiguraes1"}, {"arquivo", id}}, 400}}) {
        SCOPED_TRACE(r.nome);
        auto corpo = r.corpo;
        corpo["linhas"] = nlohmann::json::array();
        const auto resposta = cliente_.Post(rotaSalvar, corpo);
        EXPECT_EQ(resposta.status, r.status) << resposta.corpo;
    }
    const auto lixo = cliente_.Post(
        rotaSalvar,
        {{"acao", "Abrirconfiguraes1"}, {"arquivo", enviar("abc")}, {"linhas", nlohmann::json::array()}});
    EXPECT_NE(lixo.status, 200) << lixo.corpo;
    EXPECT_EQ(Relacoes(cliente_.Get("/api/jobs/" + job + "/results/cdsPlanoEspec?limit=1000").json),
              semMudanca);

    const auto aberto = cliente_.Post(
        rotaSalvar, {{"acao", "Abrirconfiguraes1"}, {"arquivo", id}, {"linhas", nlohmann::json::array()}});
    ASSERT_EQ(aberto.status, 200) << aberto.corpo;
    EXPECT_EQ(Relacoes(aberto.json["pagina"]), (std::vector<std::string>{"1 100", "12 120", "13 -"}));
}

} // namespace
} // namespace vorn
