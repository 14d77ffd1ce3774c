#pragma once
// The client of the bank-file (VAN) service's REST interface. The installation names the service in
// vorn.ini, section ArquivosBancarios: Url (required; there is no built-in address), Destinatario (the
// receiver an upload names) and TimeoutSegundos. The token goes in the "service-token" header of every
// call but the file transfers themselves; it is never logged, and failure files mask it. A failed call is
// tried again, four attempts in all; 401 stops at once with the access-denied message.

#include "framework/base/Data.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace fw {
class Conexao;
class TnConfig;
class TnHTTP;
} // namespace fw

namespace vorn {

inline constexpr std::string_view kSecaoArquivosBancarios = "ArquivosBancarios";

class TVornApiRestNexxera {
public:
    static bool Configurado(const fw::TnConfig& config);
    // The token of CONFIGURACAOVAN in clear ("" when none is stored), deciphered with the key of segredos.ini
    // (section ArquivosBancarios, ChaveToken). Raises ENError when it cannot be deciphered.
    static std::string TokenCadastrado(fw::Conexao& con, const fw::TnConfig& config);

    // Raises ENError when the service is not configured or the token is empty.
    TVornApiRestNexxera(const fw::TnConfig& config, std::string token);

    std::string GetJSONFiles(fw::Data inicial, fw::Data final);
    std::string GetJSONRequestDownload(const std::string& nomeArquivo);
    void DownloadFile(const std::string& url, const std::filesystem::path& destino);
    std::string GetJSONRequestUploadFile();
    std::string UploadFile(const std::string& url, const std::filesystem::path& arquivo);

private:
    fw::TnHTTP Cliente(bool comToken) const;
    std::string Endereco(std::string_view caminho) const;

    std::string url_;
    std::string destinatario_;
    int timeoutSegundos_ = 0;
    std::string token_;
};

} // namespace vorn
