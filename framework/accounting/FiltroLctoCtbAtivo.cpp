/*
 * Reads the entry filter from the session globals and turns it into a SQL condition with named
 * parameters. The globals are read again at each call, and building the condition needs only the
 * loaded filter, not the session.
 */
#include "framework/accounting/FiltroLctoCtbAtivo.h"

#include "framework/base/Texto.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace fw {
namespace {

constexpr const char* kGlobalFiltroDataInicial = "gFiltroLctoCtbDataInicial";
constexpr const char* kGlobalFiltroDataFinal = "gFiltroLctoCtbDataFinal";
constexpr const char* kGlobalFiltroOrigens = "gFiltroLctoCtb";

// Text that does not parse as a date becomes a null date, which ExcluirFiltroLctoCtb takes as an
// open end of the period.
Data LerDataFiltro(const Globais& globais, const char* nome) {
    return Data::TryParse(Trim(globais.Ler(nome))).value_or(Data{});
}

} // namespace

bool FiltroLctoCtbAtivo(Sessao& sessao) {
    const auto& globais = sessao.GetGlobais();
    // Trimmed first, because a cleared filter leaves a blank and not an empty text.
    for (const auto* nome : {kGlobalFiltroDataInicial, kGlobalFiltroDataFinal, kGlobalFiltroOrigens})
        if (!Trim(globais.Ler(nome)).empty()) return true;
    return false;
}

FiltroLctoCtb CarregarFiltroLctoCtbAtivo(Sessao& sessao) {
    const auto& globais = sessao.GetGlobais();
    FiltroLctoCtb filtro{.dataInicial = LerDataFiltro(globais, kGlobalFiltroDataInicial),
                         .dataFinal = LerDataFiltro(globais, kGlobalFiltroDataFinal)};
    for (const auto& parte : StrToStrArray(globais.Ler(kGlobalFiltroOrigens), ";")) {
        auto origem = Trim(parte);
        if (!origem.empty()) filtro.origens.push_back(std::move(origem));
    }
    return filtro;
}

ExclusaoFiltroLctoCtb ExcluirFiltroLctoCtb(const FiltroLctoCtb& filtro, std::string_view alias,
                                           std::string_view prefixo) {
    ExclusaoFiltroLctoCtb exclusao;
    if (filtro.origens.empty()) return exclusao;
    std::string origens;
    for (std::size_t i = 0; i < filtro.origens.size(); ++i) {
        // One marker per origin: with prefix "f" and two origins the list reads ":fOrig0,
        // :fOrig1", each value being added under its marker's name without the colon.
        auto nome = fmt::format("{}Orig{}", prefixo, i);
        origens += fmt::format("{}:{}", i == 0 ? "" : ", ", nome);
        exclusao.valores.emplace_back(std::move(nome), Variant(filtro.origens[i]));
    }
    std::string condicao = fmt::format("{}.CODIGOORIGLCTOCTB in ({})", alias, origens);
    if (!filtro.dataInicial.IsNull()) {
        condicao += fmt::format(" and {}.DATALCTOCTB >= :{}Ini", alias, prefixo);
        exclusao.valores.emplace_back(fmt::format("{}Ini", prefixo), Variant(filtro.dataInicial));
    }
    if (!filtro.dataFinal.IsNull()) {
        condicao += fmt::format(" and {}.DATALCTOCTB <= :{}Fim", alias, prefixo);
        exclusao.valores.emplace_back(fmt::format("{}Fim", prefixo), Variant(filtro.dataFinal));
    }
    // An entry without an origin makes the "in" test unknown, and "not" keeps it unknown, so
    // without the "is null" branch the query would drop it.
    exclusao.condicao = fmt::format(" and ({}.CODIGOORIGLCTOCTB is null or not ({}))", alias, condicao);
    return exclusao;
}

} // namespace fw
