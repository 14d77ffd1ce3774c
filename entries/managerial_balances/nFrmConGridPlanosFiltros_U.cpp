#include "entries/managerial_balances/nFrmConGridPlanosFiltros_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/FiltroTela.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>

namespace vorn {

namespace {

// IN lists stay short, whatever the database's limit on parameters.
constexpr std::size_t kLoteINPlanosFiltros = 500;

std::vector<std::string> SepararPlanosFiltros(std::string_view campos) {
    std::vector<std::string> nomes;
    std::size_t inicio = 0;
    while (inicio <= campos.size()) {
        const auto fim = std::min(campos.find(';', inicio), campos.size());
        if (auto nome = fw::Trim(campos.substr(inicio, fim - inicio)); !nome.empty()) nomes.push_back(nome);
        inicio = fim + 1;
    }
    return nomes;
}

} // namespace

std::optional<std::pair<std::string, std::vector<fw::Variant>>>
AmpliarFiltroTitulo(fw::TnDCClientDataSet& tela, const CamposFiltroTitulo& campos, const std::string& filtro,
                    const std::vector<fw::Variant>& valores) {
    if (fw::Trim(filtro).empty()) return std::nullopt;

    // The accounts that pass, read whole by a second instance: this one may be reading a single page.
    const auto chaves = SepararPlanosFiltros(campos.chave);
    struct Ancestrais {
        std::vector<fw::Variant> chave;
        std::set<std::string> classificacoes;
    };
    std::map<std::string, Ancestrais> ancestrais; // by the key values' text
    {
        auto copia = fw::CriarDMNovo(tela.NomeClasse());
        auto& outra = dynamic_cast<fw::TnDMClientDataSet&>(*copia);
        outra.FetchRegistros(filtro, {}, valores);
        auto& cds = outra.CDS();
        const auto& classif = cds.FieldByName(campos.classif);
        std::vector<const fw::TnField*> camposChave;
        for (const auto& nome : chaves)
            camposChave.push_back(&cds.FieldByName(nome));
        for (cds.First(); !cds.Eof(); cds.Next()) {
            std::string texto;
            std::vector<fw::Variant> chave;
            for (const auto* f : camposChave) {
                chave.push_back(f->Value());
                texto += f->AsString() + '\x1f';
            }
            auto& grupo = ancestrais[texto];
            grupo.chave = std::move(chave);
            auto& conjunto = grupo.classificacoes;
            for (auto c = fw::RetirarUltimoNivelClassificacao(classif.AsString()); !c.empty();
                 c = fw::RetirarUltimoNivelClassificacao(c))
                if (!conjunto.insert(c).second) break; // its own ancestors are there already
        }
    }
    std::erase_if(ancestrais, [](const auto& a) { return a.second.classificacoes.empty(); });
    if (ancestrais.empty()) return std::nullopt;

    auto& sessao = tela.GetSessao();
    auto todos = valores;
    const auto parametro = [&todos](fw::Variant valor) {
        todos.push_back(std::move(valor));
        return fmt::format(":pVornF{}", todos.size() - 1);
    };
    const auto coluna = [&](const std::string& nome) {
        return fw::ColunaDaTela(sessao, tela, fw::CampoDaTela(tela, nome));
    };
    const auto colunaClassif = coluna(campos.classif);
    // Values are bound in the order their markers appear in the text: the type's comes before the groups'.
    const auto parametroTipo = parametro(fw::Variant(1));
    std::string grupos;
    for (const auto& [texto, grupo] : ancestrais) {
        std::string condicaoChave;
        for (std::size_t i = 0; i < chaves.size(); ++i)
            condicaoChave += fmt::format("{} = {} AND ", coluna(chaves[i]), parametro(grupo.chave[i]));
        std::string lote;
        std::size_t noLote = 0;
        const auto fecharLote = [&] {
            grupos += fmt::format("{}({}{} IN ({}))", grupos.empty() ? "" : " OR ", condicaoChave,
                                  colunaClassif, lote);
            lote.clear();
            noLote = 0;
        };
        for (const auto& c : grupo.classificacoes) {
            lote += (lote.empty() ? "" : ", ") + parametro(fw::Variant(c));
            if (++noLote == kLoteINPlanosFiltros) fecharLote();
        }
        if (noLote > 0) fecharLote();
    }
    auto ampliado =
        fmt::format("({}) OR ({} = {} AND ({}))", filtro, coluna(campos.tipo), parametroTipo, grupos);
    return std::pair{std::move(ampliado), std::move(todos)};
}

bool LerArgumentoFiltroTitulo(const nlohmann::json& argumentos) {
    const auto* valor = argumentos.is_object() && argumentos.contains("filtrarTitulo")
                            ? &argumentos.at("filtrarTitulo")
                            : nullptr;
    if (!valor || !valor->is_boolean()) throw fw::EnParam("filtrarTitulo", "Informe true ou false");
    return valor->get<bool>();
}

nlohmann::json OpcaoFiltroTituloJson(bool ligado) {
    return {{"nome", "filtrarTitulo"},
            {"caption", "Sintética"},
            {"hint", "Selecione se os registro devem ser filtrados na pesquisa. Ctrl+F alternar o valor."},
            {"metodo", "FiltrarTituloAjax"},
            {"itens", {{{"caption", "Não"}, {"valor", false}}, {{"caption", "Sim"}, {"valor", true}}}},
            {"valor", ligado}};
}

TnFrmConGridPlanosFiltros::TnFrmConGridPlanosFiltros(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao)
    : TnDCClientDataSet(sessao, declaracao) {
    RegistrarMetodo("FiltrarTituloAjax", [this](const nlohmann::json& argumentos) {
        SetFiltroTitulo(LerArgumentoFiltroTitulo(argumentos));
        return nlohmann::json{{"filtrarTitulo", FiltroTitulo()}};
    });
}

void TnFrmConGridPlanosFiltros::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                               const std::vector<fw::Variant>& valores) {
    if (filtroTitulo_) {
        if (auto ampliado =
                AmpliarFiltroTitulo(*this, {CampoClassif, CampoTipo, CampoChave}, filtro, valores))
            return TnDCClientDataSet::FetchRegistros(ampliado->first, ordem, ampliado->second);
    }
    TnDCClientDataSet::FetchRegistros(filtro, ordem, valores);
}

nlohmann::json TnFrmConGridPlanosFiltros::PegarJsonConfigExtra() const {
    auto json = TnDCClientDataSet::PegarJsonConfigExtra();
    json["opcoesFiltro"] = nlohmann::json::array({OpcaoFiltroTituloJson(filtroTitulo_)});
    return json;
}

} // namespace vorn
