#include "entry_views/consolidation/VornResultadosGrupoConsolidado_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/ResultadosPublicados.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>

namespace vorn {

fw::ItemParam ItemSimNaoGrupo(std::string alias, std::string caption, std::string hint, bool requerido) {
    auto item = fw::ItemSimNaoConsulta(std::move(alias), std::move(caption));
    item.hint = std::move(hint);
    item.requerido = requerido;
    return item;
}

fw::ItemParam ItemClassificacoesGrupo(std::string alias, std::string caption) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .hint = "Informe as classificações do plano do grupo, separadas por ponto e vírgula",
            .tipo = fw::TipoItemParam::Texto,
            .reset = "",
            .consulta = {.classe = "TVornDCPlanoGrupoEmpresaContas", .camposChave = "CLASSIFCONTA"}};
}

void ExigirPeriodoGrupo(fw::TnDMPowerParam& processo, const char* inicial, const char* final) {
    const auto inicio = processo.Param(inicial).TentarData();
    const auto fim = processo.Param(final).TentarData();
    if (inicio && fim && *inicio > *fim) throw fw::EnParam(inicial, "Data inicial maior que data final!");
}

void LigarClassificacoesGrupo(fw::TnDMPowerParam& processo) {
    // The chart is the business group's own, never the chart that happens to share the group's code.
    const auto filtro = [&processo] {
        const auto& grupo = processo.Param("pGrupoEmpresarial");
        const auto plano = grupo.Vazio()
                               ? fw::Variant()
                               : processo.GetSessao().SQL().PegarValorCampo(
                                     "RELACAOEMPCONSOLIDADAS", "CODIGOPLANOGRUPOEMP",
                                     "CODIGORELACAOEMP = :pGrupo", {fw::Variant(grupo.GetAsInt64())});
        return plano.IsNull() ? std::string("1 = 0")
                              : "CODIGOPLANOGRUPOEMP = " + fw::ValorParaFiltro(fw::Variant(plano.AsInt64()));
    };
    for (const char* alias : {"pIncluirGrupo", "pOmitirGrupo"})
        processo.Param(alias).SetFiltroExtra(filtro);
}

void IniciarNoGrupoUnico(fw::TnDMPowerParam& processo) {
    auto& grupo = processo.Param("pGrupoEmpresarial");
    if (!grupo.Vazio()) return;
    const auto& sql = processo.GetSessao().SQL();
    if (sql.PegarQtdRegistro("RELACAOEMPCONSOLIDADAS") != 1) return;
    const auto unico = sql.PegarValorCampo("RELACAOEMPCONSOLIDADAS", "CODIGORELACAOEMP");
    if (!unico.IsNull()) grupo.SetValue(std::to_string(unico.AsInt64()));
}

std::string CaptionResultadoGrupo(fw::Sessao& sessao, int chave) {
    if (chave == 0) return "Saldo Consolidado";
    auto nome = sessao.SQL().PegarValorCampo(
        "ESTAB", "NOMEESTAB", "CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = 1", {fw::Variant(chave)});
    if (nome.IsNull() || nome.AsString().empty())
        nome = sessao.SQL().PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = :pEmpresa",
                                            {fw::Variant(chave)});
    return nome.IsNull() || nome.AsString().empty() ? fmt::format("Empresa {}", chave)
                                                    : fmt::format("Empresa {} - {}", chave, nome.AsString());
}

fw::reports::DocumentoDemonstracao DocumentoGrupo(fw::Sessao& sessao, int grupo, int chave,
                                                  std::string titulo, std::string periodo) {
    const auto nome = sessao.SQL().PegarValorCampo("RELACAOEMPCONSOLIDADAS", "NOMEEMPRESARIAL",
                                                   "CODIGORELACAOEMP = :pGrupo", {fw::Variant(grupo)});
    fw::reports::DocumentoDemonstracao doc;
    doc.codigoEmpresa = chave;
    doc.nomeEmpresa =
        fmt::format("Grupo {} - {} - {}", grupo, nome.IsNull() ? std::string() : nome.AsString(),
                    CaptionResultadoGrupo(sessao, chave));
    doc.titulo = std::move(titulo);
    doc.periodo = std::move(periodo);
    doc.emissao = "Emissão: " + fw::Data::Hoje().ToString();
    return doc;
}

void PublicarResultadosGrupo(fw::TnDMPowerParam& processo, const TResultadosGrupo& resultados) {
    fw::ResultadosPublicados publicados;
    for (const auto& [chave, ds] : resultados)
        publicados.push_back({.id = fmt::format("Cds{}", chave),
                              .caption = CaptionResultadoGrupo(processo.GetSessao(), chave),
                              // The group's block holds every member's figures: no single company.
                              .empresa = chave == 0 ? std::nullopt : std::optional<std::int64_t>(chave),
                              .dados = ds});
    fw::PublicarResultados(processo, std::move(publicados));
    // The result screen, where the process names one, lays its tabs out over what was just published.
    if (processo.FindAction("actConfigurarCxGrid") != nullptr) processo.ExecutarAction("actConfigurarCxGrid");
}

std::vector<std::string> PrefixosClassificacao(const std::string& texto) {
    std::vector<std::string> prefixos;
    for (auto item : fw::StrToStrArray(texto, ";")) {
        std::erase(item, '\'');
        item = fw::Trim(item);
        if (!item.empty()) prefixos.push_back(std::move(item));
    }
    return prefixos;
}

bool NoGrupoClassificacao(const std::string& classificacao, const std::vector<std::string>& prefixos) {
    return std::ranges::any_of(prefixos, [&](const std::string& p) {
        return classificacao == p || fw::EhSubordinada(classificacao, p);
    });
}

} // namespace vorn
