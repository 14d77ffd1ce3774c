// The statement of changes in equity (TVornDPConsultaDMPL, created by name as the menu does) of one company
// for 2024: 20 columns of two equity accounts each, VORN_BENCH_ROWS entries (50,000 by default) from late
// November 2023 to the end of 2024 on those accounts (one in three between two columns, the others against
// cash), 30 histories; in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own:
//
// - dmpl [engine]: the consultation as a user runs it (openings from the balance engine, the grouped
//   movements, one row per history, the closing row and the statement document);
// - dmpl [bare]: the balance engine run with the same parameters, plus one grouped query of the movements by
//   column and history, summed into each column's closing balance.
// Nothing is written, so every pass reads the same data. Target: within 1.3x. The program prints whether both
// sides gave the same number of rows and the same closing balance of every column.

#include "bench/ProcessoEmpresaBench.h"
#include "core/statements/dmpl/VornDPConsultaDMPL_U.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <map>
#include <set>
#include <string>

namespace {

using fw::Decimal;

constexpr int kDmplColunas = 20;
constexpr int kDmplContasPorColuna = 2;
constexpr int kDmplCaixas = 10;
constexpr int kDmplHistoricos = 30;
constexpr std::size_t kDmplLancamentos = 50'000;

// What a side gave: its rows and each column's closing balance, by ORDEM.
std::string& ResultadoDmpl() {
    static std::string resultado;
    return resultado;
}

std::string TextoDmpl(std::size_t linhas, const std::map<std::string, Decimal>& fechamento) {
    std::string texto = fmt::format("{} rows;", linhas);
    for (const auto& [ordem, valor] : fechamento)
        texto += fmt::format(" {}={}", ordem, valor.ToStringBR(2, false));
    return texto;
}

// Cash 1001.., equity 2001.. (two per column); the first 20 standard columns in ORDEM 1..20.
void PreencherDmpl(bench::BancoProcesso& b) {
    auto& con = b.Con();
    bench::CriarEmpresaBench(con, 1);
    const int patrimonio = kDmplColunas * kDmplContasPorColuna;
    bench::CriarPlanoDoisGruposBench(con, kDmplCaixas, patrimonio);
    bench::CriarHistoricosBench(con, kDmplHistoricos, "Movimentação do patrimônio");
    const auto colunas = con.ExecuteQuery("SELECT CODIGOTIPOCONTA, CODIGOITEMCONTA FROM TIPOCONTADMPLITEM "
                                          "ORDER BY CODIGOITEMCONTA");
    if (colunas->Linhas().size() < kDmplColunas) throw std::runtime_error("too few standard DMPL columns");
    auto cfg = con.Preparar("INSERT INTO CFGDMPL (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, IMPRIMIR, "
                            "ORDEM) VALUES (1, :pTipo, :pItem, 1, :pOrdem)");
    auto cfgConta = con.Preparar("INSERT INTO CFGDMPLCONTA (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, "
                                 "CONTACTB, DETALHARHISTORICO) VALUES (1, :pTipo, :pItem, :pConta, '0')");
    for (int i = 0; i < kDmplColunas; ++i) {
        const auto& l = colunas->Linhas()[static_cast<std::size_t>(i)];
        cfg->BindTodos({l[0], l[1], i + 1});
        cfg->Executar();
        for (int k = 1; k <= kDmplContasPorColuna; ++k) {
            cfgConta->BindTodos({l[0], l[1], 2000 + i * kDmplContasPorColuna + k});
            cfgConta->Executar();
        }
    }
    bench::GerarLancamentosBench(
        con, b.Pg(),
        {.quantos = static_cast<std::int64_t>(bench::LinhasPedidas(kDmplLancamentos)),
         .estab = "1",
         .dias = "(I % 400) - 34",
         .debito = fmt::format("CASE WHEN I % 3 = 0 THEN 2001 + (I * 11 + 5) % {} ELSE 1001 + I % {} END",
                               patrimonio, kDmplCaixas),
         .credito = fmt::format("2001 + (I * 7) % {}", patrimonio),
         .historico = fmt::format("1 + I % {}", kDmplHistoricos)});
}

void ConsultarDmpl(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPConsultaDMPL");
    auto& p = dynamic_cast<vorn::TVornDPConsultaDMPL&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}});
    p.Executar();
    std::map<std::string, Decimal> fechamento;
    for (const auto& [ordem, total] : p.DicTotal())
        fechamento[ordem] = total.Valor;
    ResultadoDmpl() = TextoDmpl(static_cast<std::size_t>(p.DatasetDados().RecordCount()), fechamento);
}

// The engine with the consultation's parameters; each configured account's opening balance added to its
// column; then the movements grouped by column and history (credits add, debits subtract).
void ConsultarBareDmpl(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto& con = b.Con();
    auto dm = bench::RodarMotorSaldoBench({{"pCodigoEmpresa", "1"},
                                           {"pCodigoEstab", ""},
                                           {"pCodigoMoeda", ""},
                                           {"pDataInicial", "01/01/2024"},
                                           {"pDataFinal", "31/12/2024"},
                                           {"pValidarPeriodoIFRS", "0"},
                                           {"pListarContasMovimentoZero", "0"},
                                           {"pTipoSaldoCtb", "0"}});
    auto& motor = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    const auto colunaDaConta = con.ExecuteQuery(
        "SELECT A.CONTACTB, C.ORDEM FROM CFGDMPLCONTA A JOIN CFGDMPL C ON C.CODIGOEMPRESA = A.CODIGOEMPRESA "
        "AND C.CODIGOTIPOCONTA = A.CODIGOTIPOCONTA AND C.CODIGOITEMCONTA = A.CODIGOITEMCONTA WHERE "
        "A.CODIGOEMPRESA = 1");
    std::map<std::int64_t, std::string> ordens;
    std::map<std::string, Decimal> fechamento;
    for (const auto& l : colunaDaConta->Linhas()) {
        ordens[l[0].AsInt64()] = l[1].AsString();
        fechamento[l[1].AsString()];
    }
    auto& cds = motor.Componente<fw::TnClientDataSet>("nClientDataSet");
    auto& contaMotor = cds.FieldByName("CONTACTB");
    auto& saldo = cds.FieldByName("SALDOANTERIOR");
    std::set<std::int64_t> vistas;
    for (cds.First(); !cds.Eof(); cds.Next()) {
        if (contaMotor.IsNull() || saldo.IsNull()) continue;
        const auto c = ordens.find(contaMotor.AsInt64());
        if (c != ordens.end() && vistas.insert(c->first).second)
            fechamento[c->second] += fw::RoundValor(saldo.AsDecimal());
    }
    const auto movimentos = fw::ExecutarSQL(
        con,
        "SELECT C.ORDEM, M.CODIGOHISTCTB, SUM(M.VALOR) FROM (SELECT CODIGOHISTCTB, CONTACTBCRED CONTA, "
        "VALORLCTOCTB VALOR FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB BETWEEN :pIni AND :pFim AND "
        "TIPOLANCAMENTO IN ('LN', 'LS') AND VALORLCTOCTB > 0 UNION ALL SELECT CODIGOHISTCTB, CONTACTBDEB, "
        "-VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB BETWEEN :pIni2 AND :pFim2 AND "
        "TIPOLANCAMENTO IN ('LN', 'LS') AND VALORLCTOCTB > 0) M JOIN CFGDMPLCONTA A ON A.CODIGOEMPRESA = 1 "
        "AND A.CONTACTB = M.CONTA JOIN CFGDMPL C ON C.CODIGOEMPRESA = A.CODIGOEMPRESA AND C.CODIGOTIPOCONTA "
        "= A.CODIGOTIPOCONTA AND C.CODIGOITEMCONTA = A.CODIGOITEMCONTA GROUP BY C.ORDEM, M.CODIGOHISTCTB",
        {fw::Data(2024, 1, 1), fw::Data(2024, 12, 31), fw::Data(2024, 1, 1), fw::Data(2024, 12, 31)});
    std::set<std::int64_t> historicos;
    for (const auto& l : movimentos->Linhas()) {
        historicos.insert(l[1].IsNull() ? -1 : l[1].AsInt64());
        fechamento[l[0].AsString()] += fw::RoundValor(l[2].AsDecimal());
    }
    // The opening row, one per history, the closing row.
    ResultadoDmpl() = TextoDmpl(historicos.size() + 2, fechamento);
}

} // namespace

int main(int argc, char** argv) {
    return bench::RodarProcessoContraBare({.programa = "bench_dmpl",
                                           .operacao = "dmpl",
                                           .titulo = "statement of changes in equity",
                                           .igual = "same rows and closing balances",
                                           .alvo = 1.3,
                                           .preencher = PreencherDmpl,
                                           .motor = ConsultarDmpl,
                                           .bare = ConsultarBareDmpl,
                                           .estado = [](fw::Conexao&) { return ResultadoDmpl(); }},
                                          argc, argv);
}
