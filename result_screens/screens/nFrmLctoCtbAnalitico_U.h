#pragma once
// The analytic journal-entry form (registered by its unit): the rows of one transaction under the panel,
// appended only while the transaction is unbalanced, a new row's value starting with the difference, the
// history descriptions cached and the history look-up kept to the groups of the row's accounts.

#include "framework/dm/TelasResultado.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fw {
class TnDMPowerParam;
}

namespace vorn {

class TnFrmLctoCtbAnalitico : public fw::TnTelaResultado {
public:
    using TnTelaResultado::TnTelaResultado;

    void Configurar() override;
    nlohmann::json Declaracao() const override;

    // Rows can be added while the difference is not "0,00".
    bool PodeAcrescentar() const;
    // The value a new row's empty value cell starts with: the difference.
    std::string ValorNovaLinha() const;
    // The history's description, read once per code; empty for no code or one not found.
    std::string GetHistorico(std::string_view codigo);
    // The history look-up's filter for a row's company and accounts: `recebido` restricted to the history
    // groups of the two accounts; unchanged when they have none.
    std::string FiltroHistorico(std::int64_t empresa, std::int64_t contaDeb, std::int64_t contaCred,
                                const std::string& recebido);
    // How many times the database was read for a history description.
    int LeiturasHistorico() const { return leituras_; }

private:
    std::map<std::string, std::string, std::less<>> FDicHistorico;
    int leituras_ = 0;
};

} // namespace vorn
