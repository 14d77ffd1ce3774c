#pragma once
// "Monitor de Status": the status rows of the card-data imports as four counter cards and a grid, with the
// import process one click away. It refreshes itself when shown and once more shortly after, so that an
// import started just before is seen moving.

#include "framework/base/Variant.h"
#include "framework/dm/CartoesCalculados.h"
#include "framework/dm/TnDMPowerParam.h"

#include "framework/dm/TnTimerThread.h"
#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsTipos_U.h"
#include <string>
#include <vector>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>

namespace vorn {

class TVornDPDadosIntegradosEquals : public fw::TnDMPowerParam, public fw::ComCartoesCalculados {
public:
    explicit TVornDPDadosIntegradosEquals(fw::Sessao& s);
    void DataModuleCreate() override;

    static constexpr const char* kResultado = "nClientDataSet";

    // {"twAguardando": n, "twAndamento": n, "twVerificar": n, "twSucesso": n}, or {"Erro": message}.
    nlohmann::json ContarCards(const std::string& params);
    std::vector<fw::CartaoCalculado> CartoesCalculados(std::string_view nome) const override;
    const TTiposStatusCodigoEquals& Filtro() const { return FFiltro; }
    fw::TnTimerThread& Timer() { return *FTimerThread; }

    void ActFiltroAguardandoExecute();
    void ActFiltroAndamentoExecute();
    void ActFiltroVerificarExecute();
    void ActFiltroSucessoExecute();

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    void AplicarFiltro(TTiposStatusCodigoEquals filtro);
    void CarregarGrade();
    // The period of the session's global dates and the user's companies, as a bound condition.
    std::string CondicaoMonitor(std::vector<fw::Variant>& valores);

    std::unique_ptr<fw::TnTimerThread> FTimerThread;
    TTiposStatusCodigoEquals FFiltro;
    std::map<std::string, std::int64_t> FContador;
};

} // namespace vorn
