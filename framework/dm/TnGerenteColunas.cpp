#include "framework/dm/TnGerenteColunas.h"

#include "framework/base/Erros.h"
#include "framework/base/Json.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/DeclaracaoTela.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

std::string_view NomeTotalizador(TipoTotalizador tipo) {
    switch (tipo) {
    case TipoTotalizador::Nenhum:
        return "";
    case TipoTotalizador::Soma:
        return "Soma";
    case TipoTotalizador::Contagem:
        return "Contagem";
    case TipoTotalizador::Media:
        return "Media";
    case TipoTotalizador::Maximo:
        return "Maximo";
    case TipoTotalizador::Minimo:
        return "Minimo";
    }
    return "";
}

namespace {

void CopiarDoCampo(TnGerenteColuna& coluna, const TnField& campo, bool seguirVisibilidade) {
    coluna.caption = campo.DisplayLabel();
    coluna.visivel = !seguirVisibilidade || campo.Visible();
    coluna.somenteLeitura = campo.ReadOnly() || campo.Calculado();
    coluna.requerido = campo.Required();
}

} // namespace

void TnGerenteColunas::ConfigurarDeCampos(bool criarColunas, bool seguirVisibilidade) {
    if (criarColunas) {
        colunas_.clear();
        for (TnField& campo : ds_->Fields()) {
            TnGerenteColuna coluna{.campo = campo.Nome()};
            CopiarDoCampo(coluna, campo, seguirVisibilidade);
            colunas_.push_back(std::move(coluna));
        }
        return;
    }
    for (auto& coluna : colunas_)
        if (const TnField* campo = ds_->FindField(coluna.campo))
            CopiarDoCampo(coluna, *campo, seguirVisibilidade);
}

TnGerenteColuna& TnGerenteColunas::Adicionar(std::string campo, std::string caption) {
    const TnField& field = ds_->FieldByName(campo);
    if (Achar(campo)) throw ENError(fmt::format("A coluna {} já existe em {}", campo, ds_->Nome()));
    TnGerenteColuna coluna{.campo = field.Nome()};
    CopiarDoCampo(coluna, field, true);
    if (!caption.empty()) coluna.caption = std::move(caption);
    return colunas_.emplace_back(std::move(coluna));
}

std::vector<TnGerenteColuna>::iterator TnGerenteColunas::Posicao(std::string_view campo) {
    return std::find_if(colunas_.begin(), colunas_.end(),
                        [&](const TnGerenteColuna& c) { return MesmoTexto(c.campo, campo); });
}

void TnGerenteColunas::Remover(std::string_view campo) {
    if (auto it = Posicao(campo); it != colunas_.end()) colunas_.erase(it);
}

TnGerenteColuna* TnGerenteColunas::Achar(std::string_view campo) {
    auto it = Posicao(campo);
    return it == colunas_.end() ? nullptr : &*it;
}

const TnGerenteColuna* TnGerenteColunas::Achar(std::string_view campo) const {
    return const_cast<TnGerenteColunas*>(this)->Achar(campo);
}

TnGerenteColuna& TnGerenteColunas::Coluna(std::string_view campo) {
    if (auto* coluna = Achar(campo)) return *coluna;
    throw ENError(fmt::format("A coluna {} não existe em {}", campo, ds_->Nome()));
}

void TnGerenteColunas::SetVisiveis(std::string_view campos, bool visivel) {
    for (const auto& campo : SepararCampos(campos))
        SetVisivel(campo, visivel);
}

void TnGerenteColunas::Mover(std::string_view campo, std::size_t indice) {
    auto it = Posicao(campo);
    if (it == colunas_.end()) Coluna(campo); // raises
    TnGerenteColuna coluna = std::move(*it);
    colunas_.erase(it);
    indice = std::min(indice, colunas_.size());
    colunas_.insert(colunas_.begin() + static_cast<std::ptrdiff_t>(indice), std::move(coluna));
}

std::vector<std::string> TnGerenteColunas::CamposVisiveis() const {
    std::vector<std::string> campos;
    for (const auto& c : colunas_)
        if (c.visivel) campos.push_back(c.campo);
    return campos;
}

nlohmann::json TnGerenteColunas::TotaisJson() const {
    auto totais = nlohmann::json::object();
    if (!ds_->Active()) return totais;
    for (const auto& c : colunas_) {
        if (!c.textoRodape.empty()) {
            totais[c.campo] = c.textoRodape;
            continue;
        }
        Variant valor;
        switch (c.totalizador) {
        case TipoTotalizador::Nenhum:
            continue;
        case TipoTotalizador::Soma:
            valor = ds_->SumFloatValue(c.campo);
            break;
        case TipoTotalizador::Contagem:
            valor = ds_->Contar(c.campo);
            break;
        case TipoTotalizador::Maximo:
            valor = ds_->Maximo(c.campo);
            break;
        case TipoTotalizador::Minimo:
            valor = ds_->Minimo(c.campo);
            break;
        case TipoTotalizador::Media: {
            const int n = ds_->Contar(c.campo);
            if (n > 0) valor = Dividir(ds_->SumFloatValue(c.campo), Decimal(n));
            break;
        }
        }
        totais[c.campo] = VariantParaJson(valor);
    }
    return totais;
}

nlohmann::json TnGerenteColunas::LinhasJson(std::size_t offset, std::size_t quantidade,
                                            const EstiloLinha& estilo, const EstiloCelula& estiloCelula,
                                            const CompletarLinha& completar) const {
    nlohmann::json resultado{{"offset", offset}, {"total", 0}, {"linhas", nlohmann::json::array()}};
    TnClientDataSet& ds = *ds_;
    if (!ds.Active()) return resultado;
    if (ds.EmEdicao())
        throw ENError(
            fmt::format("{} está em edição: conclua ou cancele antes de listar as linhas", ds.Nome()));
    const auto total = static_cast<std::size_t>(ds.RecordCount());
    resultado["total"] = total;
    if (offset >= total || quantidade == 0) return resultado;

    std::vector<const TnField*> campos;
    for (const auto& c : colunas_)
        campos.push_back(&ds.FieldByName(c.campo));

    auto& linhas = resultado["linhas"];
    ds.ForEach(
        [&](TnClientDataSet& d) {
            auto valores = nlohmann::json::object();
            for (const TnField* campo : campos)
                valores[campo->Nome()] = VariantParaJson(campo->Value());
            nlohmann::json linha{{"recNo", d.RecNo()}, {"valores", std::move(valores)}};
            if (estilo) {
                if (auto nome = estilo(d); !nome.empty()) linha["estilo"] = std::move(nome);
            }
            if (estiloCelula) {
                auto celulas = nlohmann::json::object();
                for (const TnField* campo : campos)
                    if (auto nome = estiloCelula(d, campo->Nome()); !nome.empty())
                        celulas[campo->Nome()] = std::move(nome);
                if (!celulas.empty()) linha["estilosCelula"] = std::move(celulas);
            }
            if (completar) completar(d, linha);
            linhas.push_back(std::move(linha));
        },
        offset, quantidade);
    return resultado;
}

nlohmann::json TnGerenteColunas::ParaJson() const {
    auto lista = nlohmann::json::array();
    for (const auto& c : colunas_) {
        nlohmann::json json{{"campo", c.campo}, {"caption", c.caption}, {"visivel", c.visivel}};
        if (c.largura > 0) json["largura"] = c.largura;
        if (c.somenteLeitura) json["somenteLeitura"] = true;
        if (c.requerido) json["requerido"] = true;
        if (!c.banda.empty()) json["banda"] = c.banda;
        if (c.totalizador != TipoTotalizador::Nenhum) json["totalizador"] = NomeTotalizador(c.totalizador);
        if (!c.textoRodape.empty()) json["textoRodape"] = c.textoRodape;
        lista.push_back(std::move(json));
    }
    return lista;
}

nlohmann::json TnGerenteColunas::LayoutJson() const {
    auto lista = nlohmann::json::array();
    for (const auto& c : colunas_)
        lista.push_back({{"campo", c.campo}, {"visivel", c.visivel}, {"largura", c.largura}});
    return lista;
}

void TnGerenteColunas::AplicarLayout(const nlohmann::json& layout) {
    if (!layout.is_array()) return;
    std::size_t posicao = 0;
    for (const auto& item : layout) {
        if (!item.is_object() || !item.contains("campo") || !item["campo"].is_string()) continue;
        const auto campo = item["campo"].get<std::string>();
        auto* coluna = Achar(campo);
        if (!coluna) continue;
        if (auto v = item.find("visivel"); v != item.end() && v->is_boolean())
            coluna->visivel = v->get<bool>();
        if (auto l = item.find("largura"); l != item.end() && l->is_number_integer())
            coluna->largura = std::max(0, l->get<int>());
        Mover(campo, posicao++);
    }
}

} // namespace fw
