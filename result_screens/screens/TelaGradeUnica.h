#pragma once
// A result screen of one grid over one result of the process. The grid is laid out again whenever the
// screen is read after a run (its declaration, a page's row styles), from the result as the run left it.

#include "framework/dm/TelasResultado.h"

#include <memory>
#include <string>
#include <string_view>

namespace fw {
class TnClientDataSet;
class TnGerentecxGrid;
} // namespace fw

namespace vorn {

class TnTelaGradeUnica : public fw::TnTelaResultado {
public:
    TnTelaGradeUnica(fw::TnDMPowerParam& processo, std::string resultado);
    ~TnTelaGradeUnica() override;

    void Configurar() override {}
    nlohmann::json Declaracao() const override;
    const fw::TnGerentecxGrid* Grade(std::string_view resultado) const override;

    // The grid as the screen lays it out now.
    fw::TnGerentecxGrid& Gerente() const;

protected:
    // The member's set-up of the grid, after its columns were built from the result's fields.
    virtual void ConfigurarGerente(fw::TnGerentecxGrid& grid) const = 0;
    // Options of the screen the browser applies beside the grid's own (a caption for the results tab, the
    // quick column customisation, the grouping panel); an object.
    virtual nlohmann::json Opcoes() const { return nlohmann::json::object(); }
    // The process's action a double click on a row runs; empty for none.
    virtual std::string AcaoDuploClique() const { return {}; }
    // The result the grid shows.
    virtual fw::TnClientDataSet& Dados() const;
    const std::string& NomeResultado() const { return resultado_; }

private:
    std::string resultado_;
    mutable std::unique_ptr<fw::TnGerentecxGrid> grade_;
};

} // namespace vorn
