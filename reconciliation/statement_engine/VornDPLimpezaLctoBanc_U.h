#pragma once
// "Limpar Lançamentos Bancários/Cartão Crédito/Investimento": deletes a company's statement lines of a period
// (bank, card, investment or all three), optionally of some establishments and accounts and only reconciled
// or only open ones, keeping or clearing the related entries' flags. The whole run is one transaction.

#include "framework/dm/TnDMPowerParam.h"
#include "reconciliation/statement_engine/LimpezaLctoBanc.h"

namespace vorn {

class TVornDPLimpezaLctoBanc : public fw::TnDMPowerParam {
public:
    explicit TVornDPLimpezaLctoBanc(fw::Sessao& s);

protected:
    TVornDPLimpezaLctoBanc(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao);
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    ParametrosLimpezaLctoBanc LerParametros();
    std::int64_t Limpar(const ParametrosLimpezaLctoBanc& parametros,
                        const std::vector<TnTipoMovimento>& tipos);
    void AtualizarTelas(int empresa, const std::vector<TnTipoMovimento>& tipos);
};

// The same clean-up, offered as "Limpar Lançamentos" in the bank reconciliation work area.
class TVornDPLimpezaLctoBancAreaTrabalho : public TVornDPLimpezaLctoBanc {
public:
    explicit TVornDPLimpezaLctoBancAreaTrabalho(fw::Sessao& s);
};

} // namespace vorn
