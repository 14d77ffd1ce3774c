/*
 * Keeps the table of logged-in sessions and, for each user, the uploads that count against the
 * bounds. One mutex guards both, so a session and its upload entries leave together through
 * Retirar, whether expiry, Encerrar or the user's bound ends it. Methods that drop sessions move
 * the pointers into locals that outlive the lock, so closing a session does not hold up other
 * lookups. Criar and Achar stamp each use with the clock, for expiry, and with a running number,
 * for choosing which session goes.
 */
#include "framework/web/SessoesWeb.h"

#include "framework/base/Aleatorio.h"
#include "framework/web/TiposWeb.h"

#include <algorithm>
#include <fmt/format.h>
#include <openssl/crypto.h>

namespace fw::web {

SessaoWeb::SessaoWeb(std::unique_ptr<Sessao> sessao)
    : id_(IdAleatorio(32)), csrf_(IdAleatorio(32)), sessao_(std::move(sessao)) {
    if (!sessao_) throw ENError("Sessão web sem sessão");
    // Copied once, so that counting a user's sessions does not touch a Sessao that a request may
    // be using.
    usuario_ = sessao_->GetUsuario().codigo;
}

bool SessaoWeb::CsrfConfere(std::string_view token) const {
    // The lengths are compared first, since CRYPTO_memcmp reads csrf_.size() bytes from both sides
    // and would run past a shorter token.
    return token.size() == csrf_.size() && CRYPTO_memcmp(token.data(), csrf_.data(), csrf_.size()) == 0;
}

SessoesWeb::SessoesWeb(std::chrono::seconds limiteOcioso, LimitesWeb limites)
    : limiteOcioso_(limiteOcioso), limites_(std::move(limites)) {}

std::shared_ptr<SessaoWeb> SessoesWeb::Criar(std::unique_ptr<Sessao> sessao) {
    auto nova = std::make_shared<SessaoWeb>(std::move(sessao));
    const auto agora = limites_.relogio();
    // Must come before the lock below: RetirarExpiradas takes the same mutex_, which is not
    // recursive.
    const auto expiradas = RetirarExpiradas(agora);
    std::vector<std::shared_ptr<SessaoWeb>> encerradas;
    std::lock_guard trava(mutex_);
    // A user who logs in again from another browser or after losing the cookie expects to get in: the session
    // left behind goes, rather than the new one being refused.
    const auto limite = std::max<std::size_t>(limites_.sessoesPorUsuario, 1);
    // Each pass drops one session until a place is free. With a bound of 3 and 3 open, the first
    // pass counts 3 and drops the lowest ordemUso_, the second counts 2 and leaves. The minimum of
    // 1 above matters: with 0 the loop would end up passing end() to Retirar.
    for (;;) {
        auto maisAntiga = sessoes_.end();
        std::size_t doUsuario = 0;
        for (auto it = sessoes_.begin(); it != sessoes_.end(); ++it) {
            if (it->second->usuario_ != nova->usuario_) continue;
            ++doUsuario;
            if (maisAntiga == sessoes_.end() || it->second->ordemUso_ < maisAntiga->second->ordemUso_)
                maisAntiga = it;
        }
        if (doUsuario < limite) break;
        encerradas.push_back(Retirar(maisAntiga));
    }
    nova->ultimoUso_ = agora;
    nova->ordemUso_ = ++usos_;
    sessoes_.emplace(nova->Id(), nova);
    return nova;
}

std::shared_ptr<SessaoWeb> SessoesWeb::Achar(std::string_view id) {
    std::shared_ptr<SessaoWeb> expirada;
    std::lock_guard trava(mutex_);
    const auto it = sessoes_.find(std::string(id));
    if (it == sessoes_.end()) return nullptr;
    const auto agora = limites_.relogio();
    if (agora - it->second->ultimoUso_ > limiteOcioso_) {
        expirada = Retirar(it);
        return nullptr;
    }
    it->second->ultimoUso_ = agora;
    it->second->ordemUso_ = ++usos_;
    return it->second;
}

void SessoesWeb::Encerrar(std::string_view id) {
    std::shared_ptr<SessaoWeb> encerrada;
    std::lock_guard trava(mutex_);
    if (const auto it = sessoes_.find(std::string(id)); it != sessoes_.end()) encerrada = Retirar(it);
}

std::size_t SessoesWeb::Quantidade() const {
    std::lock_guard trava(mutex_);
    return sessoes_.size();
}

void SessoesWeb::EncerrarTodas() {
    Mapa todas;
    {
        std::lock_guard trava(mutex_);
        todas.swap(sessoes_);
        envios_.clear();
    }
}

void SessoesWeb::ConferirEnvio(std::uint64_t bytes) const {
    const auto limite = limites_.bytesArquivosPorUsuario;
    // A file of exactly the limit passes. The text shows whole megabytes when it can: 209715200
    // bytes reads 200 MB, 1500000 stays in bytes.
    if (limites_.arquivosPorUsuario == 0 || bytes > limite)
        throw EWeb(413, fmt::format("O arquivo passa do limite de {} de arquivos enviados por usuário "
                                    "(configuração Web/MegabytesArquivosPorUsuario)",
                                    limite % (1u << 20) == 0 ? fmt::format("{} MB", limite >> 20)
                                                             : fmt::format("{} bytes", limite)));
}

std::vector<EnvioWeb> SessoesWeb::RegistrarEnvio(const SessaoWeb& sessao, EnvioWeb envio) {
    std::vector<EnvioWeb> sair;
    std::lock_guard trava(mutex_);
    // A session already ended takes its files with it.
    if (!sessoes_.contains(sessao.Id())) return sair;
    auto& lista = envios_[sessao.usuario_];
    lista.push_back(std::move(envio));
    std::uint64_t total = 0;
    for (const auto& e : lista)
        total += e.bytes;
    // The newest entry is never dropped, even alone above the bound. With a bound of 100 bytes and
    // uploads of 40, 50 and now 30, the total of 120 loses the 40 and stops at 80.
    while (lista.size() > 1 &&
           (lista.size() > limites_.arquivosPorUsuario || total > limites_.bytesArquivosPorUsuario)) {
        total -= lista.front().bytes;
        sair.push_back(std::move(lista.front()));
        lista.pop_front();
    }
    return sair;
}

std::shared_ptr<SessaoWeb> SessoesWeb::Retirar(Mapa::iterator it) {
    auto sessao = std::move(it->second);
    sessoes_.erase(it);
    if (const auto envios = envios_.find(sessao->usuario_); envios != envios_.end()) {
        std::erase_if(envios->second, [&](const EnvioWeb& e) { return e.sessao == sessao->Id(); });
        if (envios->second.empty()) envios_.erase(envios);
    }
    return sessao;
}

std::vector<std::shared_ptr<SessaoWeb>>
SessoesWeb::RetirarExpiradas(std::chrono::steady_clock::time_point agora) {
    std::vector<std::shared_ptr<SessaoWeb>> expiradas;
    std::lock_guard trava(mutex_);
    for (auto it = sessoes_.begin(); it != sessoes_.end();) {
        // Steps on first, because Retirar erases the element and invalidates its iterator.
        const auto atual = it++;
        if (agora - atual->second->ultimoUso_ > limiteOcioso_) expiradas.push_back(Retirar(atual));
    }
    return expiradas;
}

} // namespace fw::web
