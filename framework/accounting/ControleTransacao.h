#pragma once
// Transaction numbers (TRANSCTB) of a company's journal entries. Numbers come from a sequence per company,
// DYN_GENTRANSCTB_<company>, so that two sessions never get the same number; a number that an entry of the
// company already carries (written by an import or the demo with numbers of their own) is never handed
// out: when the sequence lags behind the company's highest number it is moved past it first.

#include "framework/dm/ExecucaoExclusiva.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class Conexao;
class Sessao;

std::string NomeSequenciaTransacao(int empresa);

// The runs that change the transaction numbers of a company's entries (automatic and manual numbering, the
// split, the clearing, the renumbering, the merge) hold it against each other: two at once would read the
// same entries and the later write would undo the earlier one's. Takes the company for the caller or raises
// EExecucaoEmAndamento naming the run in progress; the hold ends with the object answered.
std::unique_ptr<ExecucaoExclusiva> TomarNumeracaoTransacoes(Sessao& sessao, std::int64_t empresa);

// A new transaction number of the company, used by no entry of it. Raises ENError for a company below 1.
std::int64_t PegarProximaTransacao(Conexao& con, int empresa);

// The numbering of one import run: new numbers for the run, and the same new number for every row that
// brings the same source number. Keep one object per run; it is not a session service.
class TnControleTransacao {
public:
    // The connection is not owned.
    explicit TnControleTransacao(Conexao& con) : con_(con) {}

    // Another company starts the mapping afresh.
    void SetCodigoEmpresa(int empresa);
    int GetCodigoEmpresa() const { return empresa_; }

    // A new number, drawn like PegarProximaTransacao; the company's highest stored number is looked at only
    // on the run's first draw, so the run costs one draw per transaction.
    std::int64_t PegarProximo();
    // `quantidade` new numbers in one draw, ascending, for a caller that knows how many it needs.
    std::vector<std::int64_t> PegarProximos(std::int64_t quantidade);
    // The number of this run for a number the source gave; the same source number answers the same.
    std::int64_t Pegar(std::int64_t numeroOrigem);
    // Forgets the mapping (the numbers drawn stay used).
    void ZerarCache();

private:
    Conexao& con_;
    int empresa_ = 0;
    bool conferiuMaior_ = false;
    std::map<std::int64_t, std::int64_t> mapa_;
};

} // namespace fw
