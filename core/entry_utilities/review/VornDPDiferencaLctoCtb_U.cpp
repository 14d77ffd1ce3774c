#include "core/entry_utilities/review/VornDPDiferencaLctoCtb_U.h"

#include "framework/session/Sessao.h"

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDiferencaLctoCtb{
    .caption = "Diferenças por Saldo no Período",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .posicao = 0},
              {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .posicao = 1}},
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
    .menus = {{.categoria = "20 Movimentos",
               .caption = "Diferenças por Saldo no Período",
               .ordem = 140,
               .atalho = "Ctrl+Shift+D"}},
};

} // namespace

TVornDPDiferencaLctoCtb::TVornDPDiferencaLctoCtb(fw::Sessao& s)
    : TVornDPDiferencaPeriodo(s, kDeclDiferencaLctoCtb, {.tipoDiferenca = 1, .tag = "DifeCtb"}) {}

static const fw::RegistrarClasse<TVornDPDiferencaLctoCtb> regDiferencaLctoCtb{
    "TVornDPDiferencaLctoCtb", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDiferencaLctoCtb, "TVornDPDiferencaLctoCtb")};

} // namespace vorn
