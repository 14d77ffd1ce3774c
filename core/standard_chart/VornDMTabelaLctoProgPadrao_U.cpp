/*
 * Edits the header of a standard chart's programmed entries and keeps its codes inside the range
 * reserved for them. The declaration links each header to its lines by chart and code, and the
 * registration at the end ties it to the class. The only rule added to the base validation is the
 * upper limit on the code, taken from the constant that the company's screens use as their lower
 * bound.
 */
#include "core/standard_chart/VornDMTabelaLctoProgPadrao_U.h"

#include "core/standard_chart/MensagensLctoProgramado.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"

#include <string>

namespace vorn {
namespace {

// Serves as menu caption, lookup caption and index name.
constexpr const char* kCaptionTabelaLctoProgPadrao = "Lançamentos Programados";

// The detail class is opened by its registered name, and the link columns are this table's full
// key.
const fw::DeclaracaoTela kDeclTabelaLctoProgPadrao{
    .tabela = "TABLCTOCTBPROGPADRAO",
    .chave = "CODIGOPADRAO;CODIGOLCTOPROG",
    .campos = {{.nome = "CODIGOPADRAO", .required = true},
               {.nome = "CODIGOLCTOPROG",
                .definicao = fw::TnFieldDefinicao{.caption = "Lançamento Programado",
                                                  .tipo = fw::TipoCampo::Smallint,
                                                  .tamanho = 4,
                                                  .required = true,
                                                  .autoIncrementar = true}},
               fw::CampoDefinido("DESCRICAO", {.caption = "Descrição",
                                               .tipo = fw::TipoCampo::String,
                                               .tamanho = 100,
                                               .required = true})},
    .detalhes = {{.classe = "TVornDMTabelaLctoProgPadraoDet",
                  .camposLigacao = "CODIGOPADRAO;CODIGOLCTOPROG"}},
    .tabelaPropria = false,
    .menus = {{.categoria = "10 Cadastros\\20 Plano de Contas Padrão",
               .caption = kCaptionTabelaLctoProgPadrao,
               .ordem = 50}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCTabelaLctoProgPadrao",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "01 Cadastros\\01 Plano de Contas Padrão\\00 Consultas",
                                      .caption = kCaptionTabelaLctoProgPadrao})},
                                 .indices = {{.nome = kCaptionTabelaLctoProgPadrao,
                                              .campos = "CODIGOPADRAO;CODIGOLCTOPROG"}}},
};

} // namespace

void TVornDMTabelaLctoProgPadrao::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    const auto& codigo = CDS().FieldByName("CODIGOLCTOPROG");
    // The last standard code is still accepted and the next one up is refused. A higher code would
    // fall among those the companies number for themselves. Null is left to the required rule of
    // the field.
    if (!codigo.IsNull() && codigo.AsInt64() > kUltimoCodigoLctoProgPadrao)
        throw fw::EnField("CODIGOLCTOPROG", std::string(msg::VornSCodigoLctoProgPadraoInvalido));
}

static const fw::RegistrarCadastro<TVornDMTabelaLctoProgPadrao> regDMTabelaLctoProgPadrao{
    "TVornDMTabelaLctoProgPadrao", kDeclTabelaLctoProgPadrao};

} // namespace vorn
