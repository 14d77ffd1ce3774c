// A screen's grid page read in the database (TnDMClientDataSet::LerPagina, what GET .../rows does) on a
// table of VORN_BENCH_ROWS rows (default 1,000,000) in a SQLite file, against the bare SQL of that page
// (the same ORDER BY ... LIMIT ... OFFSET through the driver alone, on a handle set up as the layer's, with
// the same collation and the same plan: on a period in the key's order the range terms marked likely, as the
// layer marks them):
//
// - scrolling: pages at offsets spread over the whole table, the count of the query already known;
// - first page: a new query, so the count and the page, against the bare count and the bare page;
// - each ordered by the key and by the description descending, texts in the pt-BR collation (indexed);
// - and by the key on a screen that selects a period (the entry grid's case): the year's dates selected,
//   the dates indexed with the company as the entries' are.

#include "bench/ApoioBench.h"
#include "framework/db/Esquema.h"
#include "framework/db/FuncoesSQLite.h"
#include "framework/db/OrdemTexto.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"

#include "framework/db/ConexaoSQLite.h"

#include <random>

namespace {

constexpr int kEmpresaPaginaTela = 1;
constexpr std::int64_t kLimitePaginaTela = 100;
constexpr int kPaginasPaginaTela = 50;

const char* const kPalavrasPaginaTela[] = {"Água",     "agua",    "Ação",    "Banco",   "Éden",
                                           "edifício", "Óleo",    "ovo",     "Zebra",   "Çedilha",
                                           "caixa",    "Imposto", "Serviço", "Locação", "Comissão"};

const fw::DeclaracaoTela kDeclPaginaTela{
    .tabela = "BENCHPAGINA",
    .chave = "CODIGOEMPRESA;CODIGO",
    .campos =
        {{.nome = "CODIGOEMPRESA",
          .definicao = fw::TnFieldDefinicao{.caption = "Empresa", .tipo = fw::TipoCampo::Smallint}},
         {.nome = "CODIGO",
          .definicao = fw::TnFieldDefinicao{.caption = "Código", .tipo = fw::TipoCampo::Largeint}},
         {.nome = "DESCRICAO",
          .definicao =
              fw::TnFieldDefinicao{.caption = "Descrição", .tipo = fw::TipoCampo::String, .tamanho = 60}},
         {.nome = "DATA", .definicao = fw::TnFieldDefinicao{.caption = "Data", .tipo = fw::TipoCampo::Date}},
         {.nome = "VALOR",
          .definicao =
              fw::TnFieldDefinicao{
                  .caption = "Valor", .tipo = fw::TipoCampo::FMTBcd, .precisao = 18, .escala = 2}}},
};

// The same screen with the period among its selection's parameters (kept: the screen holds on to it).
const fw::DeclaracaoTela& DeclPeriodoPaginaTela() {
    static const auto declaracao = [] {
        auto d = kDeclPaginaTela;
        d.verificaSelecao = "CodigoEmpresa;Data_MAIORIGUAL;Data_MENORIGUAL";
        return d;
    }();
    return declaracao;
}

struct OrdemBench {
    const char* nome;
    std::vector<fw::TnDMClientDataSet::OrdemPagina> ordem;
    std::string sqlOrdem;
    bool periodo = false;
};

struct ContextoPaginaTela {
    bench::PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
    std::unique_ptr<fw::TnDMClientDataSet> tela;
    std::unique_ptr<fw::TnDMClientDataSet> telaPeriodo;
    bench::SQLite bare;
    std::size_t linhas = 0;
    std::vector<std::int64_t> offsets;
    std::int64_t conferencia = 0;
    std::vector<std::string> conferencias;
};

ContextoPaginaTela& CtxPaginaTela() {
    static ContextoPaginaTela ctx;
    return ctx;
}

const std::vector<OrdemBench>& OrdensPaginaTela() {
    static const std::vector<OrdemBench> ordens{
        {"key", {}, "CODIGOEMPRESA, CODIGO"},
        {"description desc", {{"DESCRICAO", true}}, "DESCRICAO COLLATE PTBR DESC, CODIGOEMPRESA, CODIGO"},
        {"key, a year selected", {}, "CODIGOEMPRESA, CODIGO", true}};
    return ordens;
}

void PrepararPaginaTela() {
    auto& ctx = CtxPaginaTela();
    ctx.linhas = bench::LinhasPedidas();
    const auto arquivo = ctx.pasta.Caminho() / "pagina.db";
    ctx.sessao = std::make_unique<fw::Sessao>(fw::Conexao::Abrir("sqlite:" + arquivo.string()));
    auto& con = ctx.sessao->GetConexao();
    fw::GarantirEsquema(con, {fw::TabelaDaTela(kDeclPaginaTela)});
    con.ExecuteDirect(
        "CREATE INDEX IX_BENCHPAGINA_DESCR ON BENCHPAGINA (DESCRICAO COLLATE PTBR, CODIGOEMPRESA, CODIGO)");
    con.ExecuteDirect("CREATE INDEX IX_BENCHPAGINA_DATA ON BENCHPAGINA (CODIGOEMPRESA, DATA)");
    std::mt19937 gerador(20261214);
    con.StartTransaction();
    auto cmd = con.Preparar(
        "INSERT INTO BENCHPAGINA (CODIGOEMPRESA, CODIGO, DESCRICAO, DATA, VALOR) VALUES (:pE, :pC, :pD, :pT, "
        ":pV)");
    const fw::Data inicio(2025, 1, 1);
    for (std::size_t i = 0; i < ctx.linhas; ++i) {
        cmd->Bind("pE", fw::Variant(kEmpresaPaginaTela));
        cmd->Bind("pC", fw::Variant(static_cast<std::int64_t>(i + 1)));
        cmd->Bind("pD", fw::Variant(fmt::format(
                            "{} {}", kPalavrasPaginaTela[gerador() % std::size(kPalavrasPaginaTela)],
                            gerador() % 100000)));
        cmd->Bind("pT", fw::Variant(inicio.AddDias(static_cast<int>(gerador() % 365))));
        cmd->Bind("pV", fw::Variant(fw::Decimal::Parse(
                            fmt::format("{}.{:02}", gerador() % 100000, gerador() % 100))));
        cmd->Executar();
    }
    con.Commit();
    ctx.sessao->Selecao().SetParam("CodigoEmpresa", kEmpresaPaginaTela);
    ctx.sessao->Selecao().SetParam("Data_MAIORIGUAL", fw::Variant(inicio));
    ctx.sessao->Selecao().SetParam("Data_MENORIGUAL", fw::Variant(fw::Data(2025, 12, 31)));
    ctx.tela = std::make_unique<fw::TnDMClientDataSet>(*ctx.sessao, kDeclPaginaTela);
    ctx.telaPeriodo = std::make_unique<fw::TnDMClientDataSet>(*ctx.sessao, DeclPeriodoPaginaTela());
    ctx.bare = bench::AbrirSQLiteComoCamada(arquivo);
    fw::RegistrarFuncoesSQLite(ctx.bare.get());
    const auto ultima = static_cast<std::int64_t>(ctx.linhas) - kLimitePaginaTela;
    for (int i = 0; i < kPaginasPaginaTela; ++i)
        ctx.offsets.push_back(std::max<std::int64_t>(0, ultima) * i / (kPaginasPaginaTela - 1));
}

void LerPaginaTela(const OrdemBench& o, std::int64_t offset) {
    auto& ctx = CtxPaginaTela();
    fw::EscopoSessao escopo(*ctx.sessao);
    auto& tela = o.periodo ? *ctx.telaPeriodo : *ctx.tela;
    ctx.conferencia += tela.LerPagina({}, {}, o.ordem, offset, kLimitePaginaTela);
    ctx.conferencia += static_cast<std::int64_t>(tela.CDS().RecordCount());
}

// The screen's first page also sums its value column for the totals row: the bare side does the same.
// Both sides send the same conditions: none on the plain screen (it selects nothing), the company and the
// period's dates on the period's; for the page in the key's order the period's terms marked likely, so SQLite
// walks the key's index to the page instead of sorting the year (the layer does the same).
constexpr const char* kPeriodoPaginaTela = " WHERE CODIGOEMPRESA = ? AND DATA >= ? AND DATA <= ?";
constexpr const char* kPeriodoProvavelPaginaTela =
    " WHERE CODIGOEMPRESA = ? AND likely(DATA >= ?) AND likely(DATA <= ?)";

// Binds the period's company and dates; the number of the next parameter.
int LigarPeriodoPaginaTela(const OrdemBench& o, sqlite3_stmt* st) {
    if (!o.periodo) return 1;
    sqlite3_bind_int(st, 1, kEmpresaPaginaTela);
    sqlite3_bind_text(st, 2, "2025-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, "2025-12-31", -1, SQLITE_STATIC);
    return 4;
}

std::int64_t ContarBare(const OrdemBench& o) {
    auto st = bench::PrepararSQLite(
        CtxPaginaTela().bare.get(),
        fmt::format("SELECT COUNT(*), SUM(VALOR) FROM BENCHPAGINA{}", o.periodo ? kPeriodoPaginaTela : ""));
    LigarPeriodoPaginaTela(o, st.get());
    sqlite3_step(st.get());
    return sqlite3_column_int64(st.get(), 0);
}

std::string SqlPaginaBare(const OrdemBench& o) {
    return fmt::format(
        "SELECT CODIGOEMPRESA, CODIGO, DESCRICAO, VALOR FROM BENCHPAGINA{} ORDER BY {} LIMIT ? "
        "OFFSET ?",
        o.periodo ? kPeriodoProvavelPaginaTela : "", o.sqlOrdem);
}

// The page's keys in their order (the rows a side gave); on the bare side also its columns read as a user's
// program reads them.
std::vector<std::int64_t> LerPaginaBare(const OrdemBench& o, std::int64_t offset) {
    auto& ctx = CtxPaginaTela();
    auto st = bench::PrepararSQLite(ctx.bare.get(), SqlPaginaBare(o));
    const int depois = LigarPeriodoPaginaTela(o, st.get());
    sqlite3_bind_int64(st.get(), depois, kLimitePaginaTela);
    sqlite3_bind_int64(st.get(), depois + 1, offset);
    std::vector<std::int64_t> chaves;
    std::int64_t n = 0;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        chaves.push_back(sqlite3_column_int64(st.get(), 1));
        n += sqlite3_column_bytes(st.get(), 2);
        n += static_cast<std::int64_t>(sqlite3_column_double(st.get(), 3));
    }
    ctx.conferencia += n;
    return chaves;
}

std::vector<std::int64_t> ChavesPaginaTela(const OrdemBench& o) {
    auto& cds = (o.periodo ? *CtxPaginaTela().telaPeriodo : *CtxPaginaTela().tela).CDS();
    std::vector<std::int64_t> chaves;
    for (cds.First(); !cds.Eof(); cds.Next())
        chaves.push_back(cds.FieldByName("CODIGO").AsInt64());
    return chaves;
}

// SQLite's plan of a statement, its steps one after the other, the layer's alias of the table read as the
// table's name.
std::string PlanoPaginaTela(sqlite3* db, const std::string& sql) {
    auto st = bench::PrepararSQLite(db, "EXPLAIN QUERY PLAN " + sql);
    std::string plano;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        std::string passo = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 3));
        if (const auto alias = passo.find(" t_t"); alias != std::string::npos)
            passo.replace(alias, 4, " BENCHPAGINA");
        plano += passo + "; ";
    }
    return plano;
}

// The page statement the layer sent last (caught by a trace on its handle).
int GuardarPaginaTela(unsigned, void* destino, void* stmt, void*) {
    const std::string sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
    if (sql.find("vorn_pagina") != std::string::npos) *static_cast<std::string*>(destino) = sql;
    return 0;
}

// Untimed, before the passes: for each order, both sides' pages at a few offsets hold the same rows in the
// same order, and the layer's page statement has the bare one's plan.
void ConferirPaginaTela() {
    auto& ctx = CtxPaginaTela();
    auto* camada = dynamic_cast<fw::ConexaoSQLite*>(&ctx.sessao->GetConexao());
    std::string ultima;
    sqlite3_trace_v2(camada->Handle(), SQLITE_TRACE_STMT, GuardarPaginaTela, &ultima);
    for (const auto& o : OrdensPaginaTela()) {
        bool iguais = true;
        for (const auto offset :
             {ctx.offsets.front(), ctx.offsets[ctx.offsets.size() / 2], ctx.offsets.back()}) {
            LerPaginaTela(o, offset);
            iguais = iguais && ChavesPaginaTela(o) == LerPaginaBare(o, offset);
        }
        const auto planoCamada = PlanoPaginaTela(camada->Handle(), ultima);
        const auto planoBare = PlanoPaginaTela(ctx.bare.get(), SqlPaginaBare(o));
        ctx.conferencias.push_back(fmt::format("by {}: same rows: {}; same plan: {}", o.nome,
                                               iguais ? "yes" : "NO",
                                               planoCamada == planoBare ? "yes" : "NO"));
        if (planoCamada != planoBare)
            ctx.conferencias.push_back(fmt::format("  layer: {}\n  bare:  {}", planoCamada, planoBare));
    }
    sqlite3_trace_v2(camada->Handle(), 0, nullptr, nullptr);
}

void ImprimirPaginaTela(const bench::Coletor& coletor) {
    const auto linha = [&](const std::string& operacao, const std::string& nome) {
        const auto a = coletor.Ms(nome);
        const auto b = coletor.Ms(nome + " [bare]");
        fmt::print("{:<44} {:>10} {:>10} {:>8}\n", operacao, a ? fmt::format("{:.1f}", *a) : "NOT RUN",
                   b ? fmt::format("{:.1f}", *b) : "NOT RUN", a && b ? fmt::format("{:.2f}x", *a / *b) : "");
    };
    fmt::print("\n{:<44} {:>10} {:>10} {:>8}\n",
               fmt::format("operation ({} rows, pages of {})", CtxPaginaTela().linhas, kLimitePaginaTela),
               "ms", "bare ms", "ratio");
    for (const auto& o : OrdensPaginaTela()) {
        linha(fmt::format("scroll x{} pages, by {}", kPaginasPaginaTela, o.nome),
              fmt::format("scroll {}", o.nome));
        linha(fmt::format("first page with count, by {}", o.nome), fmt::format("first {}", o.nome));
    }
    for (const auto& conferencia : CtxPaginaTela().conferencias)
        fmt::print("{}\n", conferencia);
}

int RodarPaginaTela(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    PrepararPaginaTela();
    ConferirPaginaTela();
    for (const auto& o : OrdensPaginaTela()) {
        // The count is known after the first page: scrolling reads pages only.
        const auto rolar = [&o] {
            for (const auto offset : CtxPaginaTela().offsets)
                LerPaginaTela(o, std::max<std::int64_t>(offset, 1));
        };
        bench::Registrar(
            fmt::format("scroll {}", o.nome), [&o] { LerPaginaTela(o, 0); }, rolar);
        bench::Registrar(
            fmt::format("scroll {} [bare]", o.nome), [&o] { LerPaginaBare(o, 0); },
            [&o] {
                for (const auto offset : CtxPaginaTela().offsets)
                    LerPaginaBare(o, std::max<std::int64_t>(offset, 1));
            });
        bench::Registrar(
            fmt::format("first {}", o.nome), [] {}, [&o] { LerPaginaTela(o, 0); });
        bench::Registrar(
            fmt::format("first {} [bare]", o.nome), [] {},
            [&o] {
                CtxPaginaTela().conferencia += ContarBare(o);
                LerPaginaBare(o, 0);
            });
    }
    bench::RodarEImprimir(ImprimirPaginaTela);
    CtxPaginaTela().tela.reset();
    CtxPaginaTela().telaPeriodo.reset();
    CtxPaginaTela().sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_pagina_tela", argc, argv, RodarPaginaTela);
}
