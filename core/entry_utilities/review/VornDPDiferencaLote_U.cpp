/*
 * Registers and configures the difference check by lot: the base class runs it, and the settings
 * given here add the lot to the parameter panel and to the drill-down.
 */
#include "core/entry_utilities/review/VornDPDiferencaLote_U.h"

#include "framework/session/Sessao.h"

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDiferencaLote = TVornDPDiferencaPeriodo::Declaracao(
    "Diferenças por Lote no Período",
    fw::ItemParam{.alias = "pCodigoLoteCtb", .dicionario = "CODIGOLOTECTB", .posicao = 2},
    {.categoria = "20 Movimentos", .caption = "Diferenças por Lote no Período", .ordem = 150});

} // namespace

// The base reads coluna from the current result row by name, so it must be one of the columns
// Declaracao defines. Its value goes to the entry list under parametro and, after titulo, closes
// the caption.
TVornDPDiferencaLote::TVornDPDiferencaLote(fw::Sessao& s)
    : TVornDPDiferencaPeriodo(s, kDeclDiferencaLote,
                              {.tipoDiferenca = 3,
                               .tag = "DifeLote",
                               .coluna = "CODIGOLOTECTB",
                               .parametro = "pCodigoLoteCtb",
                               .titulo = " - Lote: "}) {}

static const fw::RegistrarClasse<TVornDPDiferencaLote> regDiferencaLote{
    "TVornDPDiferencaLote", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDiferencaLote, "TVornDPDiferencaLote")};

} // namespace vorn
