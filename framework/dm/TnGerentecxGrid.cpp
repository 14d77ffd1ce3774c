#include "framework/dm/TnGerentecxGrid.h"

#include "framework/base/Erros.h"
#include "framework/base/Json.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/session/ModuloCfg.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

TnGerentecxGrid::TnGerentecxGrid(std::string nome, TnClientDataSet& ds)
    : TnControle(tipo_controle::Grid, std::move(nome)), colunas_(ds) {}

TnGerentecxGrid::TnGerentecxGrid(std::string nome, TnClientDataSet& ds, std::vector<std::string> camposMestre,
                                 std::vector<std::string> camposDetalhe)
    : TnGerentecxGrid(std::move(nome), ds) {
    camposMestre_ = std::move(camposMestre);
    camposDetalhe_ = std::move(camposDetalhe);
}

void TnGerentecxGrid::ConfigurarGridFields(bool criarColunas, bool seguirVisibilidade) {
    colunas_.ConfigurarDeCampos(criarColunas, seguirVisibilidade);
}

void TnGerentecxGrid::SetColunaCaption(std::string_view campo, std::string caption) {
    colunas_.Coluna(campo).caption = std::move(caption);
}

void TnGerentecxGrid::SetColunaLargura(std::string_view campo, int largura) {
    colunas_.Coluna(campo).largura = std::max(0, largura);
}

void TnGerentecxGrid::CriarColunasSomatorias(std::string_view campos) {
    for (const auto& campo : SepararCampos(campos))
        colunas_.Coluna(campo).totalizador = TipoTotalizador::Soma;
    rodape_ = true;
}

void TnGerentecxGrid::ConfigurarTotalizadorRodape(std::string_view campo, TipoTotalizador tipo) {
    colunas_.Coluna(campo).totalizador = tipo;
}

void TnGerentecxGrid::SetTextoRodape(std::string_view campo, std::string texto) {
    colunas_.Coluna(campo).textoRodape = std::move(texto);
}

void TnGerentecxGrid::LimparBandas() {
    bandas_.clear();
    for (const auto& c : colunas_.Todas())
        colunas_.Coluna(c.campo).banda.clear();
}

TnGerentecxGrid::Banda& TnGerentecxGrid::CriarBanda(std::string nome, std::string caption) {
    if (auto* banda = AcharBanda(nome)) return *banda;
    if (caption.empty()) caption = nome;
    return bandas_.emplace_back(Banda{.nome = std::move(nome), .caption = std::move(caption)});
}

TnGerentecxGrid::Banda* TnGerentecxGrid::AcharBanda(std::string_view nome) {
    auto it = std::find_if(bandas_.begin(), bandas_.end(),
                           [&](const Banda& b) { return MesmoTexto(b.nome, nome); });
    return it == bandas_.end() ? nullptr : &*it;
}

void TnGerentecxGrid::SetarBandaField(std::string_view banda, std::string_view campo) {
    auto& coluna = colunas_.Coluna(campo);
    coluna.banda = CriarBanda(std::string(banda)).nome;
}

void TnGerentecxGrid::SetarBandaNegrito(std::string_view banda, bool negrito) {
    auto* b = AcharBanda(banda);
    if (!b) throw ENError(fmt::format("A banda {} não existe em {}", banda, Nome()));
    b->negrito = negrito;
}

void TnGerentecxGrid::OcultarBandasSemColunasVisiveis() {
    for (auto& banda : bandas_)
        banda.visivel =
            std::any_of(colunas_.Todas().begin(), colunas_.Todas().end(), [&](const TnGerenteColuna& c) {
                return c.visivel && MesmoTexto(c.banda, banda.nome);
            });
}

void TnGerentecxGrid::CriarTab(std::string nome, std::string caption, bool banded) {
    if (std::any_of(tabs_.begin(), tabs_.end(), [&](const TabGrid& t) { return MesmoTexto(t.nome, nome); }))
        throw ENError(fmt::format("A aba {} já existe em {}", nome, Nome()));
    tabs_.push_back(TabGrid{.nome = std::move(nome), .caption = std::move(caption), .banded = banded});
}

void TnGerentecxGrid::CriarTabSheet(std::string nome, std::string caption) {
    CriarTab(std::move(nome), std::move(caption), false);
}

void TnGerentecxGrid::CriarTabSheetBanded(std::string nome, std::string caption) {
    CriarTab(std::move(nome), std::move(caption), true);
}

TnGerentecxGrid& TnGerentecxGrid::CriarDetalheBanded(std::string nome, TnClientDataSet& detalhe,
                                                     std::string_view camposMestre,
                                                     std::string_view camposDetalhe) {
    auto mestre = SepararCampos(camposMestre);
    auto doDetalhe = SepararCampos(camposDetalhe);
    if (mestre.empty() || mestre.size() != doDetalhe.size())
        throw ENError(
            fmt::format("O nível {} precisa do mesmo número de campos do mestre ({}) e do detalhe ({})", nome,
                        camposMestre, camposDetalhe));
    // The private constructor keeps levels made only through here.
    std::unique_ptr<TnGerentecxGrid> nivel(
        new TnGerentecxGrid(std::move(nome), detalhe, std::move(mestre), std::move(doDetalhe)));
    nivel->ConfigurarGridFields(true, true);
    return static_cast<TnGerentecxGrid&>(Adicionar(std::move(nivel)));
}

std::vector<TnGerentecxGrid*> TnGerentecxGrid::GetDetalhes() const {
    std::vector<TnGerentecxGrid*> niveis;
    for (std::size_t i = 0; i < QtdFilhos(); ++i)
        if (auto* nivel = dynamic_cast<TnGerentecxGrid*>(&Filho(i))) niveis.push_back(nivel);
    return niveis;
}

void TnGerentecxGrid::AgruparPor(std::vector<std::string> campos) {
    for (const auto& campo : campos)
        colunas_.Coluna(campo);
    agrupamento_ = std::move(campos);
}

bool TnGerentecxGrid::DuploCliqueCelula(int recNo, std::string_view campo) {
    const auto& coluna = colunas_.Coluna(campo);
    TnClientDataSet& ds = DataSet();
    if (recNo < 1 || recNo > ds.RecordCount())
        throw ENError(fmt::format("A linha {} não existe em {}", recNo, Nome()));
    if (!duploClique_) return false;
    ds.First();
    ds.MoveBy(recNo - 1);
    duploClique_(ds, coluna.campo);
    return true;
}

nlohmann::json TnGerentecxGrid::LinhasJson(std::size_t offset, std::size_t quantidade) const {
    TnGerenteColunas::CompletarLinha regras;
    if (TemRegrasLinha())
        regras = [this](TnClientDataSet& ds, nlohmann::json& linha) {
            for (const auto& [regra, marca] :
                 {std::pair{&podeEditar_, "editavel"}, std::pair{&podeFocar_, "focavel"},
                  std::pair{&podeExpandir_, "expandivel"}})
                if (*regra && !(*regra)(ds)) linha[marca] = false;
        };
    return colunas_.LinhasJson(offset, quantidade, estilo_, estiloCelula_, regras);
}

nlohmann::json TnGerentecxGrid::LayoutJson() const {
    return {{"colunas", colunas_.LayoutJson()},
            {"rodape", rodape_},
            {"autoWidth", autoWidth_},
            {"agrupamento", agrupamento_}};
}

void TnGerentecxGrid::AplicarLayout(const nlohmann::json& layout) {
    if (!layout.is_object()) return;
    if (auto c = layout.find("colunas"); c != layout.end()) colunas_.AplicarLayout(*c);
    if (auto r = layout.find("rodape"); r != layout.end() && r->is_boolean()) rodape_ = r->get<bool>();
    if (auto a = layout.find("autoWidth"); a != layout.end() && a->is_boolean()) autoWidth_ = a->get<bool>();
    if (auto g = layout.find("agrupamento"); g != layout.end() && g->is_array()) {
        agrupamento_.clear();
        for (const auto& campo : *g)
            if (campo.is_string() && colunas_.Achar(campo.get<std::string>()))
                agrupamento_.push_back(colunas_.Achar(campo.get<std::string>())->campo);
    }
}

void TnGerentecxGrid::SalvarLayout(std::string_view classeForm) const {
    GravarParamModulo(classeForm, Nome(), LayoutJson().dump());
}

bool TnGerentecxGrid::RestaurarLayout(std::string_view classeForm) {
    const auto texto = LerParamModulo(classeForm, Nome());
    if (texto.empty() || !EhJSON(texto)) return false;
    const auto layout = nlohmann::json::parse(texto);
    if (!layout.is_object()) return false;
    AplicarLayout(layout);
    return true;
}

void TnGerentecxGrid::CompletarJson(nlohmann::json& json) const {
    json["colunas"] = colunas_.ParaJson();
    if (autoWidth_) json["autoWidth"] = true;
    if (rodape_) json["rodape"] = true;
    if (autoInsert_) json["autoInsert"] = true;
    if (navegador_) json["navegador"] = true;
    if (!agrupamento_.empty()) json["agrupamento"] = agrupamento_;
    if (!bandas_.empty()) {
        auto bandas = nlohmann::json::array();
        for (const auto& b : bandas_)
            bandas.push_back(
                {{"nome", b.nome}, {"caption", b.caption}, {"negrito", b.negrito}, {"visivel", b.visivel}});
        json["bandas"] = std::move(bandas);
    }
    if (!tabs_.empty()) {
        auto tabs = nlohmann::json::array();
        for (const auto& t : tabs_)
            tabs.push_back({{"nome", t.nome}, {"caption", t.caption}, {"banded", t.banded}});
        json["tabs"] = std::move(tabs);
    }
    if (!camposMestre_.empty()) json["ligacao"] = {{"mestre", camposMestre_}, {"detalhe", camposDetalhe_}};
    if (estilo_) json["estiloPorLinha"] = true;
    if (estiloCelula_) json["estiloPorCelula"] = true;
    if (TemRegrasLinha()) json["regrasPorLinha"] = true;
    if (duploClique_) json["duploClique"] = true;
}

} // namespace fw
