// The managerial balances consultation (TVornDPConsultaSaldoGer, created by name as the menu does) opened
// whole
// ("Expandir Todos") on a tree of about VORN_BENCH_ROWS rows (60,000 by default): cost centres over accounts,
// no date grouping, 2 groups of cost centres of 1,000 account rows each (999 analytic accounts under their
// group's title), every pair moved twice over 2024; a SQLite file and, with VORN_BENCH_DB, a PostgreSQL
// schema of its own.
//
// - tree opened whole: "Expandir Todos" from the closed top rows, the consultation run untimed before;
// - tree opened whole [bare]: one sort of the same rows (every column's value, taken from an opened tree in
//   the order they entered it) by the grid's order.
// Target: within 2x; run with a tenth of the rows to see the growth (n log n). Both sides print the row count
// and a digest of their rows, every value in their order, which must match.

#include "bench/ProcessoEmpresaBench.h"
#include "core/cost_centre_budgets/VornDPConsultaSaldoGer_U.h"
#include "framework/data/TnClientDataSet.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr int kContasGrupoSg = 999;
constexpr int kLinhasPorCentroSg = kContasGrupoSg + 1;

int CentrosPorGrupoSg() {
    return std::max(1, static_cast<int>(bench::LinhasPedidas(60'000)) / (2 * kLinhasPorCentroSg));
}

void PreencherSg(bench::BancoProcesso& b) {
    auto& con = b.Con();
    bench::CriarEmpresaBench(con, 1);
    const int centros = CentrosPorGrupoSg();
    bench::CriarCentrosBench(con, centros);
    bench::CriarPlanoDoisGruposBench(con, kContasGrupoSg, kContasGrupoSg);
    // Entry I: the debit on account 1001 + I % 999 of centre 101.., the credit on 2001 + I % 999 of centre
    // 201..; every (centre, account) pair of a group moves twice.
    const auto pares = static_cast<std::int64_t>(centros) * kContasGrupoSg;
    bench::GerarLancamentosBench(con, b.Pg(),
                                 {.quantos = 2 * pares,
                                  .estab = "1",
                                  .dias = fmt::format("(I * 365) / {}", 2 * pares),
                                  .debito = fmt::format("1001 + I % {}", kContasGrupoSg),
                                  .credito = fmt::format("2001 + I % {}", kContasGrupoSg)});
    const auto centro = fmt::format("1 + ((CHAVELCTOCTB - 1) / {}) % {}", kContasGrupoSg, centros);
    con.ExecuteDirect(fmt::format(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALORLCTOGER) SELECT CODIGOEMPRESA, CHAVELCTOCTB, 1, 100 + {0}, CONTACTBDEB, "
        "DATALCTOCTB, VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 UNION ALL SELECT CODIGOEMPRESA, "
        "CHAVELCTOCTB, -1, 200 + {0}, CONTACTBCRED, DATALCTOCTB, VALORLCTOCTB FROM LCTOCTB WHERE "
        "CODIGOEMPRESA = 1",
        centro));
}

// A grid row with the grid's order fields first.
struct LinhaSg {
    fw::Data data;
    std::int64_t id = 0;
    std::string classif;
    std::int64_t tipo = 0;
    std::int64_t estab = 0;
    std::vector<fw::Variant> valores;
    auto Chave() const { return std::tie(data, id, classif, tipo, estab); }
};

struct ContextoSg {
    fw::PtrDM consulta;
    bool ladoBare = false;       // the bare side's pass is being prepared or run
    std::vector<LinhaSg> linhas; // the bare side's
};

ContextoSg& CtxSg() {
    static ContextoSg ctx;
    return ctx;
}

fw::TnClientDataSet& GradeSg() {
    return CtxSg().consulta->Componente<fw::TnClientDataSet>("nClientDataSet");
}

vorn::TVornDPConsultaSaldoGer& ConsultaSg() {
    return dynamic_cast<vorn::TVornDPConsultaSaldoGer&>(*CtxSg().consulta);
}

void ExecutarConsultaSg(bench::BancoProcesso& b) {
    auto& ctx = CtxSg();
    if (ctx.ladoBare) return;
    fw::EscopoSessao escopo(*b.sessao);
    ctx.consulta.reset();
    ctx.consulta = fw::CriarDMNovo("TVornDPConsultaSaldoGer");
    auto& p = ConsultaSg();
    p.LimparParamsINI();
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pDataInicial", "01/01/2024"},
                     {"pDataFinal", "31/12/2024"},
                     {"pTipoMesclarPlano", "1"},
                     {"pCodigoCentroCusto", "1;2"},
                     {"pTipoCons", "0"},
                     {"pImpSaldoZero", "0"}});
    p.Executar();
}

std::string DigestoSg(std::size_t linhas, const std::vector<std::string>& ordem) {
    std::size_t h = 1469598103934665603ULL;
    for (const auto& s : ordem)
        h = (h ^ std::hash<std::string>{}(s)) * 1099511628211ULL;
    return fmt::format("{} rows, order digest {:016x}", linhas, h);
}

// A row as the digest takes it: every field's value, a null apart from an empty text.
std::string TextoLinhaSg(const std::vector<fw::Variant>& valores) {
    std::string r;
    for (const auto& v : valores)
        r.append(v.IsNull() ? "\x01" : v.AsString()).push_back('\x1f');
    return r;
}

void TreeEngineSg(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    ConsultaSg().ExpandirTodos();
}

std::string EstadoEngineSg() {
    auto& grade = GradeSg();
    std::vector<std::string> ordem;
    std::vector<fw::Variant> valores;
    for (grade.First(); !grade.Eof(); grade.Next()) {
        valores.clear();
        for (auto& f : grade.Fields())
            valores.push_back(f.Value());
        ordem.push_back(TextoLinhaSg(valores));
    }
    return DigestoSg(ordem.size(), ordem);
}

// The rows of an opened tree in the order they entered it (its top rows, then the expansion's): what the
// bare side sorts, as the grid's index sorts them.
void PrepararBareSg(bench::BancoProcesso& b) {
    auto& ctx = CtxSg();
    ctx.ladoBare = false;
    ExecutarConsultaSg(b);
    TreeEngineSg(b);
    ctx.ladoBare = true;
    auto& grade = GradeSg();
    ctx.linhas.clear();
    grade.SetIndexFieldNames("");
    const auto valor = [&](const char* campo) { return grade.FieldByName(campo).Value(); };
    for (grade.First(); !grade.Eof(); grade.Next()) {
        LinhaSg l{.data = valor("DATASALDO").AsData(),
                  .id = valor("ID").AsInt64(),
                  .classif = valor("CLASSIFCONTA").AsString(),
                  .tipo = valor("TIPOCONTA").AsInt64(),
                  .estab = valor("CODIGOESTAB").AsInt64()};
        for (auto& f : grade.Fields())
            l.valores.push_back(f.Value());
        ctx.linhas.push_back(std::move(l));
    }
    ctx.consulta.reset();
}

void TreeBareSg(bench::BancoProcesso&) {
    auto& linhas = CtxSg().linhas;
    std::stable_sort(linhas.begin(), linhas.end(),
                     [](const LinhaSg& a, const LinhaSg& z) { return a.Chave() < z.Chave(); });
}

std::string EstadoBareSg() {
    auto& ctx = CtxSg();
    std::vector<std::string> ordem;
    for (const auto& l : ctx.linhas)
        ordem.push_back(TextoLinhaSg(l.valores));
    return DigestoSg(ordem.size(), ordem);
}

// Taken after each side's pass.
std::string EstadoSg(fw::Conexao&) {
    auto& ctx = CtxSg();
    if (!ctx.ladoBare) return EstadoEngineSg();
    ctx.ladoBare = false;
    return EstadoBareSg();
}

} // namespace

int main(int argc, char** argv) {
    return bench::RodarProcessoContraBare({.programa = "bench_consulta_saldo_ger",
                                           .operacao = "tree opened whole",
                                           .titulo = "managerial balance tree",
                                           .igual = "same rows, every value, in the same order",
                                           .alvo = 2.0,
                                           .preencher = PreencherSg,
                                           .limpar = ExecutarConsultaSg,
                                           .antesDoBare = PrepararBareSg,
                                           .motor = TreeEngineSg,
                                           .bare = TreeBareSg,
                                           .estado = EstadoSg},
                                          argc, argv);
}
