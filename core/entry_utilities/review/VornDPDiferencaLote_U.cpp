#include "core/entry_utilities/review/VornDPDiferencaLote_U.h"

#include "framework/session/Sessao.h"

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDiferencaLote{
    .caption = "Diferenças por Lote no Período",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .posicao = 0},
              {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .posicao = 1},
              {.alias = "pCodigoLoteCtb", .dicionario = "CODIGOLOTECTB", .posicao = 2}},
    .resultados =
        {{.nome = "nClientDataSet",
          .campos = {{.nome = "CODIGOEMPRESA", .tipo = fw::TipoCampo::Smallint, .caption = "Empresa"},
                     {.nome = "CODIGOESTAB", .tipo = fw::TipoCampo::Smallint, .caption = "Estab."},
                     {.nome = "CODIGOUSUARIO", .tipo = fw::TipoCampo::Integer, .caption = "Usuário"},
                     {.nome = "CODIGOLOTECTB", .tipo = fw::TipoCampo::Integer, .caption = "Lote"},
                     {.nome = "DATASALDO", .dicionario = "DICDATA"},
                     fw::CampoValorResultado("VALORDEB", "Débito"),
                     fw::CampoValorResultado("VALORCRED", "Crédito"),
                     fw::CampoValorResultado("DIFERENCA", "Diferença")}}},
    .verificaSelecao = "CodigoEmpresa;DataLctoCtb_MAIORIGUAL;DataLctoCtb_MENORIGUAL",
    .menus = {{.categoria = "20 Movimentos", .caption = "Diferenças por Lote no Período", .ordem = 150}},
};

} // namespace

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
