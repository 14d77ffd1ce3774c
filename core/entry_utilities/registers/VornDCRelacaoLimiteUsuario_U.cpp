// Read-only list of every company's user entry window (CFGEMPRESACTB), or of the companies whose window is
// not set yet; the windows are set by "Definir Limites de Lançamentos para Usuários" (TVornDPDefLctoUsu).

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

fw::CampoTela DataDCRelacaoLimiteUsuario(const char* nome, const char* caption, const char* hint) {
    return {.nome = nome,
            .definicao = fw::TnFieldDefinicao{.caption = caption,
                                              .hint = hint,
                                              .tipo = fw::TipoCampo::Date,
                                              .displayFormat = "dd/mm/yyyy"},
            .readOnly = true};
}

const fw::DeclaracaoTela kDeclDCRelacaoLimiteUsuario{
    .tabela = "CFGEMPRESACTB",
    .caption = "Relação de Limites para Lançamentos Contábeis",
    .chave = "CODIGOEMPRESA",
    .campos = {{.nome = "CODIGOEMPRESA", .readOnly = true},
               DataDCRelacaoLimiteUsuario("DATAINICIALLCTOUSU", "Data Inicial para Lançamentos do usuário",
                                          "Data Inicial do período disponível para lançamentos"),
               DataDCRelacaoLimiteUsuario("DATAFINALLCTOUSU", "Data Final para Lançamentos do usuário",
                                          "Data Final do período disponível para lançamentos")},
    .ordem = "CODIGOEMPRESA",
    .tabelaPropria = false,
    .menus = {fw::EntradaConsulta({.categoria = "40 Utilitários\\20 Usuários",
                                   .caption = "Relação de Limites para Lançamentos Contábeis",
                                   .ordem = 20,
                                   .controlaDireito = false})},
};

} // namespace

static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCRelacaoLimiteUsuario{
    "TVornDCRelacaoLimiteUsuario", kDeclDCRelacaoLimiteUsuario};

} // namespace vorn
