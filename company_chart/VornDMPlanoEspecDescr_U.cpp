#include "company_chart/VornDMPlanoEspecDescr_U.h"

#include "company_chart/ConsultasPlanoEmpresa.h"
#include "framework/session/Personalizacao.h"

namespace fw {
namespace {

const DeclaracaoTela kDeclDMPlanoEspecDescr{
    .tabela = "PLANOESPECDESCR",
    .sql = "SELECT T_T.CODIGOEMPRESA, T_T.CONTACTB, T_T.DESCRCOMPLCONTA FROM PLANOESPECDESCR T_T /*SELECAO*/ "
           "ORDER BY T_T.CODIGOEMPRESA, T_T.CONTACTB",
    .alias = "T_T",
    .chave = "CODIGOEMPRESA;CONTACTB",
    .campos =
        {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
         {.nome = "CONTACTB",
          .definicao =
              TnFieldDefinicao{
                  .tipo = TipoCampo::Largeint, .tamanho = 14, .required = true, .visible = false}},
         {.nome = "DESCRCOMPLCONTA",
          .definicao =
              TnFieldDefinicao{
                  .caption = "Descrição Completa",
                  .hint = "Utilize este campo para informar a descrição completa da conta e/ou demostrar um "
                          "exemplo. Limitado a 4000 caracteres.",
                  .tipo = TipoCampo::Memo,
                  .tamanho = 4000,
                  .required = true,
                  .naoImportar = true}}},
};

std::vector<ItemMenu> MenuDMPlanoEspecDescr() {
    using enum ModuloSistema;
    return {{.modulos = {static_cast<int>(Vorn), static_cast<int>(Prael), static_cast<int>(Lomba)},
             .categoria = {},
             .caption = "Descrições",
             .controlaDireito = true,
             .criarMenu = true,
             .acaoPai = "actTVornDMPlanoEspec"}};
}

} // namespace

TVornDMPlanoEspecDescr::TVornDMPlanoEspecDescr(Sessao& sessao)
    : TnDMClientDataSet(sessao, kDeclDMPlanoEspecDescr) {}

void TVornDMPlanoEspecDescr::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    // One description per account, created with the account's detail: no insert of its own.
    HabilitaDesabilitaActions({AcaoDataSet(0)}, false);
}

static const RegistrarClasse<TVornDMPlanoEspecDescr> regDMPlanoEspecDescr{
    "TVornDMPlanoEspecDescr", "TnDMClientDataSet",
    AcoesPorModulo("TVornDMPlanoEspecDescr", MenuDMPlanoEspecDescr())};

} // namespace fw
