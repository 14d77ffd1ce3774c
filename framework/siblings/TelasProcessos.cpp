#include "framework/siblings/TelasProcessos.h"

#include "framework/dm/Registro.h"

namespace fw {

TnProcessoSubstituto::TnProcessoSubstituto(Sessao& s) : TnDM(s) {
    RegistrarMetodo("Executar", [this](const nlohmann::json& argumentos) { return Executar(argumentos); });
    RegistrarPropriedade("Chamadas", [this] { return Variant(chamadas_); });
    RegistrarPropriedade("UltimaChamada", [this] { return Variant(ultimaChamada_); });
}

nlohmann::json TnProcessoSubstituto::Executar(const nlohmann::json& argumentos) {
    ++chamadas_;
    ultimaChamada_ = argumentos.dump();
    return {{"chamadas", chamadas_}};
}

static const RegistrarClasse<TNurexDPCopiarCfg> regCopiarCfg{"TNurexDPCopiarCfg", "TnDM"};
static const RegistrarClasse<TDovrelDPAmbrixAgenda> regAmbrixAgenda{"TDovrelDPAmbrixAgenda", "TnDM"};
static const RegistrarClasse<TPraelDPLimparLctoFisEnt> regLimparFisEnt{"TPraelDPLimparLctoFisEnt", "TnDM"};
static const RegistrarClasse<TPraelDPLimparLctoFisSai> regLimparFisSai{"TPraelDPLimparLctoFisSai", "TnDM"};
static const RegistrarClasse<TDulmoDPLimparLctoInv> regLimparInv{"TDulmoDPLimparLctoInv", "TnDM"};
static const RegistrarClasse<TFendoDPIntegracaoOlvarnCTB> regIntegracaoOlvarn{"TFendoDPIntegracaoOlvarnCTB",
                                                                              "TnDM"};
static const RegistrarClasse<TDrubDPAreaTrabalhoParcelamentos> regParcelamentos{
    "TDrubDPAreaTrabalhoParcelamentos", "TnDM"};
static const RegistrarClasse<TPraelFraMsgInfo> regMsgInfo{"TPraelFraMsgInfo", "TnDM"};

} // namespace fw
