#include "framework/rules/TnFieldExpressionFunctions.h"

#include "framework/base/Log.h"
#include "framework/base/Texto.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_map>

namespace fw {

namespace {

struct Entrada {
    std::uint64_t id;
    // Shared, so that a call takes the function out of the lock without copying it.
    std::shared_ptr<const TnFieldExpressionFunctions::Funcao> fn;
};

struct HashNome {
    using is_transparent = void;
    std::size_t operator()(std::string_view nome) const { return std::hash<std::string_view>{}(nome); }
};

struct RegistroFuncoesCampo {
    std::mutex mutex;
    std::uint64_t proximoId = 1;
    // Upper-case name -> its registrations, latest last. Hashed: a rule's call looks its function up each
    // time.
    std::unordered_map<std::string, std::vector<Entrada>, HashNome, std::equal_to<>> funcoes;
    // Names already reported missing, so that a rule evaluated on every record logs once.
    std::set<std::string> ausentesAvisados;
};

RegistroFuncoesCampo& GetRegistro() {
    static RegistroFuncoesCampo r;
    return r;
}

std::string Chave(std::string_view nome) {
    return MaiusculaASCII(nome);
}

bool TemMinuscula(std::string_view nome) {
    return std::any_of(nome.begin(), nome.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// A name written in upper case, as rules usually name functions, is found as it is, with no folded copy.
std::shared_ptr<const TnFieldExpressionFunctions::Funcao> Registrada(std::string_view nome) {
    auto& r = GetRegistro();
    std::lock_guard lock(r.mutex);
    auto it = TemMinuscula(nome) ? r.funcoes.find(Chave(nome)) : r.funcoes.find(nome);
    if (it == r.funcoes.end()) return nullptr;
    return it->second.back().fn;
}

} // namespace

std::uint64_t TnFieldExpressionFunctions::Registrar(std::string nome, Funcao fn) {
    auto& r = GetRegistro();
    std::lock_guard lock(r.mutex);
    auto id = r.proximoId++;
    r.funcoes[Chave(nome)].push_back(
        {id, std::make_shared<const TnFieldExpressionFunctions::Funcao>(std::move(fn))});
    return id;
}

void TnFieldExpressionFunctions::Remover(const std::string& nome, std::uint64_t id) {
    auto& r = GetRegistro();
    std::lock_guard lock(r.mutex);
    auto it = r.funcoes.find(Chave(nome));
    if (it == r.funcoes.end()) return;
    std::erase_if(it->second, [id](const Entrada& e) { return e.id == id; });
    if (it->second.empty()) r.funcoes.erase(it);
}

void TnFieldExpressionFunctions::RegisterFunction(std::string nome, Funcao fn) {
    Registrar(std::move(nome), std::move(fn));
}

void TnFieldExpressionFunctions::UnregisterFunction(const std::string& nome) {
    auto& r = GetRegistro();
    std::lock_guard lock(r.mutex);
    r.funcoes.erase(Chave(nome));
}

bool TnFieldExpressionFunctions::Existe(const std::string& nome) {
    return Buscar(nome).has_value();
}

std::optional<TnFieldExpressionFunctions::Funcao>
TnFieldExpressionFunctions::Buscar(const std::string& nome) {
    const auto fn = Registrada(nome);
    if (!fn) return std::nullopt;
    return *fn;
}

Variant TnFieldExpressionFunctions::Chamar(const std::string& nome, const std::vector<Variant>& args,
                                           const ContextoRegra& ctx) {
    // Called outside the lock: a function may itself evaluate rules.
    if (const auto fn = Registrada(nome)) return (*fn)(args, ctx);
    bool primeiraVez = false;
    {
        auto& r = GetRegistro();
        std::lock_guard lock(r.mutex);
        primeiraVez = r.ausentesAvisados.insert(Chave(nome)).second;
    }
    if (primeiraVez) Log::Aviso("Função de regra não registrada: {}", nome);
    return {};
}

RegistroFuncaoRegra::RegistroFuncaoRegra(std::string nome, TnFieldExpressionFunctions::Funcao fn)
    : nome_(nome), id_(TnFieldExpressionFunctions::Registrar(std::move(nome), std::move(fn))) {}

RegistroFuncaoRegra::~RegistroFuncaoRegra() {
    TnFieldExpressionFunctions::Remover(nome_, id_);
}

} // namespace fw
