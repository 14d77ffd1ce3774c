/*
 * Registers the detail form of the IFRS option under its own class name, together with the name of
 * the class it derives from, and gives it a menu entry in each of two modules, without building a
 * screen declaration.
 */
#include "configuration/company/VornDMOpcaoIFRSDetalhe_U.h"

#include "configuration/company/TelasOpcoes.h"
#include "framework/session/Personalizacao.h"

namespace vorn {
namespace {

constexpr const char* kClasseDMOpcaoIFRSDetalhe = "TVornDMOpcaoIFRSDetalhe";

fw::GeradorAcoes AcoesOpcaoIFRSDetalhe() {
    std::vector<ItemMenuOpcao> itens;
    // The entries are alike in everything but the module.
    for (const auto modulo : {fw::ModuloSistema::Vorn, fw::ModuloSistema::Nurex})
        itens.push_back({.modulos = {static_cast<int>(modulo)},
                         .categoria = "10 Configurações",
                         .caption = "Optante pelo IFRS",
                         .ordem = 4,
                         .controlaDireito = false});
    return AcoesOpcao(kClasseDMOpcaoIFRSDetalhe, "CODIGOEMPRESA", std::move(itens));
}

} // namespace

static const fw::RegistrarClasse<TVornDMOpcaoIFRSDetalhe> regDMOpcaoIFRSDetalhe{
    kClasseDMOpcaoIFRSDetalhe, "TVornDMOpcaoIFRS", AcoesOpcaoIFRSDetalhe()};

} // namespace vorn
