#include "company_chart/VornDMPlanoEspecDescr_U.h"

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

const fw::DeclaracaoTela kDeclDMPlanoEspecDescr{
    .tabela = "PLANOESPECDESCR",
    .chave = "CODIGOEMPRESA;CONTACTB",
    .campos =
        {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
         {.nome = "CONTACTB",
          .definicao = fw::TnFieldDefinicao{.caption = "Conta Contábil",
                                            .tipo = fw::TipoCampo::Largeint,
                                            .tamanho = 14,
                                            .required = true,
                                            .visible = false}},
         // The table takes a row without a description; the screen asks for one.
         {.nome = "DESCRCOMPLCONTA",
          .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Memo, .notNull = false},
          .definicao =
              fw::TnFieldDefinicao{
                  .caption = "Descrição Completa",
                  .hint = "Utilize este campo para informar a descrição completa da conta e/ou demostrar um "
                          "exemplo. Limitado a 4000 caracteres.",
                  .tipo = fw::TipoCampo::Memo,
                  .tamanho = 4000,
                  .required = true,
                  .naoImportar = true}}},
    .chavesEstrangeiras = {{.nome = "FK_PLANOESPECDESCR_CONTA",
                            .colunas = {"CODIGOEMPRESA", "CONTACTB"},
                            .tabelaRef = "PLANOESPEC",
                            .cascata = true}},
    .menus = {{.modulos = {fw::ModuloSistema::Vorn, fw::ModuloSistema::Prael, fw::ModuloSistema::Lomba},
               .caption = "Descrições",
               .acaoPai = "actTVornDMPlanoEspec",
               .verificaSelecao = "CodigoEmpresa"}},
};

} // namespace

void TVornDMPlanoEspecDescr::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    // One description per account, created with the account's detail: no insert of its own.
    HabilitaDesabilitaActions({fw::AcaoDataSet(0)}, false);
}

static const fw::RegistrarCadastro<TVornDMPlanoEspecDescr> regDMPlanoEspecDescr{"TVornDMPlanoEspecDescr",
                                                                                kDeclDMPlanoEspecDescr};

} // namespace vorn
