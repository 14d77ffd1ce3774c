// The in-memory dataset against the bare driver, both measured in the same run on the same SQLite table
// of entries with ten fields (an integer, a bigint, two dates, three decimals, three short texts):
// loading every row with TnClientDataSet::Abrir against a loop of sqlite3_step and column getters into
// plain structs; then ordering the dataset by two fields and a FindKey for every 10th row. The table
// printed at the end gives the load ratio against the 2x target and the dataset's bytes per row (heap in
// use after the load minus before, from mallinfo2) against 200.
//
// VORN_BENCH_ROWS: rows (default 1,000,000).

#include "bench/ApoioBench.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using namespace bench;
namespace fs = std::filesystem;

constexpr int kContas = 2'000;
constexpr int kDias = 1'096; // 2022-01-01 .. 2024-12-31
constexpr double kMetaCarga = 2.0;
constexpr double kMetaBytes = 200.0;
constexpr const char* kIndice = "CONTA;DATALCTO";

constexpr const char* kSelect =
    "SELECT CONTA, CHAVE, DATALCTO, DATAVENC, VALOR, DESCONTO, JUROS, DOCUMENTO, UF, "
    "HISTORICO FROM LCTO";

const char* const kUFs[] = {"SP", "RJ", "MG", "RS", "PR", "SC", "BA", "PE", "GO", "DF"};

// One generated entry: what the table holds and the key FindKey looks for.
struct Lancamento {
    int conta = 0;
    std::int64_t chave = 0;
    fw::Data data;
    std::string dataIso;
    std::string vencimentoIso;
    double valor = 0;
    double desconto = 0;
    double juros = 0;
    std::string documento;
    const char* uf = "";
    std::string historico;
};

// A row as the bare loop keeps it: the driver's types, dates as the text the table holds.
struct LinhaNativa {
    int conta = 0;
    std::int64_t chave = 0;
    std::string dataLcto;
    std::string dataVenc;
    double valor = 0;
    double desconto = 0;
    double juros = 0;
    std::string documento;
    std::string uf;
    std::string historico;
};

std::vector<Lancamento> GerarLancamentos(std::size_t n) {
    std::mt19937_64 gerador(20240607); // fixed: every run measures the same data
    std::uniform_int_distribution<int> conta(1, kContas);
    std::uniform_int_distribution<int> dia(0, kDias - 1);
    std::uniform_int_distribution<int> prazo(0, 90);
    std::uniform_int_distribution<std::int64_t> centavos(1, 100'000'000);
    std::uniform_int_distribution<std::int64_t> taxa(0, 99'999);
    const fw::Data inicio(2022, 1, 1);
    std::vector<Lancamento> linhas(n);
    for (std::size_t i = 0; i < n; ++i) {
        Lancamento& l = linhas[i];
        l.conta = conta(gerador);
        l.chave = 1'000'000'000'000LL + static_cast<std::int64_t>(i);
        l.data = inicio.AddDias(dia(gerador));
        l.dataIso = l.data.ToISO();
        l.vencimentoIso = l.data.AddDias(prazo(gerador)).ToISO();
        std::int64_t c = centavos(gerador);
        l.valor = static_cast<double>(c) / 100.0;
        l.desconto = static_cast<double>(c / 20) / 100.0;
        l.juros = static_cast<double>(taxa(gerador)) / 10'000.0;
        l.documento = fmt::format("NF-{:06}", i % 1'000'000);
        l.uf = kUFs[i % std::size(kUFs)];
        l.historico = fmt::format("PAGTO NF {} CONTA {}", i % 100'000, l.conta);
    }
    return linhas;
}

// ---- SQLite without the layer ----

void BindTexto(sqlite3_stmt* st, int n, const std::string& s) {
    sqlite3_bind_text(st, n, s.c_str(), static_cast<int>(s.size()), SQLITE_STATIC);
}

// The table the layer's types come from (declared types), filled once before anything is timed.
void CriarTabela(sqlite3* db, const std::vector<Lancamento>& linhas) {
    ExecSQLite(db, "CREATE TABLE LCTO (CONTA INTEGER NOT NULL, CHAVE BIGINT NOT NULL PRIMARY KEY, "
                   "DATALCTO DATE, DATAVENC DATE, VALOR NUMERIC(18,2), DESCONTO NUMERIC(18,2), "
                   "JUROS NUMERIC(18,4), DOCUMENTO VARCHAR(20), UF VARCHAR(2), HISTORICO VARCHAR(60))");
    ExecSQLite(db, "BEGIN IMMEDIATE");
    auto st = PrepararSQLite(db, "INSERT INTO LCTO VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const auto& l : linhas) {
        sqlite3_bind_int(st.get(), 1, l.conta);
        sqlite3_bind_int64(st.get(), 2, l.chave);
        BindTexto(st.get(), 3, l.dataIso);
        BindTexto(st.get(), 4, l.vencimentoIso);
        sqlite3_bind_double(st.get(), 5, l.valor);
        sqlite3_bind_double(st.get(), 6, l.desconto);
        sqlite3_bind_double(st.get(), 7, l.juros);
        BindTexto(st.get(), 8, l.documento);
        sqlite3_bind_text(st.get(), 9, l.uf, -1, SQLITE_STATIC);
        BindTexto(st.get(), 10, l.historico);
        if (sqlite3_step(st.get()) != SQLITE_DONE) FalhaSQLite(db);
        sqlite3_reset(st.get());
    }
    ExecSQLite(db, "COMMIT");
}

std::string Texto(sqlite3_stmt* st, int c) {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, c))) : std::string();
}

// ---- The measured operations, kept out of line so that a profile names each one ----

// Its best case: the vector is sized for the rows beforehand, so it never grows.
[[gnu::noinline]] std::vector<LinhaNativa> LerNativo(sqlite3* db, std::size_t esperadas) {
    auto st = PrepararSQLite(db, kSelect);
    std::vector<LinhaNativa> linhas;
    linhas.reserve(esperadas);
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        LinhaNativa& l = linhas.emplace_back();
        l.conta = sqlite3_column_int(st.get(), 0);
        l.chave = sqlite3_column_int64(st.get(), 1);
        l.dataLcto = Texto(st.get(), 2);
        l.dataVenc = Texto(st.get(), 3);
        l.valor = sqlite3_column_double(st.get(), 4);
        l.desconto = sqlite3_column_double(st.get(), 5);
        l.juros = sqlite3_column_double(st.get(), 6);
        l.documento = Texto(st.get(), 7);
        l.uf = Texto(st.get(), 8);
        l.historico = Texto(st.get(), 9);
    }
    if (rc != SQLITE_DONE) FalhaSQLite(db);
    return linhas;
}

[[gnu::noinline]] void CarregarDataSet(fw::Conexao& con, fw::TnClientDataSet& ds) {
    ds.Abrir(con, kSelect);
}

[[gnu::noinline]] void Indexar(fw::TnClientDataSet& ds) {
    ds.SetIndexFieldNames(kIndice);
}

[[gnu::noinline]] std::size_t BuscarChaves(fw::TnClientDataSet& ds, const std::vector<Lancamento>& linhas) {
    std::size_t achados = 0;
    for (std::size_t i = 0; i < linhas.size(); i += 10)
        achados += ds.FindKey({linhas[i].conta, linhas[i].data}) ? 1 : 0;
    return achados;
}

// Heap in use: small blocks plus mmapped ones.
std::size_t HeapEmUso() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// ---- Run, collect and compare ----

struct Execucao {
    const std::vector<Lancamento>& linhas;
    std::unique_ptr<fw::Conexao> con;
    SQLite nativo;
    fw::TnClientDataSet ds{"cdsBench"};
    bool carregado = false;
    std::optional<std::size_t> bytesDataSet;
    std::optional<std::size_t> achados;
    std::size_t linhasNativas = 0;

    // One untimed pass of a reader right before it is measured, so that it finds warm caches and the heap
    // memory it needs already touched.
    void AquecerDataSet() {
        ds.Close();
        carregado = false;
        CarregarDataSet(*con, ds);
        ds.Close();
    }
    void AquecerNativo() { LerNativo(nativo.get(), linhas.size()); }

    void Carregar() {
        std::size_t antes = HeapEmUso();
        CarregarDataSet(*con, ds);
        bytesDataSet = HeapEmUso() - antes;
        carregado = true;
    }

    void GarantirCarregado() {
        if (carregado) return;
        AquecerDataSet();
        Carregar();
    }

    std::string NomeCarga(const char* lado) const {
        return fmt::format("sqlite load {} rows [{}]", linhas.size(), lado);
    }

    void RegistrarTudo() {
        Registrar(
            NomeCarga("dataset"), [this] { AquecerDataSet(); }, [this] { Carregar(); });
        Registrar(
            NomeCarga("bare"), [this] { AquecerNativo(); },
            [this] { linhasNativas = LerNativo(nativo.get(), linhas.size()).size(); });
        Registrar(
            fmt::format("dataset index {}", kIndice),
            [this] {
                GarantirCarregado();
                ds.SetIndexFieldNames("");
            },
            [this] { Indexar(ds); });
        Registrar(
            fmt::format("dataset FindKey {} keys", (linhas.size() + 9) / 10),
            [this] {
                GarantirCarregado();
                if (ds.IndexFieldNames() != kIndice) Indexar(ds);
            },
            [this] { achados = BuscarChaves(ds, linhas); });
    }

    void ImprimirTabela(const Coletor& coletor) const {
        auto carga = coletor.Ms(NomeCarga("dataset"));
        auto nua = coletor.Ms(NomeCarga("bare"));
        auto indice = coletor.Ms(fmt::format("dataset index {}", kIndice));
        auto busca = coletor.Ms(fmt::format("dataset FindKey {} keys", (linhas.size() + 9) / 10));
        auto ms = [](std::optional<double> v) { return v ? fmt::format("{:.1f}", *v) : std::string("-"); };

        fmt::print("\n{:<36} {:>12} {:>12} {:>8} {:>8}  {}\n", "operation", "dataset ms", "bare ms", "ratio",
                   "target", "result");
        if (carga && nua && *nua > 0) {
            double razao = *carga / *nua;
            fmt::print("{:<36} {:>12.1f} {:>12.1f} {:>7.2f}x {:>7.1f}x  {}\n",
                       fmt::format("sqlite load {} rows", linhas.size()), *carga, *nua, razao, kMetaCarga,
                       razao <= kMetaCarga ? "PASS" : "OVER");
        } else {
            fmt::print("{:<36} {:>12} {:>12} {:>8} {:>7.1f}x  NOT RUN\n",
                       fmt::format("sqlite load {} rows", linhas.size()), ms(carga), ms(nua), "-",
                       kMetaCarga);
        }
        fmt::print("{:<36} {:>12}\n", fmt::format("index {}", kIndice), ms(indice));
        fmt::print("{:<36} {:>12}   found {}\n", fmt::format("FindKey every 10th row"), ms(busca),
                   achados ? fmt::format("{}", *achados) : std::string("-"));
        if (bytesDataSet) {
            double porLinha = static_cast<double>(*bytesDataSet) / static_cast<double>(linhas.size());
            fmt::print("dataset memory: {:.1f} bytes/row (target {:.0f})  {}\n", porLinha, kMetaBytes,
                       porLinha < kMetaBytes ? "PASS" : "OVER");
        } else {
            fmt::print("dataset memory: not measured\n");
        }
        if (linhasNativas && linhasNativas != linhas.size())
            fmt::print("bare loop read {} rows, expected {}\n", linhasNativas, linhas.size());
    }
};

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    const auto linhas = GerarLancamentos(LinhasPedidas());

    PastaTemporaria pasta;
    const fs::path arquivo = pasta.Caminho() / "dataset.db";
    {
        auto db = AbrirSQLite(arquivo);
        CriarTabela(db.get(), linhas);
    }
    Execucao execucao{linhas, fw::Conexao::Abrir("sqlite:" + arquivo.string()), AbrirSQLite(arquivo)};
    execucao.RegistrarTudo();

    RodarEImprimir([&](const Coletor& c) { execucao.ImprimirTabela(c); });
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_dataset", argc, argv, Rodar);
}
