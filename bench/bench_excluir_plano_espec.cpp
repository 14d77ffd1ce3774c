// The deletion of a company's chart and its data ("Manutenção do Plano de Contas Específico", type 2:
// TVornDPAlterarPlanoEspec, created by name as the menu does) on a company of VORN_BENCH_ROWS entries
// (5,000,000 by default) with a cost-centre line on every fifth entry, the stored balances written in bulk
// and the triggers on, in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own:
//
// - delete chart: the process as a user runs it, answering "Sim" (and "Não" to refreshing the screens): its
//   set-based deletes of every table of its list in one transaction, with the two message lines per table;
// - delete chart [bare]: the same rows deleted by plain DELETE statements, table by table in the same order,
//   in one transaction.
// Each pass starts from the filled data. Target: within 1.3x; run with a tenth of the rows to see the growth.
// The program prints whether both sides left the same rows.

#include "bench/ProcessoEmpresaBench.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kEpeContas = 999; // per group: codes 1001..1999 and 2001..2999

// What the fill writes and the bare side deletes, in the process's order: entries with their cost-centre
// lines, the stored balances with their monthly groupings and marks, the chart and its configuration.
constexpr const char* kTabelasBareEpe[] = {
    "LCTOGER", "LCTOCTB", "SALDOCTB", "SALDOCTBMENSAL", "SALDOCTBMESDEFASADO", "PLANOESPEC", "CFGPLANOESPEC"};

std::int64_t LancamentosEpe() {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    return texto && *texto ? static_cast<std::int64_t>(bench::LinhasPedidas()) : 5'000'000;
}

// Company 1 (establishments 1..5), a chart of 999 analytic accounts per group, cost centres, the entries
// (debit 1001 + I % 999, credit 2001 + I % 999, over the year) and a cost-centre line on every fifth entry.
// Company 2 keeps a small chart of its own, which the deletion must leave.
void PreencherEpe(bench::BancoProcesso& b) {
    auto& con = b.Con();
    bench::CriarEmpresaBench(con, 5);
    bench::CriarPlanoDoisGruposBench(con, kEpeContas, kEpeContas);
    bench::CriarCentrosBench(con, 10);
    bench::GerarLancamentosBench(con, b.Pg(),
                                 {.quantos = LancamentosEpe(),
                                  .estab = "1 + I % 5",
                                  .dias = "I % 366",
                                  .debito = "1001 + I % 999",
                                  .credito = "2001 + I % 999"});
    con.ExecuteDirect("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                      "CONTACTB, DATALCTOCTB, VALORLCTOGER) SELECT CODIGOEMPRESA, CHAVELCTOCTB, 1, 101, "
                      "CONTACTBDEB, DATALCTOCTB, VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND "
                      "CHAVELCTOCTB % 5 = 0");
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (2, 'Outra')");
    con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                      "TIPOCONTROLECONTABIL) SELECT 2, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                      "TIPOCONTROLECONTABIL FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB < 1100");
}

// The rows each company holds in the tables the fill wrote.
std::string EstadoEpe(fw::Conexao& con) {
    std::string r;
    for (const char* t : kTabelasBareEpe)
        r += fmt::format("{} {}; ", t,
                         bench::PrimeiraLinhaBench(
                             con, fmt::format("SELECT SUM(CASE WHEN CODIGOEMPRESA = 1 THEN 1 ELSE 0 END), "
                                              "SUM(CASE WHEN CODIGOEMPRESA = 2 THEN 1 ELSE 0 END) FROM {}",
                                              t)));
    return r;
}

void ExcluirPlanoEpe(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto& dialogos = dynamic_cast<fw::DialogosRoteirizados&>(b.sessao->Dialogos());
    dialogos.Responder("AlterarPlanoEspec.ConfirmaExcluir", 0);
    dialogos.Responder("AlterarPlanoEspec.ConfirmaAtualizar", 1);
    auto dm = fw::CriarDMNovo("TVornDPAlterarPlanoEspec");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pTipoProcesso", "2"}, {"pCodigoEmpresa", "1"}});
    p.Executar();
    const auto texto = p.GetMsgTreeLista().ParaTexto();
    if (texto.find("Limpeza concluída com sucesso!") == std::string::npos) throw std::runtime_error(texto);
}

void ExcluirPlanoBareEpe(bench::BancoProcesso& b) {
    auto& con = b.Con();
    fw::Transacao t(con);
    for (const char* tabela : kTabelasBareEpe)
        con.ExecuteDirect(fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = 1", tabela));
    t.Confirmar();
}

} // namespace

int main(int argc, char** argv) {
    return bench::RodarProcessoContraBare({.programa = "bench_excluir_plano_espec",
                                           .operacao = "delete chart",
                                           .titulo = "company chart deletion (type 2)",
                                           .igual = "same rows left",
                                           .alvo = 1.3,
                                           .preencher = PreencherEpe,
                                           .copiaPorPassagem = true,
                                           .motor = ExcluirPlanoEpe,
                                           .bare = ExcluirPlanoBareEpe,
                                           .estado = EstadoEpe},
                                          argc, argv);
}
