#include "core/entry_utilities/review/VornDPDiferencaUsuario_U.h"

#include "framework/session/Sessao.h"

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDiferencaUsuario{
    .caption = "Diferenças por Usuário no Período",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .posicao = 0},
              {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .posicao = 1},
              {.alias = "pCodigoUsuario", .dicionario = "CODIGOUSUARIO", .posicao = 2}},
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
    .menus = {{.categoria = "20 Movimentos", .caption = "Diferenças por Usuário no Período", .ordem = 160}},
};

} // namespace

TVornDPDiferencaUsuario::TVornDPDiferencaUsuario(fw::Sessao& s)
    : TVornDPDiferencaPeriodo(s, kDeclDiferencaUsuario,
                              {.tipoDiferenca = 2,
                               .tag = "DifeUsu",
                               .coluna = "CODIGOUSUARIO",
                               .parametro = "pCodigoUsuario",
                               .titulo = " - Usuário: "}) {}

static const fw::RegistrarClasse<TVornDPDiferencaUsuario> regDiferencaUsuario{
    "TVornDPDiferencaUsuario", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDiferencaUsuario, "TVornDPDiferencaUsuario")};

} // namespace vorn
