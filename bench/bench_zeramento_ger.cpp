// The managerial closing (TVornDPZeramentoLctoGer, created by name as the menu does) of one company whose
// result balances make VORN_BENCH_ROWS closing rows (300,000 by default): 10 establishments x 100 cost
// centres x N/1,000 result accounts, one entry and one managerial line per leaf, the schema's triggers on,
// in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own:
//
// - close [engine]: the process as a user runs it, in its own transaction;
// - close [bare]: the managerial balance generator run with the same inputs, then its rows written by one
//   prepared INSERT in one transaction, without the process's checks.
// The closing's rows are removed (untimed) before each pass. Target: within 1.3x. The program prints whether
// both sides wrote the same rows.

#include "bench/ProcessoEmpresaBench.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kZgEstabs = 10;
constexpr int kZgCentrosPorGrupo = 50; // cost-centre groups 1 (debit) and 2 (credit)
constexpr const char* kZgBase = "31/12/2024";

// VORN_BENCH_ROWS, else 300,000.
int ContasResultadoZg() {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    const auto linhas = texto && *texto ? bench::LinhasPedidas() : 300'000;
    return std::max<int>(1, static_cast<int>(linhas / (kZgEstabs * 2 * kZgCentrosPorGrupo)));
}

// Company 1, fiscal year 2024; chart: group 1 (debit, balance sheet) with the cash account 10, group 3
// (credit, result) with accounts 3001.. "3.0001"..; cost centres 1.001.. and 2.001.. from code 101.
void PreencherZg(bench::BancoProcesso& b) {
    auto& con = b.Con();
    bench::CriarEmpresaBench(con, kZgEstabs);
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO3, MASCGRUPO1, "
                      "MASCGRUPO3, TIPOGRUPO1, TIPOGRUPO3) VALUES (1, 1, -1, '9.9999', '9.9999', 1, 3)");
    bench::CriarCentrosBench(con, kZgCentrosPorGrupo);
    auto conta = bench::PrepararContaBench(con);
    bench::CriarContaBench(*conta, 1, "1", 1);
    bench::CriarContaBench(*conta, 10, "1.0001", 2);
    bench::CriarContaBench(*conta, 3, "3", 1);
    const int contas = ContasResultadoZg();
    for (int i = 1; i <= contas; ++i)
        bench::CriarContaBench(*conta, 3000 + i, fmt::format("3.{:04}", i), 2);
    // Leaf i: establishment, centre and account from i; a result account debited or credited against cash.
    const auto resultado = fmt::format("3001 + (I / {}) % {}", kZgEstabs, contas);
    bench::GerarLancamentosBench(
        con, b.Pg(),
        {.quantos = static_cast<std::int64_t>(contas) * kZgEstabs * 2 * kZgCentrosPorGrupo,
         .estab = fmt::format("1 + I % {}", kZgEstabs),
         .dias = "I % 365",
         .debito = fmt::format("CASE WHEN I % 3 = 0 THEN 10 ELSE {} END", resultado),
         .credito = fmt::format("CASE WHEN I % 3 = 0 THEN {} ELSE 10 END", resultado),
         .valor = "1 + (I % 9973) / 100.0"});
    // The result side's line; the centre walks with the leaf so that every (centre, account, establishment)
    // gets one.
    fw::ExecutarSQLDireto(
        con,
        fmt::format("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                    "CONTACTB, DATALCTOCTB, VALORLCTOGER) SELECT 1, CHAVELCTOCTB, CASE WHEN CONTACTBDEB = "
                    "10 THEN -1 ELSE 1 END, CASE WHEN ((CHAVELCTOCTB - 1) / {0}) % 2 = 0 THEN 101 ELSE "
                    "201 END + ((CHAVELCTOCTB - 1) / ({0} * 2)) % {1}, CASE WHEN CONTACTBDEB = 10 "
                    "THEN CONTACTBCRED ELSE CONTACTBDEB END, DATALCTOCTB, VALORLCTOCTB FROM LCTOCTB "
                    "WHERE CODIGOEMPRESA = 1",
                    kZgEstabs * contas, kZgCentrosPorGrupo));
}

// The rows the closing left, one text.
std::string LinhasZg(fw::Conexao& con) {
    std::vector<std::string> r;
    const auto rs = con.ExecuteQuery("SELECT CODIGOESTAB, CODIGOCENTROCUSTO, CONTACTB, NATURLCTOGER, "
                                     "VALORZERAGER FROM ZERAMENTOGER WHERE CODIGOEMPRESA = 1");
    for (const auto& l : rs->Linhas())
        r.push_back(fmt::format("{}|{}|{}|{}|{}", l[0].AsInt64(), l[1].AsInt64(), l[2].AsInt64(),
                                l[3].AsInt64(), l[4].AsDecimal().ToString()));
    std::sort(r.begin(), r.end());
    std::string todas;
    for (const auto& l : r)
        todas += l + ";";
    return fmt::format("{} rows, digest {:x}", r.size(), std::hash<std::string>{}(todas));
}

void ApagarZg(bench::BancoProcesso& b) {
    auto& con = b.Con();
    fw::Transacao t(con);
    con.ExecuteDirect("DELETE FROM ZERAMENTOGER WHERE CODIGOEMPRESA = 1");
    t.Confirmar();
}

void FecharZg(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPZeramentoLctoGer");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pDataBase", kZgBase}, {"pMoedaFuncional", "0"}});
    p.Executar();
    const auto texto = p.GetMsgTreeLista().ParaTexto();
    if (texto.find("Processo concluído!") == std::string::npos) throw std::runtime_error(texto);
}

// The generator as the closing runs it, and its non-zero result leaves written as they come.
void FecharBareZg(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto& con = b.Con();
    auto& instancias = b.sessao->Servico<fw::Instancias>();
    auto& g = instancias.CriarDMComo<fw::TnDMPowerParam>("TVornDPGerarSaldoGerIndividual", nullptr, "Bench");
    g.LimparParamsINI();
    g.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pCodigoEstab", ""},
                     {"pDataInicial", kZgBase},
                     {"pDataFinal", kZgBase},
                     {"pCodigoMoeda", "0"},
                     {"pRelacionarEstab", "1"},
                     {"pTipoAgruparData", "0"},
                     {"pTipoMesclarPlano", "1"},
                     {"pConsiderarFiltroLctoCtb", "0"},
                     {"pListarContasMovimentoZero", "1"},
                     {"pListarSinteticasSemAnaliticas", "0"}});
    g.Executar();
    auto& cds = g.Componente<fw::TnClientDataSet>("nClientDataSet");
    fw::Transacao t(con);
    auto insert =
        con.Preparar("INSERT INTO ZERAMENTOGER (CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, "
                     "CODIGOCENTROCUSTO, CONTACTB, NATURLCTOGER, VALORZERAGER, ORIGEMDADO) VALUES (1, "
                     ":s, '2024-12-31', :c, :a, :n, :v, 1)");
    auto& estab = cds.FieldByName("CODIGOESTAB");
    auto& centro = cds.FieldByName("CODIGOCENTROCUSTO");
    auto& conta = cds.FieldByName("CONTACTB");
    auto& classif = cds.FieldByName("CLASSIFCONTA");
    auto& saldo = cds.FieldByName("SALDOATUAL");
    for (cds.First(); !cds.Eof(); cds.Next()) {
        if (estab.IsNull() || estab.AsInt64() == 0 || centro.IsNull() || conta.IsNull() || saldo.IsNull())
            continue;
        const auto s = saldo.AsDecimal();
        // Result accounts only; the leaf's classification is its cost centre's, whose group gives the nature.
        if (s.IsZero() || conta.AsInt64() <= 3000) continue;
        const int natureza = classif.AsString().rfind('1', 0) == 0 ? 1 : -1;
        const bool devedor = s >= fw::Decimal{};
        insert->BindTodos({estab.Value(), centro.Value(), conta.Value(), (natureza == 1) == devedor ? -1 : 1,
                           devedor ? s : -s});
        insert->Executar();
    }
    t.Confirmar();
    instancias.DestruirDM("TVornDPGerarSaldoGerIndividual", "Bench");
}

} // namespace

int main(int argc, char** argv) {
    return bench::RodarProcessoContraBare({.programa = "bench_zeramento_ger",
                                           .operacao = "close",
                                           .titulo = "managerial closing",
                                           .igual = "same rows",
                                           .alvo = 1.3,
                                           .preencher = PreencherZg,
                                           .limpar = ApagarZg,
                                           .motor = FecharZg,
                                           .bare = FecharBareZg,
                                           .estado = LinhasZg},
                                          argc, argv);
}
