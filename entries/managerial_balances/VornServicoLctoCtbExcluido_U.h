#pragma once
// The deleted-entry log: before entries are deleted, they are copied with their cost-centre and activity
// lines under a log id drawn from GEN_IDLCTOCTBEXCL; a logged entry can be brought back under a new key.
// Everything runs in the caller's transaction (as a savepoint of it): all of a call or nothing.

#include "entries/managerial_balances/VornServicoLctoCtbExcluidoRepositorio_U.h"

#include "framework/base/Data.h"
#include "framework/base/Variant.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fw {
class ENError;
class Sessao;
} // namespace fw

namespace vorn {

class TConjuntoChavesLctoCtb;
class TnRegrasDataLctoCtb;

// What a run restoring many logged entries tells its caller as it goes; each may be left empty.
struct TnEventosRestauracaoLctoCtbExcl {
    // Asked before each entry: true ends the run there, what was restored staying.
    std::function<bool()> cancelado;
    // Once for each entry restored or refused.
    std::function<void()> avancar;
    // An entry refused, with the error that refused it; the run goes on with the next.
    std::function<void(std::int64_t id, const fw::ENError& erro)> recusado;
};

class TnServicoLctoCtbExcluido {
public:
    explicit TnServicoLctoCtbExcluido(fw::Sessao& sessao);
    ~TnServicoLctoCtbExcluido();
    TnServicoLctoCtbExcluido(const TnServicoLctoCtbExcluido&) = delete;
    TnServicoLctoCtbExcluido& operator=(const TnServicoLctoCtbExcluido&) = delete;

    // Reads the company's use of activities and cost centres when the company changes.
    void SetCodigoEmpresa(int empresa);
    int GetCodigoEmpresa() const { return empresa_; }
    bool UsaAtividades() const { return usaAtividades_; }
    bool UsaCentroCusto() const { return usaCentroCusto_; }

    // Logs one entry of the current company with its lines; answers the log id. Raises when the entry is
    // not there.
    std::int64_t InserirLctoCtbExclIndividual(std::int64_t chave);
    // Logs every entry of the current company the filter selects, one log id each; answers how many.
    std::int64_t InserirLctoCtbExclColetivo(const TParansLctoCtbExcl& filtro);
    // Logs every entry of a key set still there, of any company, with its lines: the log ids are drawn for
    // the whole set in one statement and the rows copied by one statement per log table. Answers how many
    // entries were logged.
    std::int64_t InserirLctoCtbExclConjunto(TConjuntoChavesLctoCtb& chaves);
    // Removes a log entry with its lines.
    void ExcluirLctoCtbExclIndividual(std::int64_t id);
    // Removes the log entries `ids` with their lines, one statement per log table.
    void ExcluirLctoCtbExclConjunto(const std::vector<std::int64_t>& ids);
    // Brings a logged entry of the current company back under a new key, with the lines asked for, and
    // removes it from the log. The entry passes the posting rules of a typed one (company access, fiscal
    // year, posting window, batch, closed IFRS period). Raises when the log entry is not there, when a rule
    // refuses it, or when it holds lines the call would leave behind.
    void RestaurarLctoCtbExclIndividual(std::int64_t id, std::int64_t chaveNova, bool comGerencial,
                                        bool comAtividades);
    // Brings the logged entries `ids` of the current company back in their order, each with all of its
    // lines under a new key of the company's sequence (a key taken meanwhile replaced by the next, up to
    // ten times), and removes them from the log. Each entry passes the rules of
    // RestaurarLctoCtbExclIndividual and is restored whole or not at all: a refused one is reported and stays
    // logged while the next goes on. Answers the ids restored, in their order.
    std::vector<std::int64_t> RestaurarLctoCtbExclLote(const std::vector<std::int64_t>& ids,
                                                       const TnEventosRestauracaoLctoCtbExcl& eventos);

private:
    // What a restore checks of a log row.
    struct Logado {
        int empresa = 0;
        fw::Data data;
        fw::Variant lote;
        std::string origem;
    };
    using Logados = std::map<std::int64_t, Logado>;
    // One run's prepared statements, posting rules and keys drawn ahead.
    struct Restauracao;

    Logados LerLogados(const std::vector<std::int64_t>& ids);
    // The log row of `id`, of the current company; raises when there is none.
    const Logado& LogadoDaEmpresa(const Logados& logados, std::int64_t id) const;
    void ValidarRestauracao(TnRegrasDataLctoCtb& regras, const Logado& logado);
    // The entry and the lines asked for copied back under `chave`.
    void InserirRestaurado(Restauracao& restauracao, std::int64_t id, std::int64_t chave, bool comGerencial,
                           bool comAtividades);
    std::vector<std::int64_t> AceitosDoBloco(Restauracao& restauracao, const std::vector<std::int64_t>& bloco,
                                             const Logados& logados,
                                             const TnEventosRestauracaoLctoCtbExcl& eventos, bool& cancelado);
    bool RestaurarBloco(Restauracao& restauracao, const std::vector<std::int64_t>& bloco,
                        const TnEventosRestauracaoLctoCtbExcl& eventos, std::vector<std::int64_t>& feitos);
    bool RestaurarBlocoUmAUm(Restauracao& restauracao, const std::vector<std::int64_t>& bloco,
                             const Logados& logados, const TnEventosRestauracaoLctoCtbExcl& eventos,
                             std::vector<std::int64_t>& feitos);
    bool RestaurarComSavepoint(Restauracao& restauracao, std::int64_t id, const Logados& logados,
                               const TnEventosRestauracaoLctoCtbExcl& eventos);
    void RestaurarBlocoSemSavepoint(Restauracao& restauracao, const std::vector<std::int64_t>& aceitos,
                                    const TnEventosRestauracaoLctoCtbExcl& eventos,
                                    std::vector<std::int64_t>& feitos);
    bool RestaurarSemSavepoint(Restauracao& restauracao, std::int64_t id,
                               const TnEventosRestauracaoLctoCtbExcl& eventos);
    TVornServicoLctoCtbExcluidoRepositorio& Repositorio();
    void Executar(const ComandoSQL& comando);

    fw::Sessao& sessao_;
    int empresa_ = 0;
    int empresaLida_ = -1;
    bool usaAtividades_ = false;
    bool usaCentroCusto_ = false;
    // Read from the database on first use.
    std::unique_ptr<TVornServicoLctoCtbExcluidoRepositorio> repositorio_;
};

} // namespace vorn
