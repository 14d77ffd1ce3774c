/*
 * Declares and registers the screen that ties a company account to an account of a group chart,
 * and checks the pair before a row is accepted. The declaration supplies the table, key, foreign
 * key, menus and lookup, while the validation reads the type of both accounts from their own
 * tables by the values in the current row. A second registration reuses the same rules through a
 * derived class and an adjusted copy of the declaration. The static objects at the end put both
 * screens in the framework's register when the program starts.
 */
#include "company_chart/VornDMPlanoGrupoEmpRelacEspec_U.h"

#include "framework/data/UsosReferencia.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kCaptionDMPlanoGrupoEmpRelacEspec = "Relacionamento Plano Grupo de Empresas";
// Shared by the declaration, the type query and the refusal, so the message lands on the same
// field the screen shows.
constexpr const char* kPlanoDMPlanoGrupoEmpRelacEspec = "CODIGOPLANOGRUPOEMP";

// The group account is required but is not part of the key, so a company account has at most one
// group account in each group chart. Account 100 of company 1 may point to one account in chart 5
// and another in chart 6, but not to two in chart 5.
const fw::DeclaracaoTela kDeclDMPlanoGrupoEmpRelacEspec{
    .tabela = "PLANOGRUPOEMPRELACESPEC",
    .caption = kCaptionDMPlanoGrupoEmpRelacEspec,
    .chave = "CODIGOEMPRESA;CONTACTB;CODIGOPLANOGRUPOEMP",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "CONTACTB", .required = true, .visible = false},
               {.nome = kPlanoDMPlanoGrupoEmpRelacEspec, .required = true},
               {.nome = "CODIGOCONTAGRUPOEMP",
                .coluna = fw::ColunaDe(fw::TipoColuna::Bigint),
                .caption = "Conta Grupo de Empresas",
                .required = true}},
    .verificaSelecao = "CodigoEmpresa",
    .chavesEstrangeiras = {{.nome = "FK_PLANOGRUPOEMPRELACESPEC_CONTA",
                            .colunas = {"CODIGOEMPRESA", "CONTACTB"},
                            .tabelaRef = "PLANOESPEC",
                            .cascata = true}},
    .menus = {{.modulos = {fw::ModuloSistema::Vorn, fw::ModuloSistema::Prael, fw::ModuloSistema::Lomba},
               .categoria = "01 Cadastros\\03 Grupo de Empresas - Holding",
               .caption = kCaptionDMPlanoGrupoEmpRelacEspec,
               .criarMenu = false,
               .criarHTTP = false,
               .acaoPai = "actTVornDMPlanoEspec"}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCPlanoGrupoEmpRelacEspec",
                         .menus = {fw::EntradaConsulta(
                             {.categoria = "01 Cadastros\\03 Grupo de Empresas - Holding\\000 Consulta",
                              .caption = kCaptionDMPlanoGrupoEmpRelacEspec,
                              .criarHTTP = false})}},
};

// The variant over the base's table, with the base's menu entries under its own action name and no lookup
// twin of its own.
fw::DeclaracaoTela DeclaracaoDMPlanoGrupoEmpRelacEspecScrool() {
    // A copy by value, so the changes below leave the base screen's declaration as it was. The
    // constant is defined earlier in this same source, so it is already built when the static
    // registration at the end calls this function.
    auto declaracao = kDeclDMPlanoGrupoEmpRelacEspec;
    declaracao.tabelaPropria = false;
    declaracao.consulta.reset();
    return declaracao;
}

} // namespace

// The base rules run first, then the types of the two accounts are compared. Both types are
// queried on each validation, because neither is stored in the relation row.
void TVornDMPlanoGrupoEmpRelacEspec::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    auto& sql = GetSessao().SQL();
    const auto tipoConta =
        sql.PegarValorCampo("PLANOESPEC", "TIPOCONTA", "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                            {ds.FieldByName("CODIGOEMPRESA").Value(), ds.FieldByName("CONTACTB").Value()});
    // The group account is found by chart and account together; its code alone would not say which
    // chart it belongs to.
    const auto tipoGrupo =
        sql.PegarValorCampo("PLANOGRUPOEMPRESACONTAS", "TIPOCONTA",
                            "CODIGOPLANOGRUPOEMP = :pPlano AND CODIGOCONTAGRUPOEMP = :pConta",
                            {ds.FieldByName(kPlanoDMPlanoGrupoEmpRelacEspec).Value(),
                             ds.FieldByName("CODIGOCONTAGRUPOEMP").Value()});
    // Type 2 is analytic, and a null type on the company side counts as not analytic. Company type
    // 2 with group type 1 or null is refused, 2 with 2 passes, and company type 1 passes with
    // whatever the group account is.
    const bool analitica = !tipoConta.IsNull() && tipoConta.AsInt() == 2;
    if (analitica && (tipoGrupo.IsNull() || tipoGrupo.AsInt() != 2))
        throw fw::EnField(kPlanoDMPlanoGrupoEmpRelacEspec, "Informe uma conta do tipo analítica!");
}

static const fw::RegistrarCadastro<TVornDMPlanoGrupoEmpRelacEspec> regDMPlanoGrupoEmpRelacEspec{
    "TVornDMPlanoGrupoEmpRelacEspec", kDeclDMPlanoGrupoEmpRelacEspec};
// The derived class adds no code, so this variant validates exactly like the base one and differs
// in its name and declaration.
static const fw::RegistrarCadastro<TVornDMPlanoGrupoEmpRelacEspecScrool> regDMPlanoGrupoEmpRelacEspecScrool{
    "TVornDMPlanoGrupoEmpRelacEspecScrool", DeclaracaoDMPlanoGrupoEmpRelacEspecScrool()};

// A group account related to company accounts is kept.
static const fw::RegistrarUso usoPLANOGRUPOEMPRELACESPECContaGrupo{
    {.tipo = "CODIGOCONTAGRUPOEMP",
     .tabela = "PLANOGRUPOEMPRELACESPEC",
     .colunas = "CODIGOPLANOGRUPOEMP;CODIGOCONTAGRUPOEMP",
     .descricao = "relacionamentos com planos de empresas"}};

} // namespace vorn
