#pragma once
// The files of a web session, named by id only: what the user uploads (kept under a folder of the session's
// own in the data folder) and the files its jobs produced (published here when the client reads the job).
// Ids are random (128 bits, hex); a client never names a path. The session's folder goes when the session
// ends. Used under the web session's lock only; an upload's file may be removed meanwhile by another
// session of the same user (the oldest go when the user's uploads pass their bound).

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace fw {
class Sessao;
class TnAction;
} // namespace fw

namespace fw::web {

struct ArquivoWeb {
    std::string id;
    // The display name: sanitised, never a path.
    std::string nome;
    std::filesystem::path caminho;
    std::string tipoConteudo;
    // Sent by the client (not a job's file): counted against the user's bound, and may be removed for it.
    bool enviado = false;
};

class ArquivosWeb {
public:
    explicit ArquivosWeb(Sessao& sessao);
    // Removes the session's folder and everything in it.
    ~ArquivosWeb();
    ArquivosWeb(const ArquivosWeb&) = delete;
    ArquivosWeb& operator=(const ArquivosWeb&) = delete;

    // Stores the bytes under a new id, the stored copy in a folder of the id's and named as the user named it
    // (a reader that tells the kind by the extension, and a message naming the file, see the user's; a name
    // over 200 bytes gives way to the id and the name's plain extension); the name keeps only what is safe
    // as one file name ("arquivo" when nothing is left). Raises ENError when the file cannot be written.
    ArquivoWeb Guardar(std::string_view nome, std::string_view bytes);
    // Serves a file made on the server (a job's) by id; the same path keeps its id.
    std::string Publicar(const std::filesystem::path& caminho, std::string nome, std::string tipoConteudo);
    // nullptr when the text is not the id of one of this session's files, or of an upload removed to keep
    // the user within its bound.
    const ArquivoWeb* Achar(std::string_view id) const;
    // Drops an upload whose file was removed.
    void Esquecer(std::string_view id);
    // The session's own folder (PegarPastaDados()/"web-arquivos"/<random>), created on first use.
    const std::filesystem::path& Pasta();

private:
    std::filesystem::path pasta_;
    bool pastaCriada_ = false;
    std::map<std::string, ArquivoWeb, std::less<>> arquivos_;
};

// {"id", "nome"} of the file the action's last run made for the user to take (TnAction::ArquivoEntregue),
// published in the session's store; null when it made none. Screen and result actions answer it as
// "arquivo", which the browser offers as a download.
nlohmann::json ArquivoEntregueJson(Sessao& sessao, const TnAction& acao);

} // namespace fw::web
