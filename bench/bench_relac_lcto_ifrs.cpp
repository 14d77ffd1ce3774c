// The list of an IFRS company's fiscal entries with the corporate entry each is related to
// (TVornDPRelacionarLctoFiscalSocietario, created by name as the menu does): VORN_BENCH_ROWS fiscal ("LF")
// entries of 2024 (200,000 by default) and half as many corporate ("LS") ones, every other fiscal entry
// related, 50 histories and a complement on each entry; in a SQLite file and, with VORN_BENCH_DB, in a
// PostgreSQL schema of its own:
//
// - relation list [engine]: the screen's run for the year as a user starts it: the filtered query and the
//   grid filled, each row's history text made and its loaded key kept for the save;
// - relation list [bare]: the same query (entries, their history and relation) read into a plain list of
//   rows with each history text made.
// Nothing is written, so every pass reads the same data. Target: within 1.5x. The program prints whether
// both sides listed the same entries (rows, related rows, the sum of amounts and of the history lengths).

#include "bench/ProcessoEmpresaBench.h"
#include "core/statements/ifrs/VornDPRelacionarLctoFiscalSocietario_U.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"

#include <string>
#include <vector>

namespace {

using fw::Decimal;

constexpr std::size_t kRelacFiscais = 200'000;
constexpr int kRelacContas = 200;
constexpr int kRelacHistoricos = 50;

std::string& ResultadoRelac() {
    static std::string resultado;
    return resultado;
}

std::string TextoRelac(std::size_t linhas, std::size_t relacionadas, const Decimal& soma,
                       std::size_t historicos) {
    return fmt::format("{} rows, {} related, amounts {}, history text {} characters", linhas, relacionadas,
                       soma.ToStringBR(2, false), historicos);
}

void PreencherRelac(bench::BancoProcesso& b) {
    auto& con = b.Con();
    bench::CriarEmpresaBench(con, 1);
    bench::CriarPlanoDoisGruposBench(con, kRelacContas, kRelacContas);
    bench::CriarHistoricosBench(con, kRelacHistoricos, "Venda de mercadorias conforme nota");
    const auto fiscais = static_cast<std::int64_t>(bench::LinhasPedidas(kRelacFiscais));
    const auto primeira = bench::GerarLancamentosBench(
        con, b.Pg(),
        {.quantos = fiscais + fiscais / 2,
         .estab = "1",
         .dias = "I % 366",
         .debito = fmt::format("1001 + (I * 97) % {}", kRelacContas),
         .credito = fmt::format("2001 + (I * 89 + 13) % {}", kRelacContas),
         .tipo = fmt::format("CASE WHEN I < {} THEN 'LF' ELSE 'LS' END", fiscais),
         .historico = fmt::format("1 + I % {}", kRelacHistoricos),
         .complemento = "'NF ' || I"});
    // Fiscal entry `primeira + 2k` related to corporate entry `primeira + fiscais + k`.
    fw::ExecutarSQLDireto(
        con,
        "INSERT INTO RELACLCTOCTBIFRS (CODIGOEMPRESA, CHAVELCTOCTBFIS, CHAVELCTOCTBSOC) "
        "SELECT 1, CHAVELCTOCTB, :pSoc + (CHAVELCTOCTB - :pPrimeira) / 2 FROM LCTOCTB WHERE "
        "CODIGOEMPRESA = 1 AND TIPOLANCAMENTO = 'LF' AND (CHAVELCTOCTB - :pPrimeira2) % 2 = 0",
        {primeira + fiscais, primeira, primeira});
}

void ListarRelac(bench::BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPRelacionarLctoFiscalSocietario");
    auto& p = dynamic_cast<vorn::TVornDPRelacionarLctoFiscalSocietario&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}});
    p.Executar();
    auto& ds = p.Dataset();
    std::size_t linhas = 0, relacionadas = 0, historicos = 0;
    Decimal soma;
    // The fields found once, as the bare side reads its list's members.
    const auto& societario = ds.FieldByName("ChaveLctoCtbSocietario");
    const auto& valor = ds.FieldByName("Valor");
    const auto& historico = ds.FieldByName("Historico");
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ++linhas;
        if (!societario.IsNull()) ++relacionadas;
        soma += valor.AsDecimal();
        historicos += historico.AsString().size();
    }
    ResultadoRelac() = TextoRelac(linhas, relacionadas, soma, historicos);
}

struct LinhaRelac {
    std::int64_t chave = 0;
    int estab = 0;
    fw::Data data;
    std::int64_t debito = 0, credito = 0, transacao = 0;
    Decimal valor;
    std::int64_t societario = 0;
    std::string historico;
};

void ListarBareRelac(bench::BancoProcesso& b) {
    const auto rs = fw::ExecutarSQL(
        b.Con(),
        "SELECT L.CHAVELCTOCTB, L.CODIGOESTAB, L.DATALCTOCTB, L.CONTACTBDEB, L.CONTACTBCRED, L.TRANSCTB, "
        "L.VALORLCTOCTB, R.CHAVELCTOCTBSOC, H.DESCRHISTCTB, L.COMPLHIST FROM LCTOCTB L LEFT JOIN "
        "HISTORICOCTB "
        "H ON H.CODIGOHISTCTB = L.CODIGOHISTCTB LEFT JOIN RELACLCTOCTBIFRS R ON R.CODIGOEMPRESA = "
        "L.CODIGOEMPRESA AND R.CHAVELCTOCTBFIS = L.CHAVELCTOCTB WHERE L.CODIGOEMPRESA = :pEmpresa AND "
        "L.TIPOLANCAMENTO = 'LF' AND L.DATALCTOCTB >= :pIni AND L.DATALCTOCTB <= :pFim ORDER BY "
        "L.CHAVELCTOCTB",
        {1, fw::Data(2024, 1, 1), fw::Data(2024, 12, 31)});
    const auto inteiro = [](const fw::Variant& v) { return v.IsNull() ? 0 : v.AsInt64(); };
    const auto texto = [](const fw::Variant& v) { return v.IsNull() ? std::string() : v.AsString(); };
    std::vector<LinhaRelac> lista;
    lista.reserve(rs->Linhas().size());
    for (const auto& l : rs->Linhas())
        lista.push_back({.chave = l[0].AsInt64(),
                         .estab = l[1].AsInt(),
                         .data = l[2].AsData(),
                         .debito = inteiro(l[3]),
                         .credito = inteiro(l[4]),
                         .transacao = inteiro(l[5]),
                         .valor = l[6].AsDecimal(),
                         .societario = inteiro(l[7]),
                         .historico = fw::MontarHist(texto(l[8]), texto(l[9]))});
    std::size_t relacionadas = 0, historicos = 0;
    Decimal soma;
    for (const auto& l : lista) {
        if (l.societario != 0) ++relacionadas;
        soma += l.valor;
        historicos += l.historico.size();
    }
    ResultadoRelac() = TextoRelac(lista.size(), relacionadas, soma, historicos);
}

} // namespace

int main(int argc, char** argv) {
    return bench::RodarProcessoContraBare({.programa = "bench_relac_lcto_ifrs",
                                           .operacao = "relation list",
                                           .titulo = "fiscal/corporate relation list",
                                           .igual = "same entries",
                                           .alvo = 1.5,
                                           .preencher = PreencherRelac,
                                           .motor = ListarRelac,
                                           .bare = ListarBareRelac,
                                           .estado = [](fw::Conexao&) { return ResultadoRelac(); }},
                                          argc, argv);
}
