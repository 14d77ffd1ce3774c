// Cost of one check of the chart-of-accounts classification checker on a chart held in memory. The chart is
// generated (9 groups, 10 titles per group, 10 titles under each of those, analytic accounts spread over the
// third-level titles) at 2,000, 20,000 and 200,000 accounts: with look-ups in a sorted list the time per
// check grows with log n, far below the 100x a scan would take from the smallest chart to the largest.
//
// Measured checks, each one that passes (the save path a register takes):
// - CheckInsert of a free analytic account under an existing title: the classification and its parent are
//   looked up;
// - CheckDelete of an existing analytic account: it is looked up and its subordinates sought.

#include "bench/ApoioBench.h"
#include "framework/accounting/TnCustomClassification.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr int kGrupos = 9;
constexpr int kPorTitulo = 10; // titles under each group and under each second-level title
constexpr std::size_t kSondas = 4'096;
const std::vector<std::size_t> kTamanhos{2'000, 20'000, 200'000};
// The time per check from the smallest chart to the largest must grow less than this (a scan: 100x).
constexpr double kCrescimentoMaximo = 10.0;

struct Conta {
    std::string classificacao;
    bool analitica = false;
};

struct Plano {
    std::vector<Conta> contas;
    std::vector<std::string> titulosNivel3;
};

Plano GerarPlano(std::size_t n) {
    Plano plano;
    std::vector<std::string> nivel2;
    for (int g = 1; g <= kGrupos; ++g) {
        plano.contas.push_back({std::to_string(g), false});
        for (int i = 1; i <= kPorTitulo; ++i)
            nivel2.push_back(fmt::format("{}.{}", g, i));
    }
    for (const auto& t2 : nivel2) {
        plano.contas.push_back({t2, false});
        for (int i = 1; i <= kPorTitulo; ++i)
            plano.titulosNivel3.push_back(fmt::format("{}.{:02}", t2, i));
    }
    for (const auto& t3 : plano.titulosNivel3)
        plano.contas.push_back({t3, false});
    if (plano.contas.size() > n) throw std::runtime_error(fmt::format("a chart needs {}+ accounts", n));
    const std::size_t titulos = plano.titulosNivel3.size();
    for (std::size_t k = 0; plano.contas.size() < n; ++k)
        plano.contas.push_back(
            {fmt::format("{}.{:03}", plano.titulosNivel3[k % titulos], k / titulos + 1), true});
    return plano;
}

const fw::TnClassification::Chaves kEmpresa{1};

fw::TnClassification Carregado(const Plano& plano) {
    fw::TnClassification c;
    c.SetCamposChaveEstrangeira({"CODIGOEMPRESA"});
    for (const auto& conta : plano.contas)
        c.SincroInserir(conta.classificacao, conta.analitica, kEmpresa);
    return c;
}

struct Sondas {
    std::vector<std::string> livres;     // free analytic accounts under existing titles
    std::vector<std::string> analiticas; // existing analytic accounts
};

Sondas GerarSondas(const Plano& plano) {
    std::mt19937_64 gerador(20240601); // fixed: every run measures the same look-ups
    std::uniform_int_distribution<std::size_t> titulo(0, plano.titulosNivel3.size() - 1);
    std::uniform_int_distribution<std::size_t> conta(0, plano.contas.size() - 1);
    std::uniform_int_distribution<int> numero(900, 998); // above any number the generator gives
    Sondas s;
    while (s.livres.size() < kSondas)
        s.livres.push_back(fmt::format("{}.{:03}", plano.titulosNivel3[titulo(gerador)], numero(gerador)));
    while (s.analiticas.size() < kSondas)
        if (const auto& c = plano.contas[conta(gerador)]; c.analitica)
            s.analiticas.push_back(c.classificacao);
    return s;
}

std::string Nome(const char* check, std::size_t contas) {
    return fmt::format("{} {} accounts", check, contas);
}

// One benchmark per check and chart size; each iteration is one check, cycling over the probes.
template <class Checar>
void RegistrarCheck(const std::string& nome, const fw::TnClassification& c,
                    const std::vector<std::string>& sondas, Checar checar) {
    benchmark::RegisterBenchmark(nome.c_str(), [&c, &sondas, checar](benchmark::State& estado) {
        try {
            for (const auto& s : sondas)
                checar(c, s); // every probe must pass: a throw is not the path measured
        } catch (const std::exception& e) {
            estado.SkipWithError(e.what());
            return;
        }
        std::size_t i = 0;
        for ([[maybe_unused]] auto _ : estado) {
            checar(c, sondas[i]);
            if (++i == sondas.size()) i = 0;
        }
    })->Unit(benchmark::kNanosecond);
}

struct Caso {
    std::size_t contas;
    fw::TnClassification checador;
    Sondas sondas;
};

void ImprimirTabela(const Coletor& coletor) {
    for (const char* check : {"CheckInsert", "CheckDelete"}) {
        fmt::print("\n{:<12} {:>9} {:>9}\n", "check", "accounts", "ns/check");
        for (std::size_t n : kTamanhos) {
            const auto ns = coletor.Ms(Nome(check, n));
            fmt::print("{:<12} {:>9} {:>9}\n", check, n, ns ? fmt::format("{:.0f}", *ns) : "NOT RUN");
        }
        const auto menor = coletor.Ms(Nome(check, kTamanhos.front()));
        const auto maior = coletor.Ms(Nome(check, kTamanhos.back()));
        if (!menor || !maior) continue;
        const double crescimento = *maior / *menor;
        const double escala = static_cast<double>(kTamanhos.back()) / static_cast<double>(kTamanhos.front());
        fmt::print("{} growth {}x accounts: {:.2f}x (log n: {:.2f}x, target < {:.0f}x)  {}\n", check, escala,
                   crescimento,
                   std::log(static_cast<double>(kTamanhos.back())) /
                       std::log(static_cast<double>(kTamanhos.front())),
                   kCrescimentoMaximo, crescimento < kCrescimentoMaximo ? "PASS" : "OVER");
    }
}

int Rodar(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    std::vector<Caso> casos;
    casos.reserve(kTamanhos.size()); // the benchmarks keep references into the cases
    for (std::size_t n : kTamanhos) {
        const Plano plano = GerarPlano(n);
        casos.push_back({n, Carregado(plano), GerarSondas(plano)});
    }
    for (const auto& caso : casos) {
        RegistrarCheck(
            Nome("CheckInsert", caso.contas), caso.checador, caso.sondas.livres,
            [](const fw::TnClassification& c, const std::string& s) { c.CheckInsert(s, true, kEmpresa); });
        RegistrarCheck(
            Nome("CheckDelete", caso.contas), caso.checador, caso.sondas.analiticas,
            [](const fw::TnClassification& c, const std::string& s) { c.CheckDelete(s, kEmpresa); });
    }

    RodarEImprimir(ImprimirTabela);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_classificacao", argc, argv, Rodar);
}
