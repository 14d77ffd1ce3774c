// The 12-month movement trial balance (TVornDPConsultaBalanceteMovimento, created by name as the menu does:
// one debit, credit and movement column group per month, synthetic accounts totalled, accounts without values
// left out, then the check of the company's days for debit/credit differences) of a company with a
// 3,000-account chart (titles on three levels) and 10 establishments, over VORN_BENCH_ROWS entries (1,000,000
// by default) spread over 2023 and 2024 and the stored balances the bulk path keeps from them; in a SQLite
// file and, with VORN_BENCH_DB, a PostgreSQL schema of its own. Against one bare grouped query over the
// stored monthly balances giving the same rows: per account, the previous balance, the twelve months pivoted
// and the closing balance. The program prints both sides' row counts and closing totals. Target: within 1.5x
// of the bare query; run it at 100,000 and 1,000,000 entries to see the growth.

#include "bench/ProcessoEmpresaBench.h"
#include "entries/managerial_balances/VornDPConsultaBalanceteMovimento_U.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"

#include <string>

namespace {

using namespace bench;

constexpr int kGrupos = 4;
constexpr int kSubgrupos = 5;
constexpr int kTitulos = 10;
constexpr int kContas = 3'000;
constexpr int kEstabs = 10;
constexpr std::size_t kLancamentosPadrao = 1'000'000;

// Titles "g", "g.s", "g.s.tt", analytic accounts "g.s.tt.nnn" under the third-level titles; analytic codes
// from 1001 on. Returns the number of analytic accounts.
int GravarPlano(fw::Conexao& con) {
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, "
                      "NATURGRUPO4) VALUES (1, 1, -1, -1, 1)");
    auto cmd = PrepararContaBench(con);
    std::vector<std::string> titulos3;
    int titulo = 1;
    for (int g = 1; g <= kGrupos; ++g) {
        CriarContaBench(*cmd, titulo++, std::to_string(g), 1);
        for (int s = 1; s <= kSubgrupos; ++s) {
            CriarContaBench(*cmd, titulo++, fmt::format("{}.{}", g, s), 1);
            for (int t = 1; t <= kTitulos; ++t) {
                titulos3.push_back(fmt::format("{}.{}.{:02}", g, s, t));
                CriarContaBench(*cmd, titulo++, titulos3.back(), 1);
            }
        }
    }
    const int analiticas = kContas - (titulo - 1);
    for (int a = 0; a < analiticas; ++a)
        CriarContaBench(*cmd, 1001 + a,
                        fmt::format("{}.{:03}", titulos3[a % titulos3.size()], a / titulos3.size() + 1), 2);
    return analiticas;
}

// Entry I: establishment 1 + I % 10, a day of 2023 or 2024, debit and credit on two different analytic
// accounts (6I + 1 is odd, the number of accounts even).
void Preencher(BancoProcesso& b) {
    auto& con = b.Con();
    CriarEmpresaBench(con, kEstabs);
    const int analiticas = GravarPlano(con);
    GerarLancamentosBench(con, b.Pg(),
                          {.quantos = static_cast<std::int64_t>(LinhasPedidas(kLancamentosPadrao)),
                           .estab = fmt::format("1 + I % {}", kEstabs),
                           .dias = "(I % 731) - 365",
                           .debito = fmt::format("1001 + I % {}", analiticas),
                           .credito = fmt::format("1001 + (I * 7 + 1) % {}", analiticas)});
}

std::string& Estado() {
    static std::string estado;
    return estado;
}

std::string TextoEstado(std::size_t linhas, const fw::Decimal& total) {
    return fmt::format("{} rows, closing balances (absolute) {}", linhas, total.ToStringBR(2, false));
}

void Balancete(BancoProcesso& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPConsultaBalanceteMovimento");
    auto& p = dynamic_cast<vorn::TVornDPConsultaBalanceteMovimento&>(*dm);
    p.LimparParamsINI();
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pDataInicial", "01/01/2024"},
                     {"pDataFinal", "31/12/2024"},
                     {"pQuebrarMovPeriodo", "S"}});
    p.Executar();
    if (p.ControleMensagem().TemErro()) throw std::runtime_error(p.ControleMensagem().ParaTexto());
    auto& ds = *p.LstCds().at(0).second;
    fw::Decimal total;
    for (ds.First(); !ds.Eof(); ds.Next())
        total += ds.FieldByName("SaldoAtual").AsDecimal().Abs();
    Estado() = TextoEstado(static_cast<std::size_t>(ds.RecordCount()), total);
}

// The trial balance's rows in SQL: every account with a value, synthetic accounts totalled over the analytic
// ones under them (this chart's titles sit at classifications of 1, 3 and 6 characters), amounts signed by
// the group's nature (groups 2 and 3 credit), the months pivoted. The months are summed per account first and
// each analytic account meets its titles by equal classifications, so that no step compares every row with
// the whole chart.
std::string SqlBare() {
    std::string meses;
    for (int m = 1; m <= 12; ++m) {
        const auto mes = fmt::format("'2024-{:02}-01'", m);
        meses += fmt::format(
            "SUM(CASE WHEN DATASALDO = {0} THEN D ELSE 0 END) AS D{1}, SUM(CASE WHEN DATASALDO = "
            "{0} THEN C ELSE 0 END) AS C{1}, SG * SUM(CASE WHEN DATASALDO = {0} THEN D - C ELSE 0 "
            "END) AS M{1}, ",
            mes, m);
    }
    return "WITH MES AS (SELECT CONTACTB, DATASALDO, SUM(VALORDEB) AS D, SUM(VALORCRED) AS C FROM "
           "SALDOCTBMENSAL WHERE CODIGOEMPRESA = 1 AND DATASALDO <= '2024-12-31' AND TIPOLANCAMENTO IN "
           "('LN', 'LS') GROUP BY CONTACTB, DATASALDO), "
           "A AS (SELECT CONTACTB, CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND TIPOCONTA = 2), "
           "ANC AS (SELECT CONTACTB, CLASSIFCONTA AS TITULO FROM A UNION ALL SELECT CONTACTB, "
           "substr(CLASSIFCONTA, 1, 1) FROM A UNION ALL SELECT CONTACTB, substr(CLASSIFCONTA, 1, 3) FROM A "
           "UNION ALL SELECT CONTACTB, substr(CLASSIFCONTA, 1, 6) FROM A), "
           "TOT AS (SELECT T.CONTACTB, T.CLASSIFCONTA, T.TIPOCONTA, CASE WHEN substr(T.CLASSIFCONTA, 1, 1) "
           "IN ('2', '3') THEN -1 ELSE 1 END AS SG, M.DATASALDO, M.D, M.C FROM MES M JOIN ANC ON "
           "ANC.CONTACTB = M.CONTACTB JOIN PLANOESPEC T ON T.CODIGOEMPRESA = 1 AND T.CLASSIFCONTA = "
           "ANC.TITULO) "
           "SELECT CONTACTB, CLASSIFCONTA, TIPOCONTA, SG * SUM(CASE WHEN DATASALDO < '2024-01-01' THEN D - C "
           "ELSE 0 END) AS ANTERIOR, " +
           meses +
           "SG * SUM(D - C) AS ATUAL FROM TOT GROUP BY CONTACTB, CLASSIFCONTA, TIPOCONTA, SG ORDER BY "
           "CLASSIFCONTA, TIPOCONTA, CONTACTB";
}

void Bare(BancoProcesso& b) {
    const auto rs = b.Con().ExecuteQuery(SqlBare());
    fw::Decimal total;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        if (const auto& v = rs->Valor(i, rs->QtdColunas() - 1); !v.IsNull()) total += v.AsDecimal().Abs();
    Estado() = TextoEstado(rs->RecordCount(), total);
}

} // namespace

int main(int argc, char** argv) {
    return bench::RodarProcessoContraBare({.programa = "bench_balancete",
                                           .operacao = "trial balance, 12 months",
                                           .titulo = "trial balance of 2024 by month, 3,000 accounts",
                                           .igual = "same rows and closing balances",
                                           .alvo = 1.5,
                                           .preencher = Preencher,
                                           .motor = Balancete,
                                           .bare = Bare,
                                           .estado = [](fw::Conexao&) { return Estado(); }},
                                          argc, argv);
}
