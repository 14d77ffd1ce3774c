#pragma once
// Writes the entries an LCDPR process made of one source (an apportioned entry, a typed movement, an
// invoice): its detail entries through the journal-entry module in import mode (keys from the company's
// sequence), their Q100 records and their relation rows to the source, all inside one savepoint of the
// caller's transaction. A failing source leaves nothing of its own; the run goes on with the next.

#include "entries/managerial_balances/LotesSaldoCtbAbertos.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fw {
class Comando;
class Sessao;
class TnDMClientDataSet;
} // namespace fw

namespace vorn {

// The data of one LCTOCTBQ100 row.
struct TRecDadosLctoCtbQ100 {
    int CodigoEmpresa = 0;
    std::int64_t ChaveLctoCtb = 0;
    int CodigoImovel = 0;
    std::string OrigemRecurso;
    std::int64_t CodigoContaBancaria = 0;
    int TipoDocumento = 0;
    int TipoLancamento = 0;
    // 0: none.
    std::int64_t CodigoPessoa = 0;
};

// One entry to write; a side without account holds 0 and is written null.
struct DetalheLctoLCDPR {
    int empresa = 0;
    int estab = 0;
    std::int64_t contaDebito = 0;
    std::int64_t contaCredito = 0;
    fw::Decimal valor;
    // Origin code of the entry (CODIGOORIGLCTOCTB).
    std::string origem;
    // The Q100 record, when the entry has one (not for type 4). Its key is the entry's.
    std::optional<TRecDadosLctoCtbQ100> q100;
};

// One source with the entries written for it.
struct GrupoLctoLCDPR {
    int empresa = 0;
    int estab = 0;
    // The source entry; 0 when the source is written here too (`principal`).
    std::int64_t chave = 0;
    fw::Data data;
    fw::Variant historico;
    std::string complemento;
    int operacao = 0;
    // The source's participant; 0 is stored null.
    std::int64_t participante = 0;
    // The source's own entry, written first when there is none yet (typed movement, invoice); its key is
    // the relations' source key.
    std::optional<DetalheLctoLCDPR> principal;
    std::vector<DetalheLctoLCDPR> detalhes;
    // Saved detail entries to delete first (company, key), with everything that goes with them.
    std::vector<std::pair<int, std::int64_t>> excluir;
    // The source entry's own Q100 record goes (its cash-book data now lies in the details).
    bool excluirQ100Origem = false;
};

struct ResultadoGrupoLCDPR {
    std::int64_t chaveOrigem = 0;
    // (company, key) of each detail, in the order given.
    std::vector<std::pair<int, std::int64_t>> detalhes;
};

class GravacaoRateioLCDPR {
public:
    // `tag` names this writer's journal-entry module instance, freed with it.
    GravacaoRateioLCDPR(fw::Sessao& sessao, std::string tag);
    ~GravacaoRateioLCDPR();
    GravacaoRateioLCDPR(const GravacaoRateioLCDPR&) = delete;
    GravacaoRateioLCDPR& operator=(const GravacaoRateioLCDPR&) = delete;

    // The run's detail entries skip the per-row balance triggers: ReservarChaves then takes the stored
    // balances of each company's reserve that is one run of keys with no entry on it in bulk (LoteSaldoCtb).
    // On PostgreSQL that bulk write stays open for the run (ConcluirSaldos adds it), on SQLite each chunk of
    // GravarJuntos adds its own entries once written (LoteSaldoCtbAbertoEntreLotes). A group written alone
    // there, and every entry past the reserve, keeps the per-row path. Call before ReservarChaves, where the
    // caller's transaction has no savepoint of its own open.
    void SaldosEmLote();
    // Adds the run's entries to the stored balances, before the caller's transaction commits; leaving
    // without it undoes the entries written under the open bulk writes.
    void ConcluirSaldos();
    // Draws from each company's sequence at once the keys the coming groups' entries take (entries by
    // company), one draw per company instead of one per entry; an entry past its company's reserve draws
    // its own. A failing group's reserved keys are handed to the next group, as its rolled-back draws
    // would have been. Companies the user may not see are left alone (their groups fail as before).
    void ReservarChaves(const std::map<int, std::int64_t>& entradasPorEmpresa);
    // Writes the group in a savepoint of the caller's transaction: the deletions, the source entry when
    // given, every detail with its Q100 record and relation row. Raises with nothing of the group left.
    ResultadoGrupoLCDPR Gravar(const GrupoLctoLCDPR& grupo);
    // Writes the groups as Gravar writes each, but in one savepoint for all of them (a run of many sources
    // pays one savepoint and one apply of the module per chunk). Answers each group's result in order; when
    // anything fails nothing of any of them stays, their reserved keys go back, and it answers nullopt for
    // the caller to write them one by one with Gravar, which reports each failure and saves the others (an
    // error that is not an exception is raised as it is).
    std::optional<std::vector<ResultadoGrupoLCDPR>>
    GravarJuntos(std::span<const GrupoLctoLCDPR* const> grupos);
    // Deletes the saved detail entries of a source with everything that goes with them, in a savepoint.
    // Answers how many went.
    int ExcluirDetalhes(int empresa, std::int64_t chave);
    // The saved details (company, key) of a source entry.
    std::vector<std::pair<int, std::int64_t>> Detalhes(int empresa, std::int64_t chave);

    // Updates a saved detail in place: its accounts and its Q100 origin and bank account.
    void AtualizarDetalhe(int empresa, std::int64_t chave, std::int64_t contaDebito,
                          std::int64_t contaCredito, const std::string& origem, std::int64_t contaBancaria);

private:
    // Keys drawn ahead for one company, handed out in order.
    struct ChavesReservadas {
        std::vector<std::int64_t> chaves;
        std::size_t proxima = 0;
        // Ascending, one run of values, no entry on them: their balances may go in bulk.
        bool emLote = false;
    };

    fw::TnDMClientDataSet& Modulo();
    std::int64_t ProximaChave(int empresa);
    // Where each company's reserve stands, and its return there.
    std::map<int, std::size_t> PosicoesReservadas() const;
    void DevolverChaves(const std::map<int, std::size_t>& posicoes);
    void AbrirSaldosEmLote(LotesSaldoCtbAbertos& lotes);
    std::int64_t Lancar(const GrupoLctoLCDPR& grupo, const DetalheLctoLCDPR& d);
    ResultadoGrupoLCDPR LancarGrupo(const GrupoLctoLCDPR& grupo);
    void AplicarLancamentos(bool lote);
    void InserirLigacoes(const GrupoLctoLCDPR& grupo, const ResultadoGrupoLCDPR& r);
    void InserirQ100(const TRecDadosLctoCtbQ100& q100);
    void InserirRelacao(const GrupoLctoLCDPR& grupo, std::int64_t chaveOrigem, int empresaDet,
                        std::int64_t chaveDet);
    void ExcluirLancamentos(const std::vector<std::pair<int, std::int64_t>>& chaves);
    void Descartar();

    fw::Sessao& sessao_;
    std::string tag_;
    std::string classe_;
    fw::TnDMClientDataSet* modulo_ = nullptr;
    std::map<int, ChavesReservadas> reservadas_;
    bool saldosEmLote_ = false;
    // PostgreSQL: the run's bulk writes, open until ConcluirSaldos.
    LotesSaldoCtbAbertos lotesDaRodada_;
    // The Q100 and relation inserts, prepared once per writer: a run writes them for every detail.
    std::unique_ptr<fw::Comando> insertQ100_;
    std::unique_ptr<fw::Comando> insertRelacao_;
};

} // namespace vorn
