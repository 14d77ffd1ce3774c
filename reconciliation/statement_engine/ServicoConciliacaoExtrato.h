#pragma once
// Reconcile one statement line with entries, and undo it: the one service the conference screen, the
// browser and any other road call. Each operation is one transaction: the relation rows, the line's flag
// and the flag of each entry's side on the statement's account agree afterwards, or nothing is written.
// Everything is read again inside the transaction, so two sessions never reconcile one line or one entry
// twice.

#include "entries/journal/RegistroConciliacaoExtrato.h"
#include "framework/base/Decimal.h"
#include "reconciliation/statement_engine/TiposConciliacaoExtrato.h"

#include <string>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

// The entries' sum and the line's value agree once both are rounded to the cent.
using vorn::ValoresConciliacaoConferem;

// One statement line paired with one entry by the automatic matching.
struct ParConciliacaoExtrato {
    ChaveLinhaExtrato linha;
    ChaveLctoConferencia lcto;
};

class ServicoConciliacaoExtrato {
public:
    ServicoConciliacaoExtrato(fw::Sessao& sessao, TnTipoMovimento tipo) : sessao_(sessao), tipo_(tipo) {}

    // The one selected line with the selected entries, whose signed values must add up to the line's (to
    // the cent). Answers the row identifier the line and its entries now share.
    std::string Conciliar(const std::vector<ChaveLinhaExtrato>& linhasSelecionadas,
                          const std::vector<ChaveLctoConferencia>& lctosSelecionados);
    // Undoes the one selected line with every entry reconciled with it, whatever the grid shows; answers
    // those entries.
    std::vector<ChaveLctoConferencia> Desconciliar(const std::vector<ChaveLinhaExtrato>& linhasSelecionadas);
    // Records every pair in one transaction, with no value check (the matching's settings decide what a
    // pair is). A line or an entry's side no longer open, or an entry that does not touch the line's
    // account, refuses the whole run: nothing is written. `chaveNaLinha`: the line also keeps its entry's key
    // (an entry made from the line).
    void ConciliarPares(const std::vector<ParConciliacaoExtrato>& pares, bool chaveNaLinha = false);

private:
    fw::Sessao& sessao_;
    TnTipoMovimento tipo_;
};

} // namespace vorn
