#pragma once
// The result screen a process names (GetFormClass), as a declaration that lives beside the process in every
// mode: desktop form, headless run and browser job alike. The screen adds its actions to the process's
// panel when it is prepared; the process runs them by name after computing, and they record what the user
// sees (tabs, columns, styles per row, cards, the double-click action) in grid managers and in a JSON
// declaration that goes to the browser with the result. Screens are registered by class name.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnDMPowerParam;
class TnGerentecxGrid;

class TnTelaResultado {
public:
    explicit TnTelaResultado(TnDMPowerParam& processo) : processo_(processo) {}
    virtual ~TnTelaResultado() = default;
    TnTelaResultado(const TnTelaResultado&) = delete;
    TnTelaResultado& operator=(const TnTelaResultado&) = delete;

    TnDMPowerParam& Processo() const { return processo_; }
    // Adds the screen's actions to the panel; runs once, when the screen is prepared.
    virtual void Configurar() = 0;
    // What the browser draws beside the rows; an empty object when the screen declares nothing yet.
    virtual nlohmann::json Declaracao() const { return nlohmann::json::object(); }
    // The grid the screen configured over a result (declared or published), for its row styles; null
    // when it configured none.
    virtual const TnGerentecxGrid* Grade(std::string_view resultado) const;
    // The heading texts above a result's grid (title, company, period), in order; empty for none.
    virtual std::vector<std::string> Cabecalho(std::string_view /*resultado*/) const { return {}; }

private:
    TnDMPowerParam& processo_;
};

using FabricaTelaResultado = std::function<std::unique_ptr<TnTelaResultado>(TnDMPowerParam&)>;

// One-line registration at the end of a screen's unit; removed when the unit's library is unloaded.
class RegistrarTelaResultado {
public:
    RegistrarTelaResultado(std::string classe, FabricaTelaResultado fabrica);
    ~RegistrarTelaResultado();
    RegistrarTelaResultado(const RegistrarTelaResultado&) = delete;
    RegistrarTelaResultado& operator=(const RegistrarTelaResultado&) = delete;

private:
    std::string classe_;
};

// A screen of that class over the process, not configured and not kept; null when none is registered.
std::unique_ptr<TnTelaResultado> CriarTelaResultado(std::string_view classe, TnDMPowerParam& processo);
// Creates and configures the screen the process names, once per process (a second call finds it);
// null when no screen of that name is registered.
TnTelaResultado* PrepararTelaResultado(TnDMPowerParam& processo);
// The screen prepared for the process; null when none was.
TnTelaResultado* TelaResultadoDo(const TnDMPowerParam& processo);

} // namespace fw
