#pragma once
// The result screens of a company group's consultations (trial balance, balance sheet, statements): the
// process publishes one dataset per company code, 0 being the consolidated result, under its table's name,
// then runs "actConfigurarCxGrid". The screen keeps one tab per code in a map, the consolidated one first,
// and never uses a code as a position; a code absent from a later run keeps its tab, hidden. No drill-down.

#include "framework/dm/TelasResultado.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class TnClientDataSet;
class TnGerentecxGrid;
} // namespace fw

namespace vorn {

// What the group processes publish: company code (0 = the consolidated result) -> its dataset.
using TnDataSetsGrupo = std::map<int, std::shared_ptr<fw::TnClientDataSet>>;

class TnTelaAbasGrupo : public fw::TnTelaResultado {
public:
    struct Aba {
        int empresa = 0;
        std::string caption;
        // The published result the tab shows ("Cds" + code).
        std::string resultado;
        fw::TnClientDataSet* dados = nullptr;
        std::unique_ptr<fw::TnGerentecxGrid> grade;
        bool visivel = false;
    };

    explicit TnTelaAbasGrupo(fw::TnDMPowerParam& processo);
    ~TnTelaAbasGrupo() override;

    void Configurar() override;
    nlohmann::json Declaracao() const override;
    const fw::TnGerentecxGrid* Grade(std::string_view resultado) const override;

    // Builds or refreshes the tabs from the published table.
    void ConfigurarAbas();
    // The tabs shown: the consolidated one, then the companies by code.
    std::vector<const Aba*> AbasVisiveis() const;
    const Aba* AbaDaEmpresa(int empresa) const;
    // "Saldo Consolidado" for 0, else "Empresa k" + " - " + the name of establishment 1 when it has one; then
    // five blanks.
    std::string CaptionAba(int empresa) const;

protected:
    // The name of the published table.
    virtual std::string_view ChaveLista() const = 0;
    // Called once per run, before the tabs.
    virtual void AntesDasAbas() {}
    // Lays out a tab's grid; `nova` when the tab was just made.
    virtual void PrepararAba(Aba& aba, bool nova) = 0;
    // Whether the browser draws the tabs with bands.
    virtual bool Banded() const { return false; }

private:
    std::map<int, Aba> FAbas;
};

} // namespace vorn
