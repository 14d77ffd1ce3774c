#pragma once
// The process log: every message goes to stderr until the program gives it its file (ConfigurarPrograma),
// then to that file alone, so that the terminal keeps only what is said to the user; secrets are masked in
// every message before it is written. Also the stopwatch helpers that log how long a task took.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <utility>

namespace fw {

// Hides the values of keys named like secrets (password, passwd, pwd, senha, token, secret, segredo,
// authorization, apikey and names ending in them, such as client_secret or access_token) in the forms
// "key=value", "key: value" and "\"key\": \"value\"", any case; the credential after "Bearer"; and the
// password of "scheme://user:password@". Each hidden value becomes "***".
std::string MascararSegredos(std::string_view texto);

class Log {
public:
    template <class... Args> static void Info(fmt::format_string<Args...> formato, Args&&... args) {
        Escrever(Nivel::Info, fmt::format(formato, std::forward<Args>(args)...));
    }
    template <class... Args> static void Aviso(fmt::format_string<Args...> formato, Args&&... args) {
        Escrever(Nivel::Aviso, fmt::format(formato, std::forward<Args>(args)...));
    }
    template <class... Args> static void Erro(fmt::format_string<Args...> formato, Args&&... args) {
        Escrever(Nivel::Erro, fmt::format(formato, std::forward<Args>(args)...));
    }

    // From now on messages are also appended to the file (replacing a file set before). Throws ENError
    // when the file cannot be opened.
    static void ConfigurarArquivo(const std::filesystem::path& arquivo);
    // The program's log: messages go to `arquivo` (its folder made when missing), a new file begun once it
    // reaches `bytes` and `guardados` older ones kept, and no longer to stderr. Throws ENError when the file
    // cannot be opened, leaving the log as it was.
    static void ConfigurarPrograma(const std::filesystem::path& arquivo, std::size_t bytes,
                                   std::size_t guardados);

private:
    enum class Nivel { Info, Aviso, Erro };
    static void Escrever(Nivel nivel, std::string_view mensagem);
};

struct MarcaTempo {
    std::chrono::steady_clock::time_point inicio;
};

MarcaTempo TempoInicio();
// Milliseconds since the mark.
std::int64_t TempoFinal(const MarcaTempo& marca);
// "Tempo gasto: hh:mm:ss", whole seconds; hours grow past 99 when needed.
std::string ShowTempo(std::int64_t ms);
// Logs "descricao - Tempo gasto: hh:mm:ss".
void LogarTempo(std::string_view descricao, const MarcaTempo& marca);

} // namespace fw
