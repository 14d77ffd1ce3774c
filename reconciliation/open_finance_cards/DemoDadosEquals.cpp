// The demonstration's card data: a month of daily sales of the credentialed head office's Cielo for two
// brands and two payment forms, Rede's receipts on the office's bank account, one advance, and the status row
// a finished import leaves. Written with the import's own statements; codes are the registers'. Left alone
// when the establishment is not credentialed or already has card data.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsTipos_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoApiEqualsSQL_U.h"

#include <ostream>

namespace vorn::demo {
namespace {

using fw::Variant;

// Fills one February with made-up card rows for one establishment. The routine registered at the
// end first requires a credential with a positive code and no sales yet, then writes sales,
// receipts, one advance and the status row in a single transaction, so a failure leaves none of
// them. Amounts come from a formula on day, brand and payment form rather than from chance, so
// each run gives the same figures, and the receipts reuse the sales formula less its fee.
constexpr int kEmpresaDadosDemoEquals = 2;
constexpr int kEstabDadosDemoEquals = 1;
constexpr int kCieloDadosDemoEquals = 15;
constexpr int kRedeDadosDemoEquals = 16;

// Cents of a day's figure: varies by day, brand and payment form, never zero.
fw::Decimal ValorDadosDemoEquals(int dia, int bandeira, int forma) {
    // The sum is in cents and the 2 is the number of decimals. Day 1, brand 3, form 1: 85000 +
    // 1375 + 12630 + 2990 = 101995, that is 1019.95.
    return fw::Decimal::FromRaw(static_cast<fw::Int128>(85000 + dia * 1375 + bandeira * 4210 + forma * 2990),
                                2);
}

fw::Decimal TaxaDadosDemoEquals(const fw::Decimal& valor, int forma) {
    // 2.5% on credit, 1.2% on debit.
    return fw::RoundValor(valor * fw::Decimal::Parse(forma == 1 ? "0.025" : "0.012"), 2);
}

int GravarVendasDemoEquals(fw::Conexao& con, fw::Data inicio, fw::Data fim) {
    int linhas = 0;
    // Both ends of the period are included: 28 days by 2 brands by 2 forms make 112 rows.
    for (auto dia = inicio; dia <= fim; dia = dia.AddDias(1))
        for (const int bandeira : {3, 4})
            for (const int forma : {1, 2}) {
                const auto valor = ValorDadosDemoEquals(dia.Dia(), bandeira, forma);
                const auto taxa = TaxaDadosDemoEquals(valor, forma);
                // The values are bound by position and must follow the statement's own order. The
                // net is gross less the rounded fee, 1019.95 - 25.50 = 994.45, so fee and net
                // always add up to the gross.
                con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLInsertVendasEquals(),
                                  {Variant(kEmpresaDadosDemoEquals), Variant(kEstabDadosDemoEquals),
                                   Variant(dia), Variant(kCieloDadosDemoEquals), Variant(bandeira),
                                   Variant(forma), Variant(valor), Variant(taxa), Variant(valor - taxa),
                                   Variant(0)});
                ++linhas;
            }
    return linhas;
}

int GravarRecebimentosDemoEquals(fw::Conexao& con, fw::Data inicio, fw::Data fim) {
    int linhas = 0;
    for (auto dia = inicio; dia <= fim; dia = dia.AddDias(1)) {
        // Rede pays on working days.
        if (dia.DiaSemana() == 1 || dia.DiaSemana() == 7) continue;
        // The sequence starts again each day and runs from 1 to 4, telling apart the rows of one
        // day.
        int seq = 0;
        for (const int bandeira : {3, 4})
            for (const int forma : {1, 2}) {
                // The receipt is the net of a sale with the same day, brand and form, although the
                // operator here is another one.
                const auto valor =
                    ValorDadosDemoEquals(dia.Dia(), bandeira, forma) -
                    TaxaDadosDemoEquals(ValorDadosDemoEquals(dia.Dia(), bandeira, forma), forma);
                // The same amount is bound twice, so the two value columns are equal in these
                // rows.
                con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLInsertRecebimentoEquals(),
                                  {Variant(kEmpresaDadosDemoEquals), Variant(kEstabDadosDemoEquals),
                                   Variant(dia), Variant(kRedeDadosDemoEquals), Variant(bandeira),
                                   Variant(forma), Variant(1), Variant(1), Variant(++seq), Variant(valor),
                                   Variant(valor), Variant(341), Variant("1234"), Variant("56789-0")});
                ++linhas;
            }
    }
    return linhas;
}

void PreencherDadosDemoEquals(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const Variant e(kEmpresaDadosDemoEquals), f(kEstabDadosDemoEquals);
    // A credential row whose code is still zero does not count: the platform step gives it a
    // positive code with an update after the insert.
    const auto credenciado =
        con.ExecuteQuery("select 1 from CREDENCIAMENTOEMPEQUALS where CODIGOEMPRESA = :e and "
                         "CODIGOESTAB = :f and CODIGOEQUALS > 0",
                         {e, f});
    const auto dados = con.ExecuteQuery(
        "select 1 from VENDASEQUALS where CODIGOEMPRESA = :e and CODIGOESTAB = :f {LIMIT(1)}", {e, f});
    // Only sales are looked at to tell whether data is there; receipts or advances alone would not
    // stop the run.
    if (credenciado->IsEmpty() || !dados->IsEmpty()) return;
    const fw::Data inicio(2026, 2, 1);
    const auto fim = inicio.UltimoDiaMes();
    fw::Transacao transacao(con);
    const int vendas = GravarVendasDemoEquals(con, inicio, fim);
    const int recebimentos = GravarRecebimentosDemoEquals(con, inicio, fim);
    con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLInsertAntecipacaoEquals(),
                      {e, f, Variant(kCieloDadosDemoEquals), Variant(fw::Data(2026, 2, 16)),
                       Variant(fw::Decimal::Parse("12500.00")), Variant(fw::Decimal::Parse("287.50"))});
    // Covers the same first and last day as the rows above and goes in the same transaction, so a
    // concluded status is not stored without its data.
    con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLInsertDadosIntegradosEquals(),
                      {e, f, Variant(inicio), Variant(fim), Variant(fw::DataHora(fim, 18)),
                       Variant(static_cast<int>(TTipoStatusCodigoEquals::stLocalConcluido)),
                       Variant("Integração Concluída")});
    transacao.Confirmar();
    // Printed after the commit, so the counts describe rows that were stored.
    saida << "  Plataforma de cartões: fevereiro de 2026 com " << vendas << " vendas, " << recebimentos
          << " recebimentos e 1 antecipação\n";
}

} // namespace

static const fw::RegistrarDemo demoDadosEquals{"Dados da plataforma de cartões", 335,
                                               &PreencherDadosDemoEquals};

} // namespace vorn::demo
