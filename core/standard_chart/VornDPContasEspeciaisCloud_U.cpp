#include "core/standard_chart/VornDPContasEspeciaisCloud_U.h"

namespace vorn {

namespace {

const fw::DeclaracaoProcesso kDeclDPContasEspeciaisCloud{
    .caption = "Atividades por Conta Contábil",
    .itens = {{.alias = "pContasEspeciais",
               .caption = "Selecione a conta",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "1",
               .listaValores = "Conta Grupo=1;Conta Fornecedor=2;Conta Cliente=3"},
              {.alias = "pNumCPF",
               .caption = "Informe o CNPJ/CPF",
               .tipo = fw::TipoItemParam::Texto,
               .regras = {.visivel = "IGUAL ( PCONTASESPECIAIS , 3 )"}},
              {.alias = "pNumCNPJ",
               .caption = "Informe o CNPJ/CPF",
               .tipo = fw::TipoItemParam::Texto,
               .regras = {.visivel = "IGUAL ( PCONTASESPECIAIS , 2 )"}},
              {.alias = "pOpcoesGrupo",
               .caption = "Grupos disponíveis",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "1",
               .regras = {.visivel = "IGUAL ( PCONTASESPECIAIS , 1 )"},
               .listaValores =
                   "Grupo 1=1;Grupo 2=2;Grupo 3=3;Grupo 4=4;Grupo 5=5;Grupo 6=6;Grupo 7=7;Grupo 8=8;"
                   "Grupo 9=9"}},
    .menus = {{.categoria = "01 Cadastros\\02 Plano de Contas Específico",
               .caption = "Contas Especiais",
               .ordem = 200,
               .controlaDireito = false,
               .criarMenu = false}},
};

} // namespace

TVornDPContasEspeciaisCloud::TVornDPContasEspeciaisCloud(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPContasEspeciaisCloud) {}

static const fw::RegistrarClasse<TVornDPContasEspeciaisCloud> regDPContasEspeciaisCloud{
    "TVornDPContasEspeciaisCloud", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPContasEspeciaisCloud, "TVornDPContasEspeciaisCloud")};

} // namespace vorn
