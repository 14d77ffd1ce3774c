// The budget month grid (GradeOrcamento, as the grid screen and the browser use it) on one company with a
// 3,000-account chart (300 groups), 20 cost centres, one establishment and budget type, in a SQLite file:
//
// - load of a year holding 24,000 ORCAMENTOCTB rows (2,000 accounts x 12 months) and 180,000 ORCAMENTOGER
//   rows (1,500 accounts x 10 cost centres x 12 months; VORN_BENCH_ROWS scales both), against one bare
//   grouped query per table producing the same month cells; target within 1.5x;
// - save of 10,000 changed cells (a third inserted, a third updated, a third deleted), against the same
//   statements bare (sqlite3 prepared statements in one transaction); target within 1.5x.
// - the managerial budget versus actual of a year (TVornDPConsultaOrcamentoGerencial, January to December)
//   over 1,000,000 LCTOGER lines (scaled with the rows above) on a second file, against one bare grouped
//   query of the same month cells (budget and realised by account, cost centre and month); both sides' cells
//   are checked equal; target within 1.5x.
// A run at a tenth of the rows (VORN_BENCH_ROWS=20400) shows whether the load grows linearly.

#include "bench/ApoioBench.h"
#include "core/cost_centre_budgets/GradeOrcamento.h"
#include "core/cost_centre_budgets/VornConsultaOrcamentoBase_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <cmath>
#include <random>

namespace {

using namespace bench;

constexpr int kEmpresa = 1;
constexpr int kAno = 2026;
constexpr int kContas = 3'000;
constexpr int kGrupos = 300;
constexpr int kCentros = 20;

struct Contexto {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
    std::filesystem::path arquivo;
    int contasCtb = 2'000;
    int contasGer = 1'500;
    std::optional<vorn::GradeOrcamento> grade;
    std::vector<vorn::ContaOrcamento> contas;
    std::size_t celulasBare = 0;
    // The managerial budget versus actual.
    std::unique_ptr<fw::Sessao> sessaoGer;
    std::size_t linhasGer = 0;
    std::size_t linhasConsulta = 0;
    // The month cells with a budget, in cents, by (account, cost centre, month): (budget, realised).
    using Celulas = std::map<std::tuple<std::int64_t, std::int64_t, int>, std::pair<long long, long long>>;
    Celulas celulasConsulta;
    Celulas celulasGerBare;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

void Preparar() {
    auto& ctx = Ctx();
    // 204,000 rows by default: 24,000 accounting and 180,000 managerial.
    const double escala = static_cast<double>(LinhasPedidas(204'000)) / 204'000.0;
    ctx.contasCtb = std::max(1, static_cast<int>(2'000 * escala));
    ctx.contasGer = std::max(1, static_cast<int>(1'500 * escala));
    ctx.arquivo = ctx.pasta.Caminho() / "orcamento.db";
    ctx.sessao = std::make_unique<fw::Sessao>(fw::Conexao::Abrir("sqlite:" + ctx.arquivo.string()));
    auto& con = ctx.sessao->GetConexao();
    std::vector<fw::TabelaDef> tabelas;
    for (const char* nome : {"PLANOESPEC", "CFGEMPRESACTB", "CENTROCUSTO", "ORCAMENTOCTB", "ORCAMENTOGER"})
        tabelas.push_back(*fw::RegistroEsquema::Instancia().Achar(nome));
    fw::GarantirEsquema(con, tabelas);
    con.StartTransaction();
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILCENTROCUSTO) VALUES (1, '1')");
    auto conta =
        con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                     "VALUES (1, :c, :t, :cl, :d)");
    for (int g = 1; g <= kGrupos; ++g) {
        conta->BindTodos({fw::Variant(100'000 + g), fw::Variant(1), fw::Variant(fmt::format("1.{:03}", g)),
                          fw::Variant(fmt::format("Grupo {}", g))});
        conta->Executar();
    }
    for (int c = 1; c <= kContas; ++c) {
        conta->BindTodos({fw::Variant(c), fw::Variant(2),
                          fw::Variant(fmt::format("1.{:03}.{:04}", (c - 1) % kGrupos + 1, c)),
                          fw::Variant(fmt::format("Conta {}", c))});
        conta->Executar();
    }
    for (int c = 1; c <= kCentros; ++c)
        con.ExecuteDirect("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                          "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, :c, 2, :cl, 'Centro')",
                          {fw::Variant(c), fw::Variant(fmt::format("1.{:02}", c))});
    std::mt19937_64 rng(71);
    std::uniform_int_distribution<int> centavos(1, 10'000'000);
    auto ctb =
        con.Preparar("INSERT INTO ORCAMENTOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOTIPOORCAM, CODIGOMOEDA, "
                     "CONTACTB, DATAORCAM, VALORORCAM) VALUES (1, 1, 1, 0, :c, :d, :v)");
    for (int c = 1; c <= ctx.contasCtb; ++c)
        for (int m = 1; m <= 12; ++m) {
            ctb->BindTodos({fw::Variant(c), fw::Variant(fw::Data(kAno, m, 1)),
                            fw::Variant(fw::Decimal::FromRaw(centavos(rng), 2))});
            ctb->Executar();
        }
    auto ger =
        con.Preparar("INSERT INTO ORCAMENTOGER (CODIGOEMPRESA, CODIGOESTAB, CODIGOTIPOORCAM, CODIGOMOEDA, "
                     "CONTACTB, CODIGOCENTROCUSTO, DATAORCAMGER, VALORORCAMGER) VALUES (1, 1, 1, 0, :c, :cc, "
                     ":d, :v)");
    for (int c = 1; c <= ctx.contasGer; ++c)
        for (int cc = 1; cc <= 10; ++cc)
            for (int m = 1; m <= 12; ++m) {
                ger->BindTodos({fw::Variant(c), fw::Variant(cc), fw::Variant(fw::Data(kAno, m, 1)),
                                fw::Variant(fw::Decimal::FromRaw(centavos(rng), 2))});
                ger->Executar();
            }
    con.Commit();
}

const vorn::ChaveOrcamento kChave{.empresa = kEmpresa, .estab = 1, .tipo = 1, .moeda = 0, .ano = kAno};

void Carregar() {
    auto& ctx = Ctx();
    ctx.grade = vorn::GradeOrcamento::Carregar(ctx.sessao->GetConexao(), kChave, "");
}

// The same cells through the driver alone: the grouped sums of each table.
void CarregarBare() {
    auto& ctx = Ctx();
    auto db = AbrirSQLiteComoCamada(ctx.arquivo);
    ctx.celulasBare = 0;
    for (const char* sql : {"SELECT CONTACTB, CAST(STRFTIME('%m', DATAORCAM) AS INTEGER), SUM(VALORORCAM) "
                            "FROM ORCAMENTOCTB WHERE "
                            "CODIGOEMPRESA = 1 AND CODIGOESTAB = 1 AND CODIGOTIPOORCAM = 1 AND CODIGOMOEDA = "
                            "0 AND DATAORCAM BETWEEN "
                            "'2026-01-01' AND '2026-12-31' GROUP BY 1, 2",
                            "SELECT CONTACTB, CODIGOCENTROCUSTO, CAST(STRFTIME('%m', DATAORCAMGER) AS "
                            "INTEGER), SUM(VALORORCAMGER) FROM "
                            "ORCAMENTOGER WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1 AND CODIGOTIPOORCAM = "
                            "1 AND CODIGOMOEDA = 0 AND "
                            "DATAORCAMGER BETWEEN '2026-01-01' AND '2026-12-31' GROUP BY 1, 2, 3",
                            "SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA FROM PLANOESPEC WHERE "
                            "CODIGOEMPRESA = 1 ORDER BY 3, 1"}) {
        auto cmd = PrepararSQLite(db.get(), sql);
        while (sqlite3_step(cmd.get()) == SQLITE_ROW)
            ++ctx.celulasBare;
    }
}

// 10,000 changed cells: inserts into empty months, updates and deletes of stored ones.
void PrepararAlteracoes() {
    auto& ctx = Ctx();
    Carregar();
    ctx.contas.clear();
    int alteradas = 0;
    for (const auto& c : ctx.grade->Contas()) {
        if (c.sintetica || alteradas >= 10'000) continue;
        auto nova = c;
        for (int m = 0; m < 12 && alteradas < 10'000; ++m, ++alteradas) {
            const int tipo = alteradas % 3;
            if (c.conta > ctx.contasCtb)
                nova.valores[static_cast<std::size_t>(m)] = fw::Decimal::Parse("123.45"); // insert
            else
                nova.valores[static_cast<std::size_t>(m)] =
                    tipo == 0 ? fw::Decimal() : fw::Decimal::Parse("99.99");
        }
        ctx.contas.push_back(std::move(nova));
    }
}

void Gravar() {
    auto& ctx = Ctx();
    ctx.grade->Gravar(ctx.sessao->GetConexao(), ctx.contas, ctx.grade->Centros());
}

// The same statements through the driver alone, in one transaction.
void GravarBare() {
    auto& ctx = Ctx();
    auto db = AbrirSQLiteComoCamada(ctx.arquivo);
    ExecSQLite(db.get(), "BEGIN");
    auto inserir = PrepararSQLite(
        db.get(), "INSERT INTO ORCAMENTOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOTIPOORCAM, "
                  "CODIGOMOEDA, CONTACTB, DATAORCAM, VALORORCAM) VALUES (1, 1, 1, 0, ?, ?, ?)");
    auto alterar = PrepararSQLite(
        db.get(), "UPDATE ORCAMENTOCTB SET VALORORCAM = ? WHERE CODIGOEMPRESA = 1 AND "
                  "CODIGOESTAB = 1 AND CODIGOTIPOORCAM = 1 AND CODIGOMOEDA = 0 AND CONTACTB = ? "
                  "AND DATAORCAM BETWEEN ? AND ?");
    auto excluir =
        PrepararSQLite(db.get(), "DELETE FROM ORCAMENTOCTB WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1 AND "
                                 "CODIGOTIPOORCAM = 1 AND CODIGOMOEDA = 0 AND CONTACTB = ? AND DATAORCAM "
                                 "BETWEEN ? AND ?");
    for (const auto& c : ctx.contas)
        for (int m = 1; m <= 12; ++m) {
            const auto inicio = fw::Data(kAno, m, 1).ToISO();
            const auto fim = fw::Data(kAno, m, 1).UltimoDiaMes().ToISO();
            const auto& v = c.valores[static_cast<std::size_t>(m - 1)];
            sqlite3_stmt* st = nullptr;
            if (c.conta > Ctx().contasCtb) {
                st = inserir.get();
                sqlite3_bind_int64(st, 1, c.conta);
                sqlite3_bind_text(st, 2, inicio.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(st, 3, v.ToDouble());
            } else if (v.IsZero()) {
                st = excluir.get();
                sqlite3_bind_int64(st, 1, c.conta);
                sqlite3_bind_text(st, 2, inicio.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 3, fim.c_str(), -1, SQLITE_TRANSIENT);
            } else {
                st = alterar.get();
                sqlite3_bind_double(st, 1, v.ToDouble());
                sqlite3_bind_int64(st, 2, c.conta);
                sqlite3_bind_text(st, 3, inicio.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 4, fim.c_str(), -1, SQLITE_TRANSIENT);
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    ExecSQLite(db.get(), "ROLLBACK");
}

// Company 1 of the second file: a 3,000-account chart under four groups, 300 analytic cost centres under one
// group, 2026's entries with two managerial lines each, and a managerial budget of every pair of account and
// cost centre the lines use on the first 2,000 accounts, each month.
void PrepararGerencial() {
    auto& ctx = Ctx();
    const double escala = static_cast<double>(LinhasPedidas(204'000)) / 204'000.0;
    ctx.sessaoGer = std::make_unique<fw::Sessao>(
        fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "orcamento_ger.db").string()));
    ctx.sessaoGer->GetUsuario().administrador = true;
    auto& con = ctx.sessaoGer->GetConexao();
    std::vector<fw::TabelaDef> tabelas;
    for (const char* nome : {"EMPRESA",
                             "ESTAB",
                             "PLANOESPEC",
                             "PLANOESPECIDIOMA",
                             "CFGPLANOESPEC",
                             "CFGEMPRESACTB",
                             "CFGPLANOPADRAO",
                             "CENTROCUSTO",
                             "CENTROCUSTOIDIOMA",
                             "CFGCENTROCUSTO",
                             "LCTOCTB",
                             "LCTOGER",
                             "IMPLSALDOGER",
                             "IMPLSALDOCTB",
                             "ZERAMENTOGER",
                             "ZERAMENTOGERMOEDA",
                             "OPCAOMOEDAFUNCIONAL",
                             "COTACAO",
                             "MOEDA",
                             "TIPOORCAMENTO",
                             "ORCAMENTOGER"}) {
        auto t = *fw::RegistroEsquema::Instancia().Achar(nome);
        // The generator reads the lines, not the stored balances the triggers keep.
        t.gatilhos.clear();
        tabelas.push_back(std::move(t));
    }
    fw::GarantirEsquema(con, tabelas);
    con.StartTransaction();
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
    con.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 1)");
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILCENTROCUSTO) VALUES (1, '1')");
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, "
                      "NATURGRUPO4, MASCGRUPO1, MASCGRUPO2, MASCGRUPO3, MASCGRUPO4) VALUES (1, 1, -1, -1, 1, "
                      "'9.9999', '9.9999', '9.9999', '9.9999')");
    con.ExecuteDirect("INSERT INTO CFGCENTROCUSTO (CODIGOEMPRESA, NATURGRUPO1, MASCGRUPO1) VALUES (1, 1, "
                      "'9.999')");
    con.ExecuteDirect(
        "INSERT INTO TIPOORCAMENTO (CODIGOEMPRESA, CODIGOTIPOORCAM, DESCRTIPOORCAM) VALUES (1, 1, "
        "'Anual')");
    auto conta = con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                              "DESCRCONTA, NATURSALDO) VALUES (1, :c, :t, :cl, :d, 1)");
    for (int g = 1; g <= 4; ++g) {
        conta->BindTodos({fw::Variant(100'000 + g), fw::Variant(1), fw::Variant(std::to_string(g)),
                          fw::Variant(fmt::format("Grupo {}", g))});
        conta->Executar();
    }
    for (int c = 1; c <= kContas; ++c) {
        conta->BindTodos({fw::Variant(c), fw::Variant(2),
                          fw::Variant(fmt::format("{}.{:04}", (c - 1) % 4 + 1, c)),
                          fw::Variant(fmt::format("Conta {}", c))});
        conta->Executar();
    }
    con.ExecuteDirect("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                      "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, 1000, 1, '1', 'Grupo')");
    auto centro = con.Preparar("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                               "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, :c, 2, :cl, 'Centro')");
    for (int c = 1; c <= 300; ++c) {
        centro->BindTodos({fw::Variant(c), fw::Variant(fmt::format("1.{:03}", c))});
        centro->Executar();
    }
    // Entry i on day i % 365 of 2026: account 1 + (i * 97) % 3,000 debited on cost centre 1 + i % 300,
    // account 1 + (i * 89 + 13) % 3,000 credited on cost centre 1 + (i * 7) % 300.
    ctx.linhasGer = static_cast<std::size_t>(1'000'000 * escala) / 2 * 2;
    con.ExecuteDirect(fmt::format(
        "WITH RECURSIVE SEQ(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM SEQ WHERE I + 1 < {0}) "
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, "
        "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) SELECT 1, I + 1, 1, date('2026-01-01', '+' || (I % "
        "365) || ' days'), 1 + (I * 97) % {1}, 1 + (I * 89 + 13) % {1}, 1 + (I % 9973) / 100.0, 'LN', '01' "
        "FROM SEQ",
        ctx.linhasGer / 2, kContas));
    con.ExecuteDirect(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
        "CONTACTB, DATALCTOCTB, VALORLCTOGER) SELECT CODIGOEMPRESA, CHAVELCTOCTB, 1, 1 + "
        "(CHAVELCTOCTB - 1) % 300, CONTACTBDEB, DATALCTOCTB, VALORLCTOCTB FROM LCTOCTB UNION ALL "
        "SELECT CODIGOEMPRESA, CHAVELCTOCTB, -1, 1 + ((CHAVELCTOCTB - 1) * 7) % 300, "
        "CONTACTBCRED, DATALCTOCTB, VALORLCTOCTB FROM LCTOCTB");
    con.ExecuteDirect(
        "INSERT INTO ORCAMENTOGER (CODIGOEMPRESA, CODIGOESTAB, CODIGOTIPOORCAM, CODIGOMOEDA, "
        "CONTACTB, CODIGOCENTROCUSTO, DATAORCAMGER, VALORORCAMGER) SELECT 1, 1, 1, 0, CONTACTB, "
        "CODIGOCENTROCUSTO, date(strftime('%Y-%m-01', DATALCTOCTB)), ROUND(SUM(NATURLCTOCTB * "
        "VALORLCTOGER) * 1.1, 2) FROM LCTOGER WHERE CONTACTB <= 2000 GROUP BY CONTACTB, "
        "CODIGOCENTROCUSTO, strftime('%Y-%m-01', DATALCTOCTB)");
    con.Commit();
    con.ExecuteDirect("ANALYZE");
}

long long CentavosBench(const fw::Variant& v) {
    return v.IsNull() ? 0 : std::llround(v.AsDecimal().ToDouble() * 100);
}

void ConsultaGerencial() {
    auto& ctx = Ctx();
    fw::EscopoSessao escopo(*ctx.sessaoGer);
    auto dm = fw::CriarDMNovo("TVornDPConsultaOrcamentoGerencial");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pDataInicialOrcado", "01/2026"},
                     {"pDataFinalOrcado", "12/2026"},
                     {"pDataInicialRealizado", "01/2026"},
                     {"pDataFinalRealizado", "12/2026"},
                     {"pTipoOrcamento", "1"}});
    p.Executar();
    auto& r = p.Resultado("nClientDataSet");
    ctx.linhasConsulta = static_cast<std::size_t>(r.RecordCount());
    ctx.celulasConsulta.clear();
    // The cost-centre rows under each account; the account rows are the tree's totals.
    for (r.First(); !r.Eof(); r.Next()) {
        const auto centro = r.FieldByName("CodigoCentroCusto").AsInt64();
        if (centro == 0) continue;
        for (int m = 1; m <= 12; ++m) {
            const auto mes = vorn::MesCampoOrcamento(m);
            const auto orcado = r.FieldByName("Orcado" + mes).Value();
            if (orcado.IsNull()) continue;
            ctx.celulasConsulta[{r.FieldByName("ContaCtb").AsInt64(), centro, m}] = {
                CentavosBench(orcado), CentavosBench(r.FieldByName("Realizado" + mes).Value())};
        }
    }
}

// The same cells bare: the budget of each (account, cost centre, month) with the realised movement of its
// entries (corporate kinds), both signed by the account group's nature (groups 2 and 3 are credit ones).
void BareGerencial() {
    auto& ctx = Ctx();
    auto db = AbrirSQLiteComoCamada(ctx.pasta.Caminho() / "orcamento_ger.db");
    auto st = PrepararSQLite(
        db.get(),
        "WITH R AS (SELECT G.CONTACTB C, G.CODIGOCENTROCUSTO CC, CAST(strftime('%m', L.DATALCTOCTB) AS "
        "INTEGER) M, SUM(G.NATURLCTOCTB * G.VALORLCTOGER) V FROM LCTOCTB L JOIN LCTOGER G ON G.CODIGOEMPRESA "
        "= "
        "L.CODIGOEMPRESA AND G.CHAVELCTOCTB = L.CHAVELCTOCTB WHERE L.CODIGOEMPRESA = 1 AND L.DATALCTOCTB "
        "BETWEEN '2026-01-01' AND '2026-12-31' AND L.TIPOLANCAMENTO IN ('LN', 'LS') GROUP BY 1, 2, 3), "
        "O AS (SELECT CONTACTB C, CODIGOCENTROCUSTO CC, CAST(strftime('%m', DATAORCAMGER) AS INTEGER) M, "
        "SUM(VALORORCAMGER) V FROM ORCAMENTOGER WHERE CODIGOEMPRESA = 1 AND CODIGOMOEDA = 0 AND "
        "CODIGOTIPOORCAM = 1 AND DATAORCAMGER BETWEEN '2026-01-01' AND '2026-12-31' GROUP BY 1, 2, 3) "
        "SELECT O.C, O.CC, O.M, CASE WHEN substr(P.CLASSIFCONTA, 1, 1) IN ('2', '3') THEN -1 ELSE 1 END, "
        "O.V, R.V FROM O JOIN PLANOESPEC P ON P.CODIGOEMPRESA = 1 AND P.CONTACTB = O.C LEFT JOIN R ON R.C = "
        "O.C AND R.CC = O.CC AND R.M = O.M WHERE O.V <> 0");
    ctx.celulasGerBare.clear();
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        const double sinal = sqlite3_column_double(st.get(), 3);
        ctx.celulasGerBare[{sqlite3_column_int64(st.get(), 0), sqlite3_column_int64(st.get(), 1),
                            sqlite3_column_int(st.get(), 2)}] = {
            std::llround(sinal * sqlite3_column_double(st.get(), 4) * 100),
            std::llround(sinal * sqlite3_column_double(st.get(), 5) * 100)};
    }
}

void Imprimir(const Coletor& coletor) {
    ImprimirContraBare(coletor, "budget grid", {"sqlite load year"}, 1.5);
    ImprimirContraBare(coletor, "budget grid", {"sqlite save 10000 cells"}, 1.5);
    ImprimirContraBare(coletor, "managerial budget vs actual", {"sqlite 12 months"}, 1.5);
    const auto& ctx = Ctx();
    std::size_t diferentes = 0;
    for (const auto& [chave, valores] : ctx.celulasGerBare)
        if (const auto it = ctx.celulasConsulta.find(chave);
            it == ctx.celulasConsulta.end() || it->second != valores)
            ++diferentes;
    diferentes += ctx.celulasConsulta.size() > ctx.celulasGerBare.size()
                      ? ctx.celulasConsulta.size() - ctx.celulasGerBare.size()
                      : 0;
    fmt::print("managerial lines {}; consultation rows {}; month cells: consultation {}, bare {}, {}\n",
               ctx.linhasGer, ctx.linhasConsulta, ctx.celulasConsulta.size(), ctx.celulasGerBare.size(),
               diferentes == 0 ? "equal" : fmt::format("{} DIFFERENT", diferentes));
    fmt::print("cells read: bare {}; grid rows {} accounts, {} cost-centre rows\n", Ctx().celulasBare,
               Ctx().grade ? Ctx().grade->Contas().size() : 0,
               Ctx().grade ? Ctx().grade->Centros().size() : 0);
}

int Rodar(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Preparar();
    Registrar(
        "sqlite load year", [] {}, Carregar, true);
    Registrar(
        "sqlite load year [bare]", [] {}, CarregarBare);
    // Both saves start from the same stored rows: the bare one rolls back, the grid's runs last.
    Registrar("sqlite save 10000 cells [bare]", PrepararAlteracoes, GravarBare);
    Registrar("sqlite save 10000 cells", PrepararAlteracoes, Gravar);
    PrepararGerencial();
    Registrar(
        "sqlite 12 months [bare]", [] {}, BareGerencial);
    Registrar(
        "sqlite 12 months", [] {}, ConsultaGerencial, true);
    RodarEImprimir(Imprimir);
    Ctx().sessao.reset();
    Ctx().sessaoGer.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_orcamento", argc, argv, Rodar);
}
