/*
 * Selects the companies to extend, checks the user's access to each, updates them in one
 * transaction and queues a notice per company. One condition text and one bound value serve both
 * the select and the update, so both apply the same rule. The notices are queued before the commit
 * because the connection holds them for it.
 */
#include "core/entry_utilities/bulk_changes/VornDPAumentarPeriodoExercSocial_U.h"

#include "framework/accounting/TnUtilCtb.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <vector>

namespace vorn {
namespace {

constexpr const char* kClasseDPAumentarPeriodoExercSocial = "TVornDPAumentarPeriodoExercSocial";

const fw::DeclaracaoProcesso kDeclDPAumentarPeriodoExercSocial{
    .caption = "Aumentar Exercício Social das Empresas",
    .itens = {{.alias = "pCodigoEmpresa",
               .hint = "Informe as empresas para filtro no atualizar",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pDataFinal",
               .caption = "Data Final Novo Exercício Social",
               .hint = "Informe a nova data para o limite do exercício social das empresas",
               .tipo = fw::TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\80 Exercício Social",
               .caption = "Aumentar Exercício Social das Empresas",
               .ordem = 20}},
};

} // namespace

TVornDPAumentarPeriodoExercSocial::TVornDPAumentarPeriodoExercSocial(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPAumentarPeriodoExercSocial) {}

void TVornDPAumentarPeriodoExercSocial::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    // Both a text that is no date and an empty date are refused, so *data below holds a real date.
    const auto data = Param("pDataFinal").TentarData();
    if (!data || data->IsNull())
        throw fw::EnParam("pDataFinal", "A nova data para o exercício social das empresas é inválida!");
    // The interval text is parsed into whole-number codes; anything else is refused naming it.
    const auto condicao = fw::FilterInterval("CODIGOEMPRESA", fw::Trim(Param("pCodigoEmpresa").GetAsString()),
                                             fw::TipoFiltro::Numerico, false, 1) +
                          " and DATAFINALEXERC < :pDataFinal";
    // One value serves both statements, although the update names :pDataFinal twice. With
    // 31/12/2025, a year ending 31/12/2024 is moved; one ending 31/12/2025 or later, or with no
    // end date, is not matched.
    const fw::Valores valores{fw::Variant(*data)};
    fw::Transacao transacao(con);
    std::vector<int> empresas;
    const auto alteradas = fw::ExecutarSQL(
        con, "select CODIGOEMPRESA from CFGEMPRESACTB where " + condicao + " order by 1", valores);
    // The access check covers each selected company before the update runs, so a refusal leaves
    // all of them unchanged.
    for (const auto& linha : alteradas->Linhas()) {
        empresas.push_back(static_cast<int>(linha[0].AsInt64()));
        sessao.ExigirEmpresa(empresas.back());
    }
    const auto quantidade =
        con.ExecuteDirect("update CFGEMPRESACTB set DATAFINALEXERC = :pDataFinal where " + condicao, valores);
    // The company is captured by value, since the callback outlives this loop.
    for (const int empresa : empresas)
        con.DepoisConfirmar([empresa] { fw::TnUtilCtb::NotificarAlteracao(empresa); });
    transacao.Confirmar();
    // The count comes from the update; when no company qualifies, the run still ends normally and
    // reports 0.
    Msg(fw::TipoMensagem::Sucesso, fmt::format("Foram alterardas {} empresas", quantidade));
}

static const fw::RegistrarClasse<TVornDPAumentarPeriodoExercSocial> regDPAumentarPeriodoExercSocial{
    kClasseDPAumentarPeriodoExercSocial, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPAumentarPeriodoExercSocial, kClasseDPAumentarPeriodoExercSocial)};

} // namespace vorn
