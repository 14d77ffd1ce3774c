#pragma once
// Reading the Open Finance service's answers: each member by name, of the type asked; a member that is
// missing or of another type is an error that names it, never a default.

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

} // namespace vorn
