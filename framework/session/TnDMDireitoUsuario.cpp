#include "framework/session/TnDMDireitoUsuario.h"

#include "framework/base/Texto.h"

#include <algorithm>
#include <mutex>

namespace fw {

namespace {

struct Registro {
    std::mutex mutex;
    std::vector<TnDMDireitoUsuario::DireitoDeclarado> direitos;
};

Registro& RegistroDireitos() {
    static Registro registro;
    return registro;
}

} // namespace

bool TnDMDireitoUsuario::MenorSemCaixa::operator()(std::string_view a, std::string_view b) const {
    // The C locale's upper case (ASCII letters only) without a library call per character: every menu
    // entry's right is looked up here.
    const auto maiuscula = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return maiuscula(x) < maiuscula(y); });
}

int TnDMDireitoUsuario::PegarDireito(std::string_view nome) const {
    const bool concedido =
        usuario_.administrador || usuario_.isento || !controla_ || concedidos_.count(nome) > 0;
    return concedido ? DireitoConcedido : DireitoNegado;
}

void TnDMDireitoUsuario::Conceder(std::string_view nome) {
    concedidos_.emplace(nome);
}

void TnDMDireitoUsuario::Revogar(std::string_view nome) {
    if (auto it = concedidos_.find(nome); it != concedidos_.end()) concedidos_.erase(it);
}

void TnDMDireitoUsuario::RegistrarDireito(std::string_view nome, std::string_view caption,
                                          std::string_view pai) {
    auto& registro = RegistroDireitos();
    std::lock_guard trava(registro.mutex);
    auto& direitos = registro.direitos;
    auto it = std::find_if(direitos.begin(), direitos.end(),
                           [&](const auto& d) { return MesmoTexto(d.nome, nome); });
    if (it == direitos.end()) {
        direitos.push_back({std::string(nome), std::string(caption), std::string(pai)});
        return;
    }
    it->caption = std::string(caption);
    it->pai = std::string(pai);
}

std::optional<TnDMDireitoUsuario::DireitoDeclarado> TnDMDireitoUsuario::AcharDireito(std::string_view nome) {
    auto& registro = RegistroDireitos();
    std::lock_guard trava(registro.mutex);
    const auto& direitos = registro.direitos;
    auto it = std::find_if(direitos.begin(), direitos.end(),
                           [&](const auto& d) { return MesmoTexto(d.nome, nome); });
    if (it == direitos.end()) return std::nullopt;
    return *it;
}

std::vector<TnDMDireitoUsuario::DireitoDeclarado> TnDMDireitoUsuario::DireitosRegistrados() {
    auto& registro = RegistroDireitos();
    std::lock_guard trava(registro.mutex);
    return registro.direitos;
}

} // namespace fw
