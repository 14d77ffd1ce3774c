/*
 * Slows down password guessing by counting failed logins in two tables, one keyed by login and
 * address and one by address alone. Iniciar either refuses, returning a Tentativa that carries a
 * wait, or counts the attempt as in flight in both tables. Falhou, Entrou or the destructor then
 * ends it through Encerrar, which updates both entries, sets the next wait and wakes the callers
 * held in Iniciar. One mutex guards both tables, and the private helpers expect it to be held
 * already.
 */
#include "framework/web/LimitesWeb.h"

#include "framework/base/Texto.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace fw::web {
namespace {

// Entries kept per table before the forgotten ones are dropped: a flood of made-up logins or addresses
// must not grow the server's memory.
constexpr std::size_t kEntradasTentativasLogin = 10000;
// Logins are at most 30 characters; a longer text counts by its start.
constexpr std::size_t kTamanhoChaveTentativasLogin = 64;

// Lower case makes "ANA" and "ana" share one count. The zero byte keeps the parts apart, so that
// login "ab" from "c" does not meet login "a" from "bc".
std::string ChaveConta(std::string_view login, std::string_view endereco) {
    auto chave = MinusculaASCII(login.substr(0, std::min(login.size(), kTamanhoChaveTentativasLogin)));
    chave += '\0';
    chave += endereco;
    return chave;
}

} // namespace

TentativasLogin::Tentativa::Tentativa(TentativasLogin* dono, std::string conta, std::string endereco,
                                      std::chrono::seconds espera)
    : dono_(dono), conta_(std::move(conta)), endereco_(std::move(endereco)), espera_(espera) {}

// Clearing the source's dono_ leaves one owner of the attempt; otherwise both destructors would
// take it off emCurso.
TentativasLogin::Tentativa::Tentativa(Tentativa&& outra) noexcept
    : dono_(std::exchange(outra.dono_, nullptr)), conta_(std::move(outra.conta_)),
      endereco_(std::move(outra.endereco_)), espera_(outra.espera_) {}

TentativasLogin::Tentativa::~Tentativa() {
    if (dono_) dono_->Encerrar(*this, false, false);
}

void TentativasLogin::Tentativa::Falhou() {
    if (dono_) dono_->Encerrar(*this, true, false);
    dono_ = nullptr;
}

void TentativasLogin::Tentativa::Entrou() {
    if (dono_) dono_->Encerrar(*this, false, true);
    dono_ = nullptr;
}

void TentativasLogin::Esquecer(Contagem& c, Instante agora) const {
    // Failures are forgotten only when the entry is next looked at, and liberaEm stays, so a wait
    // already imposed still runs to its end.
    if (c.falhas > 0 && agora - c.ultimaFalha > limites_.esquecerFalhasApos) c.falhas = 0;
}

// The wait the entry imposes now.
std::chrono::steady_clock::duration TentativasLogin::Restante(Tabela& tabela, std::string_view chave,
                                                              Instante agora) const {
    const auto it = tabela.find(chave);
    if (it == tabela.end()) return {};
    auto& c = it->second;
    Esquecer(c, agora);
    return c.liberaEm > agora ? c.liberaEm - agora : std::chrono::steady_clock::duration{};
}

// Past the free failures, an attempt being checked may start a wait: the next one waits for its end.
bool TentativasLogin::Ocupada(Tabela& tabela, std::string_view chave, int livres, Instante agora) const {
    const auto it = tabela.find(chave);
    if (it == tabela.end()) return false;
    auto& c = it->second;
    Esquecer(c, agora);
    // With 5 free failures, 3 failed and 1 in flight let another start (4), while 3 and 2 hold it
    // (5). With nothing in flight there is no result to wait for, and Restante alone decides.
    return c.emCurso > 0 && c.falhas + c.emCurso >= livres;
}

TentativasLogin::Contagem& TentativasLogin::Entrada(Tabela& tabela, const std::string& chave,
                                                    Instante agora) {
    auto it = tabela.find(chave);
    if (it == tabela.end()) {
        // Pruning comes before the insertion, so the new entry, still without an attempt in
        // flight, cannot be the one dropped.
        Podar(tabela, agora);
        it = tabela.emplace(chave, Contagem{}).first;
    }
    return it->second;
}

TentativasLogin::Tentativa TentativasLogin::Iniciar(std::string_view login, std::string_view endereco) {
    auto conta = ChaveConta(login, endereco);
    std::string chaveEndereco(endereco);
    std::unique_lock trava(mutex_);
    // The wait releases the mutex, so Encerrar can run meanwhile, and the condition is checked
    // again at each wake.
    const bool suaVez = vez_.wait_for(trava, limites_.esperaVezLogin, [&] {
        const auto agora = limites_.relogio();
        return !Ocupada(contas_, conta, limites_.falhasLoginPorConta, agora) &&
               !Ocupada(enderecos_, chaveEndereco, limites_.falhasLoginPorEndereco, agora);
    });
    const auto agora = limites_.relogio();
    auto restante = std::max(Restante(contas_, conta, agora), Restante(enderecos_, chaveEndereco, agora));
    // A caller whose turn never came is refused for at least a second, even when no wait is set.
    if (!suaVez) restante = std::max<std::chrono::steady_clock::duration>(restante, std::chrono::seconds(1));
    // Rounding up matters: 200 ms left becomes 1 s, where truncation would give zero and let the
    // attempt through.
    const auto espera = std::chrono::ceil<std::chrono::seconds>(restante);
    if (espera.count() > 0) return {nullptr, std::move(conta), std::move(chaveEndereco), espera};
    ++Entrada(contas_, conta, agora).emCurso;
    ++Entrada(enderecos_, chaveEndereco, agora).emCurso;
    return {this, std::move(conta), std::move(chaveEndereco), std::chrono::seconds(0)};
}

void TentativasLogin::Podar(Tabela& tabela, Instante agora) {
    if (tabela.size() < kEntradasTentativasLogin) return;
    std::erase_if(tabela, [&](const auto& par) {
        const auto& c = par.second;
        return c.emCurso == 0 && c.liberaEm <= agora && agora - c.ultimaFalha > limites_.esquecerFalhasApos;
    });
    // Still full: the entry with the oldest failure goes, even if its wait is still running.
    while (tabela.size() >= kEntradasTentativasLogin) {
        auto maisAntiga = tabela.end();
        for (auto it = tabela.begin(); it != tabela.end(); ++it)
            if (it->second.emCurso == 0 &&
                (maisAntiga == tabela.end() || it->second.ultimaFalha < maisAntiga->second.ultimaFalha))
                maisAntiga = it;
        // With every entry in flight the table grows past its limit, because dropping one would
        // lose the count Encerrar has to lower.
        if (maisAntiga == tabela.end()) return;
        tabela.erase(maisAntiga);
    }
}

void TentativasLogin::Encerrar(const Tentativa& t, bool falhou, bool entrou) {
    std::lock_guard trava(mutex_);
    const auto agora = limites_.relogio();
    struct Lado {
        Tabela& tabela;
        const std::string& chave;
        int livres;
        bool zerar;
    };
    const Lado lados[] = {{contas_, t.conta_, limites_.falhasLoginPorConta, entrou},
                          {enderecos_, t.endereco_, limites_.falhasLoginPorEndereco, false}};
    for (const auto& lado : lados) {
        const auto it = lado.tabela.find(lado.chave);
        if (it == lado.tabela.end()) continue;
        auto& c = it->second;
        c.emCurso = std::max(c.emCurso - 1, 0);
        if (lado.zerar) {
            c.falhas = 0;
            c.liberaEm = {};
        }
        if (!falhou) continue;
        // Old failures go before the new one is added, so a failure after a quiet spell counts as
        // the first.
        Esquecer(c, agora);
        ++c.falhas;
        c.ultimaFalha = agora;
        if (c.falhas <= lado.livres) continue;
        // 1, 2, 4 ... times the first wait; the shift stops well before it could overflow.
        const int dobras = std::min(c.falhas - lado.livres - 1, 30);
        // With 5 free failures and the default waits, the 6th gives 1 s, the 8th 4 s and the 15th
        // 512 s; the 16th would give 1024 s and is cut to 900.
        const auto espera =
            std::min(limites_.esperaLoginMaxima, limites_.esperaLoginInicial * (std::int64_t{1} << dobras));
        c.liberaEm = std::max(c.liberaEm, agora + espera);
    }
    // Waiters may be held by different logins or addresses, so all are woken to check their own
    // condition.
    vez_.notify_all();
}

std::string MensagemEsperaLogin(std::chrono::seconds espera) {
    const auto segundos = std::max<std::int64_t>(espera.count(), 1);
    // Minutes round up, so nobody is told to return too early: 119 stays in seconds, 120 gives 2
    // minutes and 121 gives 3.
    const std::string quando = segundos < 120
                                   ? fmt::format("{} segundo{}", segundos, segundos == 1 ? "" : "s")
                                   : fmt::format("{} minutos", (segundos + 59) / 60);
    return fmt::format("Muitas tentativas de entrada sem sucesso: tente novamente em {}.", quando);
}

} // namespace fw::web
