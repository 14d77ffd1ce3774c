/*
 * Opens process modules for a web session, fills panel items from the session's selection, and
 * describes panels, actions and lookup pages as JSON. The modules live in a map beside the company
 * selected when each was created, and that stored company decides whether a later call gets the
 * same module or a new one. The functions outside the class work on what they are handed and keep
 * nothing between calls. The session is held by reference, so it must outlive ProcessosWeb.
 */
#include "framework/web/ProcessosWeb.h"

#include "framework/base/Texto.h"
#include "framework/data/CampoJson.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/MarcasProcesso.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnActLinha.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnDMPowerParamWizard.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "framework/web/ExportacaoResultado.h"
#include "framework/web/GradeEditavelWeb.h"
#include "framework/web/TiposWeb.h"

#include <fmt/format.h>

namespace fw::web {
namespace {

constexpr std::string_view kEmpresaProcessosWeb = "CodigoEmpresa";
constexpr std::string_view kEstabProcessosWeb = "CodigoEstab";
constexpr std::string_view kInicioProcessosWeb = "DataLctoCtb_MAIORIGUAL";
constexpr std::string_view kFimProcessosWeb = "DataLctoCtb_MENORIGUAL";

// The selection parameter an item stands for; empty when none.
std::string_view ParametroDaSelecao(const TnpqParamItem& item) {
    // Companies are tested first, so an item whose alias names companies takes the company even
    // when its dictionary entry is the establishment's.
    if (NomeDeEmpresas(item.Alias()) || MesmoTexto(item.Dicionario(), "CODIGOEMPRESA"))
        return kEmpresaProcessosWeb;
    if (MesmoTexto(item.Dicionario(), "CODIGOESTAB") || MesmoTexto(item.Alias(), "pCodigoEstab"))
        return kEstabProcessosWeb;
    if (item.Tipo() != TipoItemParam::Data) return {};
    // "pDataInicial"/"pDataFinal", "pDataInicio" and the short forms "pDataIni", "pDataFin", "pDataFim".
    const auto alias = DobrarNome(item.Alias());
    // The suffixes are compared with the folded alias: a date item "pDataIni" gives the start of
    // the period, "pDataFim" its end, and "pDataBase" neither.
    if (alias.ends_with("inicial") || alias.ends_with("inicio") || alias.ends_with("ini"))
        return kInicioProcessosWeb;
    if (alias.ends_with("final") || alias.ends_with("fin") || alias.ends_with("fim")) return kFimProcessosWeb;
    return {};
}

// No selected company becomes the empty text, so Abrir can compare it like a code: two calls
// without a selection agree.
std::string EmpresaSelecionadaProcessosWeb(Sessao& sessao) {
    const auto empresa = sessao.Selecao().GetParam(kEmpresaProcessosWeb);
    return empresa.IsNull() ? std::string() : empresa.AsString();
}

} // namespace

ProcessosWeb::ProcessosWeb(Sessao& sessao) : sessao_(sessao) {
    // The modules are tracked by the session's instance map, which must outlive them.
    sessao.Servico<Instancias>();
}

ProcessosWeb::~ProcessosWeb() {
    EscopoSessao escopo(sessao_);
    // The map is emptied here because its own destruction would come after escopo has ended.
    // Entries go from the last key to the first, not in the order of opening.
    while (!processos_.empty())
        processos_.erase(std::prev(processos_.end()));
}

TnDMPowerParam& ProcessosWeb::Abrir(std::string_view classe) {
    const auto descritor = CopiarClasse(classe);
    if (!descritor) throw EClasseNaoRegistrada(classe);
    // The key comes from the registered name and not from the text received, so spellings that
    // find the same class share one module.
    const auto chave = DobrarNome(descritor->nome);
    auto empresa = EmpresaSelecionadaProcessosWeb(sessao_);
    bool reaberto = false;
    if (const auto it = processos_.find(chave); it != processos_.end()) {
        // With company 3 stored and still selected, the same module returns with its values; once
        // 5 is selected it is replaced. The static_cast holds because only modules that passed the
        // dynamic_cast below are stored.
        if (it->second.empresa == empresa) return static_cast<TnDMPowerParam&>(*it->second.dm);
        // The old module leaves the map before the new one is created, so a reference returned
        // earlier for this class must not be used afterwards.
        processos_.erase(it);
        reaberto = true;
    }
    auto dm = sessao_.Servico<Instancias>().CriarDMNovo(descritor->nome);
    // Both type checks come before the emplace, so a refused class leaves no entry behind.
    auto* processo = dynamic_cast<TnDMPowerParam*>(dm.get());
    if (!processo) throw EWeb(422, fmt::format("{} não é um processo", descritor->nome));
    // A wizard has no panel of its own: its steps are shown through /api/wizards.
    if (dynamic_cast<TnDMPowerParamWizard*>(processo))
        throw EWeb(422, fmt::format("\"{}\" é um assistente", processo->Declaracao().caption));
    processos_.emplace(chave, ProcessoAberto{std::move(dm), std::move(empresa)});
    // Any call may reach the replacement first (an action sent from a tab still open): it starts as the
    // panel read would have left it.
    if (reaberto) PreencherDaSelecao(*processo, sessao_);
    return *processo;
}

void PreencherDaSelecao(TnDMPowerParam& processo, Sessao& sessao) {
    auto& painel = processo.Painel();
    for (std::size_t i = 0; i < painel.Count(); ++i) {
        auto& item = painel[i];
        const auto parametro = ParametroDaSelecao(item);
        // Only empty items are filled: a value already in the panel is kept, however often this
        // runs.
        if (parametro.empty() || !item.Vazio()) continue;
        const auto valor = sessao.Selecao().GetParam(parametro);
        if (valor.IsNull()) continue;
        const bool ehData = parametro == kInicioProcessosWeb || parametro == kFimProcessosWeb;
        // The try covers a single item, so one refusal does not stop the rest; exceptions other
        // than EnParam go on to the caller.
        try {
            item.SetValue(ehData ? valor.AsData().ToString() : std::to_string(valor.AsInt64()));
        } catch (const EnParam&) {
            // The item's own kind refuses it: the user fills it.
        }
    }
}

namespace {

// `porLinha`: actions of a result's rows, offered whatever row is current here; the row they run on is
// checked for their condition then.
nlohmann::json AcoesJsonProcessosWeb(TnDMPowerParam& processo, const std::vector<std::string>& nomes,
                                     bool porLinha) {
    auto acoes = nlohmann::json::array();
    for (const auto& nome : nomes) {
        const auto* acao = processo.FindAction(nome);
        if (!acao) continue;
        const bool daLinha = porLinha && dynamic_cast<const TnActLinha*>(acao) != nullptr;
        // The qualified call runs the base class's version, bypassing an override that could
        // depend on the current row. Permitida still applies to row actions.
        const bool visivel = daLinha ? acao->TnAction::Visible() : acao->Visible();
        if (!visivel || !acao->Permitida()) continue;
        nlohmann::json item{{"nome", acao->Nome()},
                            {"caption", acao->Caption()},
                            {"hint", acao->Hint()},
                            {"atalho", acao->Atalho()},
                            {"habilitado", daLinha ? acao->TnAction::Enabled() : acao->Enabled()}};
        // This key and "consulta" are written only when they have a value, so a reader must accept
        // their absence.
        if (const auto resultado = ResultadoDaAcao(processo, nome); !resultado.empty())
            item["resultado"] = resultado;
        if (const auto alias = processo.ItemConsultaDaAcao(nome); !alias.empty()) item["consulta"] = alias;
        acoes.push_back(std::move(item));
    }
    return acoes;
}

} // namespace

nlohmann::json AcoesResultadoJson(TnDMPowerParam& processo) {
    return AcoesJsonProcessosWeb(processo, processo.AcoesResultado(), true);
}

nlohmann::json AcoesPainelJson(TnDMPowerParam& processo) {
    return AcoesJsonProcessosWeb(processo, processo.AcoesPainel(), false);
}

nlohmann::json PainelJson(TnDMPowerParam& processo) {
    auto& painel = processo.Painel();
    auto json = painel.ParaJson();
    for (auto& item : json["itens"])
        item["padrao"] = painel.Param(item["alias"].get<std::string>()).Padrao();
    auto resultados = nlohmann::json::array();
    const auto& declarados = processo.Declaracao().resultados;
    for (const auto& ds : processo.Resultados()) {
        // A result dataset with no matching declaration is still described; only one declared with
        // naWeb false is left out.
        const auto declarado =
            std::find_if(declarados.begin(), declarados.end(),
                         [&](const ResultadoProcesso& r) { return MesmoTexto(r.nome, ds->Nome()); });
        if (declarado != declarados.end() && !declarado->naWeb) continue;
        resultados.push_back({{"nome", ds->Nome()}, {"campos", CamposResultado(*ds)}});
    }
    json["resultados"] = std::move(resultados);
    json["acoesResultado"] = AcoesResultadoJson(processo);
    json["acoesPainel"] = AcoesPainelJson(processo);
    json["classe"] = processo.NomeClasse();
    if (processo.Declaracao().executaAoAbrir) json["executaAoAbrir"] = true;
    if (processo.GradeDoPainel()) json["grade"] = PaginaGradePainel(processo);
    return json;
}

nlohmann::json PaginaConsultaWeb(TnDMClientDataSet& consulta, const std::string& filtro,
                                 const std::vector<Variant>& valores, std::int64_t offset,
                                 std::int64_t limite, const std::string& classe,
                                 const std::string& camposChave) {
    // The page is read first because the fields and rows below are taken from the same consulta's
    // dataset.
    const auto total = consulta.LerPagina(filtro, valores, {}, offset, limite);
    auto exibidos = nlohmann::json::array();
    for (const auto& campo : consulta.CDS().Fields())
        if (campo.Visible()) exibidos.push_back(campo.Nome());
    auto linhas = nlohmann::json::array();
    consulta.CDS().ForEach(
        [&](TnClientDataSet& ds) {
            auto linha = nlohmann::json::object();
            // Rows carry every field, hidden ones included, while camposExibidos lists only the
            // visible ones.
            for (const auto& campo : ds.Fields())
                linha[campo.Nome()] = CampoParaJson(campo);
            linhas.push_back(std::move(linha));
        },
        0, static_cast<std::size_t>(limite));
    return {{"total", total},
            {"offset", offset},
            {"linhas", std::move(linhas)},
            {"classe", classe},
            {"camposChave", SepararCampos(camposChave)},
            {"campoResultado", ""},
            {"camposExibidos", std::move(exibidos)},
            {"campos", CamposResultado(consulta.CDS())}};
}

} // namespace fw::web
