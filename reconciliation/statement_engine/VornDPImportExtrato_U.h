#pragma once
// The older "Importar Extrato Bancário" of the bank screens: reads one statement file, stores its lines as
// the statement import does (without the balance check), then, when asked, runs the older automatic
// matching and the older entry generation on the statement's days, and shows every line of those days with
// the counterpart, history and complement its bank description proposes (nothing of that is stored).

#include "framework/dm/TnDMPowerParam.h"

#include "framework/base/Data.h"

#include <cstdint>
#include <set>
#include <utility>

namespace vorn {

inline constexpr const char* kResultadoImportExtratoAntigo = "cdsImpExtrato";

class TVornDPImportExtrato : public fw::TnDMPowerParam {
public:
    explicit TVornDPImportExtrato(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    void ConciliarAutomaticamente();
    void GerarLctosContabeis(fw::Data inicio, fw::Data fim);
    void PreencherGrade(fw::Data inicio, fw::Data fim);

    int empresa_ = 0;
    int estab_ = 0;
    std::int64_t conta_ = 0;
    bool concBancAuto_ = false;
    bool gerarLctoCtb_ = false;
    // Lines (date, sequence) the entry generation of the run reconciled.
    std::set<std::pair<fw::Data, std::int64_t>> geradas_;
};

} // namespace vorn
