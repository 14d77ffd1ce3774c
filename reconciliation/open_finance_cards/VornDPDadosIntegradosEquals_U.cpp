/*
 * Monitors card-data imports by reading DADOSINTEGRADOSEQUALS twice on each run: once for the
 * grid's rows, which follow the chosen statuses, and once for the counts on the four cards, which
 * do not. Both queries share one condition on period and companies, so they cover the same scope.
 * A filter action replaces the stored status set and runs the process again. The timer and the
 * first filter have to exist before the inherited creation, because that step already loads the
 * screen. Counts stay in memory between runs, and the cards are drawn from them without a query.
 */
#include "reconciliation/open_finance_cards/VornDPDadosIntegradosEquals_U.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/session/Globais.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <chrono>

namespace vorn {
namespace {

constexpr const char* kClasseDPDadosIntegradosEquals = "TVornDPDadosIntegradosEquals";

// The nine field names equal the column names selected in CarregarGrade, so a column renamed or
// added there has to change here too.
const fw::DeclaracaoProcesso kDeclDPDadosIntegradosEquals{
    .caption = "Monitor de Status",
    .resultados =
        {{.nome = TVornDPDadosIntegradosEquals::kResultado,
          .campos =
              {{.nome = "CODIGOEMPRESA", .caption = "Empresa", .dicionario = "CODIGOEMPRESA"},
               {.nome = "CODIGOESTAB", .tipo = fw::TipoCampo::Integer, .caption = "Estabelecimento"},
               {.nome = "NOMEESTAB", .tipo = fw::TipoCampo::String, .tamanho = 100, .caption = "Nome"},
               {.nome = "INSCRFEDERAL",
                .tipo = fw::TipoCampo::String,
                .tamanho = 20,
                .caption = "Inscrição Federal"},
               {.nome = "DATALCTOFIS", .tipo = fw::TipoCampo::Date, .caption = "Data Inicial"},
               {.nome = "DATALCTOFISFINAL", .tipo = fw::TipoCampo::Date, .caption = "Data Final"},
               {.nome = "DATAHORALCTO", .tipo = fw::TipoCampo::DateTime, .caption = "Data/Hora Geração"},
               {.nome = "DESCRICAOSTATUS",
                .tipo = fw::TipoCampo::String,
                .tamanho = 200,
                .caption = "Descrição do Status"},
               {.nome = "CODIGOSTATUS", .tipo = fw::TipoCampo::Smallint, .caption = "Codigo Status"}},
          .totaisGrade = false,
          .sinteticas = std::nullopt}},
    .menus = {{.categoria = "00 Áreas de Trabalho\\02 Conciliação de Cartão\\",
               .caption = "Integração",
               .ordem = 2,
               .classeAreaTrabalho = "TVornDPAreaTrabalhoConciliacaoCartao"}},
    .executaAoAbrir = true,
};

// One counter card: the key it is published under, its title, and the statuses whose row counts
// are added together for it.
struct CartaoMonitorEquals {
    const char* nome;
    const char* titulo;
    TTiposStatusCodigoEquals status;
};

// The single source for the cards: ContarCards fills the counts under these names and
// CartoesCalculados looks them up by the same names. The filter actions repeat the status groups
// by hand, so a status moved to another card has to move in its action as well.
const std::vector<CartaoMonitorEquals>& CartoesMonitorEquals() {
    using T = TTipoStatusCodigoEquals;
    static const std::vector<CartaoMonitorEquals> cartoes{
        {"twAguardando", "Aguardando", {T::stLocalAguardando}},
        {"twAndamento", "Andamento", {T::stLocalAndamento}},
        {"twVerificar", "Verificar", {T::stLocalAviso, T::stLocalErro}},
        {"twSucesso", "Sucesso", {T::stLocalConcluido}}};
    return cartoes;
}

} // namespace

TVornDPDadosIntegradosEquals::TVornDPDadosIntegradosEquals(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPDadosIntegradosEquals) {}

void TVornDPDadosIntegradosEquals::DataModuleCreate() {
    // Made before the inherited creation: configuring the screen loads it and starts the timer.
    FTimerThread = std::make_unique<fw::TnTimerThread>(std::chrono::milliseconds(500), [this] {
        // Cancelling itself first makes each start give one run instead of a refresh every 500 ms.
        FTimerThread->Cancelar();
        Executar();
    });
    // Keeps the new timer idle until DepoisConfigurar reactivates and starts it.
    FTimerThread->Cancelar();
    using T = TTipoStatusCodigoEquals;
    // Set before the inherited creation because CarregarGrade turns this set into its status list,
    // and an empty set would produce an invalid "IN ()". Under the HTTP executable the grid starts
    // with six statuses, otherwise with the waiting ones alone.
    FFiltro = fw::EhHttpExe()
                  ? TTiposStatusCodigoEquals{T::stLocalAguardando, T::stLocalNaFila, T::stLocalAndamento,
                                             T::stLocalConcluido,  T::stLocalAviso,  T::stLocalErro}
                  : TTiposStatusCodigoEquals{T::stLocalAguardando};
    TnDMPowerParam::DataModuleCreate();
    AddAction("ActFiltroAguardando", "Aguardando", [this](fw::TnAction&) { ActFiltroAguardandoExecute(); });
    AddAction("ActFiltroAndamento", "Andamento", [this](fw::TnAction&) { ActFiltroAndamentoExecute(); });
    AddAction("ActFiltroVerificar", "Verificar", [this](fw::TnAction&) { ActFiltroVerificarExecute(); });
    AddAction("ActFiltroSucesso", "Sucesso", [this](fw::TnAction&) { ActFiltroSucessoExecute(); });
    auto abrir = std::make_unique<fw::TnActAbrirProcesso>("nActAbrirProcesso", "Nova Integração",
                                                          "TVornDPIntegracaoDadosEquals");
    abrir->SetHint("Nova Integração");
    abrir->SetControlaDireito(false);
    AddAction(std::move(abrir));
    PublicarAcaoPainel("nActAbrirProcesso");
    // A JSON string is passed as its plain text and anything else as its serialized form;
    // ContarCards takes the argument but does not use it.
    RegistrarMetodo("ContarCards", [this](const nlohmann::json& params) {
        return ContarCards(params.is_string() ? params.get<std::string>() : params.dump());
    });
}

void TVornDPDadosIntegradosEquals::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    // With the execute action disabled, reloading is left to opening, the filter actions and the
    // timer.
    DesabilitarActionExecutar();
    Executar();
    // Once more shortly after: an import started just before has moved on by then.
    FTimerThread->Reativar();
    FTimerThread->Iniciar();
}

// The grid comes first: if it fails to load, the exception leaves here and the counts are not
// refreshed. ContarCards turns its own errors into JSON, so a failed count does not undo a loaded
// grid.
void TVornDPDadosIntegradosEquals::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    CarregarGrade();
    ContarCards({});
}

// Returns text that starts with " AND", or nothing when no limit applies, and appends the matching
// values to the caller's list. Each parameter is numbered by the list's size before its value is
// added, so the numbering continues after what the caller has already bound. With two statuses
// bound as :pMonitor0 and :pMonitor1, the first date becomes :pMonitor2.
std::string TVornDPDadosIntegradosEquals::CondicaoMonitor(std::vector<fw::Variant>& valores) {
    std::string condicao;
    const auto& globais = GetSessao().GetGlobais();
    if (const auto de = globais.LerData("gDATALCTOCTB_MAIORIGUAL"); !de.IsNull()) {
        condicao += " AND EQL.DATALCTOFIS >= :pMonitor" + std::to_string(valores.size());
        valores.push_back(fw::Variant(de));
    }
    // Both limits test the import's start date; its end date plays no part. An import covering 28
    // January to 5 February therefore belongs to a January period and not to a February one. A
    // null global leaves its side open.
    if (const auto ate = globais.LerData("gDATALCTOCTB_MENORIGUAL"); !ate.IsNull()) {
        condicao += " AND EQL.DATALCTOFIS <= :pMonitor" + std::to_string(valores.size());
        valores.push_back(fw::Variant(ate));
    }
    // A null pointer means the user has no company restriction, while an empty list means no
    // company at all: "1 = 0" then returns no rows, where an empty IN list would be invalid SQL.
    if (const auto* empresas = GetSessao().EmpresasLimitadas()) {
        if (empresas->empty()) return condicao + " AND 1 = 0";
        std::string lista;
        for (const auto empresa : *empresas) {
            lista += (lista.empty() ? ":pMonitor" : ", :pMonitor") + std::to_string(valores.size());
            valores.push_back(fw::Variant(static_cast<long long>(empresa)));
        }
        condicao += " AND EQL.CODIGOEMPRESA IN (" + lista + ")";
    }
    return condicao;
}

void TVornDPDadosIntegradosEquals::CarregarGrade() {
    std::vector<fw::Variant> valores;
    std::string status;
    // The statuses are bound before CondicaoMonitor is called, so they take the numbers from 0
    // upward and the condition carries on from there.
    for (const auto s : FFiltro) {
        status += (status.empty() ? ":pMonitor" : ", :pMonitor") + std::to_string(valores.size());
        valores.push_back(fw::Variant(static_cast<int>(s)));
    }
    const auto condicao = CondicaoMonitor(valores);
    auto& grade = Resultado(kResultado);
    try {
        // The inner join supplies name and tax number, and leaves out a status row whose
        // establishment is not in ESTAB.
        grade.Abrir(GetSessao().GetConexao(),
                    "SELECT EQL.CODIGOEMPRESA, EQL.CODIGOESTAB, EST.NOMEESTAB, EST.INSCRFEDERAL, "
                    "EQL.DESCRICAOSTATUS, "
                    "EQL.CODIGOSTATUS, EQL.DATALCTOFIS, EQL.DATALCTOFISFINAL, EQL.DATAHORALCTO FROM "
                    "DADOSINTEGRADOSEQUALS EQL JOIN ESTAB EST ON EST.CODIGOEMPRESA = EQL.CODIGOEMPRESA AND "
                    "EST.CODIGOESTAB = EQL.CODIGOESTAB WHERE EQL.CODIGOSTATUS IN (" +
                        status + ")" + condicao +
                        " ORDER BY EQL.DATALCTOFIS, EQL.CODIGOEMPRESA, EQL.CODIGOESTAB",
                    valores);
    } catch (const fw::ENError& e) {
        throw fw::ENError(std::string("Erro ao carregar os dados!\r\n") + e.what());
    }
}

// Counts by status under the shared condition without looking at FFiltro, so choosing a filter
// changes the grid but not the scope of the cards. Errors come back as an "Erro" entry instead of
// an exception.
nlohmann::json TVornDPDadosIntegradosEquals::ContarCards(const std::string&) {
    try {
        std::vector<fw::Variant> valores;
        const auto condicao = CondicaoMonitor(valores);
        // "WHERE 1 = 1" gives the condition something to follow, since it begins with " AND" or is
        // empty.
        const auto rs = GetSessao().GetConexao().ExecuteQuery(
            "SELECT EQL.CODIGOSTATUS, COUNT(*) FROM DADOSINTEGRADOSEQUALS EQL WHERE 1 = 1" + condicao +
                " GROUP BY EQL.CODIGOSTATUS",
            valores);
        std::map<int, std::int64_t> porStatus;
        for (rs->First(); !rs->Eof(); rs->Next())
            porStatus[rs->Field(0).AsInt()] = rs->Field(1).AsInt64();
        nlohmann::json contagem = nlohmann::json::object();
        // Cleared only once the query has been read, so a failed query leaves the previous counts
        // on the cards.
        FContador.clear();
        for (const auto& cartao : CartoesMonitorEquals()) {
            std::int64_t n = 0;
            // A status without rows is missing from the grouped result, and the map's index
            // operator supplies 0 for it. With 3 warnings and 2 errors, "twVerificar" gets 5.
            for (const auto s : cartao.status)
                n += porStatus[static_cast<int>(s)];
            FContador[cartao.nome] = n;
            contagem[cartao.nome] = n;
        }
        return contagem;
    } catch (const std::exception& e) {
        return {{"Erro", e.what()}};
    }
}

// Formats the counts of the last successful ContarCards without querying; a card not counted yet
// shows 0. Other result names get no cards.
std::vector<fw::CartaoCalculado>
TVornDPDadosIntegradosEquals::CartoesCalculados(std::string_view nome) const {
    if (nome != kResultado) return {};
    std::vector<fw::CartaoCalculado> cartoes;
    for (const auto& cartao : CartoesMonitorEquals()) {
        const auto it = FContador.find(cartao.nome);
        cartoes.push_back({.nome = cartao.nome,
                           .titulo = cartao.titulo,
                           .valor = std::to_string(it == FContador.end() ? 0 : it->second),
                           .formato = "#,##0"});
    }
    return cartoes;
}

// The set is kept in the field, so later runs, including the timer's, reload with the same filter.
void TVornDPDadosIntegradosEquals::AplicarFiltro(TTiposStatusCodigoEquals filtro) {
    FFiltro = std::move(filtro);
    Executar();
}

void TVornDPDadosIntegradosEquals::ActFiltroAguardandoExecute() {
    AplicarFiltro({TTipoStatusCodigoEquals::stLocalAguardando});
}

void TVornDPDadosIntegradosEquals::ActFiltroAndamentoExecute() {
    AplicarFiltro({TTipoStatusCodigoEquals::stLocalAndamento});
}

void TVornDPDadosIntegradosEquals::ActFiltroVerificarExecute() {
    AplicarFiltro({TTipoStatusCodigoEquals::stLocalAviso, TTipoStatusCodigoEquals::stLocalErro});
}

void TVornDPDadosIntegradosEquals::ActFiltroSucessoExecute() {
    AplicarFiltro({TTipoStatusCodigoEquals::stLocalConcluido});
}

// Registers the class during static initialization. It has to stay below the declaration it reads,
// because objects in one source file are initialized in the order they are written.
static const fw::RegistrarClasse<TVornDPDadosIntegradosEquals> regDPDadosIntegradosEquals{
    kClasseDPDadosIntegradosEquals, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDadosIntegradosEquals, kClasseDPDadosIntegradosEquals)};

} // namespace vorn
