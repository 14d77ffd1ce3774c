#pragma once
// The rules on the date of a journal entry, kept once for every road that gives an entry a date: the entry
// module's validation (typed, imported or posted by a process) and the processes that move entries to
// another date. Each rule raises fw::EnField on the field it concerns, with the text the entry screen shows:
// the company's fiscal year, the user posting window, the period the user selected, the entry's batch and,
// for an IFRS adopter, the situation of the fiscal-year period.

#include "framework/base/Data.h"
#include "framework/base/Variant.h"

#include <optional>
#include <string>
#include <string_view>

namespace fw {
class Sessao;
}

namespace vorn {

class TVornConfigEmpresaLctoCtb;

// LOTECTB.SITUACAOLOTECTB of a closed batch, whose entries may no longer change.
inline constexpr std::string_view kSituacaoLoteFechadoLctoCtb = "1";

// The batch of an entry (LOTECTB); an entry without a batch, or a company without batches, belongs to none.
struct TnLoteLctoCtb {
    bool PertenceLote = false;
    fw::Data DataInicialLote;
    fw::Data DataFinalLote;
    // False while the batch is closed (kSituacaoLoteFechadoLctoCtb).
    bool AlteracaoLote = true;
    std::string CodigoOrigLctoCtb;
};

class TnRegrasDataLctoCtb {
public:
    // `config` reads the configuration of the company of the entries checked.
    TnRegrasDataLctoCtb(fw::Sessao& sessao, TVornConfigEmpresaLctoCtb& config)
        : sessao_(sessao), config_(config) {}

    // The date lies in the company's fiscal year, both days included; a company without one takes no entry.
    void ValidarExercicio(int empresa, fw::Data data);
    // An opening entry is stored on the day before the fiscal year's first month, so that the balances before
    // the year are the opening ones, and belongs to the year it opens: on that day the fiscal-year and
    // selection rules judge it as of the year's first day. Any other date is judged as it stands.
    fw::Data DataRegrasAbertura(fw::Data data);
    // The day before the first day of the fiscal-year start's month.
    static fw::Data DataAberturaExercicio(fw::Data inicioExercicio);
    // For a limited user, the date lies in the company's window; an entry being changed (`anterior`, its
    // stored date) may not be moved when it lies outside, not even into the window.
    void ValidarLimiteUsuario(int empresa, fw::Data data, std::optional<fw::Data> anterior);
    // The date lies in the period the user selected, when one is selected.
    void ValidarSelecao(fw::Data data);
    // The batch `codigo` of the company; none for an empty code or a company without batches.
    TnLoteLctoCtb PegarLote(int empresa, const fw::Variant& codigo);
    // The batch's period holds the date, its origin (when the company uses origins) is the entry's, and it
    // still takes entries; an import may post to a closed batch.
    void ValidarLote(const TnLoteLctoCtb& lote, fw::Data data, const std::string& origem, bool importacao);
    // For an IFRS adopter, neither the date nor the stored date of an entry being changed lies in a closed
    // period, and a reworked period takes only entries of origin "AA".
    void ValidarSituacaoExercicio(int empresa, fw::Data data, std::optional<fw::Data> anterior,
                                  const std::string& origem);

private:
    void ValidarSituacaoData(int empresa, fw::Data data, const std::string& origem);

    fw::Sessao& sessao_;
    TVornConfigEmpresaLctoCtb& config_;
};

} // namespace vorn
