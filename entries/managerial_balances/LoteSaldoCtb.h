#pragma once
// The stored balances of a bulk write of journal entries (imports, closings, bulk processes, the demo).
// While a LoteSaldoCtb is open, the entries the writer appends to the company with keys in its range skip the
// per-row balance triggers; Concluir adds them all with one grouped statement per stored table, in the same
// transaction, so the stored balances come out as the per-row path (and the rebuild) would leave them. The
// per-history balances are not added: the company is marked for their rebuild (SaldoCtbMensalHist.h).

#include "framework/db/Conexao.h"
#include "framework/db/Dialeto.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

// The upsert over the entries of :pEmpresa with keys :pInicio..:pFim into one national table (daily or
// monthly), the plain insert of the same rows grouped (PostgreSQL only: empty on SQLite), and the probe for
// rows of the company between :pDe and :pAte (for the monthly table, from the first day of :pDe's month),
// which tells whether the insert will do. SQLite: for the monthly table, the upsert of one month :pMes
// grouped from the daily rows :pDe..:pAte, which takes the place of `somar` when the daily table had no row
// on the range's days; for the daily table, the keys each upsert covers (0: the whole range at once).
struct ComandoLoteSaldoCtb {
    std::string somar, inserir, temLinhas;
    bool mensal = false;
    std::string mesDosDias;
    std::int64_t chavesPorComando = 0;
};

class LoteSaldoCtb {
public:
    // The keys must be the writer's own (drawn from the company's key sequence); entries with other keys keep
    // the per-row path. Opens a savepoint: leaving without Concluir undoes the appended entries too.
    LoteSaldoCtb(fw::Conexao& con, int codigoEmpresa, std::int64_t primeiraChave, std::int64_t ultimaChave);
    ~LoteSaldoCtb();
    LoteSaldoCtb(const LoteSaldoCtb&) = delete;
    LoteSaldoCtb& operator=(const LoteSaldoCtb&) = delete;

    // Adds the range's entries to the stored balances and closes the bulk write.
    void Concluir();
    // Takes the keys after the range, up to ultimaChave, into the open bulk write: they must be the writer's
    // own too, and no entry may hold one yet.
    void Estender(std::int64_t ultimaChave);

    int Empresa() const { return empresa_; }
    std::int64_t PrimeiraChave() const { return inicio_; }
    std::int64_t UltimaChave() const { return fim_; }

private:
    void NomearLoteParaGatilhos(const std::string& faixa);

    fw::Conexao& con_;
    fw::Transacao transacao_;
    int empresa_;
    std::int64_t inicio_, fim_;
    bool concluido_ = false;
};

// Whether no entry of the company holds a key from `de` to `ate`: one already there (its key given, not
// drawn) would be counted twice by the grouped write.
bool SemLctoNaFaixaSaldoCtb(fw::Conexao& con, int codigoEmpresa, std::int64_t de, std::int64_t ate);

// Whether the keys, ascending, are one unbroken run that no entry of the company holds: only such a run can
// take a bulk write (another session's draws may split a reserve, and a key given rather than drawn may
// already sit in it; the grouped write would then miss or count twice).
bool FaixaLivreSaldoCtb(fw::Conexao& con, int codigoEmpresa, const std::vector<std::int64_t>& chaves);

// The condition that an entry row (named by `linha`: "NEW", "OLD", an alias) lies in an open bulk write's
// range, its SALDOCTBLOTE row: the balance triggers leave such rows to the bulk write.
std::string NoLoteAbertoSaldoCtb(const std::string& linha);

// PostgreSQL: the transaction-local setting that names the open bulk write's range ("company,first,last")
// to the triggers' WHEN conditions.
inline constexpr const char* kConfigLoteSaldoCtb = "vorn.saldoctb_lote";

// The daily and the monthly national tables; the currency tables run only when SqlLoteSaldoCtbTemMoeda finds
// a row (:pEmpresa, the range's first and last day :pDe and :pAte, its keys :pInicio and :pFim).
std::vector<ComandoLoteSaldoCtb> ComandosLoteSaldoCtb(fw::Dialeto dialeto);
std::vector<std::string> ComandosLoteSaldoCtbMoeda(fw::Dialeto dialeto);
std::string SqlLoteSaldoCtbTemMoeda(fw::Dialeto dialeto);

} // namespace vorn
