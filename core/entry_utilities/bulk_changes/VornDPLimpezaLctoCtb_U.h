#pragma once
// "Limpar Lançamentos Contábeis": deletes the active company's journal entries that a date range and
// optional filters select, in one transaction, through the journal-entry delete service: the entries go to
// the deleted-entry log (by the user's right) with their lines, the reconciliation of entries marked "2" is
// undone, LCDPR groups whose main entry goes lose their relations, and a detail entry whose main entry stays
// is kept. Other modules' entries stay unless the user may change them. The notices viewer runs it by class
// name over KAF document ids (ehViaKAF = "1"), with no dates or key range.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

class TVornDPLimpezaLctoCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPLimpezaLctoCtb(fw::Sessao& s);

    // Whether the company's account (a reduced code) is synthetic (TIPOCONTA 1).
    bool EhContaCtbSintetica(const std::string& conta, int empresa);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct Execucao;
    Execucao PrepararExecucao(int empresa);
    std::int64_t Limpar(const Execucao& execucao);
    void AtualizarTelas(int empresa);
};

} // namespace vorn
