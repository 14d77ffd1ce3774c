// The phonetic name key (fw::ChaveFonetica) over VORN_BENCH_ROWS person names (1,000,000 by default), against
// a bare loop that folds the same names to upper case without accents (ASCII and the Latin-1 letters, byte by
// byte, into a reserved string) and does nothing else. The names (mixed case, accents, connectives, doubled
// letters, "Ltda") are generated once, before anything is timed, from fixed word lists.
//
// - phonetic key: ChaveFonetica of every name;
// - phonetic key [bare]: the bare fold of every name.
// Target: within 2x; run with a tenth of the names to see the growth. The program prints how many names each
// side turned into a non-empty text, which must be all of them on both.

#include "bench/ApoioBench.h"
#include "framework/base/ChaveFonetica.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::array<std::string_view, 16> kPrimeirosCf = {
    "José",   "Maria",  "João",     "Conceição", "Ana",       "Antônio",  "Francisco", "Sebastião",
    "Thiago", "Wagner", "Philippe", "Yara",      "Guilherme", "Cristina", "Luíza",     "Quitéria"};
constexpr std::array<std::string_view, 8> kConectivosCf = {"da", "de", "dos", "e", "das", "do", "di", ""};
constexpr std::array<std::string_view, 12> kSobrenomesCf = {"Gonçalves", "Araújo",  "Massa",  "Cosme",
                                                            "Schmidt",   "Peçanha", "Ávila",  "Xavier",
                                                            "Zanetti",   "Barroso", "Chaves", "Águas"};
constexpr std::array<std::string_view, 6> kSufixosCf = {"Ltda",   "Comércio de Peças", "ME", "S/A",
                                                        "Açúcar", "Serviços"};

std::vector<std::string> NomesCf(std::size_t n) {
    std::vector<std::string> nomes;
    nomes.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::string nome(kPrimeirosCf[i % kPrimeirosCf.size()]);
        const auto conectivo = kConectivosCf[(i / 3) % kConectivosCf.size()];
        if (!conectivo.empty()) nome += " " + std::string(conectivo);
        nome += " " + std::string(kSobrenomesCf[(i / 7) % kSobrenomesCf.size()]);
        nome += " " + std::string(kSobrenomesCf[(i / 11) % kSobrenomesCf.size()]);
        if (i % 2 == 0) nome += " " + std::string(kSufixosCf[(i / 13) % kSufixosCf.size()]);
        if (i % 5 == 0)
            for (auto& c : nome)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        nomes.push_back(std::move(nome));
    }
    return nomes;
}

// U+00C0..U+00DF folded; the lower-case letters U+00E0..U+00FF first go to their capitals.
constexpr std::string_view kLatin1Cf = "AAAAAA CEEEEIIII NOOOOO  UUUUI  ";
static_assert(kLatin1Cf.size() == 32);

std::string DobrarBareCf(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            r += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
            auto cp =
                static_cast<unsigned>(((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F));
            if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) cp -= 0x20;
            r += cp >= 0xC0 && cp <= 0xDF ? kLatin1Cf[cp - 0xC0] : ' ';
            i += 2;
        } else {
            r += ' ';
            for (++i; i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; ++i) {
            }
        }
    }
    return r;
}

int RodarCf(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    const auto nomes = NomesCf(bench::LinhasPedidas());
    std::size_t chaves = 0;
    std::size_t dobrados = 0;
    std::uint64_t bytes = 0;
    bench::Registrar(
        "phonetic key", [&] { chaves = 0; },
        [&] {
            for (const auto& n : nomes) {
                const auto k = fw::ChaveFonetica(n);
                chaves += !k.empty();
                bytes += k.size();
            }
        });
    bench::Registrar(
        "phonetic key [bare]", [&] { dobrados = 0; },
        [&] {
            for (const auto& n : nomes) {
                const auto k = DobrarBareCf(n);
                dobrados += !k.empty();
                bytes += k.size();
            }
        });
    bench::RodarEImprimir([&](const bench::Coletor& c) {
        bench::ImprimirContraBare(c, fmt::format("{} names", nomes.size()), {"phonetic key"}, 2.0);
        fmt::print("non-empty: key {}, bare {} of {}: {} ({} bytes written)\n", chaves, dobrados,
                   nomes.size(), chaves == nomes.size() && dobrados == nomes.size() ? "all" : "NOT ALL",
                   bytes);
    });
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_chave_fonetica", argc, argv, RodarCf);
}
