#pragma once
// What every benchmark here needs besides its own data and measured operations: the row count asked for,
// bare SQLite handles, a temporary folder, and the reporter and registration of one-pass benchmarks.

#include "framework/base/MemoriaProcesso.h"
#include "framework/db/ConexaoSQLite.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace bench {

inline constexpr std::size_t kLinhasPadrao = 1'000'000;

// VORN_BENCH_ROWS, or the default when it is unset or empty.
inline std::size_t LinhasPedidas(std::size_t padrao = kLinhasPadrao) {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    if (!texto || !*texto) return padrao;
    std::size_t n = 0;
    std::string_view s(texto);
    auto [fim, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || fim != s.data() + s.size() || n == 0)
        throw std::runtime_error("VORN_BENCH_ROWS must be a positive integer");
    return n;
}

// ---- Bare SQLite ----

struct FecharSQLite {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizarSQLite {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using SQLite = std::unique_ptr<sqlite3, FecharSQLite>;
using ComandoSQLite = std::unique_ptr<sqlite3_stmt, FinalizarSQLite>;

[[noreturn]] inline void FalhaSQLite(sqlite3* db) {
    throw std::runtime_error(sqlite3_errmsg(db));
}

inline void ExecSQLite(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) FalhaSQLite(db);
}
inline void ExecSQLite(sqlite3* db, const std::string& sql) {
    ExecSQLite(db, sql.c_str());
}

// A plain connection: none of the layer's functions, the same threading and journal settings as the layer's.
inline SQLite AbrirSQLite(const std::filesystem::path& arquivo) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(arquivo.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    SQLite handle(db);
    if (rc != SQLITE_OK) FalhaSQLite(db);
    ExecSQLite(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
    return handle;
}

// A bare handle set up as the database layer sets up its own (fw::ConexaoSQLite): the same page cache
// (`Banco/CacheSQLiteMB`), temporary storage and LIKE, so that a query plans and spills alike on both sides.
inline SQLite AbrirSQLiteComoCamada(const std::filesystem::path& arquivo) {
    auto handle = AbrirSQLite(arquivo);
    ExecSQLite(handle.get(), fmt::format("PRAGMA cache_size = -{}; PRAGMA temp_store = FILE; PRAGMA "
                                         "journal_size_limit = 67108864; PRAGMA case_sensitive_like = ON",
                                         fw::ConexaoSQLite::CachePaginasPadraoMb() * 1024)
                                 .c_str());
    return handle;
}

inline ComandoSQLite PrepararSQLite(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) FalhaSQLite(db);
    return ComandoSQLite(st);
}
inline ComandoSQLite PrepararSQLite(sqlite3* db, const std::string& sql) {
    return PrepararSQLite(db, sql.c_str());
}

// One of the connection's counters (`sqlite3_db_status`), set back to zero as it is read.
inline int LerEZerarStatusSQLite(sqlite3* db, int contador) {
    int atual = 0, pico = 0;
    sqlite3_db_status(db, contador, &atual, &pico, 1);
    return atual;
}

// SQLite's page cache over one pass: pages found in it, pages read into it, pages written out (to the WAL)
// and, of those, written early because the cache was full of changed pages.
struct PaginasCacheSQLite {
    std::int64_t acertos = 0, faltas = 0, escritas = 0, despejos = 0;
};

// The connection's page counters since they were last read, set back to zero.
inline PaginasCacheSQLite LerEZerarPaginasSQLite(sqlite3* db) {
    return {LerEZerarStatusSQLite(db, SQLITE_DBSTATUS_CACHE_HIT),
            LerEZerarStatusSQLite(db, SQLITE_DBSTATUS_CACHE_MISS),
            LerEZerarStatusSQLite(db, SQLITE_DBSTATUS_CACHE_WRITE),
            LerEZerarStatusSQLite(db, SQLITE_DBSTATUS_CACHE_SPILL)};
}

// Untimed, SQLite only (nothing on another database): the WAL written back into the database file and
// emptied, so that a timed pass starts with no frames of its preparation. Otherwise SQLite's automatic
// checkpoint (at 1,000 frames) fires at the commit of whichever timed pass crosses the mark and writes back
// pages that pass never wrote.
inline void EsvaziarWalSQLite(fw::Conexao& con) {
    auto* sqlite = dynamic_cast<fw::ConexaoSQLite*>(&con);
    if (!sqlite) return;
    int escritos = 0, copiados = 0;
    if (sqlite3_wal_checkpoint_v2(sqlite->Handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, &escritos,
                                  &copiados) != SQLITE_OK)
        throw std::runtime_error(std::string("the WAL checkpoint failed: ") +
                                 sqlite3_errmsg(sqlite->Handle()));
}

// ---- Statements ----

// `inicio` ("INSERT INTO T (A, B) VALUES ") followed by `linhas` rows of `colunas` parameters each, named
// `:p<row>_<column>`: one statement writes many rows with every value bound.
inline std::string InsertVariasLinhasBench(std::string_view inicio, std::size_t colunas, std::size_t linhas) {
    std::string sql(inicio);
    for (std::size_t l = 0; l < linhas; ++l) {
        sql += l ? ", (" : "(";
        for (std::size_t c = 0; c < colunas; ++c)
            sql += fmt::format("{}:p{}_{}", c ? ", " : "", l, c);
        sql += ")";
    }
    return sql;
}

// ---- Run and collect ----

// A fresh folder for this run's database files, removed at the end.
class PastaTemporaria {
public:
    PastaTemporaria() {
        std::string modelo = (std::filesystem::temp_directory_path() / "vorn_bench_XXXXXX").string();
        if (!mkdtemp(modelo.data())) throw std::runtime_error("cannot create a temporary folder");
        caminho_ = modelo;
    }
    ~PastaTemporaria() {
        std::error_code ec;
        std::filesystem::remove_all(caminho_, ec);
    }
    PastaTemporaria(const PastaTemporaria&) = delete;
    PastaTemporaria& operator=(const PastaTemporaria&) = delete;
    const std::filesystem::path& Caminho() const { return caminho_; }

private:
    std::filesystem::path caminho_;
};

// Keeps each benchmark's wall time (ms) while printing as usual.
class Coletor : public benchmark::ConsoleReporter {
public:
    Coletor() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {}
    // With --benchmark_repetitions the table takes each benchmark's median, not its last repetition.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.error_occurred) continue;
            const auto& nome = r.run_name.function_name;
            const bool mediana = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (mediana) medianas_.insert(nome);
            if (mediana || (r.run_type == Run::RT_Iteration && !medianas_.contains(nome))) {
                ms_[nome] = r.GetAdjustedRealTime();
                cpuMs_[nome] = r.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::optional<double> Ms(const std::string& nome) const {
        auto it = ms_.find(nome);
        return it == ms_.end() ? std::nullopt : std::optional(it->second);
    }
    // The CPU time of the benchmark's thread (ms): a database server's work in another process is not in it.
    std::optional<double> CpuMs(const std::string& nome) const {
        auto it = cpuMs_.find(nome);
        return it == cpuMs_.end() ? std::nullopt : std::optional(it->second);
    }

private:
    std::map<std::string, double> ms_;
    std::map<std::string, double> cpuMs_;
    std::set<std::string> medianas_;
};

// ---- Memory of one phase ----

// What one measured pass took: the process's peak resident set during it (Linux resets the peak on request),
// how far that peak rose over the resident set at the start, and the peak of SQLite's own allocations (page
// cache, sorter, statements) over the pass.
struct Memoria {
    double picoRssMb = 0;
    double acimaDoInicioMb = 0;
    double picoSQLiteMb = 0;
};

// A line "VmRSS:  1234 kB" of /proc/self/status, in MB; 0 where there is no such file.
inline double StatusProcessoMb(const std::string& campo) {
    std::ifstream status("/proc/self/status");
    std::string linha;
    while (std::getline(status, linha))
        if (linha.rfind(campo + ":", 0) == 0)
            return std::strtod(linha.c_str() + campo.size() + 1, nullptr) / 1024;
    return 0;
}

class MedidorMemoria {
public:
    void Iniciar() {
        std::ofstream("/proc/self/clear_refs") << "5"; // resets VmHWM to the current resident set
        inicioMb_ = StatusProcessoMb("VmRSS");
        sqlite3_memory_highwater(1);
    }
    Memoria Terminar() const {
        const double pico = StatusProcessoMb("VmHWM");
        return {pico, pico - inicioMb_, static_cast<double>(sqlite3_memory_highwater(0)) / (1024.0 * 1024.0)};
    }

private:
    double inicioMb_ = 0;
};

// The memory of every pass registered with medirMemoria, by benchmark name.
inline std::map<std::string, Memoria>& MemoriasMedidas() {
    static std::map<std::string, Memoria> memorias;
    return memorias;
}

// With VORN_PERF_CTL (and VORN_PERF_ACK) naming the fifos given to `perf stat|record --control=fifo:...
// --delay=-1`, perf counts only the timed work of the passes, not the setup around them.
inline void ComandarPerf(const char* comando) {
    static const char* ctl = std::getenv("VORN_PERF_CTL");
    static const char* ack = std::getenv("VORN_PERF_ACK");
    if (!ctl || !*ctl) return;
    std::ofstream(ctl) << comando << '\n' << std::flush;
    if (ack && *ack) {
        std::ifstream resposta(ack);
        std::string linha;
        std::getline(resposta, linha);
    }
}

// One pass each: untimed preparation, then the timed work, then `depois` untimed (what the pass left, for
// the comparison). A failure skips the benchmark. With medirMemoria the pass's memory is kept in
// MemoriasMedidas (taken outside the timing).
inline void Registrar(const std::string& nome, std::function<void()> preparar, std::function<void()> medir,
                      bool medirMemoria = false, std::function<void()> depois = {}) {
    benchmark::RegisterBenchmark(nome.c_str(),
                                 [nome, preparar, medir, medirMemoria, depois](benchmark::State& estado) {
                                     for ([[maybe_unused]] auto _ : estado) {
                                         try {
                                             estado.PauseTiming();
                                             preparar();
                                             MedidorMemoria medidor;
                                             if (medirMemoria) medidor.Iniciar();
                                             estado.ResumeTiming();
                                             ComandarPerf("enable");
                                             medir();
                                             ComandarPerf("disable");
                                             if (medirMemoria) {
                                                 estado.PauseTiming();
                                                 MemoriasMedidas()[nome] = medidor.Terminar();
                                                 estado.ResumeTiming();
                                             }
                                             if (depois) {
                                                 estado.PauseTiming();
                                                 depois();
                                                 estado.ResumeTiming();
                                             }
                                         } catch (const std::exception& e) {
                                             estado.SkipWithError(e.what());
                                         }
                                     }
                                 })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// A line per measured operation against its bare counterpart ("name [bare]"): times, wall and CPU ratios, and
// whether the wall ratio is within the target.
inline void ImprimirContraBare(const Coletor& coletor, const std::string& titulo,
                               const std::vector<std::string>& nomes, double alvo) {
    const auto ms = [](std::optional<double> v) { return v ? fmt::format("{:.1f}", *v) : "NOT RUN"; };
    fmt::print("\n{:<34} {:>10} {:>10} {:>8} {:>8} {:>8}  {}\n", titulo, "ms", "bare ms", "ratio", "cpu",
               "target", "result");
    for (const auto& nome : nomes) {
        const auto a = coletor.Ms(nome);
        const auto z = coletor.Ms(nome + " [bare]");
        const auto ca = coletor.CpuMs(nome);
        const auto cz = coletor.CpuMs(nome + " [bare]");
        const bool medido = a && z;
        fmt::print("{:<34} {:>10} {:>10} {:>8} {:>8} {:>7.1f}x  {}\n", nome, ms(a), ms(z),
                   medido ? fmt::format("{:.2f}x", *a / *z) : "",
                   ca && cz && *cz > 0 ? fmt::format("{:.2f}x", *ca / *cz) : "", alvo,
                   !medido ? "NOT RUN" : (*a / *z <= alvo ? "PASS" : "OVER"));
    }
}

// Runs every registered benchmark, then prints the run's own table from what they measured.
inline void RodarEImprimir(const std::function<void(const Coletor&)>& imprimir) {
    Coletor coletor;
    benchmark::RunSpecifiedBenchmarks(&coletor);
    imprimir(coletor);
    benchmark::Shutdown();
}

// A benchmark program's main: an error ends it with a message that names the program.
inline int ExecutarPrograma(const char* programa, int argc, char** argv, int (*rodar)(int, char**)) {
    try {
        return rodar(argc, argv);
    } catch (const std::exception& e) {
        fmt::print(stderr, "{}: {}\n", programa, e.what());
        return 1;
    }
}

} // namespace bench
