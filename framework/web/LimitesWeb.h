#pragma once
// What one user may hold on the web server (sessions, uploaded files, globals) and the back-off of failed
// logins. The failed-login counts live in the server process only: they concern the server, not the data,
// and start again when it restarts.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace fw::web {

using RelogioWeb = std::function<std::chrono::steady_clock::time_point()>;

struct LimitesWeb {
    // A login beyond it ends the user's least recently used session.
    std::size_t sessoesPorUsuario = 8;
    // Over every session of the user; a new upload removes the oldest ones until it fits.
    std::size_t arquivosPorUsuario = 50;
    std::uint64_t bytesArquivosPorUsuario = 256ull * 1024 * 1024;
    std::size_t globaisPorSessao = 500;
    // Of a global's name and of its value.
    std::size_t bytesPorGlobal = 8 * 1024;
    // Failures allowed before the first wait, per login from one client address and per client address
    // (a whole office may share one). A login's failures from one address never hold it at another, so an
    // outsider cannot keep its owner out; the address's count brakes guessing over many logins.
    int falhasLoginPorConta = 5;
    int falhasLoginPorEndereco = 30;
    // The wait doubles at each further failure, up to the maximum; a quiet spell forgets the failures.
    std::chrono::seconds esperaLoginInicial{1};
    std::chrono::seconds esperaLoginMaxima = std::chrono::minutes(15);
    std::chrono::seconds esquecerFalhasApos = std::chrono::hours(1);
    // Past the free failures, an attempt waits this long at most for the one being checked to end (real
    // time): a login in flight is not a failure, but may become one.
    std::chrono::milliseconds esperaVezLogin = std::chrono::seconds(10);
    // The server's clock; tests give their own.
    RelogioWeb relogio = [] { return std::chrono::steady_clock::now(); };
};

// The failed logins of one server, by login (known or not, alike) with client address, and by client
// address.
class TentativasLogin {
public:
    // A login being checked. Past the free failures the next attempt waits for it to end (Falhou or Entrou),
    // so that guesses sent in parallel cannot pass the free failures together; one that ends otherwise (an
    // error) counts nothing.
    class Tentativa {
    public:
        Tentativa(Tentativa&& outra) noexcept;
        Tentativa& operator=(Tentativa&&) = delete;
        ~Tentativa();

        // How long to wait before trying again; zero when the attempt may go on.
        std::chrono::seconds Espera() const { return espera_; }
        void Falhou();
        // Forgets the login's failures from this address; the address keeps its own, so one good account does
        // not clear it.
        void Entrou();

    private:
        friend class TentativasLogin;
        Tentativa(TentativasLogin* dono, std::string conta, std::string endereco,
                  std::chrono::seconds espera);

        TentativasLogin* dono_;
        std::string conta_;
        std::string endereco_;
        std::chrono::seconds espera_;
    };

    explicit TentativasLogin(const LimitesWeb& limites) : limites_(limites) {}

    Tentativa Iniciar(std::string_view login, std::string_view endereco);

private:
    struct Contagem {
        int falhas = 0;
        int emCurso = 0;
        std::chrono::steady_clock::time_point ultimaFalha;
        std::chrono::steady_clock::time_point liberaEm;
    };
    using Tabela = std::map<std::string, Contagem, std::less<>>;
    using Instante = std::chrono::steady_clock::time_point;

    void Esquecer(Contagem& c, Instante agora) const;
    std::chrono::steady_clock::duration Restante(Tabela& tabela, std::string_view chave,
                                                 Instante agora) const;
    bool Ocupada(Tabela& tabela, std::string_view chave, int livres, Instante agora) const;
    Contagem& Entrada(Tabela& tabela, const std::string& chave, Instante agora);
    void Podar(Tabela& tabela, Instante agora);
    void Encerrar(const Tentativa& t, bool falhou, bool entrou);

    const LimitesWeb& limites_;
    std::mutex mutex_;
    std::condition_variable vez_;
    Tabela contas_;
    Tabela enderecos_;
};

// "Muitas tentativas de entrada sem sucesso: tente novamente em 2 minutos."
std::string MensagemEsperaLogin(std::chrono::seconds espera);

} // namespace fw::web
