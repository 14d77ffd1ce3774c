/*
 * Describes the screen on which a company's bookkeeping options are maintained and guards changes
 * to them. The declaration supplies the fields, the detail rows joined by the same three key
 * fields and the query screen, and the registration at the end binds it to the class. When an
 * existing option is centralized, the validation counts its detail rows in the database and
 * refuses the change if they do not fit. When a change is applied, the copy and delete hooks run
 * the base step and then send the SPED utility the company concerned.
 */
#include "core/audit_sped/VornDMOpcaoSpedCtb_U.h"

#include "framework/accounting/TnUtilSPEDContabil.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <string>

namespace vorn {
namespace {

constexpr const char* kCaptionOpcaoSpedCtb = "Optante pelo ECD - SPED Contábil";
constexpr const char* kMaisDeUmaFilialOpcaoSpedCtb =
    "Alteração inválida! Existe mais de uma filial configurada para esta opção.";
constexpr const char* kFilialNaoMatrizOpcaoSpedCtb =
    "Alteração inválida! Existem configurações para Filial que não é Matriz.";

// The detail link repeats the whole key, so an option's establishments are found by company, date
// and type together; a field added to one list has to be added to the other.
const fw::DeclaracaoTela kDeclOpcaoSpedCtb{
    .tabela = "OPCAOSPEDCTB",
    .caption = "Optante pelo SPED",
    .chave = "CODIGOEMPRESA;DATAOPCAO;TIPOESCRITURACAO",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               fw::CampoDefinido("DATAOPCAO", {.caption = "Data Opção",
                                               .hint = "Informe a data de opção de pelo SPED contábil",
                                               .tipo = fw::TipoCampo::Date,
                                               .required = true}),
               {.nome = "TIPOESCRITURACAO",
                .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Smallint, .padrao = "1"},
                .definicao = fw::TnFieldDefinicao{.caption = "Tipo da Escrituração",
                                                  .tipo = fw::TipoCampo::Smallint,
                                                  .tamanho = 1,
                                                  .required = true,
                                                  .padrao = fw::Variant(1),
                                                  .mensagemErro = "Tipo de escrituração inválido!",
                                                  .listaValores = "Centralizada=1;Descentralizada=2"}}},
    .detalhes = {{.classe = "TVornDMOpcaoSpedCtbDet",
                  .camposLigacao = "CODIGOEMPRESA;DATAOPCAO;TIPOESCRITURACAO"}},
    .verificaSelecao = "CodigoEmpresa",
    .ordem = "CODIGOEMPRESA;DATAOPCAO;TIPOESCRITURACAO",
    .menus = {{.categoria = "50 Configurações", .caption = kCaptionOpcaoSpedCtb, .ordem = 30}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCOpcaoSpedCtb",
                                 .menus = {fw::EntradaConsulta({.categoria = "10 Configurações\\00 Consultas",
                                                                .caption = kCaptionOpcaoSpedCtb,
                                                                .ordem = 2})},
                                 .indices = {{.nome = "Optante", .campos = "CODIGOEMPRESA;DATAOPCAO"}}},
};

} // namespace

// A centralized option is kept by establishment 1: turning an option with other establishments' rows
// centralized would leave them behind.
void TVornDMOpcaoSpedCtb::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    // An inserted row leaves here; the count below is made for a row being changed.
    if (ds.State() == fw::EstadoDataSet::Insert) return;
    // Type 2 (Descentralizada) and a null type pass without a query, since the restriction
    // concerns type 1 alone.
    if (ds.FieldByName("TIPOESCRITURACAO").IsNull() || ds.FieldByName("TIPOESCRITURACAO").AsInteger() != 1)
        return;
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT COUNT(*), MIN(CODIGOESTAB) FROM OPCAOSPEDCTBDET WHERE CODIGOEMPRESA = :pEmpresa AND "
        "DATAOPCAO = :pData AND TIPOESCRITURACAO = :pTipo",
        {ds.FieldByName("CODIGOEMPRESA").Value(), ds.FieldByName("DATAOPCAO").Value(), fw::Variant(1)});
    // An aggregate without GROUP BY returns one row even when no detail matches, so this cell can
    // be read without testing for an empty result; the count is then 0 and the option passes.
    const auto linhas = rs->Valor(0, 0).AsInt64();
    if (linhas > 1) throw fw::EnField("TIPOESCRITURACAO", kMaisDeUmaFilialOpcaoSpedCtb);
    // With exactly one row, MIN(CODIGOESTAB) is that row's establishment: 1 passes, 3 is refused.
    // The count is tested first because with no rows the MIN is null.
    if (linhas == 1 && rs->Valor(0, 1).AsInt() != 1)
        throw fw::EnField("TIPOESCRITURACAO", kFilialNaoMatrizOpcaoSpedCtb);
}

void TVornDMOpcaoSpedCtb::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    const auto empresa = Provider().PegarValorDelta(alteracao, "CODIGOEMPRESA", false);
    // The notification is made per company, so a change that carries no company value sends none.
    if (!empresa.IsNull()) fw::TnUtilSPEDContabil::NotificarAlteracao(empresa.AsInt());
}

void TVornDMOpcaoSpedCtb::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    const auto empresa = Provider().PegarValorDelta(alteracao, "CODIGOEMPRESA", true);
    if (!empresa.IsNull()) fw::TnUtilSPEDContabil::NotificarAlteracao(empresa.AsInt());
}

// Has to stay below the declaration: objects at namespace scope in one file are initialized in the
// order they are defined, and this one takes the declaration as an argument.
static const fw::RegistrarCadastro<TVornDMOpcaoSpedCtb> regDMOpcaoSpedCtb{"TVornDMOpcaoSpedCtb",
                                                                          kDeclOpcaoSpedCtb};

} // namespace vorn
