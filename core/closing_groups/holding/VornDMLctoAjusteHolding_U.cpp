/*
 * Declares the header of a group's monthly adjustment entry and keeps it in step with its lines.
 * On insert, validation looks up the chart of the chosen business group and writes it into the
 * hidden third key column. The lines carry the same three columns, so that value is what joins
 * them to the header. On delete, the same three values, taken from the change being applied,
 * select the lines to remove.
 */
#include "core/closing_groups/holding/VornDMLctoAjusteHolding_U.h"

#include "framework/data/TnField.h"
#include "framework/data/UsosReferencia.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kCaptionLctoAjusteHolding = "Lançamentos de Ajustes";

// The three key columns are repeated in camposLigacao of the detail. A change to the key here must
// also be made there, in the lines' own key and in the DELETE of SincroDeletar.
fw::DeclaracaoTela MontarDeclaracaoDMLctoAjusteHolding() {
    auto competencia = fw::GetDefinicao("DICDATAMESANO");
    competencia.caption = "Competência";
    competencia.hint = "Competência de mês e ano";
    competencia.required = true;
    return {
        .tabela = "LCTOAJUSTEHOLDING",
        .caption = kCaptionLctoAjusteHolding,
        .chave = "COMPETENCIA;CODIGORELACAOEMP;CODIGOPLANOGRUPOEMP",
        .campos = {fw::CampoDefinido("COMPETENCIA", std::move(competencia)),
                   {.nome = "CODIGORELACAOEMP", .required = true},
                   // Taken from the business group when the header is saved.
                   {.nome = "CODIGOPLANOGRUPOEMP", .visible = false}},
        .detalhes = {{.classe = "TVornDMLctoAjusteHoldingDet",
                      .camposLigacao = "COMPETENCIA;CODIGORELACAOEMP;CODIGOPLANOGRUPOEMP"}},
        .menus = {{.categoria = "00 Áreas de Trabalho\\02 Grupo de Empresas - Holding\\03 Informações "
                                "Demonstrações Consolidadas",
                   .caption = kCaptionLctoAjusteHolding,
                   .ordem = 15,
                   .controlaDireito = false,
                   .classeAreaTrabalho = "TVornDPAreaTrabalhoMoedaFuncional"}},
        .consulta =
            fw::ConsultaTela{.classe = "TVornDCLctoAjusteHolding",
                             .menus = {fw::EntradaConsulta(
                                 {.categoria = "01 Cadastros\\03 Grupo de Empresas - Holding\\000 Consulta",
                                  .caption = kCaptionLctoAjusteHolding})}},
    };
}

// Returns 0 instead of null because the result becomes a key column. SincroDeletar compares it
// with "=", and in SQL a null never equals anything, so lines under a null chart would not be
// found.
fw::Variant PlanoDoGrupoLctoAjusteHolding(fw::Sessao& sessao, const fw::Variant& grupo) {
    const auto plano = sessao.SQL().PegarValorCampo("RELACAOEMPCONSOLIDADAS", "CODIGOPLANOGRUPOEMP",
                                                    "CODIGORELACAOEMP = :pGrupo", {grupo});
    // A group without a chart gives chart 0.
    return plano.IsNull() ? fw::Variant(0) : plano;
}

} // namespace

// The chart is set when the header is made and stays: it is part of the key, which the framework keeps on
// a saved header, so its lines always find it.
void TVornDMLctoAjusteHolding::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    // An edit leaves the chart alone. If a group used chart 3 when the entry was made and has
    // since moved to chart 5, the header stays on 3, where its lines are.
    if (ds.State() != fw::EstadoDataSet::Insert) return;
    fw::GravarAutomatico(
        ds.FieldByName("CODIGOPLANOGRUPOEMP"),
        PlanoDoGrupoLctoAjusteHolding(GetSessao(), ds.FieldByName("CODIGORELACAOEMP").Value()));
}

// The lines go with their header, in the transaction that deletes it.
void TVornDMLctoAjusteHolding::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    auto& provider = Provider();
    // All three columns are needed in the condition: without the month, for example, the lines of
    // the group's other months on that chart would go too. The values come from the delta, which
    // describes the deleted header.
    GetSessao().GetConexao().ExecuteDirect(
        "DELETE FROM LCTOAJUSTEHOLDINGDET WHERE COMPETENCIA = :pCompetencia AND CODIGORELACAOEMP = :pGrupo "
        "AND "
        "CODIGOPLANOGRUPOEMP = :pPlano",
        {provider.PegarValorDelta(alteracao, "COMPETENCIA", true),
         provider.PegarValorDelta(alteracao, "CODIGORELACAOEMP", true),
         provider.PegarValorDelta(alteracao, "CODIGOPLANOGRUPOEMP", true)});
}

static const fw::RegistrarCadastro<TVornDMLctoAjusteHolding> regDMLctoAjusteHolding{
    "TVornDMLctoAjusteHolding", MontarDeclaracaoDMLctoAjusteHolding()};

// A business group named by adjustment entries is kept.
static const fw::RegistrarUso usoLCTOAJUSTEHOLDINGGrupo{{.tipo = "CODIGORELACAOEMP",
                                                         .tabela = "LCTOAJUSTEHOLDING",
                                                         .colunas = "CODIGORELACAOEMP",
                                                         .descricao = "lançamentos de ajuste"}};

} // namespace vorn
