/*
 * Offers the closing configurations as a lookup data set whose fields come from
 * DeclaracaoCfgZeramentoCtb. The registration object at the end ties the class name to its base
 * and to its menu action at start-up.
 */
#include "configuration/company/VornDCCfgZeramentoCtb_U.h"

#include "configuration/company/TelasOpcoes.h"
#include "configuration/company/VornDMCfgZeramentoCtb_U.h"
#include "framework/session/Personalizacao.h"

namespace vorn {
namespace {

// Shared by the menu action and the registration, which must name the same class for the action to
// find it.
constexpr const char* kClasseDCCfgZeramentoCtb = "TVornDCCfgZeramentoCtb";

fw::GeradorAcoes AcoesConsultaCfgZeramentoCtb() {
    return AcoesOpcao(
        kClasseDCCfgZeramentoCtb, "CodigoEmpresa",
        {{.modulos = {static_cast<int>(fw::ModuloSistema::Nurex), static_cast<int>(fw::ModuloSistema::Vorn)},
          .categoria = "05 Utilitários\\105 Zeramento\\00 Consultas",
          .caption = "Configuração dos Zeramentos Contábeis",
          .ordem = 1,
          .controlaDireito = false}});
}

} // namespace

TVornDCCfgZeramentoCtb::TVornDCCfgZeramentoCtb(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoCfgZeramentoCtb(true)) {}

// The company alone identifies a row, so a company has at most one closing configuration.
std::string TVornDCCfgZeramentoCtb::ChavePrimaria() const {
    return "CODIGOEMPRESA";
}

std::string TVornDCCfgZeramentoCtb::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

static const fw::RegistrarClasse<TVornDCCfgZeramentoCtb> regDCCfgZeramentoCtb{
    kClasseDCCfgZeramentoCtb, "TnDCClientDataSet", AcoesConsultaCfgZeramentoCtb()};

} // namespace vorn
