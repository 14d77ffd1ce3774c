// "Importação NF-e" over HTTP: the invoices uploaded, one file or several in a zip, are read in one run and
// every message names the user's files, never the stored copies; an invoice imported before is refused so.
// SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Arquivos.h"
#include "framework/base/Zip.h"
#include "framework/db/Conexao.h"
#include "framework/net/TnHTTP.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/PastaTemporaria.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;

std::string NotaWeb(const std::string& chave, const std::string& numero) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><nfeProc versao="4.00" xmlns="http://www.portalfiscal.inf.br/nfe">)"
           R"(<NFe><infNFe versao="4.00" Id="NFe)" +
           chave + R"("><ide><natOp>Venda</natOp><nNF>)" + numero +
           "</nNF><dhEmi>2031-02-10T09:30:00-03:00</dhEmi><tpNF>1</tpNF></ide><emit><CNPJ>07526557000100</"
           "CNPJ>"
           "<xNome>Cooperativa Web</xNome></emit><dest><CPF>52998224725</CPF><xNome>Produtor "
           "Web</xNome></dest>"
           "<det "
           "nItem=\"1\"><prod><xProd>Ração</xProd></prod></det><total><ICMSTot><vNF>100.00</vNF></ICMSTot>"
           "</total></infNFe></NFe></nfeProc>";
}

constexpr const char* kImportada = "35310207526557000100550010000000011000000011";
constexpr const char* kNova1 = "35310207526557000100550010000000021000000022";
constexpr const char* kNova2 = "35310207526557000100550010000000031000000033";

class DadosWebNFe {
public:
    DadosWebNFe() : anterior_(fw::PegarPastaDados()) { fw::DefinirPastaDados(pasta_.Caminho()); }
    ~DadosWebNFe() { fw::DefinirPastaDados(anterior_); }
    DadosWebNFe(const DadosWebNFe&) = delete;
    DadosWebNFe& operator=(const DadosWebNFe&) = delete;
    const fw::teste::PastaTemporaria& Pasta() const { return pasta_; }

private:
    std::filesystem::path anterior_;
    fw::teste::PastaTemporaria pasta_;
};

class ImportacaoNFeLCDPRWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        for (const char* sql :
             {"DELETE FROM OPCAOSISTEMA",
              "INSERT INTO OPCAOSISTEMA (CHAVE, CODIGOORIGLCTOCTB) VALUES ('1', 'CB')",
              "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, "
              "VALORLCTOCTB) VALUES (1, 9301, 1, '2031-02-10', 'LN', 100.00)"})
            con->ExecuteDirect(sql);
        con->ExecuteDirect(
            "INSERT INTO NFEIMPORTADALCDPR (CHAVEACESSO, CODIGOEMPRESA, CHAVELCTOCTB, ARQUIVO) "
            "VALUES (:c, 1, 9301, 'antiga.xml')",
            {fw::Variant(kImportada)});
    }

    // The upload's id, sent under the user's name.
    std::string Enviar(const std::string& nome, const std::string& bytes) {
        fw::TnHTTP http;
        const auto r = http.PostCustomHeader(
            fmt::format("http://127.0.0.1:{}/api/files", servidor_.Porta()), bytes,
            {{"Cookie", cliente_.cookie}, {"X-CSRF-Token", cliente_.csrf}, {"X-File-Name", nome}},
            "application/octet-stream");
        EXPECT_EQ(r.status, 201) << r.corpo;
        return nlohmann::json::parse(r.corpo).value("id", std::string());
    }

    // Runs the import of the upload: the job's summary and the access keys of the invoices listed.
    std::pair<std::string, std::set<std::string>> Importar(const std::string& id) {
        const auto job =
            cliente_.RodarAteConcluir("TVornDPImportacaoNFeLCDPR", {{"pDataInicial", "01/02/2031"},
                                                                    {"pDataFinal", "28/02/2031"},
                                                                    {"pCodigoEmpresa", "1"},
                                                                    {"pCodigoEstab", "1"},
                                                                    {"pArquivo", id}});
        const auto resumo = cliente_.Get("/api/jobs/" + job);
        const auto notas = cliente_.Get("/api/jobs/" + job + "/results/nClientDataSet?limit=100");
        EXPECT_EQ(notas.status, 200) << notas.corpo;
        std::size_t coluna = 0;
        for (std::size_t i = 0; i < notas.json["campos"].size(); ++i)
            if (notas.json["campos"][i]["nome"] == "CHAVEACESSO") coluna = i;
        std::set<std::string> chaves;
        for (const auto& linha : notas.json["linhas"])
            chaves.insert(linha[coluna].get<std::string>());
        return {resumo.corpo, chaves};
    }

    DadosWebNFe dados_;
    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(ImportacaoNFeLCDPRWebTest, ArquivoOuZipComOsNomesDoUsuario) {
    const auto id = Enviar("nota%20de%20fevereiro.xml", NotaWeb(kImportada, "1"));
    const auto [resumo, chaves] = Importar(id);
    EXPECT_NE(resumo.find(fmt::format("nota de fevereiro.xml: a NF-e {} já foi importada.", kImportada)),
              std::string::npos)
        << resumo;
    EXPECT_EQ(resumo.find(id), std::string::npos) << resumo;
    EXPECT_TRUE(chaves.empty());

    // Several invoices in one zip, read in one run.
    const auto& pasta = dados_.Pasta();
    const auto zip = pasta.Caminho() / "lote.zip";
    fw::CompressLista(zip, {pasta.Criar("lote/nfe-2.xml", NotaWeb(kNova1, "2")),
                            pasta.Criar("lote/nfe-3.xml", NotaWeb(kNova2, "3")),
                            pasta.Criar("lote/nfe-1.xml", NotaWeb(kImportada, "1"))});
    const auto idZip = Enviar("notas de fevereiro.zip", fw::teste::PastaTemporaria::Ler(zip));
    const auto [resumoZip, chavesZip] = Importar(idZip);
    EXPECT_EQ(chavesZip, (std::set<std::string>{kNova1, kNova2}));
    EXPECT_NE(resumoZip.find(
                  fmt::format("nfe-1.xml (notas de fevereiro.zip): a NF-e {} já foi importada.", kImportada)),
              std::string::npos)
        << resumoZip;
    EXPECT_EQ(resumoZip.find(idZip), std::string::npos) << resumoZip;
}

} // namespace
} // namespace vorn
