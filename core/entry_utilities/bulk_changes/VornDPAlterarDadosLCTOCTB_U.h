#pragma once
// "Alterar Dados Lançamento Contábil": changes one field of many journal entries (the date, the history code
// or a text in the complement) for every chosen company and establishment. One transaction for the run and a
// savepoint per pair: a pair that fails rolls back alone and the next one runs. Each pair's work is done by
// the strategy of the chosen field, through the entry writer. An entry the strategy may not change as asked
// (the entries' rules: closed period, posting window, closed batch; for the date, the new date's rules)
// refuses the whole run before any pair is changed.

#include "core/entry_utilities/bulk_changes/VornAlterarDadosLctoCtb_U.h"
#include "framework/dm/TnDMPowerParam.h"

#include <memory>
#include <string>

namespace vorn {

class TVornDPAlterarDadosLCTOCTB : public fw::TnDMPowerParam {
public:
    explicit TVornDPAlterarDadosLCTOCTB(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    std::unique_ptr<TnAlterarDadosLctoCtb> CriarAlteracao();
    // The posting-window refusal of the history and complement changes for the company, or empty.
    std::string VerificarPeriodo(int empresa) const;

    int FAlterarCampo = 0;
    fw::Data FDataInicial;
    fw::Data FDataFinal;
    fw::Data FDataAtual;
    fw::Data FNovaData;
};

} // namespace vorn
