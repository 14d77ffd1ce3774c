#pragma once
// What the card platform's tests share: an installation whose card-platform settings point at a fake
// platform on 127.0.0.1, the user's temp folder of the test, and the files left there.

#include "framework/base/Arquivos.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/TnConfig.h"
#include "tests/support/PastaTemporaria.h"
#include "tests/support/ServidorHttpFalso.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace vorn::teste {

inline constexpr const char* kUsuarioEquals = "onboarding@fabricante.test";
inline constexpr const char* kSenhaEquals = "S3nha-Secreta%&$?";
inline constexpr const char* kBasicEquals = "QmFzaWNDcmVkZW5jaWFsRGVUZXN0ZQ==";
inline constexpr const char* kWebhookRegistroEquals = "wh-registro-5c1e";
inline constexpr const char* kWebhookCancelamentoEquals = "wh-cancelamento-9a2f";

class AmbienteEquals {
public:
    // A session's settings are read from this folder too (on its first use of them).
    AmbienteEquals() : pastaDados(fw::PegarPastaDados()) {
        fw::DefinirDirTempUsuario(pasta.Caminho() / "tmp");
        fw::DefinirPastaDados(pasta.Caminho());
    }
    ~AmbienteEquals() {
        fw::DefinirDirTempUsuario({});
        fw::DefinirPastaDados(pastaDados);
    }

    // vorn.ini with the platform's addresses and `extras` lines of section APIEquals; segredos.ini with
    // its credentials.
    const fw::TnConfig& Config(const std::string& extras = {}) {
        {
            std::ofstream ini(pasta.Caminho() / "vorn.ini");
            ini << "[APIEquals]\nUrl=" << servidor.Url() << "\nUrlRaioX=" << servidor.Url()
                << "/raiox/api\nUrlWebhook=" << servidor.Url() << "/webhook/\nTimeoutSegundos=1\n"
                << extras;
            std::ofstream segredos(pasta.Caminho() / "segredos.ini");
            segredos << "[APIEquals]\nUsuario=" << kUsuarioEquals << "\nSenha=" << kSenhaEquals
                     << "\nAUTHORIZATION_BASIC=" << kBasicEquals
                     << "\nWebhookRegistro=" << kWebhookRegistroEquals
                     << "\nWebhookCancelamento=" << kWebhookCancelamentoEquals << "\n";
        }
        config = std::make_unique<fw::TnConfig>(pasta.Caminho() / "vorn.ini");
        return *config;
    }
    void Token(const std::string& token = "tk-1") {
        servidor.Rota("POST", "/api/token", {.corpo = R"({"access_token": ")" + token + R"("})"});
    }
    // Every file left in the temp folder, whole.
    std::string Arquivos() const {
        std::string tudo;
        if (!std::filesystem::exists(pasta.Caminho() / "tmp")) return tudo;
        for (const auto& e : std::filesystem::recursive_directory_iterator(pasta.Caminho() / "tmp"))
            if (e.is_regular_file()) {
                std::ifstream f(e.path());
                tudo +=
                    e.path().filename().string() + ":\n" + std::string(std::istreambuf_iterator<char>(f), {});
            }
        return tudo;
    }
    bool TemSegredo(const std::string& texto) const {
        for (const char* s : {kSenhaEquals, kBasicEquals, kWebhookRegistroEquals, kWebhookCancelamentoEquals})
            if (texto.find(s) != std::string::npos) return true;
        return false;
    }
    int Requisicoes(const std::string& caminho) const {
        int n = 0;
        for (const auto& r : servidor.Requisicoes())
            n += r.caminho == caminho;
        return n;
    }

    fw::teste::PastaTemporaria pasta;
    std::filesystem::path pastaDados;
    fw::teste::ServidorHttpFalso servidor;
    fw::TnControleMensagem mensagens;
    std::unique_ptr<fw::TnConfig> config;
};

} // namespace vorn::teste
