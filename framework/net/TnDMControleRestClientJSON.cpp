/*
 * Calls a REST service and loads the records of its JSON reply into an in-memory dataset. Abrir
 * drives the steps: Registros finds the rows under elementoRaiz_, CamposDaResposta works out the
 * columns unless campos_ already gives them, and PreencherLinha appends one row per record. Column
 * order comes from a second, order-keeping parse of the same text, while types and values come
 * from the first document. A reply of the wrong shape, or a value its field refuses, raises
 * ENError naming the service.
 */
#include "framework/net/TnDMControleRestClientJSON.h"

#include "framework/base/Erros.h"
#include "framework/base/Json.h"
#include "framework/base/Texto.h"

#include <cstdint>
#include <fmt/format.h>
#include <limits>

namespace fw {

namespace {

// The value under the dotted keys, or nullptr. Works on both the exact and the ordered document.
template <class Json> const Json* ElementoEm(const Json& doc, std::string_view caminho) {
    // An empty path gives the document itself. "a.b" looks up "a", then "b" inside it, so a key
    // that itself contains a dot cannot be reached.
    const Json* atual = &doc;
    while (!caminho.empty()) {
        const auto ponto = caminho.find('.');
        const auto chave = caminho.substr(0, ponto);
        if (!atual->is_object()) return nullptr;
        auto it = atual->find(std::string(chave));
        if (it == atual->end()) return nullptr;
        atual = &*it;
        caminho = ponto == std::string_view::npos ? std::string_view() : caminho.substr(ponto + 1);
    }
    return atual;
}

// The keys of the first record in document order: the exact document (LerJson) keeps keys sorted.
std::vector<std::string> ChavesEmOrdem(const std::string& texto, std::string_view raiz) {
    try {
        const auto doc = OrderedJson::parse(texto);
        const auto* elemento = ElementoEm(doc, raiz);
        // An array is represented by its first record; an object at the root path is itself the
        // only record.
        if (elemento && elemento->is_array() && !elemento->empty()) elemento = &elemento->front();
        std::vector<std::string> chaves;
        if (elemento && elemento->is_object())
            for (const auto& item : elemento->items())
                chaves.push_back(item.key());
        return chaves;
    } catch (const nlohmann::json::exception&) {
        // The order of columns is a refinement: on failure the empty list makes CamposDaResposta
        // fall back to the sorted keys.
        return {};
    }
}

// Suggests a column type from one value; CamposDaResposta merges the suggestions of the records
// through Combinar.
TipoCampo TipoDoValor(const nlohmann::json& v) {
    switch (v.type()) {
    case nlohmann::json::value_t::boolean:
        return TipoCampo::Boolean;
    case nlohmann::json::value_t::number_integer:
        return TipoCampo::Largeint;
    case nlohmann::json::value_t::number_unsigned:
        // The JSON library stores non-negative integers as unsigned, so a plain 5 comes here and
        // gives Largeint. Only values above 9223372036854775807 do not fit a signed 64-bit integer
        // and become FMTBcd.
        return v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? TipoCampo::FMTBcd
                   : TipoCampo::Largeint;
    case nlohmann::json::value_t::number_float:
        return TipoCampo::FMTBcd;
    case nlohmann::json::value_t::string:
        return TipoCampo::String;
    case nlohmann::json::value_t::object:
    case nlohmann::json::value_t::array:
        return TipoCampo::Memo;
    default:
        return TipoCampo::Desconhecido; // null: decided by the other records
    }
}

// Finds a type that can hold both. Desconhecido gives way to the other type, Largeint with FMTBcd
// widens to FMTBcd, and other mixtures, such as Boolean with Largeint, become String.
TipoCampo Combinar(TipoCampo a, TipoCampo b) {
    if (a == TipoCampo::Desconhecido || a == b) return b;
    if (b == TipoCampo::Desconhecido) return a;
    const auto numerico = [](TipoCampo t) { return t == TipoCampo::Largeint || t == TipoCampo::FMTBcd; };
    if (numerico(a) && numerico(b)) return TipoCampo::FMTBcd;
    return TipoCampo::String;
}

// The exact key wins; the scan ignoring case serves fields set in campos_ whose spelling differs
// from the reply's.
const nlohmann::json* ValorDaChave(const nlohmann::json& registro, const std::string& nome) {
    if (auto it = registro.find(nome); it != registro.end()) return &*it;
    for (const auto& item : registro.items())
        if (MesmoTexto(item.key(), nome)) return &item.value();
    return nullptr;
}

} // namespace

TnDMControleRestClientJSON::TnDMControleRestClientJSON(TnApi api) : api_(std::move(api)) {}

std::unique_ptr<TnClientDataSet>
TnDMControleRestClientJSON::Abrir(const std::vector<std::string>& segmentos, const ParametrosUrl& parametros,
                                  const std::optional<nlohmann::json>& corpo) {
    TnApiRequest requisicao(metodo_, segmentos);
    for (const auto& [nome, valor] : parametros)
        requisicao.AdicionarParametro(nome, valor);
    if (corpo) requisicao.SetCorpo(*corpo);
    const auto resposta = api_.Executar(requisicao);
    const auto registros = Registros(resposta.Json());

    auto ds = std::make_unique<TnClientDataSet>();
    // Fields set beforehand take precedence, and with them an empty reply still gives an open
    // dataset with no rows.
    const auto campos = campos_.empty() ? CamposDaResposta(registros, resposta.Texto()) : campos_;
    if (campos.empty()) return ds; // nothing to take the fields from: left closed
    for (const auto& c : campos)
        ds->AddField(c.nome, c.tipo, c.tamanho, c.escala);
    // Needs the fields added above and must come before the first Append.
    ds->CreateDataSet();
    for (std::size_t i = 0; i < registros.size(); ++i)
        PreencherLinha(*ds, *registros[i], i);
    // Comes after the last Post, so that it covers the loaded rows; First then leaves the cursor
    // at the start.
    ds->MergeChangeLog();
    ds->First();
    return ds;
}

std::vector<const nlohmann::json*> TnDMControleRestClientJSON::Registros(const nlohmann::json& doc) const {
    const auto* raiz = ElementoEm(doc, elementoRaiz_);
    if (!raiz)
        throw ENError(
            fmt::format("Serviço {}: a resposta não tem o elemento \"{}\"", api_.Servico(), elementoRaiz_));
    // These are pointers into doc, not copies: the document must outlive the list and stay
    // unchanged while it is used.
    std::vector<const nlohmann::json*> registros;
    if (raiz->is_object()) {
        // A single object counts as a list of one record.
        registros.push_back(raiz);
    } else if (raiz->is_array()) {
        for (const auto& item : *raiz) {
            // One element of another type, null included, rejects the whole reply. A null root, by
            // contrast, passes the tests below and gives zero records.
            if (!item.is_object())
                throw ENError(fmt::format("Serviço {}: o elemento \"{}\" deve ser uma lista de objetos",
                                          api_.Servico(), elementoRaiz_));
            registros.push_back(&item);
        }
    } else if (!raiz->is_null()) {
        throw ENError(fmt::format("Serviço {}: o elemento \"{}\" deve ser uma lista de objetos",
                                  api_.Servico(), elementoRaiz_));
    }
    return registros;
}

std::vector<CampoRest>
TnDMControleRestClientJSON::CamposDaResposta(const std::vector<const nlohmann::json*>& registros,
                                             const std::string& texto) const {
    std::vector<CampoRest> campos;
    // Without records there are no keys or values to infer from, and Abrir then returns the
    // dataset closed.
    if (registros.empty()) return campos;
    auto chaves = ChavesEmOrdem(texto, elementoRaiz_);
    // A different count means the ordered parse failed or did not reach the same record. The keys
    // then come from the first record, in sorted order.
    if (chaves.size() != registros.front()->size()) {
        chaves.clear();
        for (const auto& item : registros.front()->items())
            chaves.push_back(item.key());
    }
    // Columns come from the first record alone, so a key seen only in later ones gets none. Types
    // look at all records: the values 1, null and 2.5 go from Largeint, through Largeint, to
    // FMTBcd. A column with nothing but nulls becomes String.
    for (auto& chave : chaves) {
        auto tipo = TipoCampo::Desconhecido;
        for (const auto* registro : registros)
            if (auto it = registro->find(chave); it != registro->end())
                tipo = Combinar(tipo, TipoDoValor(*it));
        campos.push_back({std::move(chave), tipo == TipoCampo::Desconhecido ? TipoCampo::String : tipo});
    }
    return campos;
}

void TnDMControleRestClientJSON::PreencherLinha(TnClientDataSet& ds, const nlohmann::json& registro,
                                                std::size_t indice) const {
    ds.Append();
    for (auto& campo : ds.Fields()) {
        const auto* valor = ValorDaChave(registro, campo.Nome());
        // A missing key and an explicit null are treated alike: the field is not assigned.
        if (!valor || valor->is_null()) continue;
        try {
            campo.SetValue(JsonParaVariant(*valor));
        } catch (const ENError& e) {
            // Drops the half-filled row before the error leaves, so the dataset does not stay in
            // the middle of an insert. The message counts from 1: indice 0 is reported as
            // "registro 1".
            ds.Cancel();
            throw ENError(fmt::format("Serviço {}: registro {} do elemento \"{}\": {}", api_.Servico(),
                                      indice + 1, elementoRaiz_, e.what()));
        }
    }
    ds.Post();
}

} // namespace fw
