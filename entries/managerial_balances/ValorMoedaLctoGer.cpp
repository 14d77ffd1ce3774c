/*
 * Writes currency values of managerial lines in bulk: the lines go into a temporary table, the
 * rules of their entries are checked against that table, and one UPDATE joined to it changes
 * LCTOGER. The order matters, since both the check and the update read the rows loaded before
 * them.
 */
#include "entries/managerial_balances/ValorMoedaLctoGer.h"

#include "entries/journal/EscritorLctoCtb.h"
#include "framework/db/Conexao.h"
#include "framework/db/InsercaoEmBlocos.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kTmpValorMoedaLctoGer = "VORN_TMP_VALORMOEDALCTOGER";

void PrepararTemporariaValorMoedaLctoGer(fw::Conexao& con) {
    con.ExecuteDirect(
        "CREATE TEMPORARY TABLE IF NOT EXISTS VORN_TMP_VALORMOEDALCTOGER (CHAVELCTOCTB BIGINT NOT NULL, "
        "CODIGOCENTROCUSTO BIGINT NOT NULL, NATURLCTOCTB SMALLINT NOT NULL, VALORLCTOGERMOEDA "
        "NUMERIC(18,2), PRIMARY KEY (CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB))");
    // CREATE with IF NOT EXISTS keeps a table left on this connection along with its rows, which
    // would otherwise be checked and written again with the new ones.
    fw::EsvaziarTemporaria(con, kTmpValorMoedaLctoGer);
}

} // namespace

std::int64_t GravarValoresMoedaLctoGer(fw::Sessao& sessao, int empresa,
                                       const std::vector<ValorMoedaLctoGer>& linhas) {
    if (linhas.empty()) return 0;
    auto& con = sessao.GetConexao();
    PrepararTemporariaValorMoedaLctoGer(con);
    // The three key columns form the primary key and no conflict clause is passed, so a line given
    // twice fails the insert.
    fw::InserirEmBlocos(con, kTmpValorMoedaLctoGer,
                        {"CHAVELCTOCTB", "CODIGOCENTROCUSTO", "NATURLCTOCTB", "VALORLCTOGERMOEDA"},
                        linhas.size(), [&linhas](std::size_t i, std::vector<fw::Variant>& v) {
                            const auto& l = linhas[i];
                            v.emplace_back(l.chave);
                            v.emplace_back(l.centro);
                            v.emplace_back(l.natureza);
                            v.emplace_back(l.valor);
                        });
    // A line's currency value is a currency figure of its entry: the entry's rules hold, nothing of it is
    // set.
    TnEscritorLctoCtb(sessao).Checar(
        OperacaoLctoCtb::Moeda,
        {.empresa = empresa,
         .condicao = "LCTOCTB.CHAVELCTOCTB IN (SELECT CHAVELCTOCTB FROM VORN_TMP_VALORMOEDALCTOGER)"},
        {{"VALORLCTOMOEDA", "LCTOCTB.VALORLCTOMOEDA"}});
    // The temporary table has no company column, so the bound company limits the update. A line
    // with no match in LCTOGER on all three key columns is not counted: three lines given, one of
    // them unknown, answer 2.
    const auto alteradas = fw::ExecutarSQLDireto(
        con,
        "UPDATE LCTOGER SET VALORLCTOGERMOEDA = T.VALORLCTOGERMOEDA FROM VORN_TMP_VALORMOEDALCTOGER T WHERE "
        "LCTOGER.CODIGOEMPRESA = :pCodigoEmpresa AND LCTOGER.CHAVELCTOCTB = T.CHAVELCTOCTB AND "
        "LCTOGER.CODIGOCENTROCUSTO = T.CODIGOCENTROCUSTO AND LCTOGER.NATURLCTOCTB = T.NATURLCTOCTB",
        {fw::Variant(empresa)});
    fw::EsvaziarTemporaria(con, kTmpValorMoedaLctoGer);
    return alteradas;
}

} // namespace vorn
