// The client account correction ("Manutenção de Contas Clientes e Fornecedores": TVornDPManutencaoContaCtb,
// created by name and run as an engine on the list of accounts, as the general maintenance's save runs it)
// moving 300 wrong client accounts onto their persons' reserved codes over a company of VORN_BENCH_ROWS
// entries (5,000,000 by default) on 3,000 accounts, the stored balances written in bulk and the triggers on,
// in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own:
//
// - move accounts: the 300 accounts checked one by one, then moved together (they share no code): each copied
//   to its reserved code, every descriptor table's rows moved by set-based statements over the pairs, the
//   wrong accounts deleted, in one transaction;
// - move accounts [bare]: the same accounts copied, the entries' two account columns and the cost-centre
//   lines moved by UPDATE statements joined to a table of the 300 pairs, the months the balance triggers
//   marked grouped again, the old accounts deleted, in one transaction (the balance triggers move the stored
//   balances on both sides).
// Each pass starts from the filled data. Target: within 1.5x; run with a tenth of the rows to see the growth.
// The program prints whether both sides left the same chart, entries and stored balances, and whether the
// stored balances equal their rebuild.

#include "bench/ModeloLctoBench.h"
#include "bench/ProcessoEmpresaBench.h"
#include "core/chart_conversion/VornDPManutencaoContaCtb_U.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kMcpContas = 3'000; // analytic accounts of group 1, codes 100000..102999
constexpr int kMcpMovidas = 300;  // the first ones, client accounts under the wrong code
constexpr int kMcpGrupo = 7;      // the person group
constexpr int kMcpPrimeira = 100'000;
constexpr int kMcpReserva = 200'000; // person p's reserved client account: 200000 + p

std::int64_t LancamentosMcp() {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    return texto && *texto ? static_cast<std::int64_t>(bench::LinhasPedidas()) : 5'000'000;
}

// Company 1 using the person group 7; its chart: titles 1 and 2, the cash account 2001 ("2.001"), 300 client
// accounts ("1.002") and 2,700 others ("1.003"); persons 1..300 with their reserved client (200000 + p) and
// supplier (300000 + p) codes; the entries: debit 100000 + I % 3000, credit 2001, with a cost-centre line on
// every fifth entry.
void PreencherMcp(bench::BancoProcesso& b) {
    auto& con = b.Con();
    bench::CriarEmpresaBench(con, 2);
    bench::CriarCentrosBench(con, 10);
    con.ExecuteDirect("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (1, '1')");
    con.ExecuteDirect(fmt::format("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, "
                                  "MASCGRUPO1, MASCGRUPO2, CLASSIFCLIENTE, CLASSIFFORNEC, CODIGOGRUPESSOA) "
                                  "VALUES (1, 1, -1, '9.999', '9.999', '1.002', '2.002', {})",
                                  kMcpGrupo));
    auto conta = bench::PrepararContaBench(con);
    bench::CriarContaBench(*conta, 1, "1", 1);
    bench::CriarContaBench(*conta, 2, "2", 1);
    bench::CriarContaBench(*conta, 2001, "2.001", 2);
    for (int c = 0; c < kMcpContas; ++c)
        bench::CriarContaBench(*conta, kMcpPrimeira + c, c < kMcpMovidas ? "1.002" : "1.003", 2);
    auto pessoa = con.Preparar("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (:p, :n)");
    auto reserva = con.Preparar("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, "
                                "CONTACTBFOR) VALUES (:g, :p, :c, :f)");
    for (int p = 1; p <= kMcpMovidas; ++p) {
        pessoa->BindTodos({p, fmt::format("CLIENTE {} LTDA", p)});
        pessoa->Executar();
        reserva->BindTodos({kMcpGrupo, p, kMcpReserva + p, 300'000 + p});
        reserva->Executar();
    }
    bench::GerarLancamentosBench(con, b.Pg(),
                                 {.quantos = LancamentosMcp(),
                                  .estab = "1 + I % 2",
                                  .dias = "I % 366",
                                  .debito = fmt::format("{} + I % {}", kMcpPrimeira, kMcpContas),
                                  .credito = "2001"});
    con.ExecuteDirect("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                      "CONTACTB, DATALCTOCTB, VALORLCTOGER) SELECT CODIGOEMPRESA, CHAVELCTOCTB, 1, 101, "
                      "CONTACTBDEB, DATALCTOCTB, VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND "
                      "CHAVELCTOCTB % 5 = 0");
}

// The chart's codes, the entries and cost-centre lines per account, the non-zero stored balances per
// account, and whether they equal their rebuild.
std::string EstadoMcp(fw::Conexao& con) {
    const auto digest = [&con](const std::string& sql) {
        std::string todas;
        const auto rs = con.ExecuteQuery(sql);
        for (const auto& l : rs->Linhas()) {
            for (const auto& v : l)
                todas += (v.IsNull() ? std::string("-") : v.AsString()) + "|";
            todas += ";";
        }
        return fmt::format("{} rows {:x}", rs->Linhas().size(), std::hash<std::string>{}(todas));
    };
    return fmt::format(
        "chart {}; entries {}; cost-centre lines {}; balances {}; monthly balances {}, months to group {}; "
        "balances equal the rebuild: {}",
        digest("SELECT CONTACTB, CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 ORDER BY CONTACTB"),
        digest("SELECT CONTACTBDEB, CONTACTBCRED, COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1 GROUP BY "
               "CONTACTBDEB, CONTACTBCRED ORDER BY 1, 2"),
        digest("SELECT CONTACTB, COUNT(*) FROM LCTOGER WHERE CODIGOEMPRESA = 1 GROUP BY CONTACTB ORDER BY 1"),
        digest("SELECT CONTACTB, COUNT(*), CAST(ROUND(SUM(VALORDEB), 2) AS VARCHAR(30)), "
               "CAST(ROUND(SUM(VALORCRED), 2) AS VARCHAR(30)) FROM SALDOCTB WHERE CODIGOEMPRESA = 1 AND "
               "(VALORDEB <> 0 OR VALORCRED <> 0) GROUP BY CONTACTB ORDER BY 1"),
        digest(
            "SELECT CONTACTB, COUNT(*), CAST(ROUND(SUM(VALORDEB), 2) AS VARCHAR(30)), "
            "CAST(ROUND(SUM(VALORCRED), 2) AS VARCHAR(30)) FROM SALDOCTBMENSAL WHERE CODIGOEMPRESA = 1 AND "
            "(VALORDEB <> 0 OR VALORCRED <> 0) GROUP BY CONTACTB ORDER BY 1"),
        con.ExecuteQuery("SELECT COUNT(*) FROM SALDOCTBMESDEFASADO WHERE CODIGOEMPRESA = 1")
            ->Valor(0, 0)
            .AsInt64(),
        bench::SaldosIguaisAoRecalculoBench(con) ? "yes" : "NO");
}

void MoverContasMcp(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPManutencaoContaCtb");
    auto& p = dynamic_cast<vorn::TVornDPManutencaoContaCtb&>(*dm);
    p.SetAutomatico(true);
    p.Param("pCodigoEmpresa").SetAsInteger(1);
    p.Param("pAlterarDescricao").SetValue("0");
    std::vector<vorn::TVornDPManutencaoContaCtb::ContaPessoa> contas;
    for (int pessoa = 1; pessoa <= kMcpMovidas; ++pessoa)
        contas.push_back({kMcpPrimeira + pessoa - 1, pessoa});
    int movidas = 0;
    std::string texto;
    p.ExecutarContas(contas, [&](const auto&, const vorn::TVornDPManutencaoContaCtb::LinhasConta& linhas) {
        for (const auto& [_, l] : linhas) {
            texto += l + "\n";
            if (l.find("alterações com sucesso!") != std::string::npos) ++movidas;
        }
    });
    if (movidas != kMcpMovidas) throw std::runtime_error(texto);
}

// The pairs in a table of their own, then one statement per column joined to it.
void MoverContasBareMcp(bench::BancoProcesso& b) {
    auto& con = b.Con();
    fw::Transacao t(con);
    con.ExecuteDirect("CREATE TEMPORARY TABLE PARES_MCP (VELHA BIGINT PRIMARY KEY, NOVA BIGINT NOT NULL)");
    con.ExecuteDirect(fmt::format("INSERT INTO PARES_MCP (VELHA, NOVA) SELECT CONTACTBCLI - {} + {} - 1, "
                                  "CONTACTBCLI FROM GRUPESSOACONTACTB WHERE CODIGOGRUPESSOA = {}",
                                  kMcpReserva, kMcpPrimeira, kMcpGrupo));
    con.ExecuteDirect(
        "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
        "TIPOCONTROLECONTABIL, TIPOCONTACALC) SELECT P.CODIGOEMPRESA, X.NOVA, P.CLASSIFCONTA, "
        "P.TIPOCONTA, P.DESCRCONTA, P.TIPOCONTROLECONTABIL, 1 FROM PLANOESPEC P JOIN PARES_MCP X "
        "ON X.VELHA = P.CONTACTB WHERE P.CODIGOEMPRESA = 1");
    for (const auto& [tabela, coluna] :
         {std::pair{"LCTOCTB", "CONTACTBDEB"}, std::pair{"LCTOCTB", "CONTACTBCRED"},
          std::pair{"LCTOGER", "CONTACTB"}})
        con.ExecuteDirect(
            fmt::format("UPDATE {0} SET {1} = (SELECT X.NOVA FROM PARES_MCP X WHERE X.VELHA = "
                        "{0}.{1}) WHERE CODIGOEMPRESA = 1 AND {1} IN (SELECT VELHA FROM PARES_MCP)",
                        tabela, coluna));
    // The months the balance triggers marked are grouped again, as the product leaves them: no monthly row
    // names an old account.
    vorn::GarantirSaldosCtb(con, 1);
    con.ExecuteDirect("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB IN (SELECT VELHA FROM "
                      "PARES_MCP)");
    con.ExecuteDirect("DROP TABLE PARES_MCP");
    t.Confirmar();
}

} // namespace

int main(int argc, char** argv) {
    return bench::RodarProcessoContraBare({.programa = "bench_manutencao_conta_pessoa",
                                           .operacao = "move accounts",
                                           .titulo = "300 client accounts onto their reserved codes",
                                           .igual = "same chart, entries and balances",
                                           .alvo = 1.5,
                                           .preencher = PreencherMcp,
                                           .copiaPorPassagem = true,
                                           .motor = MoverContasMcp,
                                           .bare = MoverContasBareMcp,
                                           .estado = EstadoMcp},
                                          argc, argv);
}
