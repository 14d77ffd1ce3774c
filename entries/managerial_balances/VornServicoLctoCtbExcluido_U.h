#pragma once
// The deleted-entry log: before entries are deleted, they are copied with their cost-centre and activity
// lines under a log id drawn from GEN_IDLCTOCTBEXCL; a logged entry can be brought back under a new key.
// Everything runs in the caller's transaction (as a savepoint of it): all of a call or nothing.

#include "entries/managerial_balances/VornServicoLctoCtbExcluidoRepositorio_U.h"

#include "framework/base/Data.h"
#include "framework/base/Variant.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fw {
class Sessao;
}

namespace vorn {

class TConjuntoChavesLctoCtb;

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
    // Brings a logged entry of the current company back under a new key, with the lines asked for, and
    // removes it from the log. The entry passes the posting rules of a typed one (company access, fiscal
    // year, posting window, batch, closed IFRS period). Raises when the log entry is not there, when a rule
    // refuses it, or when it holds lines the call would leave behind.
    void RestaurarLctoCtbExclIndividual(std::int64_t id, std::int64_t chaveNova, bool comGerencial,
                                        bool comAtividades);

private:
    void ValidarRestauracao(fw::Data data, const fw::Variant& lote, const std::string& origem);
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
