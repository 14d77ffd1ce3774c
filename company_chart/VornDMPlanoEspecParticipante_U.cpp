// The participants of a company account (PLANOESPECPARTICIPANTE), a detail tab of the company chart; the
// entry screen offers an account's participants from here.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

constexpr const char* kCaptionDMPlanoEspecParticipante = "Plano Específico - Participantes";

const fw::DeclaracaoTela kDeclDMPlanoEspecParticipante{
    .tabela = "PLANOESPECPARTICIPANTE",
    .caption = kCaptionDMPlanoEspecParticipante,
    .chave = "CODIGOEMPRESA;CONTACTB;CODIGOPART",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "CONTACTB", .required = true, .visible = false},
               fw::CampoDefinido("CODIGOPART", {.caption = "Código Participante",
                                                .hint = "Informe o código do participante",
                                                .tipo = fw::TipoCampo::Smallint,
                                                .tamanho = 4,
                                                .required = true,
                                                .mensagemErro = "Código do  Participante inválido!",
                                                .classeConsulta = "NurexDCParticipante",
                                                .classeCadastro = "NurexDMParticipante",
                                                .camposChave = "CodigoEmpresa;CodigoPart",
                                                .camposLigacao = "CODIGOEMPRESA;CODIGOPART",
                                                .campoResultado = "Nome"})},
    .verificaSelecao = "CodigoEmpresa",
    .tabelaPropria = false,
    .menus = {{.modulos = {fw::ModuloSistema::Vorn, fw::ModuloSistema::Prael, fw::ModuloSistema::Lomba},
               .categoria = "Cadastros\\Participantes",
               .caption = kCaptionDMPlanoEspecParticipante,
               .criarMenu = false,
               .acaoPai = "actTVornDMPlanoEspec"}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCPlanoEspecParticipante",
                         .menus = {fw::EntradaConsulta({.categoria = "Consultas\\Participantes",
                                                        .caption = kCaptionDMPlanoEspecParticipante})}},
};

} // namespace

static const fw::RegistrarCadastro<> regDMPlanoEspecParticipante{"TVornDMPlanoEspecParticipante",
                                                                 kDeclDMPlanoEspecParticipante};

} // namespace vorn
