#include "framework/session/AcessoEmpresas.h"

#include "framework/session/tests/ApoioSessao.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace fw {
namespace {

using Faixas = std::vector<FaixaEmpresas>;

TEST(AcessoEmpresasTest, TextoNomeiaEmpresasEmCadaGrafia) {
    const struct {
        std::string texto;
        Faixas faixas;
    } casos[] = {
        {"3", {{3, 3}}},
        {" 3 ", {{3, 3}}},
        {"3.0", {{3, 3}}},
        {"3;4", {{3, 3}, {4, 4}}},
        {"3,4", {{3, 3}, {4, 4}}},
        {"1..3; 7", {{1, 3}, {7, 7}}},
        {"", {}},
        {" ; ", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LerEmpresas(c.texto), c.faixas) << c.texto;
    for (const std::string ruim : {"um", "3.5", "3x", "3..1", "..3", "1.", "99999999999999999999"})
        EXPECT_THROW(LerEmpresas(ruim), ENError) << ruim;
}

TEST(AcessoEmpresasTest, JsonNomeiaEmpresasEmCadaGrafia) {
    const struct {
        nlohmann::json valor;
        Faixas faixas;
    } casos[] = {
        {3, {{3, 3}}},
        {3.0, {{3, 3}}},
        {"3", {{3, 3}}},
        {"3;4", {{3, 3}, {4, 4}}},
        {{3, "4", 5.0}, {{3, 3}, {4, 4}, {5, 5}}},
        {nullptr, {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LerEmpresasJson(c.valor), c.faixas) << c.valor.dump();
    for (const auto& ruim : {nlohmann::json(3.5), nlohmann::json(true), nlohmann::json::object(),
                             nlohmann::json::array({nlohmann::json::array({3})}), nlohmann::json(1e300)})
        EXPECT_THROW(LerEmpresasJson(ruim), ENError) << ruim.dump();
}

TEST(AcessoEmpresasTest, NomesQueNomeiamEmpresas) {
    for (const char* nome : {"empresa", "Empresas", "CodigoEmpresa", "CODIGOEMPRESA", "pCodigoEmpresa",
                             "ACodigoEmpresa", "pEmpresas", "gCodigoEmpresaAtiva"})
        EXPECT_TRUE(NomeDeEmpresas(nome)) << nome;
    for (const char* nome : {"NOMEEMPRESA", "UltimaEmpresa", "estab", "pCodigoEstab", ""})
        EXPECT_FALSE(NomeDeEmpresas(nome)) << nome;
}

TEST(AcessoEmpresasTest, SessaoLimitadaRecusaOutraEmpresaEmQualquerForma) {
    auto sessao = teste::NovaSessao();
    // Without a list of companies (no user, an administrator): every company, whatever the text.
    EXPECT_NO_THROW(ExigirEmpresas(*sessao, {{1, 1000}}));
    EXPECT_NO_THROW(ExigirEmpresasNoJson(*sessao, {{"empresa", "não é código"}}));

    sessao->GetUsuario().empresas = std::set<std::int64_t>{1, 2, 5};
    const struct {
        Faixas faixas;
        std::optional<std::int64_t> recusada;
    } casos[] = {
        {{{1, 1}, {5, 5}}, std::nullopt},
        {{{1, 2}}, std::nullopt},
        {{{3, 3}}, 3},
        {{{1, 3}}, 3},
        {{{2, 5}}, 3},
        {{{0, 1}}, 0},
    };
    for (const auto& c : casos) {
        try {
            ExigirEmpresas(*sessao, c.faixas);
            EXPECT_FALSE(c.recusada) << "aceitou " << c.faixas.front().de << ".." << c.faixas.back().ate;
        } catch (const ESemAcessoEmpresa& e) {
            ASSERT_TRUE(c.recusada) << e.what();
            EXPECT_EQ(e.Empresa(), *c.recusada);
            EXPECT_EQ(std::string(e.what()), "Sem acesso à empresa " + std::to_string(e.Empresa()));
        }
    }

    // Any depth of a body, any spelling; other names are not read.
    for (const auto& corpo :
         {nlohmann::json{{"empresa", 3}}, nlohmann::json{{"params", {{"pCodigoEmpresa", "2;3"}}}},
          nlohmann::json{{"lista", {{{"CODIGOEMPRESA", 3.0}}}}}, nlohmann::json{{"Empresas", {1, "3"}}}})
        EXPECT_THROW(ExigirEmpresasNoJson(*sessao, corpo), ESemAcessoEmpresa) << corpo.dump();
    EXPECT_NO_THROW(ExigirEmpresasNoJson(*sessao, {{"empresa", 2}, {"NOMEEMPRESA", "3"}, {"valor", 3}}));
    EXPECT_THROW(ExigirEmpresasNoJson(*sessao, {{"empresa", "três"}}), ENError);
}

} // namespace
} // namespace fw
