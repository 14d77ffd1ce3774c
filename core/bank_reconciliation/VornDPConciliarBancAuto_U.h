#pragma once
// "Conciliar Lançamentos Bancários - Automático": each open statement line of one bank account in the
// active bank-line period is taken by the first open entry that moves the account on the line's side for
// the same value, in the line's establishment or those named, and whose history's checks pass (date,
// document number, bank description). Each pair is written alone, with the three records every road keeps
// (relation row, line flag naming the entry, entry side "2"), so the conference shows and undoes it; a pair
// that cannot be written is a problem of its line and the run goes on.

#include "framework/accounting/ProcessoImportExtrato.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>

namespace vorn {

class TVornDPConciliarBancAuto : public fw::TnDMPowerParam, public fw::ProcessoImportExtrato {
public:
    explicit TVornDPConciliarBancAuto(fw::Sessao& s);

    // Driven by a statement import: no period check, and the summary goes under the run's heading.
    void SetImportado(bool importado) override { importado_ = importado; }

    struct Contagem {
        int total = 0;
        int conciliados = 0;
        int problemas = 0;
    };
    const Contagem& UltimaContagem() const { return contagem_; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    bool importado_ = false;
    int empresa_ = 0;
    int estab_ = 0;
    std::int64_t conta_ = 0;
    bool detalhar_ = false;
    std::string estabs_;
    Contagem contagem_;
};

} // namespace vorn
