#include "core/standard_chart/VornDMPlanoPadraoDescr_U.h"

#include "framework/dm/TnActionList.h"

namespace vorn {
namespace {

constexpr const char* kClasseDMPlanoPadraoDescr = "TVornDMPlanoPadraoDescr";

const fw::DeclaracaoTela& DeclaracaoDescr() {
    static const fw::DeclaracaoTela decl{
        .tabela = "PLANOPADRAODESCR",
        .sql = "SELECT T_T.CODIGOPADRAO, T_T.CONTACTB, T_T.DESCRCOMPLCONTA FROM PLANOPADRAODESCR T_T "
               "/*SELECAO*/ "
               "ORDER BY T_T.CODIGOPADRAO, T_T.CONTACTB",
        .alias = "T_T",
        .chave = "CODIGOPADRAO;CONTACTB",
        .campos =
            {{.nome = "CODIGOPADRAO", .required = true, .visible = false},
             {.nome = "CONTACTB",
              .definicao =
                  fw::TnFieldDefinicao{
                      .tipo = fw::TipoCampo::Largeint, .tamanho = 10, .required = true, .visible = false}},
             {.nome = "DESCRCOMPLCONTA",
              .definicao =
                  fw::TnFieldDefinicao{
                      .caption = "Descrição Completa",
                      .hint =
                          "Utilize este campo para informar a descrição completa da conta e/ou demostrar um "
                          "exemplo. Limitado a 4000 caracteres.",
                      .tipo = fw::TipoCampo::Memo,
                      .tamanho = 4000,
                      .required = true,
                      .captionGrupo = "Conta Contábil"}}},
        .menu = fw::AcaoMenu{.caption = "Descrições",
                             .hashPai = fw::TnActionList::GetHashComp("actTVornDMPlanoPadrao"),
                             .criarMenu = false}};
    return decl;
}

} // namespace

TVornDMPlanoPadraoDescr::TVornDMPlanoPadraoDescr(fw::Sessao& s) : TnDMClientDataSet(s, DeclaracaoDescr()) {}

std::string TVornDMPlanoPadraoDescr::ChavePrimaria() const {
    return "CODIGOPADRAO;CONTACTB";
}

static const fw::RegistrarClasse<TVornDMPlanoPadraoDescr> regDMPlanoPadraoDescr{
    kClasseDMPlanoPadraoDescr, "TnDMClientDataSet",
    fw::AcoesDaTela(DeclaracaoDescr(), kClasseDMPlanoPadraoDescr)};

} // namespace vorn
