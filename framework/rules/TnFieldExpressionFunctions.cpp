#include "framework/rules/TnFieldExpressionFunctions.h"

#include "framework/base/Log.h"
#include "framework/base/Texto.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>

namespace fw {

namespace {

struct Entrada {
    std::uint64_t id;
    TnFieldExpressionFunctions::Funcao fn;
};

struct Registro {
    std::mutex mutex;
    std::uint64_t proximoId = 1;
    // Latest registration last.
    std::map<std::string, std::vector<Entrada>> funcoes;
    // Names already reported missing, so that a rule evaluated on every record logs once.
    std::set<std::string> ausentesAvisados;
};

Registro& GetRegistro() {
    static Registro r;
    return r;
}

std::string Chave(std::string_view nome) {
    return MaiusculaASCII(nome);
}

} // namespace

std::uint64_t TnFieldExpressionFunctions::Registrar(std::string nome, Funcao fn) {
    auto& r = GetRegistro();
    std::lock_guard lock(r.mutex);
    auto id = r.proximoId++;
    r.funcoes[Chave(std::move(nome))].push_back({id, std::move(fn)});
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
    auto& r = GetRegistro();
    std::lock_guard lock(r.mutex);
    auto it = r.funcoes.find(Chave(nome));
    if (it == r.funcoes.end()) return std::nullopt;
    return it->second.back().fn;
}

Variant TnFieldExpressionFunctions::Chamar(const std::string& nome, const std::vector<Variant>& args,
                                           const ContextoRegra& ctx) {
    // Called outside the lock: a function may itself evaluate rules.
    if (auto fn = Buscar(nome)) return (*fn)(args, ctx);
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
