#pragma once
// The functions that rule expressions reach by name through EXTERNO. Libraries register theirs when they
// load and remove them when they unload; names ignore ASCII case. Thread-safe.

#include "framework/base/Variant.h"
#include "framework/rules/ContextoRegra.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class TnFieldExpressionFunctions {
public:
    using Funcao = std::function<Variant(const std::vector<Variant>& args, const ContextoRegra&)>;

    // Replaces a function registered before under the same name; unregistering it brings the earlier back.
    static void RegisterFunction(std::string nome, Funcao fn);
    // Removes every function registered under the name.
    static void UnregisterFunction(const std::string& nome);
    static bool Existe(const std::string& nome);
    // The function now registered under the name.
    static std::optional<Funcao> Buscar(const std::string& nome);
    // Calls the function registered under the name; with none, answers null and logs a warning the
    // first time the name is missed.
    static Variant Chamar(const std::string& nome, const std::vector<Variant>& args,
                          const ContextoRegra& ctx);

private:
    friend class RegistroFuncaoRegra;
    static std::uint64_t Registrar(std::string nome, Funcao fn);
    static void Remover(const std::string& nome, std::uint64_t id);
};

// Registers a function for its own lifetime; the destructor removes only this registration, so another
// library's registration of the same name stays.
class RegistroFuncaoRegra {
public:
    RegistroFuncaoRegra(std::string nome, TnFieldExpressionFunctions::Funcao fn);
    ~RegistroFuncaoRegra();
    RegistroFuncaoRegra(const RegistroFuncaoRegra&) = delete;
    RegistroFuncaoRegra& operator=(const RegistroFuncaoRegra&) = delete;

private:
    std::string nome_;
    std::uint64_t id_;
};

} // namespace fw
