#pragma once
// What a click on a conference grid does: the selection rules of the two grids, the dates the entry grid
// is narrowed to and the totals of the selected rows (exact decimals).

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "reconciliation/statement_engine/MarcacaoConferencia.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn {

struct TotaisSelecaoConferencia {
    fw::Decimal extrato;
    fw::Decimal contabil;
    fw::Decimal diferenca;
};

class SelecaoConferencia {
public:
    SelecaoConferencia(std::vector<LinhaExtratoConferencia>& linhas, std::vector<LinhaLctoConferencia>& lctos)
        : linhas_(linhas), lctos_(lctos), marcacao_(linhas, lctos) {}

    void Reindexar() { marcacao_.Reindexar(); }
    // Answers the message shown instead when the selection is refused (the line then stays unselected).
    std::optional<std::string> SelecionarLinha(std::size_t linha, bool selecionar);
    void SelecionarLcto(std::size_t lcto, bool selecionar);

    // The dates of the selected lines; none: every entry is shown.
    std::set<fw::Data> DatasSelecionadas() const;
    TotaisSelecaoConferencia Totais() const;

    const MarcacaoConferencia& Marcacao() const { return marcacao_; }

private:
    std::vector<LinhaExtratoConferencia>& linhas_;
    std::vector<LinhaLctoConferencia>& lctos_;
    MarcacaoConferencia marcacao_;
};

} // namespace vorn
