#include "framework/rules/TnFieldExpressionFunctions.h"

#include "framework/base/Log.h"
#include "framework/base/Texto.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

namespace fw {

namespace {

struct Entrada {
    std::uint64_t id;
    // Shared, so that a call takes the function out of the lock without copying it.
    std::shared_ptr<const TnFieldExpressionFunctions::Funcao> fn;
};

char MaiusculaLetra(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Orders names as their upper-case forms, so that a rule's call finds its function without folding the name.
struct MenorSemCaixa {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        const auto n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            const auto x = static_cast<unsigned char>(MaiusculaLetra(a[i]));
            const auto y = static_cast<unsigned char>(MaiusculaLetra(b[i]));
            if (x != y) return x < y;
        }
        return a.size() < b.size();
    }
};

struct Registro {
    std::mutex mutex;
    std::uint64_t proximoId = 1;
    // Latest registration last.
    std::map<std::string, std::vector<Entrada>, MenorSemCaixa> funcoes;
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

std::shared_ptr<const TnFieldExpressionFunctions::Funcao> Registrada(std::string_view nome) {
    auto& r = GetRegistro();
    std::lock_guard lock(r.mutex);
    auto it = r.funcoes.find(nome);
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
    auto it = r.funcoes.find(std::string_view(nome));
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
    if (auto it = r.funcoes.find(std::string_view(nome)); it != r.funcoes.end()) r.funcoes.erase(it);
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
