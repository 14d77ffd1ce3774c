// Faults the accounting audit finds in the demonstration: the retailer (company 4), whose books go to the
// SPED ECD, has one entry numbered into the transaction of another day, besides what its options and chart
// lack; Vale Verde (company 2), which splits entries over cost centres, has one split short of its entry.

#include "entries/journal/EscritorLctoCtb.h"
#include "entries/journal/LancamentosDemo.h"
#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn {
namespace {

void PlantarTransacaoDemoAuditoria(fw::Conexao& con, std::ostream& saida) {
    const fw::Variant empresa(4);
    // A transaction already spread over two days: planted by an earlier run.
    if (fw::ExecutarSQL(con,
                        "SELECT 1 FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND TRANSCTB IS NOT NULL GROUP BY "
                        "TRANSCTB HAVING MIN(DATALCTOCTB) <> MAX(DATALCTOCTB)",
                        {empresa})
            ->RecordCount() != 0)
        return;
    const auto primeira =
        fw::ExecutarSQL(con,
                        "SELECT TRANSCTB, DATALCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND "
                        "TRANSCTB IS NOT NULL ORDER BY TRANSCTB {LIMIT(1)}",
                        {empresa});
    if (primeira->IsEmpty()) return;
    const auto outra =
        fw::ExecutarSQL(con,
                        "SELECT CHAVELCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND TRANSCTB IS "
                        "NOT NULL AND DATALCTOCTB > :d AND CONTACTBDEB IS NOT NULL AND CONTACTBCRED "
                        "IS NOT NULL ORDER BY DATALCTOCTB, CHAVELCTOCTB {LIMIT(1)}",
                        {empresa, primeira->Valor(0, 1)});
    if (outra->IsEmpty()) return;
    SessaoDemo sessao(con);
    TnEscritorLctoCtb(*sessao).Alterar(
        OperacaoLctoCtb::NumeroTransacao,
        {.empresa = empresa.AsInt(),
         .condicao = "LCTOCTB.CHAVELCTOCTB = :pChave",
         .valores = {{"pChave", outra->Valor(0, 0)}, {"pTrans", primeira->Valor(0, 0)}}},
        {{"TRANSCTB", ":pTrans"}});
    saida << fmt::format("  lançamento {} na transação {}, de outro dia\n", outra->Valor(0, 0).AsInt64(),
                         primeira->Valor(0, 0).AsInt64());
}

void PlantarRateioDemoAuditoria(fw::Conexao& con, std::ostream& saida) {
    const fw::Variant empresa(2);
    // A split 10.00 short of its entry side: planted by an earlier run.
    if (fw::ExecutarSQL(con,
                        "SELECT 1 FROM LCTOGER G JOIN LCTOCTB L ON L.CODIGOEMPRESA = G.CODIGOEMPRESA AND "
                        "L.CHAVELCTOCTB = G.CHAVELCTOCTB WHERE G.CODIGOEMPRESA = :e GROUP BY G.CHAVELCTOCTB, "
                        "G.NATURLCTOCTB, L.VALORLCTOCTB HAVING L.VALORLCTOCTB - SUM(G.VALORLCTOGER) = 10",
                        {empresa})
            ->RecordCount() != 0)
        return;
    const auto linha = fw::ExecutarSQL(
        con,
        "SELECT CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, VALORLCTOGER FROM LCTOGER WHERE "
        "CODIGOEMPRESA = :e AND VALORLCTOGER > 10 ORDER BY CHAVELCTOCTB, "
        "NATURLCTOCTB, CODIGOCENTROCUSTO {LIMIT(1)}",
        {empresa});
    if (linha->IsEmpty()) return;
    SessaoDemo sessao(con);
    AlterarValorGerencialDemo(*sessao, empresa.AsInt(), linha->Valor(0, 0).AsInt64(),
                              linha->Valor(0, 1).AsInt(), linha->Valor(0, 2).AsInt64(),
                              linha->Valor(0, 3).AsDecimal() - fw::Decimal(10));
    saida << fmt::format("  rateio do lançamento {} com 10,00 a menos\n", linha->Valor(0, 0).AsInt64());
}

void PreencherDemoAuditoriaContabil(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    PlantarTransacaoDemoAuditoria(con, saida);
    PlantarRateioDemoAuditoria(con, saida);
}

} // namespace

static const fw::RegistrarDemo demoAuditoriaContabil{"Auditoria contábil", 960,
                                                     &PreencherDemoAuditoriaContabil};

} // namespace vorn
