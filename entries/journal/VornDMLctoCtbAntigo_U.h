#pragma once
// The older journal-entry module, which an installation can still choose (fw::PegarNomeClasseLctoCtb names
// it). Its entry rules are the current module's and run by the same code: posting, refusing, deleting,
// transactions, the user posting window, the managerial split and the balance cache. It chooses its screen
// behaviour by the run mode instead of a strategy picked by kind of screen, and says below where that
// behaviour differs.

#include "entries/journal/VornDMLctoCtb_U.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

namespace vorn {

class TVornDMLctoCtbAntigo : public TVornDMLctoCtb {
public:
    TVornDMLctoCtbAntigo(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao);

    // The balance texts of one account for the web screen: {"DEBITO", "CREDITO"}, both "R$ 0,00" but for
    // the side asked ("debito" or "credito"), which gets the account's balance at the day.
    nlohmann::json AlterarCampoDebitoCreditoAjax(int empresa, int estab, std::int64_t conta, fw::Data data,
                                                 std::string_view lado);

protected:
    // Serving the web: the web behaviour. Elsewhere the desktop one, which in cloud mode puts none of the
    // entry screen's own controls on the form (origin key, status, titles and balances).
    std::unique_ptr<ILctoCtb> CriarEstrategiaLctoCtb() override;
    // The row's side is calculated only for the web screen.
    bool TemNaturLctoCtbCalculado() const override;
};

// The same screen, opened from the functional-currency work area.
class TVornDMLctoCtbAreaTrabalho : public TVornDMLctoCtbAntigo {
public:
    using TVornDMLctoCtbAntigo::TVornDMLctoCtbAntigo;
};

} // namespace vorn
