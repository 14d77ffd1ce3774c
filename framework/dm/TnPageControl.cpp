#include "framework/dm/TnPageControl.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/dm/DeclaracaoTela.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

TnPageControl::TnPageControl(std::string nome) : TnControle(tipo_controle::PageControl, std::move(nome)) {}

TnControle& TnPageControl::CriarTab(std::string nome, std::string caption) {
    auto& tab = Criar<TnControle>(tipo_controle::TabSheet, std::move(nome));
    tab.SetCaption(std::move(caption));
    return tab;
}

std::vector<TnControle*> TnPageControl::Tabs() const {
    std::vector<TnControle*> tabs;
    for (std::size_t i = 0; i < QtdFilhos(); ++i)
        if (Filho(i).Tipo() == tipo_controle::TabSheet) tabs.push_back(&Filho(i));
    return tabs;
}

void TnPageControl::SetTabAtiva(std::string_view nome) {
    const auto tabs = Tabs();
    auto it = std::find_if(tabs.begin(), tabs.end(),
                           [&](const TnControle* t) { return MesmoTexto(t->Nome(), nome); });
    if (it == tabs.end()) throw ENError(fmt::format("A aba {} não existe em {}", nome, Nome()));
    tabAtiva_ = (*it)->Nome();
}

std::string TnPageControl::TabAtiva() const {
    const auto tabs = Tabs();
    for (const auto* t : tabs)
        if (MesmoTexto(t->Nome(), tabAtiva_)) return t->Nome();
    return tabs.empty() ? std::string() : tabs.front()->Nome();
}

const InfoDetalhe& TnPageControl::AddInfoDetalhe(std::string classe, std::string_view camposMestre,
                                                 std::string_view camposDetalhe, std::string nome,
                                                 std::string titulo) {
    auto mestre = SepararCampos(camposMestre);
    auto detalhe = camposDetalhe.empty() ? mestre : SepararCampos(camposDetalhe);
    if (mestre.empty() || mestre.size() != detalhe.size())
        throw ENError(
            fmt::format("O detalhe {} precisa do mesmo número de campos do mestre ({}) e do detalhe ({})",
                        classe, camposMestre, camposDetalhe));
    if (std::any_of(detalhes_.begin(), detalhes_.end(),
                    [&](const InfoDetalhe& d) { return MesmoTexto(d.nome, nome); }))
        throw ENError(fmt::format("O detalhe {} já foi declarado em {}", nome, Nome()));
    return detalhes_.emplace_back(InfoDetalhe{.classe = std::move(classe),
                                              .camposMestre = std::move(mestre),
                                              .camposDetalhe = std::move(detalhe),
                                              .nome = std::move(nome),
                                              .titulo = std::move(titulo)});
}

TnControle& TnPageControl::CriarDetalheEmPage(std::string_view nome) {
    auto it = std::find_if(detalhes_.begin(), detalhes_.end(),
                           [&](const InfoDetalhe& d) { return MesmoTexto(d.nome, nome); });
    if (it == detalhes_.end())
        throw ENError(fmt::format("O detalhe {} não foi declarado em {}", nome, Nome()));
    if (auto* tab = Achar(it->nome); tab && tab != this) return *tab;
    return CriarTab(it->nome, it->titulo);
}

void TnPageControl::CompletarJson(nlohmann::json& json) const {
    if (const auto ativa = TabAtiva(); !ativa.empty()) json["tabAtiva"] = ativa;
    if (detalhes_.empty()) return;
    auto lista = nlohmann::json::array();
    for (const auto& d : detalhes_)
        lista.push_back({{"classe", d.classe},
                         {"camposMestre", d.camposMestre},
                         {"camposDetalhe", d.camposDetalhe},
                         {"nome", d.nome},
                         {"titulo", d.titulo}});
    json["detalhes"] = std::move(lista);
}

} // namespace fw
