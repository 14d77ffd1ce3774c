#include "framework/web/SessoesWeb.h"

#include "framework/base/Aleatorio.h"

#include <openssl/crypto.h>

namespace fw::web {

SessaoWeb::SessaoWeb(std::unique_ptr<Sessao> sessao)
    : id_(IdAleatorio(32)), csrf_(IdAleatorio(32)), sessao_(std::move(sessao)),
      ultimoUso_(std::chrono::steady_clock::now()) {
    if (!sessao_) throw ENError("Sessão web sem sessão");
}

bool SessaoWeb::CsrfConfere(std::string_view token) const {
    return token.size() == csrf_.size() && CRYPTO_memcmp(token.data(), csrf_.data(), csrf_.size()) == 0;
}

std::shared_ptr<SessaoWeb> SessoesWeb::Criar(std::unique_ptr<Sessao> sessao) {
    auto nova = std::make_shared<SessaoWeb>(std::move(sessao));
    const auto expiradas = RetirarExpiradas();
    std::lock_guard trava(mutex_);
    sessoes_.emplace(nova->Id(), nova);
    return nova;
}

std::shared_ptr<SessaoWeb> SessoesWeb::Achar(std::string_view id) {
    std::shared_ptr<SessaoWeb> expirada;
    std::lock_guard trava(mutex_);
    const auto it = sessoes_.find(std::string(id));
    if (it == sessoes_.end()) return nullptr;
    const auto agora = std::chrono::steady_clock::now();
    if (agora - it->second->ultimoUso_ > limiteOcioso_) {
        expirada = std::move(it->second);
        sessoes_.erase(it);
        return nullptr;
    }
    it->second->ultimoUso_ = agora;
    return it->second;
}

void SessoesWeb::Encerrar(std::string_view id) {
    std::shared_ptr<SessaoWeb> encerrada;
    std::lock_guard trava(mutex_);
    if (const auto it = sessoes_.find(std::string(id)); it != sessoes_.end()) {
        encerrada = std::move(it->second);
        sessoes_.erase(it);
    }
}

std::size_t SessoesWeb::Quantidade() const {
    std::lock_guard trava(mutex_);
    return sessoes_.size();
}

void SessoesWeb::EncerrarTodas() {
    std::unordered_map<std::string, std::shared_ptr<SessaoWeb>> todas;
    {
        std::lock_guard trava(mutex_);
        todas.swap(sessoes_);
    }
}

std::vector<std::shared_ptr<SessaoWeb>> SessoesWeb::RetirarExpiradas() {
    std::vector<std::shared_ptr<SessaoWeb>> expiradas;
    const auto agora = std::chrono::steady_clock::now();
    std::lock_guard trava(mutex_);
    for (auto it = sessoes_.begin(); it != sessoes_.end();) {
        if (agora - it->second->ultimoUso_ > limiteOcioso_) {
            expiradas.push_back(std::move(it->second));
            it = sessoes_.erase(it);
        } else {
            ++it;
        }
    }
    return expiradas;
}

} // namespace fw::web
