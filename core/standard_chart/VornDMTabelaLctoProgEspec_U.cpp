/*
 * Edits the header of a company's programmed entries and keeps its codes apart from those of the
 * standard templates. The declaration links the header to its lines and their cost-centre split by
 * company and code. Automatic numbering proposes a code above the standard range, taking both the
 * table and the unsaved rows into account, and validation refuses a typed code inside that range.
 * Both rest on the same constant, so moving the limit moves them together.
 */
#include "core/standard_chart/VornDMTabelaLctoProgEspec_U.h"

#include "core/standard_chart/MensagensLctoProgramado.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <string>

namespace vorn {
namespace {

// The detail classes are given by name, which must match the names they are registered under. The
// linking columns are the whole key of this table, so a line belongs to exactly one template.
const fw::DeclaracaoTela kDeclTabelaLctoProgEspec{
    .tabela = "TABLCTOCTBPROGESPEC",
    .chave = "CODIGOEMPRESA;CODIGOLCTOPROG",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CODIGOLCTOPROG",
                .definicao = fw::TnFieldDefinicao{.caption = "Lançamento Programado",
                                                  .tipo = fw::TipoCampo::Smallint,
                                                  .tamanho = 4,
                                                  .required = true,
                                                  .autoIncrementar = true}},
               fw::CampoDefinido("DESCRICAO", {.caption = "Descrição",
                                               .tipo = fw::TipoCampo::String,
                                               .tamanho = 300,
                                               .required = true})},
    // The lines' cost-centre split is reached from the template too: a browser shows one level of details.
    .detalhes = {{.classe = "TVornDMTabelaLctoProgEspecDet", .camposLigacao = "CODIGOEMPRESA;CODIGOLCTOPROG"},
                 {.classe = "TVornDMTabelaLctoProgEspecCentroCusto",
                  .camposLigacao = "CODIGOEMPRESA;CODIGOLCTOPROG"}},
    .classeConsulta = "TVornDCTabelaLctoProgEspec",
    .verificaSelecao = "CODIGOEMPRESA",
    .tabelaPropria = false,
    .menus = {{.categoria = "10 Cadastros\\30 Plano de Contas Específico",
               .caption = "Lançamentos Programados",
               .ordem = 60,
               .separador = true}},
};

} // namespace

bool TVornDMTabelaLctoProgEspec::UsaPlanoPadrao() {
    // Queried again on each call, so the answer follows the company of the current row.
    const auto padrao =
        GetSessao().SQL().PegarValorCampo("CFGEMPRESACTB", "CODIGOPADRAO", "CODIGOEMPRESA = :pEmpresa",
                                          {CDS().FieldByName("CODIGOEMPRESA").Value()});
    // A null setting counts as no standard chart, the same as 0.
    usaPlanoPadrao_ = !padrao.IsNull() && padrao.AsInt64() != 0;
    return usaPlanoPadrao_;
}

void TVornDMTabelaLctoProgEspec::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    const auto& codigo = CDS().FieldByName("CODIGOLCTOPROG");
    // Inclusive limit, the mirror of the standard screen's check: a code is accepted by one of the
    // two screens and refused by the other.
    if (!codigo.IsNull() && codigo.AsInt64() <= kUltimoCodigoLctoProgPadrao)
        throw fw::EnField("CODIGOLCTOPROG", std::string(msg::VornSCodigoLctoProgEspecReservado));
}

// The company's own templates are numbered from the first code above the standard's, whatever copies of
// standard templates the company holds.
bool TVornDMTabelaLctoProgEspec::DMAutoIncrementarCheck(fw::TnField& campo) {
    const bool proximo = TnDMClientDataSet::DMAutoIncrementarCheck(campo);
    // The base decides first. Its refusal, and its answer for other fields, is passed on as it is.
    if (!proximo || !fw::MesmoTexto(campo.Nome(), "CODIGOLCTOPROG")) return proximo;
    auto& ds = CDS();
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    // Codes are counted per company, so without one there is nothing to number within.
    if (empresa.IsNull()) return proximo;
    auto codigo = GetSessao().SQL().PegarProximoCodigo("TABLCTOCTBPROGESPEC", "CODIGOLCTOPROG",
                                                       "CODIGOEMPRESA = :pEmpresa", 0,
                                                       kUltimoCodigoLctoProgPadrao + 1, {empresa});
    // Rows of this screen not saved yet hold codes the table does not have.
    auto copia = fw::TnClientDataSet::CloneCDS(ds);
    // Walks a clone so that the screen's current row stays where it is. If the query proposes 5004
    // and an unsaved row of the same company holds 5004, the result is 5005; an unsaved 5002
    // leaves it at 5004. Rows of other companies do not count.
    for (copia->First(); !copia->Eof(); copia->Next())
        if (copia->FieldByName("CODIGOEMPRESA").Value() == empresa &&
            !copia->FieldByName("CODIGOLCTOPROG").IsNull())
            codigo = std::max(codigo, copia->FieldByName("CODIGOLCTOPROG").AsInt64() + 1);
    campo.SetValue(fw::Variant(codigo));
    // The value is already set here, so the answer differs from the base's true.
    return false;
}

static const fw::RegistrarCadastro<TVornDMTabelaLctoProgEspec> regDMTabelaLctoProgEspec{
    "TVornDMTabelaLctoProgEspec", kDeclTabelaLctoProgEspec};

} // namespace vorn
