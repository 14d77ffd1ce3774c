// History groups of company accounts: an account with relations accepts only the histories of its groups.

#include "framework/data/UsosReferencia.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {

namespace {

const fw::DeclaracaoTela kDeclPlEspGrHistCtb{
    .tabela = "PLESPGRHISTCTB",
    .chave = "CODIGOGRUPOHISTCTB;CODIGOEMPRESA;CONTACTB",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CONTACTB", .required = true},
               {.nome = "CODIGOGRUPOHISTCTB", .required = true}},
    .verificaSelecao = "CodigoEmpresa",
    .indicesBanco = {{.nome = "IX_PLESPGRHISTCTB_CONTA", .colunas = {"CODIGOEMPRESA", "CONTACTB"}}},
    .menus = {{.categoria = "10 Cadastros\\120 Históricos Contábeis",
               .caption = "Grupo de Históricos para Contas Específicas",
               .ordem = 40}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCPlEspGrHistCtb",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "01 Cadastros\\13 Históricos Contábeis\\00 Consultas",
                                      .caption = "Grupo de Históricos para Contas Específicas",
                                      .ordem = 6})},
                                 .indices = {{.nome = "Conta Contábil", .campos = "ContaCtb"},
                                             {.nome = "Grupo de Histórico", .campos = "CodigoGrupoHistCtb"}}},
};

} // namespace

static const fw::RegistrarCadastro<> regDMPlEspGrHistCtb{"TVornDMPlEspGrHistCtb", kDeclPlEspGrHistCtb};

// An account's history groups belong to it.
static const fw::RegistrarUso usoPlEspGrHistCtbConta{{.tipo = "CONTACTB",
                                                      .tabela = "PLESPGRHISTCTB",
                                                      .colunas = "CODIGOEMPRESA;CONTACTB",
                                                      .acao = fw::AcaoUso::Excluir}};

} // namespace vorn
