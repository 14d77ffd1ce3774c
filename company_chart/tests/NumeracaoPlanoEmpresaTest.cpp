// The code proposed for a new company account against the reserved ranges and the free zone.

#include "company_chart/NumeracaoPlanoEmpresa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace vorn {
namespace {

// Standard 1..1000, clients 5000..5999, suppliers 6000..6999.
FaixasPlanoEspec Faixas(bool padrao, bool grupos) {
    return {.usaPadrao = padrao,
            .usaGrupos = grupos,
            .min = padrao ? 1 : 0,
            .max = padrao ? 1000 : 0,
            .minCli = 5000,
            .maxCli = 5999,
            .minFor = 6000,
            .maxFor = 6999};
}

// The highest code of `usadas` in [de, ate).
MaiorContaEntre Maior(std::vector<std::int64_t> usadas) {
    return [usadas](std::int64_t de, std::optional<std::int64_t> ate) {
        std::optional<std::int64_t> maior;
        for (auto c : usadas)
            if (c >= de && (!ate || c < *ate)) maior = std::max(maior.value_or(c), c);
        return maior;
    };
}

// The lowest code in [de, ate) not in `usadas`.
ContaLivreEntre Livre(std::vector<std::int64_t> usadas) {
    return [usadas](std::int64_t de, std::optional<std::int64_t> ate) -> std::optional<std::int64_t> {
        std::int64_t c = de;
        while (std::find(usadas.begin(), usadas.end(), c) != usadas.end())
            ++c;
        if (ate && c >= *ate) return std::nullopt;
        return c;
    };
}

// Every code of [de, ate].
std::vector<std::int64_t> Todas(std::int64_t de, std::int64_t ate) {
    std::vector<std::int64_t> r;
    for (auto c = de; c <= ate; ++c)
        r.push_back(c);
    return r;
}

TEST(NumeracaoPlanoEspecTest, CandidatoForaDasFaixasOuNaZonaLivre) {
    struct Caso {
        const char* nome;
        bool padrao;
        bool grupos;
        std::int64_t candidato;
        std::vector<std::int64_t> usadas;
        std::int64_t esperado;
    };
    const Caso casos[] = {
        {"livre fica", true, true, 1500, {1, 1499}, 1500},
        {"cliente vai para a zona vazia", true, true, 5001, {1, 5000}, 1001},
        {"cliente vai para depois da maior da zona", true, true, 5001, {1, 1001, 1002, 5000}, 1003},
        {"fornecedor vai para a zona", true, true, 6500, {1, 6499}, 1001},
        {"limite superior do cliente é reservado", true, true, 5999, {5998}, 1001},
        {"limite inferior do fornecedor é reservado", true, true, 6000, {5999}, 1001},
        {"padrão sem grupos vai para depois do intervalo", true, false, 11, {1, 10}, 1001},
        {"padrão sem grupos: limite inclusivo", true, false, 1000, {999}, 1001},
        {"sem padrão e sem grupos nada é reservado", false, false, 5001, {5000}, 5001},
        {"grupos sem padrão: zona começa em 1", false, true, 5001, {5000}, 1},
        {"grupos sem padrão: depois da maior", false, true, 5001, {3, 5000}, 4},
        {"depois das faixas fica", true, true, 7000, {6999}, 7000},
        // A code typed at the top of the zone leaves the codes below it free.
        {"topo da zona usado: primeira lacuna", true, true, 5001, {1, 4999, 5000}, 1001},
        {"topo da zona usado: lacuna depois das usadas", true, true, 5001, {1001, 1002, 1004, 4999}, 1003},
        {"grupos sem padrão: topo usado", false, true, 5001, {1, 2, 4999}, 3},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(ProporConta(Faixas(c.padrao, c.grupos), c.candidato, Maior(c.usadas), Livre(c.usadas)),
                  c.esperado);
    }
}

// A code proposed by another rule stays when it is in the zone, else takes the zone's first free code.
TEST(NumeracaoPlanoEspecTest, ContaPropostaFicaNaZonaLivre) {
    struct Caso {
        const char* nome;
        std::int64_t proposta;
        std::vector<std::int64_t> usadas;
        std::int64_t esperado;
    };
    const Caso casos[] = {
        {"na zona fica", 1500, {1001, 1499}, 1500},
        {"teto da zona: primeira lacuna", 5000, {1001, 4999}, 1002},
        {"faixa de fornecedor: primeira lacuna", 6500, {4999}, 1001},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(ContaNaZonaLivre(Faixas(true, true), c.proposta, Livre(c.usadas)), c.esperado);
    }
    EXPECT_THROW(ContaNaZonaLivre(Faixas(true, true), 5000, Livre(Todas(1001, 4999))), EZonaLivreEsgotada);
}

TEST(NumeracaoPlanoEspecTest, ZonaLivreEsgotadaEhUmErroClaro) {
    try {
        const auto usadas = Todas(1001, 5000);
        ProporConta(Faixas(true, true), 5001, Maior(usadas), Livre(usadas));
        FAIL() << "a zona 1001..4999 está cheia";
    } catch (const EZonaLivreEsgotada& e) {
        EXPECT_NE(std::string(e.what()).find("1001 a 4999"), std::string::npos) << e.what();
    }
    EXPECT_THROW(ExigirContaLivre(Faixas(true, true), 5000), EZonaLivreEsgotada);
    EXPECT_THROW(ExigirContaLivre(Faixas(true, false), 1000), EZonaLivreEsgotada);
    EXPECT_NO_THROW(ExigirContaLivre(Faixas(true, true), 4999));
}

} // namespace
} // namespace vorn
