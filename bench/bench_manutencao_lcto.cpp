// Bulk entry maintenance over VORN_BENCH_ROWS entries (100,000 by default) of one day, each with three
// cost-centre lines and one activity line, 20,000 of them linked to reconciled statement lines, balance
// triggers on, in a SQLite file. Each process runs as a user runs it, against bare statements reaching the
// same end state in one transaction, each on a fresh copy of the same file:
//
// - managerial clean-up: every cost-centre line of the day deleted ("Sim" answered);
// - date change: every entry of the day, its cost-centre and activity lines moved to another day;
// - type correction: every entry of the day listed, "Alterar Todos" to "LS", saved;
// - transfer: every debit side of the day moved to another account with its cost-centre and activity lines
//   (the reconciled fifth stays);
// - redistribution: both sides of every entry split again by their accounts' distribution percentages;
// - history zero: every entry of the company taken to history 0, its history text put into the complement.
//
// The program prints the rows each side left, and whether the stored balances equal a rebuild after each.

#include "bench/ModeloLctoBench.h"
#include "core/entry_utilities/bulk_changes/VornDPCorrigirTipoLcto_U.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr std::size_t kManutencaoLctoLinhasPadrao = 100'000;
constexpr std::size_t kManutencaoLctoConciliados = 20'000;

ContextoModeloLcto& Ctx() {
    static ContextoModeloLcto ctx;
    return ctx;
}

std::filesystem::path Modelo() {
    return Ctx().Modelo();
}
std::filesystem::path Banco() {
    return Ctx().Banco();
}

// The entries of one day, the company, the histories (none with placeholders), an analytic account for the
// transfer and a 33.33/33.33/33.34 distribution over cost centres 101 to 103 for every debit and credit
// account.
void CriarModelo() {
    auto& ctx = Ctx();
    ctx.lancamentos = LancamentosPedidos(kManutencaoLctoLinhasPadrao);
    fw::Sessao sessao(fw::Conexao::Abrir("sqlite:" + Modelo().string()));
    auto& con = sessao.GetConexao();
    CriarLancamentosBench(con, ctx.lancamentos, "'2024-03-01'", kManutencaoLctoConciliados);
    fw::Transacao transacao(con);
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
    // The date change checks the new date against the company's fiscal year.
    con.ExecuteDirect(
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
        "'2024-01-01', '2024-12-31')");
    con.ExecuteDirect("WITH RECURSIVE SEQ(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM SEQ WHERE I < 50) "
                      "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) SELECT I, 'Pagamento ref. "
                      "contrato ' || I FROM SEQ");
    con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                      "VALUES (1, 9001, 2, '1.09', 'Conta de destino')");
    // The entries' own accounts (debits 1001 to 3000, credits 3001 to 3500), analytic: a process that moves
    // a side checks the entry's accounts in the chart.
    con.ExecuteDirect("WITH RECURSIVE SEQ(I) AS (SELECT 1001 UNION ALL SELECT I + 1 FROM SEQ WHERE I < 3500) "
                      "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                      "SELECT 1, I, 2, "
                      "'2.' || I, 'Conta ' || I FROM SEQ");
    con.ExecuteDirect(
        "WITH RECURSIVE SEQ(I) AS (SELECT 1001 UNION ALL SELECT I + 1 FROM SEQ WHERE I < 3500) "
        "INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, PERCRATEIO) SELECT 1, I, "
        "100 + C.N, CASE WHEN C.N = 3 THEN 33.34 ELSE 33.33 END FROM SEQ, (SELECT 1 AS N UNION ALL SELECT 2 "
        "UNION ALL SELECT 3) C");
    transacao.Confirmar();
    con.ExecuteDirect("ANALYZE");
}

// A fresh copy of the model for each side, so every side starts from the same file.
void Copiar() {
    auto& ctx = Ctx();
    ctx.sessao.reset();
    ctx.sessao = AbrirCopiaBench(Modelo(), Banco());
}

// What a side left, and whether the stored daily balances still equal a rebuild from the entries (untimed).
void Contar(const std::string& lado) {
    auto& con = Ctx().sessao->GetConexao();
    std::string texto;
    for (const char* consulta :
         {"SELECT COUNT(*) FROM LCTOGER", "SELECT COUNT(*) FROM LCTOCTB WHERE DATALCTOCTB = '2024-03-31'",
          "SELECT COUNT(*) FROM LCTOGER WHERE DATALCTOCTB = '2024-03-31'",
          "SELECT COUNT(*) FROM LCTOATIVDIFERENC WHERE DATALCTOCTB = '2024-03-31'",
          "SELECT COUNT(*) FROM LCTOCTB WHERE TIPOLANCAMENTO = 'LS'",
          "SELECT COUNT(*) FROM LCTOCTB WHERE CONTACTBDEB = 9001",
          "SELECT COUNT(*) FROM LCTOGER WHERE CONTACTB = 9001",
          "SELECT COUNT(*) FROM LCTOATIVDIFERENC WHERE CONTACTB = 9001",
          "SELECT CAST(SUM(ROUND(VALORLCTOGER * 100) * (CODIGOCENTROCUSTO + 7 * NATURLCTOCTB)) AS INTEGER) "
          "FROM "
          "LCTOGER WHERE ORIGEMDADO = 1",
          "SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOHISTCTB = 0",
          "SELECT SUM(LENGTH(COMPLHIST)) FROM LCTOCTB"})
        texto += fmt::format("{}  ", con.ExecuteQuery(consulta)->Valor(0, 0).AsInt64());
    texto += SaldosIguaisAoRecalculoBench(con) ? "balances = rebuild" : "BALANCES DIFFER";
    Ctx().restos[lado] = texto;
}

void RodarProcesso(const char* classe, const std::vector<std::pair<std::string, std::string>>& textos) {
    auto& sessao = *Ctx().sessao;
    fw::EscopoSessao escopo(sessao);
    auto dm = fw::CriarDMNovo(classe);
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos(textos);
    p.Executar();
}

void LimpezaGer() {
    RodarProcesso(
        "TVornDPLimpezaLctoGer",
        {{"pDataInicial", "01/03/2024"}, {"pDataFinal", "01/03/2024"}, {"pOrigemLctoGer", "1;2;3"}});
}

void LimpezaGerNua() {
    auto& con = Ctx().sessao->GetConexao();
    fw::Transacao transacao(con);
    con.ExecuteDirect("DELETE FROM LCTOGER WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB = '2024-03-01'");
    transacao.Confirmar();
}

void AlterarData() {
    RodarProcesso("TVornDPAlterarDataLctoCtb",
                  {{"pCodigoEmpresa", "1"}, {"pDataAtual", "01/03/2024"}, {"pNovaData", "31/03/2024"}});
}

void AlterarDataNua() {
    auto& con = Ctx().sessao->GetConexao();
    fw::Transacao transacao(con);
    for (const char* tabela : {"LCTOGER", "LCTOATIVDIFERENC"})
        con.ExecuteDirect(
            fmt::format("UPDATE {} SET DATALCTOCTB = '2024-03-31' WHERE CODIGOEMPRESA = 1 AND "
                        "CHAVELCTOCTB IN (SELECT CHAVELCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = "
                        "1 AND DATALCTOCTB = '2024-03-01')",
                        tabela));
    con.ExecuteDirect("UPDATE LCTOCTB SET DATALCTOCTB = '2024-03-31', DATAHORALCTOCTB = CURRENT_TIMESTAMP "
                      "WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB = '2024-03-01'");
    transacao.Confirmar();
}

void CorrigirTipo() {
    auto& sessao = *Ctx().sessao;
    fw::EscopoSessao escopo(sessao);
    auto dm = fw::CriarDMNovo("TVornDPCorrigirTipoLcto");
    auto& p = dynamic_cast<vorn::TVornDPCorrigirTipoLcto&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "01/03/2024"}});
    p.Executar();
    p.AlterarTodos();
    p.Gravar();
}

void CorrigirTipoNua() {
    auto& con = Ctx().sessao->GetConexao();
    fw::Transacao transacao(con);
    con.ExecuteDirect("UPDATE LCTOCTB SET TIPOLANCAMENTO = 'LS' WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB = "
                      "'2024-03-01' AND TIPOLANCAMENTO <> 'LS'");
    transacao.Confirmar();
}

// Every debit side of the day moves to account 9001 with its cost-centre and activity lines; the reconciled
// ones (every fifth) stay.
void Transferir() {
    RodarProcesso("TVornDPTransferirLctoCtbContaCtb", {{"pCodigoEmpresa", "1"},
                                                       {"pTransferir", "1"},
                                                       {"pTipo", "2"},
                                                       {"pContaAtual", "1001..3000"},
                                                       {"pContaNova", "9001"},
                                                       {"pDataIni", "01/03/2024"},
                                                       {"pDataFim", "01/03/2024"}});
}

void TransferirNua() {
    auto& con = Ctx().sessao->GetConexao();
    fw::Transacao transacao(con);
    const std::string lados =
        "SELECT CHAVELCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB = "
        "'2024-03-01' AND CONTACTBDEB BETWEEN 1001 AND 3000 AND CONTACTBCRED <> 9001 AND "
        "LCTOCONCILDEB NOT IN ('1', '2', '3', '4', '5', '6', '7', '8', '9')";
    for (const char* tabela : {"LCTOGER", "LCTOATIVDIFERENC"})
        con.ExecuteDirect(
            fmt::format("UPDATE {} SET CONTACTB = 9001 WHERE CODIGOEMPRESA = 1 AND NATURLCTOCTB "
                        "= 1 AND CHAVELCTOCTB IN ({})",
                        tabela, lados));
    con.ExecuteDirect("UPDATE LCTOCTB SET CONTACTBDEB = 9001, CODIGOUSUARIO = 1, DATAHORALCTOCTB = "
                      "CURRENT_TIMESTAMP WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB IN (" +
                      lados + ")");
    transacao.Confirmar();
}

// Both sides of every entry of the day split again by their accounts' distribution: the debit side's typed
// lines take their shares, the credit side gets new lines, the cents go to the first lines.
void Redistribuir() {
    RodarProcesso("TVornDPRedistribuicaoLctoGer", {{"pCodigoEmpresa", "1"},
                                                   {"pDataInicial", "01/03/2024"},
                                                   {"pDataFinal", "01/03/2024"},
                                                   {"pOrigemDados", "1;2"}});
}

// The final lines computed by one statement into a temporary table, then one update and one insert.
void RedistribuirNua() {
    auto& con = Ctx().sessao->GetConexao();
    fw::Transacao transacao(con);
    con.ExecuteDirect(
        "CREATE TEMPORARY TABLE PARTES (CHAVELCTOCTB BIGINT, NATURLCTOCTB INTEGER, CODIGOCENTROCUSTO "
        "BIGINT, CONTACTB BIGINT, DATALCTOCTB DATE, VALOR NUMERIC(18,2), PRIMARY KEY (CHAVELCTOCTB, "
        "NATURLCTOCTB, CODIGOCENTROCUSTO))");
    con.ExecuteDirect(
        "INSERT INTO PARTES SELECT CHAVELCTOCTB, N, CC, CONTA, DATALCTOCTB, ROUND(PARTE + SIGN(DIF) * "
        "(CAST(ROUND(ABS(DIF) * 100) AS INTEGER) / QTDE + CASE WHEN ORDEM <= CAST(ROUND(ABS(DIF) * 100) AS "
        "INTEGER) % QTDE THEN 1 ELSE 0 END) / 100.0, 2) FROM (SELECT P.*, ROUND(VALOR - SUM(PARTE) OVER W, "
        "2) "
        "DIF, ROW_NUMBER() OVER (W ORDER BY CC) ORDEM, COUNT(*) OVER W QTDE FROM (SELECT S.*, "
        "R.CODIGOCENTROCUSTO CC, ROUND(S.VALOR * R.PERCRATEIO / 100, 2) PARTE FROM (SELECT CHAVELCTOCTB, 1 "
        "N, CONTACTBDEB CONTA, DATALCTOCTB, ROUND(VALORLCTOCTB, 2) VALOR FROM LCTOCTB WHERE CODIGOEMPRESA = "
        "1 AND DATALCTOCTB = '2024-03-01' UNION ALL SELECT CHAVELCTOCTB, -1, CONTACTBCRED, DATALCTOCTB, "
        "ROUND(VALORLCTOCTB, 2) FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB = '2024-03-01') S JOIN "
        "RATCENTROCUSTO R ON R.CODIGOEMPRESA = 1 AND R.CONTACTB = S.CONTA) P WINDOW W AS (PARTITION BY "
        "CHAVELCTOCTB, N))");
    con.ExecuteDirect(
        "UPDATE LCTOGER SET VALORLCTOGER = P.VALOR, ORIGEMDADO = 1, CONTACTB = P.CONTACTB, DATALCTOCTB = "
        "P.DATALCTOCTB FROM PARTES P WHERE LCTOGER.CODIGOEMPRESA = 1 AND LCTOGER.CHAVELCTOCTB = "
        "P.CHAVELCTOCTB AND LCTOGER.NATURLCTOCTB = P.NATURLCTOCTB AND LCTOGER.CODIGOCENTROCUSTO = "
        "P.CODIGOCENTROCUSTO");
    con.ExecuteDirect(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) SELECT 1, P.CHAVELCTOCTB, P.NATURLCTOCTB, "
        "P.CODIGOCENTROCUSTO, P.CONTACTB, P.DATALCTOCTB, P.VALOR, 1 FROM PARTES P WHERE NOT EXISTS (SELECT 1 "
        "FROM LCTOGER G WHERE G.CODIGOEMPRESA = 1 AND G.CHAVELCTOCTB = P.CHAVELCTOCTB AND G.NATURLCTOCTB = "
        "P.NATURLCTOCTB AND G.CODIGOCENTROCUSTO = P.CODIGOCENTROCUSTO)");
    con.ExecuteDirect("DROP TABLE PARTES");
    transacao.Confirmar();
}

// Every entry of the company goes to history 0 with its history's text in front of its complement.
void HistoricoZero() {
    RodarProcesso("TVornDPAlterarHistoricoLctoCtb", {{"pAltHistZero", "1"}, {"pCodigoEmpresa", "1"}});
}

void HistoricoZeroNua() {
    auto& con = Ctx().sessao->GetConexao();
    fw::Transacao transacao(con);
    con.ExecuteDirect(
        "UPDATE LCTOCTB SET CODIGOHISTCTB = 0, COMPLHIST = TRIM(H.DESCRHISTCTB || ' ' || "
        "COALESCE(LCTOCTB.COMPLHIST, '')), CODIGOUSUARIO = 1, DATAHORALCTOCTB = CURRENT_TIMESTAMP FROM "
        "HISTORICOCTB H WHERE H.CODIGOHISTCTB = LCTOCTB.CODIGOHISTCTB AND LCTOCTB.CODIGOEMPRESA = 1 AND "
        "LCTOCTB.CODIGOHISTCTB <> 0");
    transacao.Confirmar();
}

struct LadoManutencaoLcto {
    const char* processo;
    const char* nua;
    std::function<void()> medirProcesso;
    std::function<void()> medirNua;
};

const std::vector<LadoManutencaoLcto>& Lados() {
    static const std::vector<LadoManutencaoLcto> lados{
        {"managerial clean-up", "managerial clean-up bare", LimpezaGer, LimpezaGerNua},
        {"date change", "date change bare", AlterarData, AlterarDataNua},
        {"type correction", "type correction bare", CorrigirTipo, CorrigirTipoNua},
        {"transfer", "transfer bare", Transferir, TransferirNua},
        {"redistribution", "redistribution bare", Redistribuir, RedistribuirNua},
        {"history zero", "history zero bare", HistoricoZero, HistoricoZeroNua}};
    return lados;
}

// Wall and CPU time of each side: under load the CPU time's ratio is the one to read.
void Imprimir(const Coletor& coletor) {
    const auto n = static_cast<double>(Ctx().lancamentos);
    const auto ms = [](std::optional<double> v) { return v ? fmt::format("{:.1f}", *v) : "NOT RUN"; };
    const auto razao = [](std::optional<double> a, std::optional<double> b) {
        return a && b ? fmt::format("{:.2f}x", *a / *b) : "";
    };
    fmt::print("\n{} entries of one day (3 cc + 1 activity line each), triggers on\n", Ctx().lancamentos);
    fmt::print("{:<20} {:>10} {:>10} {:>7} {:>10} {:>10} {:>7} {:>10} {:>10}\n", "process", "ms", "bare ms",
               "ratio", "cpu ms", "bare cpu", "ratio", "entries/s", "bare/s");
    for (const auto& lado : Lados()) {
        const auto a = coletor.Ms(lado.processo);
        const auto b = coletor.Ms(lado.nua);
        const auto ca = coletor.CpuMs(lado.processo);
        const auto cb = coletor.CpuMs(lado.nua);
        fmt::print("{:<20} {:>10} {:>10} {:>7} {:>10} {:>10} {:>7} {:>10} {:>10}\n", lado.processo, ms(a),
                   ms(b), razao(a, b), ms(ca), ms(cb), razao(ca, cb),
                   a ? fmt::format("{:.0f}", n / (*a / 1000)) : "",
                   b ? fmt::format("{:.0f}", n / (*b / 1000)) : "");
    }
    fmt::print("left: cc lines; entries / cc lines / activity lines on the new day; LS entries; entries / cc "
               "lines / activity lines on account 9001; cents of automatic cc lines (weighted by centre and "
               "nature); history-0 entries; "
               "complement length; balances\n");
    for (const auto& [lado, texto] : Ctx().restos)
        fmt::print("{:<26} {}\n", lado, texto);
    for (const auto& lado : Lados()) {
        const auto& restos = Ctx().restos;
        const auto a = restos.find(lado.processo);
        const auto b = restos.find(lado.nua);
        if (a != restos.end() && b != restos.end())
            fmt::print("{:<20} same rows as bare: {}\n", lado.processo,
                       a->second == b->second ? "yes" : "NO");
    }
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    CriarModelo();
    // Each side counts what the one before it left, before its own fresh copy.
    std::string anterior;
    const auto preparar = [&anterior](std::string nome) {
        return [&anterior, nome] {
            if (!anterior.empty()) Contar(anterior);
            anterior = nome;
            Copiar();
        };
    };
    for (const auto& lado : Lados()) {
        Registrar(lado.processo, preparar(lado.processo), lado.medirProcesso);
        Registrar(lado.nua, preparar(lado.nua), lado.medirNua);
    }
    RodarEImprimir([&anterior](const Coletor& coletor) {
        if (!anterior.empty()) Contar(anterior);
        Imprimir(coletor);
    });
    Ctx().sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_manutencao_lcto", argc, argv, Rodar);
}
