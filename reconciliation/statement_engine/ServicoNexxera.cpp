#include "reconciliation/statement_engine/ServicoNexxera.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/ApiRestNexxera.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace vorn {
namespace {

constexpr const char* kJsonInvalidoNexxera = "Json inválido recebido do serviço de arquivos bancários.";

std::string UrlDaRespostaNexxera(const std::string& json) {
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("url") || !doc["url"].is_string())
        throw fw::ENError(kJsonInvalidoNexxera);
    return doc["url"].get<std::string>();
}

} // namespace

std::vector<TVornFileExtrato> TnServicoNexxera::Arquivos(const std::string& json) {
    std::vector<TVornFileExtrato> arquivos;
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("result") || !doc["result"].is_array()) {
        erros_.push_back(kJsonInvalidoNexxera);
        return arquivos;
    }
    for (const auto& item : doc["result"]) {
        if (!item.is_object() || !item.contains("in_mailbox") || item["in_mailbox"] != true) continue;
        const auto nome = item.contains("filename") && item["filename"].is_string()
                              ? item["filename"].get<std::string>()
                              : std::string();
        auto arquivo = LerNomeArquivoVan(nome);
        if (!arquivo) {
            erros_.push_back("Nome de arquivo inválido, não contém as informações: " + nome);
            continue;
        }
        if (LocalizarEmpresa(*arquivo)) arquivos.push_back(std::move(*arquivo));
    }
    return arquivos;
}

// The establishment whose tax id the name carries, among the companies the user may see.
bool TnServicoNexxera::LocalizarEmpresa(TVornFileExtrato& arquivo) {
    const auto rs = sessao_.GetConexao().ExecuteQuery("SELECT CODIGOEMPRESA, CODIGOESTAB FROM ESTAB WHERE "
                                                      "INSCRFEDERAL = :pInscricao ORDER BY CODIGOEMPRESA, "
                                                      "CODIGOESTAB",
                                                      {fw::Variant(fw::FormatarInscrFederal(arquivo.CNPJ))});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        if (sessao_.EmpresaPermitida(rs->Valor(i, 0).AsInt64())) {
            arquivo.CodigoEmpresa = rs->Valor(i, 0).AsInt();
            arquivo.CodigoEstab = rs->Valor(i, 1).AsInt();
            return true;
        }
    erros_.push_back(
        fmt::format("Não foi localizado nenhum estabelecimento cadastrado com o CNPJ {} que consta no "
                    "arquivo {}!",
                    arquivo.CNPJ, arquivo.FileName));
    return false;
}

std::vector<TVornFileExtrato> TnServicoNexxera::DownloadAllFiles(fw::Data inicial, fw::Data final) {
    erros_.clear();
    std::vector<TVornFileExtrato> arquivos;
    try {
        arquivos = Arquivos(api_.GetJSONFiles(inicial, final));
    } catch (const fw::ENError& e) {
        erros_.push_back(std::string("Falha ao buscar a lista de arquivos: ") + e.what());
    }
    std::vector<TVornFileExtrato> baixados;
    for (auto& arquivo : arquivos) {
        try {
            Baixar(arquivo);
            baixados.push_back(std::move(arquivo));
        } catch (const std::exception& e) {
            erros_.push_back("Falha ao baixar arquivo " + arquivo.FileName + ": " +
                             fw::TextoErroParaUsuario(e));
        }
    }
    return baixados;
}

void TnServicoNexxera::Baixar(const TVornFileExtrato& arquivo) {
    const auto url = UrlDaRespostaNexxera(api_.GetJSONRequestDownload(arquivo.FileName));
    const auto destino = fw::PegarDirTemp() / fw::NomeArquivoSeguro(arquivo.FileName);
    // The downloaded copy never outlives its storing.
    struct Apagar {
        std::filesystem::path p;
        ~Apagar() {
            std::error_code ec;
            std::filesystem::remove(p, ec);
        }
    } apagar{destino};
    api_.DownloadFile(url, destino);
    std::ifstream f(destino, std::ios::binary);
    const fw::Bytes conteudo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto& con = sessao_.GetConexao();
    fw::Transacao transacao(con);
    con.ExecuteDirect(
        "INSERT INTO EXTRATOBANCARIOARQUIVO (CODIGOEMPRESA, CODIGOESTAB, CODIGOBANCO, CODIGOAGENCIA, "
        "NUMEROCONTA, DATAGERACAOARQ, IMPORTADO, NOMEARQUIVO, DATA) VALUES (:pEmpresa, :pEstab, "
        ":pBanco, :pAgencia, :pConta, :pData, '0', :pNome, :pConteudo)",
        {fw::Variant(arquivo.CodigoEmpresa), fw::Variant(arquivo.CodigoEstab), fw::Variant(arquivo.Banco),
         fw::Variant(arquivo.Agencia), fw::Variant(arquivo.Conta), fw::Variant(arquivo.DataGerArq),
         fw::Variant(arquivo.FileName), fw::Variant(conteudo)});
    transacao.Confirmar();
}

void TnServicoNexxera::UploadArquivo(const std::filesystem::path& arquivo) {
    if (!LerNomeArquivoVan(arquivo.filename().string()))
        throw fw::ENError(
            "Nome de arquivo inválido, não contém as informações.\r\nDeve ser no formato "
            "\"CNPJ_BANCO_AGENCIA_CONTA_DATAGER\". \r\nExemplo:\"12345678000100_00104_1234_000123456_"
            "22042020.txt\"");
    api_.UploadFile(UrlDaRespostaNexxera(api_.GetJSONRequestUploadFile()), arquivo);
}

} // namespace vorn
