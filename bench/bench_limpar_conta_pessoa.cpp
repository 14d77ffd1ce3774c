// The clean-up of unused client and supplier accounts ("Limpar Contas Clientes/Fornecedores Inativas":
// TVornDPLimparContaCtbPessoa, created by name as the menu does) on a company of VORN_BENCH_ROWS entries
// (5,000,000 by default) and 30,000 person accounts, half of them never used by an entry, the stored balances
// written in bulk and the triggers on, in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of
// its own:
//
// - clean-up: the process as a user runs it for clients and suppliers, answering "Sim": the candidates by
//   NOT EXISTS over the live and deleted entries, the accounts other tables name kept, each deletion under a
//   savepoint, in one transaction;
// - clean-up [bare]: the same NOT EXISTS query, then one prepared DELETE per account, in one transaction.
// Each pass starts from the filled data. Target: within 1.5x; run with a tenth of the rows to see the growth.
// The program prints whether both sides left the same chart.

#include "bench/ProcessoEmpresaBench.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kLcpPorLado =
    15'000; // client accounts 100000.. ("1.002"), supplier accounts 200000.. ("2.002")
constexpr int kLcpClientesUsados = 10'000;
constexpr int kLcpFornecedoresUsados = 5'000;

std::int64_t LancamentosLcp() {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    return texto && *texto ? static_cast<std::int64_t>(bench::LinhasPedidas()) : 5'000'000;
}

// Company 1: titles 1 and 2, the cash account 1001 ("1.001"), 15,000 client and 15,000 supplier accounts; the
// entries debit the first 10,000 clients and credit the first 5,000 suppliers, so 15,000 accounts are unused.
void PreencherLcp(bench::BancoProcesso& b) {
    auto& con = b.Con();
    bench::CriarEmpresaBench(con, 2);
    con.ExecuteDirect(
        "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, MASCGRUPO1, "
        "MASCGRUPO2, CLASSIFCLIENTE, CLASSIFFORNEC) VALUES (1, 1, -1, '9.999', '9.999', '1.002', "
        "'2.002')");
    auto conta = bench::PrepararContaBench(con);
    bench::CriarContaBench(*conta, 1, "1", 1);
    bench::CriarContaBench(*conta, 2, "2", 1);
    bench::CriarContaBench(*conta, 1001, "1.001", 2);
    for (int c = 0; c < kLcpPorLado; ++c) {
        bench::CriarContaBench(*conta, 100'000 + c, "1.002", 2);
        bench::CriarContaBench(*conta, 200'000 + c, "2.002", 2);
    }
    bench::GerarLancamentosBench(con, b.Pg(),
                                 {.quantos = LancamentosLcp(),
                                  .estab = "1 + I % 2",
                                  .dias = "I % 366",
                                  .debito = fmt::format("100000 + I % {}", kLcpClientesUsados),
                                  .credito = fmt::format("200000 + I % {}", kLcpFornecedoresUsados)});
}

std::string EstadoLcp(fw::Conexao& con) {
    return bench::PrimeiraLinhaBench(
        con,
        "SELECT COUNT(*), SUM(CASE WHEN CLASSIFCONTA = '1.002' THEN 1 ELSE 0 END), SUM(CASE WHEN "
        "CLASSIFCONTA = '2.002' THEN 1 ELSE 0 END), SUM(CONTACTB) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
}

void LimparLcp(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    dynamic_cast<fw::DialogosRoteirizados&>(b.sessao->Dialogos())
        .Responder("LimparContaCtbPessoaConfirma", 0);
    auto dm = fw::CriarDMNovo("TVornDPLimparContaCtbPessoa");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pTipoPessoa", "1;2"}, {"pCodigoEmpresa", "1"}, {"pUnificarContasPessoaFisica", "0"}});
    p.Executar();
    const auto texto = p.GetMsgTreeLista().ParaTexto();
    if (texto.find(fmt::format("Excluídas {} contas", 2 * kLcpPorLado - kLcpClientesUsados -
                                                          kLcpFornecedoresUsados)) == std::string::npos)
        throw std::runtime_error(texto);
}

void LimparBareLcp(bench::BancoProcesso& b) {
    auto& con = b.Con();
    fw::Transacao t(con);
    const auto candidatas = con.ExecuteQuery(
        "SELECT P.CONTACTB FROM PLANOESPEC P WHERE P.CODIGOEMPRESA = 1 AND (P.CLASSIFCONTA = '1.002' OR "
        "P.CLASSIFCONTA = '2.002') AND NOT EXISTS (SELECT 1 FROM LCTOCTB L WHERE L.CODIGOEMPRESA = "
        "P.CODIGOEMPRESA AND L.CONTACTBDEB = P.CONTACTB) AND NOT EXISTS (SELECT 1 FROM LCTOCTB L WHERE "
        "L.CODIGOEMPRESA = P.CODIGOEMPRESA AND L.CONTACTBCRED = P.CONTACTB) AND NOT EXISTS (SELECT 1 FROM "
        "LCTOCTBEXCLUIDO X WHERE X.CODIGOEMPRESA = P.CODIGOEMPRESA AND X.CONTACTBDEB = P.CONTACTB) AND NOT "
        "EXISTS (SELECT 1 FROM LCTOCTBEXCLUIDO X WHERE X.CODIGOEMPRESA = P.CODIGOEMPRESA AND X.CONTACTBCRED "
        "= "
        "P.CONTACTB) ORDER BY P.CONTACTB");
    auto del = con.Preparar("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB = :c");
    for (const auto& l : candidatas->Linhas()) {
        del->BindTodos({l[0]});
        del->Executar();
    }
    t.Confirmar();
}

} // namespace

int main(int argc, char** argv) {
    return bench::RodarProcessoContraBare({.programa = "bench_limpar_conta_pessoa",
                                           .operacao = "clean-up",
                                           .titulo = "clean-up of unused person accounts",
                                           .igual = "same chart left",
                                           .alvo = 1.5,
                                           .preencher = PreencherLcp,
                                           .copiaPorPassagem = true,
                                           .motor = LimparLcp,
                                           .bare = LimparBareLcp,
                                           .estado = EstadoLcp},
                                          argc, argv);
}
