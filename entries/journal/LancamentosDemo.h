#pragma once
// The demonstration fillers' hand-written entries and changes, through the services a user's entries go
// through: new entries by the posting engine (the entry module in import mode), changes of stored entries by
// the writer of stored entries, so the demonstration's data passes the rules typed data does.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"
#include "framework/session/Sessao.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

// A batch session for a filler: the administrator, who sees every company, on the filler's connection.
class SessaoDemo {
public:
    explicit SessaoDemo(fw::Conexao& con);
    fw::Sessao& operator*() { return sessao_; }
    fw::Sessao* operator->() { return &sessao_; }

private:
    fw::Sessao sessao_;
    fw::EscopoSessao escopo_;
};

struct LancamentoDemo {
    int estab = 1;
    fw::Data data;
    // 0: the entry has no such side.
    std::int64_t debito = 0;
    std::int64_t credito = 0;
    fw::Decimal valor;
    // Null: none.
    fw::Variant historico;
    std::string complemento;
    std::string origem;
    std::string chaveOrigem;
    // 0: none.
    int lote = 0;
};

// The code of the history register's entry with that description; null when there is none. A complement
// is written under a history (the history 0 when none is given), whose text comes first in the entry's.
fw::Variant HistoricoDemo(fw::Conexao& con, const std::string& descricao);

// Posts the company's entries in one run of the posting engine, in the caller's transaction; answers the keys
// stored, in the order given. Raises with the engine's messages when any entry is refused (the caller's
// transaction is then undone).
std::vector<std::int64_t> LancarDemo(fw::Sessao& sessao, int empresa,
                                     const std::vector<LancamentoDemo>& lctos);

// Posts the entry whole and then takes one side away (the credit side, or the debit side), as a half-typed
// transaction leaves it: the entry rules keep a new entry's day balanced. Answers the key. Its other half
// goes on another day by a second call with the other side taken away, so that the books balance.
std::int64_t LancarUmLadoDemo(fw::Sessao& sessao, int empresa, const LancamentoDemo& lcto, bool semCredito);

// Changes the value of one stored cost-centre line of an entry side through the cost-centre lines screen, as
// a user retypes it.
void AlterarValorGerencialDemo(fw::Sessao& sessao, int empresa, std::int64_t chave, int natureza,
                               std::int64_t centro, const fw::Decimal& valor);

} // namespace vorn
