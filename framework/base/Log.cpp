/*
 * Masks secrets in each message and writes it through one process-wide spdlog logger, and measures
 * and logs elapsed time. Info, Aviso and Erro all reach Escrever, which masks the formatted text
 * before the logger sees it. The logger keeps two fixed distributing sinks, terminal and arquivo;
 * configuration swaps what lies inside them, so the logger itself is not rebuilt. Before any
 * configuration, stderr is the sole destination.
 */
#include "framework/base/Log.h"

#include "framework/base/Erros.h"
#include "framework/base/Regex.h"

#include <array>
#include <memory>
#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace fw {

namespace {

constexpr const char* kFormato = "%Y-%m-%d %H:%M:%S.%e [%l] %v";

struct Mascara {
    Regex padrao;
    std::string substituto;
};

// Names that end in a secret word; the value runs to the closing quote of a quoted value or to the next
// blank or separator; an authorization scheme word is taken with its credential.
constexpr const char* kChaveValor =
    R"((?<![\w-])(["']?))"
    R"(([\w-]*(?:password|passwd|pwd|senha|token|secret|segredo|authorization|api[_-]?key))\1)"
    R"((\s*[:=]\s*))"
    R"((?:(")(?:[^"\\]|\\.)*"|(')[^']*'|(?:(?:bearer|basic|digest)\s+)?[^\s"',;&}\]]+))";
// The password runs to the last '@' before the host, so a password holding '@' is hidden whole.
constexpr const char* kUrl = R"(\b([a-z][a-z0-9+.-]*://[^\s:/@]*:)[^\s/]*@)";
constexpr const char* kBearer = R"(\b(bearer\s+)[\w.~+/-]+=*)";

const std::array<Mascara, 3>& Mascaras() {
    // Compiled once, on first use, and applied in this order, each to the result of the one
    // before. In the second entry groups 4 and 5 are the double and single quote around the value;
    // at most one is set and the other must expand to nothing, so "token": "abc" becomes "token":
    // "***" and senha=abc becomes senha=***.
    static const std::array<Mascara, 3> mascaras{{
        {Regex(kUrl, OpcaoRegex::IgnorarCaixa), "$1***@"},
        {Regex(kChaveValor, OpcaoRegex::IgnorarCaixa), "$1$2$1$3$4$5***$4$5"},
        {Regex(kBearer, OpcaoRegex::IgnorarCaixa), "$1***"},
    }};
    return mascaras;
}

struct LogProcesso {
    std::shared_ptr<spdlog::sinks::dist_sink_mt> terminal = std::make_shared<spdlog::sinks::dist_sink_mt>();
    std::shared_ptr<spdlog::sinks::dist_sink_mt> arquivo = std::make_shared<spdlog::sinks::dist_sink_mt>();
    std::shared_ptr<spdlog::logger> logger;

    LogProcesso() {
        // The stderr sink goes in before set_pattern, which hands the pattern down to the sinks
        // already present.
        terminal->add_sink(std::make_shared<spdlog::sinks::stderr_sink_mt>());
        logger = std::make_shared<spdlog::logger>("vorn", spdlog::sinks_init_list{terminal, arquivo});
        logger->set_pattern(kFormato);
        logger->set_level(spdlog::level::info);
        // Info is the lowest level written here, so every message is flushed at once instead of
        // waiting in a buffer.
        logger->flush_on(spdlog::level::info);
    }
};

LogProcesso& Processo() {
    static LogProcesso log;
    return log;
}

} // namespace

std::string MascararSegredos(std::string_view texto) {
    std::string saida(texto);
    try {
        for (const auto& m : Mascaras())
            saida = m.padrao.Substituir(saida, m.substituto);
    } catch (const ENError&) {
        // Never let a text through unmasked.
        return "[texto omitido: não foi possível mascarar segredos]";
    }
    return saida;
}

void Log::Escrever(Nivel nivel, std::string_view mensagem) {
    // Masking the finished text also covers secrets that came in as format arguments.
    const auto texto = MascararSegredos(mensagem);
    auto& logger = *Processo().logger;
    switch (nivel) {
    case Nivel::Info:
        // The text is passed as a plain string, not as a format, so braces in a message are
        // written as they are.
        logger.info(texto);
        break;
    case Nivel::Aviso:
        logger.warn(texto);
        break;
    case Nivel::Erro:
        logger.error(texto);
        break;
    }
}

void Log::ConfigurarArquivo(const std::filesystem::path& arquivo) {
    std::shared_ptr<spdlog::sinks::sink> sink;
    try {
        // false means append: earlier contents of the file are kept. The sink is opened before the
        // swap, so a failure leaves the current one in use.
        sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(arquivo.string(), false);
    } catch (const spdlog::spdlog_ex& e) {
        throw ENError(
            fmt::format("Não foi possível abrir o arquivo de log {}: {}", arquivo.string(), e.what()));
    }
    // The logger's pattern reaches only the sinks present when it was set.
    sink->set_pattern(kFormato);
    Processo().arquivo->set_sinks({sink});
}

void Log::ConfigurarPrograma(const std::filesystem::path& arquivo, std::size_t bytes, std::size_t guardados) {
    std::shared_ptr<spdlog::sinks::sink> sink;
    try {
        sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(arquivo.string(), bytes, guardados);
    } catch (const spdlog::spdlog_ex& e) {
        throw ENError(
            fmt::format("Não foi possível abrir o arquivo de log {}: {}", arquivo.string(), e.what()));
    }
    sink->set_pattern(kFormato);
    Processo().arquivo->set_sinks({sink});
    // stderr is dropped after the file is in place, so a message logged in between still has
    // somewhere to go.
    Processo().terminal->set_sinks({});
}

MarcaTempo TempoInicio() {
    // The steady clock does not jump when the system time is changed.
    return {std::chrono::steady_clock::now()};
}

std::int64_t TempoFinal(const MarcaTempo& marca) {
    const auto decorrido = std::chrono::steady_clock::now() - marca.inicio;
    return std::chrono::duration_cast<std::chrono::milliseconds>(decorrido).count();
}

std::string ShowTempo(std::int64_t ms) {
    // Negative times count as zero and fractions are cut: 3725999 ms gives 3725 s, shown as
    // 01:02:05.
    const std::int64_t segundos = ms > 0 ? ms / 1000 : 0;
    return fmt::format("Tempo gasto: {:02}:{:02}:{:02}", segundos / 3600, segundos / 60 % 60, segundos % 60);
}

void LogarTempo(std::string_view descricao, const MarcaTempo& marca) {
    Log::Info("{} - {}", descricao, ShowTempo(TempoFinal(marca)));
}

} // namespace fw
