// The functional-currency conversion (TVornDPGerarMoedaFuncional, created by name as the menu does) of one
// company's VORN_BENCH_ROWS entries (1,000,000 by default) of 2024, each with two cost-centre lines, its head
// office keeping its books in a currency quoted every day, every account at the monthly average of the buy
// rate; the schema's triggers on; in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its
// own:
//
// - convert [engine]: the process as a user runs it ("Alterar Existentes" on), in its own transaction;
// - convert [bare]: the same values from a table of precomputed rates and values (the engine's, taken
//   untimed), written by one UPDATE of the entries and one of the lines in one transaction.
// Before each pass the converted values are cleared (untimed), so both start from unconverted entries.
// Target: within 1.5x. The program prints whether both sides wrote the same values.

#include "bench/ProcessoEmpresaBench.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <string>

namespace {

constexpr int kMfMoeda = 2;
constexpr int kMfContas = 200;

// Company 1, establishment 1 in the currency from 2024 on, daily quotations from December 2023; accounts
// 1001.. at the monthly average of the buy rate; cost centres 101 and 201.
void PreencherMf(bench::BancoProcesso& b) {
    auto& con = b.Con();
    bench::CriarEmpresaBench(con, 1);
    con.ExecuteDirect(
        "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, MASCGRUPO1) VALUES (1, 1, '9.999')");
    bench::CriarCentrosBench(con, 1);
    fw::ExecutarSQLDireto(
        con, "INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (:m, 'Dólar', 1)", {kMfMoeda});
    fw::ExecutarSQLDireto(con,
                          "INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, "
                          "DATAINICIAL) VALUES (1, 1, :m, '2024-01-01')",
                          {kMfMoeda});
    auto cotacao = con.Preparar("INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO, "
                                "VALORCOTACAOVENDA) VALUES (:m, :d, :c, :v)");
    int i = 0;
    for (fw::Data d(2023, 12, 1); d <= fw::Data(2024, 12, 31); d = d.AddDias(1), ++i) {
        const auto valor = fw::Decimal::Parse("5.1") +
                           fw::Decimal(static_cast<long long>(i % 97)).Divide(fw::Decimal(1000LL), 4);
        cotacao->BindTodos({kMfMoeda, d, valor, valor + fw::Decimal::Parse("0.0006")});
        cotacao->Executar();
    }
    auto conta = bench::PrepararContaBench(con);
    bench::CriarContaBench(*conta, 1, "1", 1);
    for (int c = 1; c <= kMfContas; ++c)
        bench::CriarContaBench(*conta, 1000 + c, fmt::format("1.{:03}", c), 2);
    con.ExecuteDirect("UPDATE PLANOESPEC SET TIPOCOTACAO = 2, COTACAO = 3 WHERE CODIGOEMPRESA = 1");
    bench::GerarLancamentosBench(con, b.Pg(),
                                 {.quantos = static_cast<std::int64_t>(bench::LinhasPedidas()),
                                  .estab = "1",
                                  .dias = "I % 366",
                                  .debito = fmt::format("1001 + (I * 97) % {}", kMfContas),
                                  .credito = fmt::format("1001 + (I * 89 + 13) % {}", kMfContas)});
    bench::DuasLinhasPorLancamentoBench(con);
}

// Unconverted entries and lines, as before any conversion.
void LimparMf(bench::BancoProcesso& b) {
    auto& con = b.Con();
    fw::Transacao t(con);
    con.ExecuteDirect("UPDATE LCTOCTB SET CODIGOMOEDA = NULL, COTACAOMOEDA = NULL, VALORLCTOMOEDA = NULL "
                      "WHERE CODIGOEMPRESA = 1 AND VALORLCTOMOEDA IS NOT NULL");
    con.ExecuteDirect("UPDATE LCTOGER SET VALORLCTOGERMOEDA = NULL WHERE CODIGOEMPRESA = 1 AND "
                      "VALORLCTOGERMOEDA IS NOT NULL");
    t.Confirmar();
}

std::string SomasMf(fw::Conexao& con) {
    const auto l = con.ExecuteQuery("SELECT COUNT(VALORLCTOMOEDA), SUM(VALORLCTOMOEDA), SUM(COTACAOMOEDA), "
                                    "SUM(CODIGOMOEDA) FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
    const auto g = con.ExecuteQuery(
        "SELECT COUNT(VALORLCTOGERMOEDA), SUM(VALORLCTOGERMOEDA) FROM LCTOGER WHERE CODIGOEMPRESA = 1");
    const auto texto = [](const fw::Variant& v) { return v.IsNull() ? std::string("-") : v.AsString(); };
    return fmt::format("{} entries, {} in currency, rates {}, currencies {}; {} lines, {} in currency",
                       texto(l->Valor(0, 0)), texto(l->Valor(0, 1)), texto(l->Valor(0, 2)),
                       texto(l->Valor(0, 3)), texto(g->Valor(0, 0)), texto(g->Valor(0, 1)));
}

void ConverterMf(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPGerarMoedaFuncional");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pDataInicial", "01/01/2024"},
                     {"pDataFinal", "31/12/2024"},
                     {"pAlterarExistentes", "1"}});
    p.Executar();
    const auto texto = p.GetMsgTreeLista().ParaTexto();
    if (texto.find("Total de lançamentos contábeis atualizados") == std::string::npos)
        throw std::runtime_error(texto);
}

// The rates and values the conversion gives, kept in tables of their own: the engine's, from a pass run
// untimed when none ran yet.
void PrecomputarMf(bench::BancoProcesso& b) {
    auto& con = b.Con();
    if (!fw::ColunasNoBanco(con, "BENCHTAXALCTO").empty()) return;
    if (con.ExecuteQuery("SELECT COUNT(VALORLCTOMOEDA) FROM LCTOCTB WHERE CODIGOEMPRESA = 1")
            ->Valor(0, 0)
            .AsInt64() == 0) {
        fw::Transacao t(con);
        ConverterMf(b);
        t.Confirmar();
    }
    fw::Transacao t(con);
    con.ExecuteDirect("CREATE TABLE BENCHTAXALCTO (CHAVELCTOCTB BIGINT PRIMARY KEY, CODIGOMOEDA SMALLINT, "
                      "COTACAOMOEDA NUMERIC(18,8), VALORLCTOMOEDA NUMERIC(18,2))");
    con.ExecuteDirect(
        "INSERT INTO BENCHTAXALCTO SELECT CHAVELCTOCTB, CODIGOMOEDA, COTACAOMOEDA, VALORLCTOMOEDA "
        "FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND VALORLCTOMOEDA IS NOT NULL");
    con.ExecuteDirect("CREATE TABLE BENCHTAXAGER (CHAVELCTOCTB BIGINT NOT NULL, CODIGOCENTROCUSTO BIGINT NOT "
                      "NULL, NATURLCTOCTB SMALLINT NOT NULL, VALORLCTOGERMOEDA NUMERIC(18,2), PRIMARY KEY "
                      "(CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB))");
    con.ExecuteDirect(
        "INSERT INTO BENCHTAXAGER SELECT CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB, "
        "VALORLCTOGERMOEDA FROM LCTOGER WHERE CODIGOEMPRESA = 1 AND VALORLCTOGERMOEDA IS NOT NULL");
    t.Confirmar();
    con.ExecuteDirect("ANALYZE");
}

void ConverterBareMf(bench::BancoProcesso& b) {
    auto& con = b.Con();
    fw::Transacao t(con);
    con.ExecuteDirect(
        "UPDATE LCTOCTB SET CODIGOMOEDA = T.CODIGOMOEDA, COTACAOMOEDA = T.COTACAOMOEDA, "
        "VALORLCTOMOEDA = T.VALORLCTOMOEDA FROM BENCHTAXALCTO T WHERE LCTOCTB.CODIGOEMPRESA = 1 "
        "AND LCTOCTB.CHAVELCTOCTB = T.CHAVELCTOCTB");
    con.ExecuteDirect("UPDATE LCTOGER SET VALORLCTOGERMOEDA = T.VALORLCTOGERMOEDA FROM BENCHTAXAGER T WHERE "
                      "LCTOGER.CODIGOEMPRESA = 1 AND LCTOGER.CHAVELCTOCTB = T.CHAVELCTOCTB AND "
                      "LCTOGER.CODIGOCENTROCUSTO = T.CODIGOCENTROCUSTO AND LCTOGER.NATURLCTOCTB = "
                      "T.NATURLCTOCTB");
    t.Confirmar();
}

// The process in a transaction of the caller's, as the menu runs it.
void ConverterEmTransacaoMf(bench::BancoProcesso& b) {
    fw::Transacao t(b.Con());
    ConverterMf(b);
    t.Confirmar();
}

} // namespace

int main(int argc, char** argv) {
    return bench::RodarProcessoContraBare({.programa = "bench_moeda_funcional",
                                           .operacao = "convert",
                                           .titulo = "functional-currency conversion",
                                           .igual = "same values",
                                           .alvo = 1.5,
                                           .preencher = PreencherMf,
                                           .limpar = LimparMf,
                                           .antesDoBare = PrecomputarMf,
                                           .motor = ConverterEmTransacaoMf,
                                           .bare = ConverterBareMf,
                                           .estado = SomasMf},
                                          argc, argv);
}
