#pragma once
// Reading the Open Finance service's answers: each member by name, of the type asked; a member that is
// missing or of another type is an error that names it, never a default.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace vorn {

class ERespostaOpenFinance : public fw::ENError {
public:
    using ENError::ENError;
};

const nlohmann::json& MembroOpenFinance(const nlohmann::json& objeto, const char* nome,
                                        bool (nlohmann::json::*tipo)() const, const char* tipoEsperado);
std::string TextoOpenFinance(const nlohmann::json& objeto, const char* nome);
std::int64_t InteiroOpenFinance(const nlohmann::json& objeto, const char* nome);
bool LogicoOpenFinance(const nlohmann::json& objeto, const char* nome);
// The answer's list, each element an object.
const nlohmann::json& ListaOpenFinance(const nlohmann::json& dados);
// The member's list of objects, which must be there.
const nlohmann::json& ListaMembroOpenFinance(const nlohmann::json& objeto, const char* nome);
// A text that may be missing or null (empty then); any other type is an error naming it.
std::string TextoOuNuloOpenFinance(const nlohmann::json& objeto, const char* nome);
// An object that may be missing or null (nullptr then); any other type is an error naming it.
const nlohmann::json* ObjetoOpcionalOpenFinance(const nlohmann::json& objeto, const char* nome);
// An amount: a JSON number, exact to the digits the service wrote.
fw::Decimal ValorOpenFinance(const nlohmann::json& objeto, const char* nome);
// An ISO 8601 date or date-time, its date as written (the zone ignored).
fw::Data DataTransacaoOpenFinance(const nlohmann::json& objeto, const char* nome);

} // namespace vorn
