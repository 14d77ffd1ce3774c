// Cost of the synthetic totals of a chart held in memory: every account's balance and movement added into
// each of its ancestors. The chart is generated (9 groups, 10 titles per group, 10 titles under each of
// those, analytic accounts spread over the third-level titles, values in cents) at 2,000, 20,000 and
// 200,000 accounts. Measured: adding every row and totalling, as a statement or balance run does once. Each
// classification is added into its parent once, so the time grows about linearly with the chart (a few
// times more per account once the tables outgrow the caches), far below the 10,000x a search of the list
// per ancestor would take from the smallest chart to the largest.

#include "bench/ApoioBench.h"
#include "framework/accounting/TotalizacaoSintetica.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr int kGrupos = 9;
constexpr int kPorTitulo = 10; // titles under each group and under each second-level title
const std::vector<std::size_t> kTamanhos{2'000, 20'000, 200'000};
// The time from the smallest chart to the largest (100x the accounts) must grow less than this.
constexpr double kCrescimentoMaximo = 1'000.0;

struct Conta {
    std::string classificacao;
    fw::Decimal saldo;
    fw::Decimal movimento;
};

std::vector<Conta> GerarPlano(std::size_t n) {
    std::vector<Conta> contas;
    std::vector<std::string> nivel2;
    std::vector<std::string> nivel3;
    for (int g = 1; g <= kGrupos; ++g) {
        contas.push_back({std::to_string(g), {}, {}});
        for (int i = 1; i <= kPorTitulo; ++i)
            nivel2.push_back(fmt::format("{}.{}", g, i));
    }
    for (const auto& t2 : nivel2) {
        contas.push_back({t2, {}, {}});
        for (int i = 1; i <= kPorTitulo; ++i)
            nivel3.push_back(fmt::format("{}.{:02}", t2, i));
    }
    for (const auto& t3 : nivel3)
        contas.push_back({t3, {}, {}});
    if (contas.size() > n) throw std::runtime_error(fmt::format("a chart needs {}+ accounts", contas.size()));
    std::mt19937_64 gerador(20240601); // fixed: every run totals the same values
    std::uniform_int_distribution<long long> centavos(-99'999'999, 99'999'999);
    for (std::size_t k = 0; contas.size() < n; ++k)
        contas.push_back({fmt::format("{}.{:03}", nivel3[k % nivel3.size()], k / nivel3.size() + 1),
                          fw::Decimal::FromRaw(centavos(gerador), 2),
                          fw::Decimal::FromRaw(centavos(gerador), 2)});
    return contas;
}

// What a run does: every account in, the totals out.
std::vector<fw::TotalClassificacao> Totalizar(const std::vector<Conta>& plano) {
    fw::TotalizacaoSintetica totalizacao(2, fw::AncestralAusente::Falhar);
    for (const auto& c : plano)
        totalizacao.Adicionar(c.classificacao, {c.saldo, c.movimento});
    return totalizacao.Totalizar();
}

std::string Nome(std::size_t contas) {
    return fmt::format("Totalizar {} accounts", contas);
}

void ImprimirTabela(const Coletor& coletor) {
    fmt::print("\n{:>9} {:>12} {:>14}\n", "accounts", "ms/run", "ns/account");
    for (std::size_t n : kTamanhos) {
        const auto ms = coletor.Ms(Nome(n));
        fmt::print("{:>9} {:>12} {:>14}\n", n, ms ? fmt::format("{:.3f}", *ms) : "NOT RUN",
                   ms ? fmt::format("{:.0f}", *ms * 1e6 / static_cast<double>(n)) : "");
    }
    const auto menor = coletor.Ms(Nome(kTamanhos.front()));
    const auto maior = coletor.Ms(Nome(kTamanhos.back()));
    if (!menor || !maior) return;
    const double crescimento = *maior / *menor;
    fmt::print("growth {}x accounts: {:.1f}x (target < {:.0f}x)  {}\n", kTamanhos.back() / kTamanhos.front(),
               crescimento, kCrescimentoMaximo, crescimento < kCrescimentoMaximo ? "PASS" : "OVER");
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    std::vector<std::vector<Conta>> planos;
    planos.reserve(kTamanhos.size()); // the benchmarks keep references into the charts
    for (std::size_t n : kTamanhos)
        planos.push_back(GerarPlano(n));
    for (const auto& plano : planos)
        benchmark::RegisterBenchmark(Nome(plano.size()).c_str(),
                                     [&plano](benchmark::State& estado) {
                                         Totalizar(plano); // untimed: the heap it needs gets touched
                                         for ([[maybe_unused]] auto _ : estado)
                                             benchmark::DoNotOptimize(Totalizar(plano));
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();

    RodarEImprimir(ImprimirTabela);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_totalizacao", argc, argv, Rodar);
}
