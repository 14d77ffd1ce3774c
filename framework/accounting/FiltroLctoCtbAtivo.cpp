#include "framework/accounting/FiltroLctoCtbAtivo.h"

#include "framework/base/Texto.h"
#include "framework/session/Sessao.h"

namespace fw {
namespace {

constexpr const char* kGlobalFiltroDataInicial = "gFiltroLctoCtbDataInicial";
constexpr const char* kGlobalFiltroDataFinal = "gFiltroLctoCtbDataFinal";
constexpr const char* kGlobalFiltroOrigens = "gFiltroLctoCtb";

Data LerDataFiltro(const Globais& globais, const char* nome) {
    return Data::TryParse(Trim(globais.Ler(nome))).value_or(Data{});
}

} // namespace

bool FiltroLctoCtbAtivo(Sessao& sessao) {
    const auto& globais = sessao.GetGlobais();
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

} // namespace fw
