#pragma once
// Stand-ins of the processes other modules of the suite offer, so that this module can call them by name.
// Each records what it was asked: the method "Executar" counts its calls (property "Chamadas", read-only)
// and keeps its last arguments as JSON text (property "UltimaChamada", read-only; empty before any call).

#include "framework/dm/TnDM.h"

#include <cstdint>
#include <string>

namespace fw {

class TnProcessoSubstituto : public TnDM {
public:
    explicit TnProcessoSubstituto(Sessao& s);

    std::int64_t Chamadas() const { return chamadas_; }
    const std::string& UltimaChamada() const { return ultimaChamada_; }

private:
    nlohmann::json Executar(const nlohmann::json& argumentos);

    std::int64_t chamadas_ = 0;
    std::string ultimaChamada_;
};

class TNurexDPCopiarCfg : public TnProcessoSubstituto {
public:
    using TnProcessoSubstituto::TnProcessoSubstituto;
};

class TDovrelDPAmbrixAgenda : public TnProcessoSubstituto {
public:
    using TnProcessoSubstituto::TnProcessoSubstituto;
};

class TPraelDPLimparLctoFisEnt : public TnProcessoSubstituto {
public:
    using TnProcessoSubstituto::TnProcessoSubstituto;
};

class TPraelDPLimparLctoFisSai : public TnProcessoSubstituto {
public:
    using TnProcessoSubstituto::TnProcessoSubstituto;
};

class TDulmoDPLimparLctoInv : public TnProcessoSubstituto {
public:
    using TnProcessoSubstituto::TnProcessoSubstituto;
};

class TFendoDPIntegracaoOlvarnCTB : public TnProcessoSubstituto {
public:
    using TnProcessoSubstituto::TnProcessoSubstituto;
};

class TDrubDPAreaTrabalhoParcelamentos : public TnProcessoSubstituto {
public:
    using TnProcessoSubstituto::TnProcessoSubstituto;
};

class TPraelFraMsgInfo : public TnProcessoSubstituto {
public:
    using TnProcessoSubstituto::TnProcessoSubstituto;
};

} // namespace fw
