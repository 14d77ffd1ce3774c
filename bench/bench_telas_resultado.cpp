// A per-company consultation's result sent to the browser: VORN_BENCH_ROWS rows (100,000 by default) in 20
// company tabs of the income statement's result screen, and the same with ten times fewer rows, on a SQLite
// file:
//
// - sent: what the web answers hand the browser for the finished job, in the order it asks: the summary with
//   the published results and the screen's declaration (tabs, columns, bands, actions), then each tab's rows
//   in pages of the largest size the API gives (1,000), each page with its fields, totals, row styles and
//   header bands, every answer written out as JSON text;
// - [bare]: the same rows alone, each row the array of its field values, in pages of the same size, written
//   out as JSON text.
// Both sides count the rows they wrote (the program prints them).

#include "bench/ApoioBench.h"
#include "entries/managerial_balances/ConsultaPorEmpresa.h"
#include "framework/base/Decimal.h"
#include "framework/data/CampoJson.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/ResultadosPublicados.h"
#include "framework/dm/TelasResultado.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/session/Sessao.h"
#include "framework/web/ExportacaoResultado.h"
#include "framework/web/TelasResultadoWeb.h"

#include <nlohmann/json.hpp>

namespace {

using namespace bench;

// Measures how long a finished consultation takes to turn into JSON pages, against the cost of
// writing its bare field values. For each of two sizes the consultation runs once, before any
// timing, and stays in memory; the timed passes then only read it. EnviarTelasResultado goes
// through the published results of the process, while SerializarTelasResultado walks the
// consultation's datasets directly. Both leave row and byte counts in the size's
// TamanhoTelasResultado, which ImprimirTelasResultado prints. The database must be prepared before
// the first size, because every process is built on the shared session.
constexpr std::size_t kLinhasTelasResultadoPadrao = 100'000;
constexpr int kEmpresasTelasResultado = 20;
// The largest page the jobs API gives.
constexpr std::size_t kPaginaTelasResultado = 1000;

// Declares the text parameters and the result under the name "nClientDataSet", which
// PrepararTamanhoTelasResultado uses to fetch it; the two spellings must stay equal.
fw::DeclaracaoProcesso DeclTelasResultado() {
    fw::DeclaracaoProcesso d{.caption = "Consulta DRE"};
    for (const char* alias : {"pCodigoEmpresa", "pCodigoEstab", "pDataInicial", "pDataFinal", "pTipoSaldo"})
        d.itens.push_back({.alias = alias, .tipo = fw::TipoItemParam::Texto});
    d.resultados.push_back({.nome = "nClientDataSet",
                            .campos = {{.nome = "CONTADRE", .tipo = fw::TipoCampo::Integer}},
                            .totaisGrade = false});
    return d;
}

// Initialised before main and thus destroyed after the context created inside it, so the
// declaration outlives every process built from it.
const fw::DeclaracaoProcesso kDeclTelasResultado = DeclTelasResultado();

class TVornDPBenchTelasResultado : public fw::TnDMPowerParam {
public:
    explicit TVornDPBenchTelasResultado(fw::Sessao& s) : TnDMPowerParam(s, kDeclTelasResultado) {}
    // Gives the process the form class of the income statement, whose result screen
    // PrepararTelaResultado must be able to find for the preparation to go on.
    std::string GetFormClass() const override { return "TVornFMConsultaDRE"; }
};

// One size: its process, which ran the consultation (untimed) and holds the tabs.
struct TamanhoTelasResultado {
    std::size_t linhas = 0;
    std::unique_ptr<TVornDPBenchTelasResultado> processo;
    vorn::TnConsultaPorEmpresa consulta;
    // This and the three counters below are overwritten by each pass, not added up, so the printed
    // figures describe a single pass however many ran.
    std::size_t enviadas = 0;
    std::size_t bare = 0;
    std::size_t bytes = 0;
    std::size_t bytesBare = 0;
};

// The sizes are declared after the session and so are destroyed before it, as their processes hold
// on to that session. The map is ordered, which lists the smaller size first in the report.
struct ContextoTelasResultado {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
    std::map<std::size_t, TamanhoTelasResultado> tamanhos;
};

ContextoTelasResultado& CtxTelasResultado() {
    static ContextoTelasResultado ctx;
    return ctx;
}

// An unset or empty variable gives this program's own default of 100,000; any other text is left
// to LinhasPedidas.
std::size_t LinhasTelasResultado() {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    return texto && *texto ? LinhasPedidas() : kLinhasTelasResultadoPadrao;
}

// Creates only the two tables the companies need, then gives each of the 20 companies one
// establishment numbered 1.
void PrepararBancoTelasResultado() {
    auto& ctx = CtxTelasResultado();
    ctx.sessao = std::make_unique<fw::Sessao>(
        fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "telas.db").string()));
    auto& con = ctx.sessao->GetConexao();
    std::vector<fw::TabelaDef> tabelas;
    for (const char* nome : {"EMPRESA", "ESTAB"}) {
        // Works on a copy, so the registered definition keeps its triggers and foreign keys. They
        // are dropped from the copy because they may name tables that this small database does not
        // have.
        auto t = *fw::RegistroEsquema::Instancia().Achar(nome);
        t.gatilhos.clear();
        t.chavesEstrangeiras.clear();
        tabelas.push_back(std::move(t));
    }
    fw::GarantirEsquema(con, tabelas);
    for (int e = 1; e <= kEmpresasTelasResultado; ++e) {
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:pEmpresa, :pNome)",
                          {e, fmt::format("Empresa Modelo {}", e)});
        con.ExecuteDirect(
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEFANTASIA) VALUES (:pEmpresa, 1, :pNome)",
            {e, fmt::format("Loja {}", e)});
    }
}

// A company's statement lines as the consultation computes them: a title line every tenth, account lines
// between, the previous and the current balance.
void PreencherEmpresaTelasResultado(fw::TnClientDataSet& ds, std::size_t linhas, int empresa) {
    // All six fields are defined before CreateDataSet, and rows are appended only after it.
    ds.AddField("TIPOCLASSIFDREAS", fw::TipoCampo::String, 1).SetDisplayLabel("Tipo");
    ds.AddField("CONTADRE", fw::TipoCampo::Integer).SetDisplayLabel("Conta");
    ds.AddField("CLASSIFCONTADRE", fw::TipoCampo::String, 30).SetDisplayLabel("Classificação");
    ds.AddField("DESCRCONTADRE", fw::TipoCampo::String, 60).SetDisplayLabel("Descrição");
    ds.AddField("SALDOANTERIOR", fw::TipoCampo::FMTBcd, 18, 2).SetDisplayLabel("Saldo Anterior");
    ds.AddField("SALDOATUAL", fw::TipoCampo::FMTBcd, 18, 2).SetDisplayLabel("Saldo Atual");
    ds.CreateDataSet();
    // Every value follows from the row number, so each run sends the same data. Row 12 is an "A"
    // line with account 1012, classification "3.1.0002", previous balance 444.12 (12 * 37) and
    // current balance 636.12 (12 * 53).
    for (std::size_t i = 0; i < linhas; ++i) {
        ds.Append();
        ds.FieldByName("TIPOCLASSIFDREAS").SetValue(fw::Variant(i % 10 == 0 ? "S" : "A"));
        ds.FieldByName("CONTADRE").SetValue(fw::Variant(static_cast<int>(1000 + i)));
        ds.FieldByName("CLASSIFCONTADRE").SetValue(fw::Variant(fmt::format("3.{}.{:04}", i / 10, i % 10)));
        ds.FieldByName("DESCRCONTADRE")
            .SetValue(fw::Variant(fmt::format("Receita de vendas {} da empresa {}", i, empresa)));
        // The amount is built as text and parsed, which keeps the two decimals exact without
        // passing through floating point.
        ds.FieldByName("SALDOANTERIOR")
            .SetValue(fw::Variant(fw::Decimal::Parse(fmt::format("{}.{:02}", (i * 37) % 99991, i % 100))));
        ds.FieldByName("SALDOATUAL")
            .SetValue(fw::Variant(fw::Decimal::Parse(fmt::format("{}.{:02}", (i * 53) % 99991, i % 97))));
        ds.Post();
    }
}

// The consultation run over the 20 companies, published as the income statement publishes it.
void PrepararTamanhoTelasResultado(std::size_t linhas) {
    auto& ctx = CtxTelasResultado();
    // Creates the entry in the map; the passes later look it up with at(), which throws for a size
    // that was not prepared here.
    auto& t = ctx.tamanhos[linhas];
    t.linhas = linhas;
    fw::EscopoSessao escopo(*ctx.sessao);
    t.processo = std::make_unique<TVornDPBenchTelasResultado>(*ctx.sessao);
    t.processo->DataModuleCreate();
    // Comes before the consultation runs; a null answer means there is no screen to measure, so
    // the program stops instead of timing a plain result.
    if (fw::PrepararTelaResultado(*t.processo) == nullptr)
        throw std::runtime_error("the income statement's result screen is not registered");
    // Integer division: 100,000 rows give 5,000 per company and 10,000 give 500. A count that is
    // not a multiple of 20 loses its remainder, so 1,050 becomes 52 per company and 1,040 in all.
    const auto porEmpresa = linhas / kEmpresasTelasResultado;
    t.consulta.Executar(
        *t.processo, t.processo->Resultado("nClientDataSet"), fmt::format("1..{}", kEmpresasTelasResultado),
        [&](int empresa) {
            // The dataset is filled before its grid is made, because the grid's field setup and
            // the bands below refer to the dataset's fields by name.
            auto& ds = t.consulta.NovoCds(empresa);
            PreencherEmpresaTelasResultado(ds, porEmpresa, empresa);
            auto& grid = t.consulta.NovoGrid(empresa, ds);
            grid.ConfigurarGridFields(true, true);
            // No field is assigned to this band, unlike the two that follow; its caption carries
            // the company.
            grid.CriarBanda("Empresa", fmt::format("{} - Empresa Modelo {}", empresa, empresa));
            grid.CriarBanda("Demonstracao", "Demonstração Resultado Exercício");
            for (const char* campo : {"TIPOCLASSIFDREAS", "CONTADRE", "CLASSIFCONTADRE", "DESCRCONTADRE"})
                grid.SetarBandaField("Demonstracao", campo);
            grid.CriarBanda("Periodo", "Período: 01/01/2024 a 31/12/2024");
            grid.SetarBandaField("Periodo", "SALDOANTERIOR");
            grid.SetarBandaField("Periodo", "SALDOATUAL");
        },
        {.cabe = [](const fw::TnClientDataSet&) { return false; }});
    // The sending side reads the results published on the process, so publishing has to come after
    // all companies have been computed.
    t.consulta.Publicar(*t.processo);
}

// The job's summary once it ended: the published results the user may see and the screen's declaration.
std::size_t EnviarResumoTelasResultado(const fw::TnDMPowerParam& processo) {
    nlohmann::json json{{"estado", "concluido"}};
    auto lista = nlohmann::json::array();
    for (const auto& r : fw::ResultadosPublicadosDo(processo))
        lista.push_back({{"id", r.id},
                         {"caption", r.caption},
                         {"linhas", r.dados->RecordCount()},
                         {"acoesDe", r.resultadoDasAcoes}});
    json["resultadosPublicados"] = std::move(lista);
    fw::web::AcrescentarDeclaracaoTela(processo, json);
    return json.dump().size();
}

void EnviarTelasResultado(std::size_t linhas) {
    auto& t = CtxTelasResultado().tamanhos.at(linhas);
    fw::EscopoSessao escopo(*CtxTelasResultado().sessao);
    std::size_t bytes = EnviarResumoTelasResultado(*t.processo);
    std::size_t enviadas = 0;
    for (const auto& publicado : fw::ResultadosPublicadosDo(*t.processo)) {
        auto& ds = *publicado.dados;
        // Pages start at multiples of 1,000: a tab of 5,000 rows gives offsets 0 to 4,000 and five
        // pages, one of 500 rows a single page. An empty tab gives none. RecordCount is cast so
        // that the comparison stays unsigned.
        for (std::size_t offset = 0; offset < static_cast<std::size_t>(ds.RecordCount());
             offset += kPaginaTelasResultado) {
            auto pagina = fw::web::PaginaResultado(ds, offset, kPaginaTelasResultado);
            // Takes the same offset as the page, so the styles are worked out for the rows the
            // page holds.
            fw::web::AcrescentarEstilosTela(*t.processo, publicado.id, offset, pagina);
            // A published result may come without a grid; its pages then carry no bands. Where
            // there is one, the visible captions are repeated on every page, as each page is a
            // separate answer.
            if (publicado.grade) {
                auto bandas = nlohmann::json::array();
                for (const auto& b : publicado.grade->Bandas())
                    if (b.visivel && !b.caption.empty()) bandas.push_back(b.caption);
                if (!bandas.empty()) pagina["bandas"] = std::move(bandas);
            }
            // Counts the rows found in the page itself rather than the size asked for, so a short
            // last page is counted correctly.
            enviadas += pagina["linhas"].size();
            bytes += pagina.dump().size();
        }
    }
    t.enviadas = enviadas;
    t.bytes = bytes;
}

void SerializarTelasResultado(std::size_t linhas) {
    auto& t = CtxTelasResultado().tamanhos.at(linhas);
    std::size_t bytes = 0;
    std::size_t escritas = 0;
    for (const auto& [empresa, dados] : t.consulta.LstCds()) {
        auto& ds = *dados;
        // The field pointers are collected once per dataset, outside the row loop. They give the
        // right values because ForEach moves the dataset's current record and each field reads
        // from that record.
        std::vector<const fw::TnField*> campos;
        for (const auto& f : ds.Fields())
            campos.push_back(&f);
        for (std::size_t offset = 0; offset < static_cast<std::size_t>(ds.RecordCount());
             offset += kPaginaTelasResultado) {
            // Each page is an array of rows, and each row an array of six values without field
            // names. The dump is part of the timed work here as on the sending side, so both times
            // include writing the text.
            auto linhasJson = nlohmann::json::array();
            ds.ForEach(
                [&](fw::TnClientDataSet&) {
                    auto linha = nlohmann::json::array();
                    for (const auto* campo : campos)
                        linha.push_back(fw::CampoParaJson(*campo));
                    linhasJson.push_back(std::move(linha));
                },
                offset, kPaginaTelasResultado);
            escritas += linhasJson.size();
            bytes += linhasJson.dump().size();
        }
    }
    t.bare = escritas;
    t.bytesBare = bytes;
}

// The one place that forms the name, used for registration and for the report, so that the
// measured times can be found again.
std::string NomeTelasResultado(std::size_t linhas) {
    return fmt::format("send {} rows in {} tabs", linhas, kEmpresasTelasResultado);
}

void ImprimirTelasResultado(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& [linhas, t] : CtxTelasResultado().tamanhos)
        nomes.push_back(NomeTelasResultado(linhas));
    ImprimirContraBare(coletor, "result screen to the browser", nomes, 1.3);
    for (const auto& [linhas, t] : CtxTelasResultado().tamanhos)
        fmt::print("{}: sent {} rows ({} bytes), bare {} rows ({} bytes)\n", NomeTelasResultado(linhas),
                   t.enviadas, t.bytes, t.bare, t.bytesBare);
}

int RodarTelasResultado(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    PrepararBancoTelasResultado();
    const auto grande = LinhasTelasResultado();
    // Both sizes are prepared and registered before RodarEImprimir starts any pass, so both
    // consultations are in memory together during the measurements.
    for (const auto linhas : {grande / 10, grande}) {
        PrepararTamanhoTelasResultado(linhas);
        // The preparation is empty because a pass only reads the prepared data and leaves nothing
        // to restore.
        Registrar(
            NomeTelasResultado(linhas), [] {}, [linhas] { EnviarTelasResultado(linhas); });
        Registrar(
            NomeTelasResultado(linhas) + " [bare]", [] {}, [linhas] { SerializarTelasResultado(linhas); });
    }
    RodarEImprimir(ImprimirTelasResultado);
    // The processes go before the session they were constructed with; swapping these two lines
    // would leave them with a dangling session.
    CtxTelasResultado().tamanhos.clear();
    CtxTelasResultado().sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_telas_resultado", argc, argv, RodarTelasResultado);
}
