// A screen's grid page read in the database (TnDMClientDataSet::LerPagina, what GET .../rows does) on a
// table of VORN_BENCH_ROWS rows (default 1,000,000) in a SQLite file, against the bare SQL of that page
// (the same ORDER BY ... LIMIT ... OFFSET through the driver alone, on a handle set up as the layer's, with
// the same collation):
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
// The period's condition and its bound dates, after the company.
constexpr const char* kPeriodoPaginaTela = " AND DATA >= ? AND DATA <= ?";

void LigarPeriodoPaginaTela(sqlite3_stmt* st) {
    sqlite3_bind_text(st, 2, "2025-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, "2025-12-31", -1, SQLITE_STATIC);
}

std::int64_t ContarBare(const OrdemBench& o) {
    auto st = bench::PrepararSQLite(
        CtxPaginaTela().bare.get(),
        fmt::format("SELECT COUNT(*), SUM(VALOR) FROM BENCHPAGINA WHERE CODIGOEMPRESA = ?{}",
                    o.periodo ? kPeriodoPaginaTela : ""));
    sqlite3_bind_int(st.get(), 1, kEmpresaPaginaTela);
    if (o.periodo) LigarPeriodoPaginaTela(st.get());
    sqlite3_step(st.get());
    return sqlite3_column_int64(st.get(), 0);
}

void LerPaginaBare(const OrdemBench& o, std::int64_t offset) {
    auto& ctx = CtxPaginaTela();
    auto st = bench::PrepararSQLite(
        ctx.bare.get(),
        fmt::format(
            "SELECT CODIGOEMPRESA, CODIGO, DESCRICAO, VALOR FROM BENCHPAGINA WHERE CODIGOEMPRESA = ?{} "
            "ORDER BY {} LIMIT ? OFFSET ?",
            o.periodo ? kPeriodoPaginaTela : "", o.sqlOrdem));
    sqlite3_bind_int(st.get(), 1, kEmpresaPaginaTela);
    if (o.periodo) LigarPeriodoPaginaTela(st.get());
    const int depois = o.periodo ? 4 : 2;
    sqlite3_bind_int64(st.get(), depois, kLimitePaginaTela);
    sqlite3_bind_int64(st.get(), depois + 1, offset);
    std::int64_t n = 0;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        n += sqlite3_column_int64(st.get(), 1);
        n += sqlite3_column_bytes(st.get(), 2);
        n += static_cast<std::int64_t>(sqlite3_column_double(st.get(), 3));
    }
    ctx.conferencia += n;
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
}

int RodarPaginaTela(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    PrepararPaginaTela();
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
