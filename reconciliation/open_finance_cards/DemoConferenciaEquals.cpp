// The demonstration's card conference: the accounting table of the card configuration given its lines (the
// net value from card receivables to sales, the fee from bank expenses to card receivables) and the entries
// of the first half of February's Cielo sales made through the conference, so that it opens half posted. Left
// alone when the card data or the accounts are not there, or when entries were made already.

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/ConferenciaEquals.h"

#include <ostream>

#include <fmt/format.h>

namespace vorn::demo {
namespace {

using fw::Variant;

// Posts part of a month of card sales through ConferenciaEquals, the same service the screen uses.
// The routine registered at the end checks for earlier postings, for sales and for three accounts,
// and returns before writing if a check fails. It then opens a batch session, commits the
// accounting table's lines in a transaction of their own, loads the month and hands Gerar the
// positions of the rows dated up to day 15.
constexpr int kEmpresaConfDemoEquals = 2;
constexpr int kTabelaConfDemoEquals = 90;
constexpr int kCieloConfDemoEquals = 15;

// The four lines form two pairs: within a pair the natures are 1 and -1 and the value rule is the
// same, so each pair balances. The inserts do not look for existing lines; the caller must have
// found the table empty.
void GravarTabelaConfDemoEquals(fw::Conexao& con, std::int64_t receber, std::int64_t vendas,
                                std::int64_t despesas) {
    // Without history code 1 in the register, the lines get a null history instead of a code that
    // has no row behind it.
    const auto historico = con.ExecuteQuery("select 1 from HISTORICOCTB where CODIGOHISTCTB = 1")->IsEmpty()
                               ? Variant()
                               : Variant(1);
    struct LinhaConfDemoEquals {
        int seq;
        int natureza;
        std::int64_t conta;
        const char* complemento;
        const char* regra;
    };
    for (const auto& l :
         {LinhaConfDemoEquals{1, 1, receber, "Vendas em cartão", "vlrContabil"},
          LinhaConfDemoEquals{2, -1, vendas, "Vendas em cartão", "vlrContabil"},
          LinhaConfDemoEquals{3, 1, despesas, "Taxa de administração do cartão", "vlrTaxaCart"},
          LinhaConfDemoEquals{4, -1, receber, "Taxa de administração do cartão", "vlrTaxaCart"}})
        con.ExecuteDirect(
            "insert into TABELACTBFISLCTOCTB (CODIGOEMPRESA, CODIGOTABCTBFIS, SEQ, NATURLCTOCTB, "
            "CONTACTB, CODIGOHISTCTB, COMPLHISTCTB, REGRAVALORLCTOCTB) values (:e, :t, :s, :n, :c, "
            ":h, :p, :r)",
            {Variant(kEmpresaConfDemoEquals), Variant(kTabelaConfDemoEquals), Variant(l.seq),
             Variant(l.natureza), Variant(static_cast<long long>(l.conta)), historico, Variant(l.complemento),
             Variant(l.regra)});
}

void PreencherDemoConferenciaEquals(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const Variant e(kEmpresaConfDemoEquals);
    if (!con.ExecuteQuery("select 1 from VENDASEQUALSCTB where CODIGOEMPRESA = :e {LIMIT(1)}", {e})
             ->IsEmpty())
        return;
    // An aggregate without group by answers one row even when no sale matches, so Valor(0, 0) can
    // be read and the lack of sales shows as a null.
    const auto periodo = con.ExecuteQuery(
        "select min(DATALCTOFIS) from VENDASEQUALS where CODIGOEMPRESA = :e and CODIGOOPERADORA = :o",
        {e, Variant(kCieloConfDemoEquals)});
    const auto receber =
        fw::demo::ContaAnaliticaDemo(con, kEmpresaConfDemoEquals, "Cartões de Crédito a Receber");
    const auto vendas = fw::demo::ContaAnaliticaDemo(con, kEmpresaConfDemoEquals, "Venda de Mercadorias");
    const auto despesas = fw::demo::ContaAnaliticaDemo(con, kEmpresaConfDemoEquals, "Despesas Bancárias");
    // This test must stay ahead of the date conversion and of the dereferences of the three
    // accounts below.
    if (periodo->Valor(0, 0).IsNull() || !receber || !vendas || !despesas) return;
    const auto inicio = periodo->Valor(0, 0).AsData().PrimeiroDiaMes();
    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    // Assigning the whole user replaces every field, so the administrator flag has to be set after
    // it.
    sessao.GetUsuario() = fw::Usuario{.codigo = 0, .nome = "demo"};
    sessao.GetUsuario().administrador = true;
    sessao.Selecao().SetParam("CodigoEmpresa", kEmpresaConfDemoEquals);
    {
        // The block ends this transaction before the conference starts, since Gerar runs in one of
        // its own. Lines already in the table are kept as they are.
        fw::Transacao transacao(con);
        if (con.ExecuteQuery(
                   "select 1 from TABELACTBFISLCTOCTB where CODIGOEMPRESA = :e and CODIGOTABCTBFIS = :t",
                   {e, Variant(kTabelaConfDemoEquals)})
                ->IsEmpty())
            GravarTabelaConfDemoEquals(con, *receber, *vendas, *despesas);
        transacao.Confirmar();
    }
    // The conference keeps a reference to the session, which therefore has to outlive it.
    ConferenciaEquals conferencia(sessao);
    // The brand is left out and stays 0, which takes every brand.
    conferencia.Carregar({.TipoMovimento = TipoMovimentoEquals::Vendas,
                          .CodigoEmpresa = kEmpresaConfDemoEquals,
                          .CodigoOperadora = kCieloConfDemoEquals,
                          .DataInicial = inicio,
                          .DataFinal = inicio.UltimoDiaMes()});
    // Gerar takes positions in Linhas(), not keys, so they hold only for the rows loaded just
    // above. With the demonstration's own sales, 4 a day over 28 days, this picks 60 of 112.
    std::vector<std::size_t> primeiraQuinzena;
    for (std::size_t i = 0; i < conferencia.Linhas().size(); ++i)
        if (conferencia.Linhas()[i].data.Dia() <= 15) primeiraQuinzena.push_back(i);
    const auto resultado = conferencia.Gerar(primeiraQuinzena);
    saida << fmt::format("  Conferência de cartões: {} de {} vendas lançadas\n", resultado.geradas,
                         conferencia.Linhas().size());
}

} // namespace

// The number is one above that of the card data step, whose sales this one reads.
static const fw::RegistrarDemo demoConferenciaEquals{"Conferência de cartões", 336,
                                                     &PreencherDemoConferenciaEquals};

} // namespace vorn::demo
