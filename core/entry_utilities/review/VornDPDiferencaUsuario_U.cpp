/*
 * Supplies the by-user variant of the difference list as configuration alone: one declaration
 * feeds both the constructor and the class registration, and the inherited code does the work.
 */
#include "core/entry_utilities/review/VornDPDiferencaUsuario_U.h"

#include "framework/session/Sessao.h"

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDiferencaUsuario = TVornDPDiferencaPeriodo::Declaracao(
    "Diferenças por Usuário no Período",
    fw::ItemParam{.alias = "pCodigoUsuario", .dicionario = "CODIGOUSUARIO", .posicao = 2},
    {.categoria = "20 Movimentos", .caption = "Diferenças por Usuário no Período", .ordem = 160});

} // namespace

TVornDPDiferencaUsuario::TVornDPDiferencaUsuario(fw::Sessao& s)
    : TVornDPDiferencaPeriodo(s, kDeclDiferencaUsuario,
                              {.tipoDiferenca = 2,
                               .tag = "DifeUsu",
                               .coluna = "CODIGOUSUARIO",
                               .parametro = "pCodigoUsuario",
                               .titulo = " - Usuário: "}) {}

// Keep this below kDeclDiferencaUsuario: statics of one translation unit are initialised in the
// order they are defined, and this one reads that declaration.
static const fw::RegistrarClasse<TVornDPDiferencaUsuario> regDiferencaUsuario{
    "TVornDPDiferencaUsuario", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDiferencaUsuario, "TVornDPDiferencaUsuario")};

} // namespace vorn
