#pragma once
// Reads a list from a REST service into a dataset: the reply's JSON holds, under a root element ("data" by
// default), an array of objects (or one object), each becoming a row.
//
// Without a field list the fields are the keys of the first object, in document order, typed by the
// values found under each key in all objects: integers Largeint, other numbers FMTBcd (exact), texts
// String, booleans Boolean, objects and arrays Memo (their JSON text); integers mixed with other numbers
// give FMTBcd, other mixes String, and a key null everywhere String. Keys that appear only in later
// objects are ignored; a key missing from an object leaves its field null. With a field list, each field
// takes the key of its name (exactly, else ignoring ASCII case), converted to the field's type.

#include "framework/data/TnClientDataSet.h"
#include "framework/net/TnApi.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fw {

struct CampoRest {
    std::string nome;
    TipoCampo tipo = TipoCampo::String;
    int tamanho = 0;
    int escala = -1;
};

class TnDMControleRestClientJSON {
public:
    explicit TnDMControleRestClientJSON(TnApi api);

    MetodoHttp Metodo() const { return metodo_; }
    void SetMetodo(MetodoHttp metodo) { metodo_ = metodo; }
    // Keys separated by '.' ("data", "resultado.itens"); "" when the document itself is the list.
    void SetElementoRaiz(std::string elemento) { elementoRaiz_ = std::move(elemento); }
    // Empty: the fields come from the reply.
    const std::vector<CampoRest>& Campos() const { return campos_; }
    void SetCampos(std::vector<CampoRest> campos) { campos_ = std::move(campos); }

    // Sends the request and answers a dataset open on the first row, with no pending changes; without a
    // field list, an empty list (or a null root element) gives a closed dataset with no fields. Raises the
    // errors of TnApi, and ENError naming the service when the root element is missing or is not a list
    // of objects, or when a value does not fit its field.
    std::unique_ptr<TnClientDataSet> Abrir(const std::vector<std::string>& segmentos = {},
                                           const ParametrosUrl& parametros = {},
                                           const std::optional<nlohmann::json>& corpo = std::nullopt);

private:
    std::vector<const nlohmann::json*> Registros(const nlohmann::json& doc) const;
    std::vector<CampoRest> CamposDaResposta(const std::vector<const nlohmann::json*>& registros,
                                            const std::string& texto) const;
    void PreencherLinha(TnClientDataSet& ds, const nlohmann::json& registro, std::size_t indice) const;

    TnApi api_;
    MetodoHttp metodo_ = MetodoHttp::Get;
    std::string elementoRaiz_ = "data";
    std::vector<CampoRest> campos_;
};

} // namespace fw
