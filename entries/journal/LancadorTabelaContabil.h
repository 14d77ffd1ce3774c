#pragma once
// Posts journal entries from the lines of an accounting table (TABELACTBFISLCTOCTB): each table line gives a
// one-sided line whose value is its rule over the source row's amounts; a debit line and a credit line of the
// same value, history and complement are joined into one two-sided entry when exactly one partner matches.
// The lines are saved through the journal-entry module in import mode, inside a savepoint of the caller's
// transaction per source row, so a failing row leaves nothing of its own and the run goes on. Shared by the
// integrations that post from accounting tables (loans, card data).

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fw {
class Sessao;
class TnDMClientDataSet;
} // namespace fw

namespace vorn {

class ChavesSaldosEmLote;

struct LinhaTabelaContabil {
    std::int64_t tabela = 0;
    int seq = 0;
    // 1 debit, -1 credit.
    int natureza = 0;
    std::int64_t conta = 0;
    fw::Variant historico;
    std::string complemento;
    std::string regra;
};

// One line ready to post; a side without an account holds 0.
struct LinhaLancamento {
    std::int64_t contaDebito = 0;
    std::int64_t contaCredito = 0;
    fw::Variant historico;
    std::string complemento;
    fw::Decimal valor;
    std::string regra;
};

// What the lines of one source row share.
struct OrigemLancamento {
    int empresa = 0;
    int estab = 0;
    fw::Data data;
    std::string chaveOrigem;
    std::string codigoOrigem;
    std::vector<LinhaLancamento> linhas;
};

class LancadorTabelaContabil {
public:
    // `tag` names the run's journal-entry module instance, freed with this object.
    LancadorTabelaContabil(fw::Sessao& sessao, std::string tag);
    ~LancadorTabelaContabil();
    LancadorTabelaContabil(const LancadorTabelaContabil&) = delete;
    LancadorTabelaContabil& operator=(const LancadorTabelaContabil&) = delete;

    // The table lines of a company, by table, rule and sequence.
    static std::map<std::int64_t, std::vector<LinhaTabelaContabil>> CarregarTabelas(fw::Sessao& sessao,
                                                                                    int empresa);
    // The rule's value over the variables (names ignore case); 0 for a blank rule.
    static fw::Decimal CalcularRegra(const std::string& regra,
                                     const std::map<std::string, fw::Decimal>& variaveis);
    // The lines joined: a one-sided line with exactly one partner of the other side, same value, history and
    // complement, becomes one two-sided line; any other line stays as it is.
    static std::vector<LinhaLancamento> Agrupar(const std::vector<LinhaLancamento>& linhas);

    // Joins and saves the source row's lines, then runs `depois` (relation rows, flags) with the keys saved,
    // all in one savepoint of the caller's transaction: a failure undoes them together and raises. A company
    // that keeps the SPED book gives all the row's entries one new transaction number.
    std::vector<std::int64_t> Lancar(const OrigemLancamento& origem,
                                     const std::function<void(const std::vector<std::int64_t>&)>& depois);

    // A run of about `origens` source rows in one transaction: their entries skip the per-row balance
    // triggers and the stored balances take them once, at Concluir (LoteSaldoCtb), since row after row
    // would update the same balance rows once per entry (on PostgreSQL each update leaves a row version
    // that every later one walks until the commit). Keys are drawn in blocks for the rows still to come.
    // Call where the caller's transaction has no savepoint of its own open; Concluir before it commits.
    void SaldosEmLote(std::size_t origens);
    // Adds the run's entries to the stored balances; leaving without it undoes them.
    void Concluir();

private:
    fw::TnDMClientDataSet& Modulo();
    void Descartar();
    std::vector<std::int64_t> ChavesNovas(int empresa, std::size_t quantas);

    fw::Sessao& sessao_;
    std::string tag_;
    std::string classe_;
    fw::TnDMClientDataSet* modulo_ = nullptr;
    // The run in bulk: the rows still to come and the keys with their bulk writes.
    std::size_t origensRestantes_ = 0;
    std::unique_ptr<ChavesSaldosEmLote> lote_;
};

} // namespace vorn
