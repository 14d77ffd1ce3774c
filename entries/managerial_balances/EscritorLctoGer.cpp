#include "entries/managerial_balances/EscritorLctoGer.h"

#include "entries/journal/EscritorLctoCtb.h"
#include "entries/managerial_balances/VornConjuntoChavesLctoCtb_U.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace vorn {
namespace {

// The entries with a line of LCTOGER that meets `condicao`.
std::string ComLinhaEscritorLctoGer(const std::string& condicao) {
    return "EXISTS (SELECT 1 FROM LCTOGER WHERE LCTOGER.CODIGOEMPRESA = LCTOCTB.CODIGOEMPRESA AND "
           "LCTOGER.CHAVELCTOCTB = LCTOCTB.CHAVELCTOCTB AND (" +
           condicao + "))";
}

constexpr const char* kLadosRedistLctoGer = "VORN_TMP_REDISTLADO";
constexpr const char* kPartesRedistLctoGer = "VORN_TMP_REDISTPARTE";
constexpr const char* kOutrasRedistLctoGer = "VORN_TMP_REDISTOUTRA";

// The key of a line of `alias` equal to that of the share P.
std::string DaParteRedistLctoGer(const char* alias) {
    return fmt::format("P.CODIGOEMPRESA = {0}.CODIGOEMPRESA and P.CHAVELCTOCTB = {0}.CHAVELCTOCTB and "
                       "P.NATURLCTOCTB = {0}.NATURLCTOCTB and P.CODIGOCENTROCUSTO = {0}.CODIGOCENTROCUSTO",
                       alias);
}

// A line of `alias` that belongs to a side S being worked.
std::string DoLadoRedistLctoGer(const char* alias) {
    return fmt::format("S.CODIGOEMPRESA = {0}.CODIGOEMPRESA and S.CHAVELCTOCTB = {0}.CHAVELCTOCTB and "
                       "S.NATURLCTOCTB = {0}.NATURLCTOCTB",
                       alias);
}

// Whether automatic lines are among the chosen origins (none chosen is all). Every redistributed line becomes
// automatic and the correcting cents go to chosen-origin lines, so without this origin no side gets them.
bool CorrigeCentavosRedistLctoGer(const std::string& origens) {
    const auto itens = fw::ParseIntervalo(origens);
    return itens.empty() || std::any_of(itens.begin(), itens.end(), [](const auto& item) {
               return std::strtod(item.first.c_str(), nullptr) <= 1 &&
                      1 <= std::strtod(item.second.c_str(), nullptr);
           });
}

// Each share's final value: rounded to cents, and where the account's percentages add up to 100 the
// difference to the side's value spread a cent a line from the first line in cost-centre order, round after
// round.
std::string ValorParteRedistLctoGer(bool corrige) {
    if (!corrige) return "X.PARTE";
    return "case when round(X.PERCTOTAL, 2) = 100 and round(X.VALOR - X.TOTAL, 2) <> 0 then {ROUND(X.PARTE + "
           "X.SINAL * (X.CENTAVOS / X.QTDE + case when X.ORDEM <= X.CENTAVOS % X.QTDE then 1 else 0 end) / "
           "100.0, 2)} else X.PARTE end";
}

// The entries whose split the redistribution changes: a share no line holds as it stands, a line that goes,
// or a line that takes its side's date or account.
std::string MudadasRedistLctoGer() {
    return fmt::format(
        "EXISTS (SELECT 1 FROM {0} P WHERE P.CODIGOEMPRESA = LCTOCTB.CODIGOEMPRESA AND P.CHAVELCTOCTB = "
        "LCTOCTB.CHAVELCTOCTB AND NOT EXISTS (SELECT 1 FROM LCTOGER G WHERE {2} AND G.VALORLCTOGER = P.VALOR "
        "AND G.ORIGEMDADO = 1 AND G.DATALCTOCTB = P.DATALCTOCTB AND COALESCE(G.CONTACTB, 0) = "
        "COALESCE(P.CONTACTB, 0))) OR EXISTS (SELECT 1 FROM {1} O WHERE O.CODIGOEMPRESA = "
        "LCTOCTB.CODIGOEMPRESA AND O.CHAVELCTOCTB = LCTOCTB.CHAVELCTOCTB AND (O.EXCLUIR = 1 OR EXISTS "
        "(SELECT 1 FROM {3} S, LCTOGER G WHERE {4} AND O.CODIGOEMPRESA = G.CODIGOEMPRESA AND O.CHAVELCTOCTB "
        "= "
        "G.CHAVELCTOCTB AND O.NATURLCTOCTB = G.NATURLCTOCTB AND O.CODIGOCENTROCUSTO = G.CODIGOCENTROCUSTO "
        "AND "
        "(G.DATALCTOCTB <> S.DATALCTOCTB OR COALESCE(G.CONTACTB, 0) <> COALESCE(S.CONTACTB, 0)))))",
        kPartesRedistLctoGer, kOutrasRedistLctoGer, DaParteRedistLctoGer("G"), kLadosRedistLctoGer,
        DoLadoRedistLctoGer("O"));
}

} // namespace

void TnEscritorLctoGer::ChecarEntradas(int empresa, const std::string& condicaoLinha,
                                       const fw::Valores& valores) {
    TnEscritorLctoCtb(sessao_).Checar(
        OperacaoLctoCtb::Gerencial,
        {.empresa = empresa,
         .condicao = ComLinhaEscritorLctoGer(condicaoLinha),
         .valores = NomearValoresLctoCtb(sessao_.GetConexao(), condicaoLinha, valores)},
        {});
}

std::int64_t TnEscritorLctoGer::AcompanharData(const TConjuntoChavesLctoCtb& chaves) {
    auto& con = sessao_.GetConexao();
    constexpr const char* kData =
        "(SELECT L.DATALCTOCTB FROM LCTOCTB L WHERE L.CODIGOEMPRESA = {0}.CODIGOEMPRESA "
        "AND L.CHAVELCTOCTB = {0}.CHAVELCTOCTB)";
    const auto linhas =
        con.ExecuteDirect(fmt::format("UPDATE LCTOGER SET DATALCTOCTB = {} WHERE {}",
                                      fmt::format(kData, "LCTOGER"), chaves.Contem("LCTOGER")));
    con.ExecuteDirect(fmt::format("UPDATE LCTOATIVDIFERENC SET DATALCTOCTB = {} WHERE {}",
                                  fmt::format(kData, "LCTOATIVDIFERENC"), chaves.Contem("LCTOATIVDIFERENC")));
    return linhas;
}

std::int64_t TnEscritorLctoGer::AcompanharConta(const TConjuntoChavesLctoCtb& chaves, int natureza) {
    auto& con = sessao_.GetConexao();
    const char* coluna = natureza == 1 ? "CONTACTBDEB" : "CONTACTBCRED";
    const auto conta = [coluna](const char* tabela) {
        return fmt::format("(SELECT L.{0} FROM LCTOCTB L WHERE L.CODIGOEMPRESA = {1}.CODIGOEMPRESA AND "
                           "L.CHAVELCTOCTB = {1}.CHAVELCTOCTB)",
                           coluna, tabela);
    };
    const fw::Valores valores{fw::Variant(natureza)};
    const auto linhas = con.ExecuteDirect(
        fmt::format("UPDATE LCTOGER SET CONTACTB = {} WHERE NATURLCTOCTB = :pNatureza AND {}",
                    conta("LCTOGER"), chaves.Contem("LCTOGER")),
        valores);
    con.ExecuteDirect(fmt::format("UPDATE LCTOATIVDIFERENC SET CONTACTB = {} WHERE NATURLCTOCTB = :pNatureza "
                                  "AND {}",
                                  conta("LCTOATIVDIFERENC"), chaves.Contem("LCTOATIVDIFERENC")),
                      valores);
    return linhas;
}

std::int64_t TnEscritorLctoGer::Excluir(const SelecaoLctoGer& selecao) {
    auto& con = sessao_.GetConexao();
    const auto condicao = "CODIGOEMPRESA = :pEmpresaEscritorLctoGer AND (" + selecao.condicao + ")";
    fw::Valores valores{fw::Variant(selecao.empresa)};
    valores.insert(valores.end(), selecao.valores.begin(), selecao.valores.end());
    fw::Transacao transacao(con);
    ChecarEntradas(selecao.empresa, condicao, valores);
    const auto linhas = con.ExecuteDirect("DELETE FROM LCTOGER WHERE " + condicao, valores);
    transacao.Confirmar();
    return linhas;
}

void TnEscritorLctoGer::Redistribuir(const RedistribuicaoLctoGer& r, fw::IProgresso& progresso) {
    auto& con = sessao_.GetConexao();
    const auto centroLinha = [&](const char* alias) {
        return fw::FilterInterval(std::string(alias) + ".CODIGOCENTROCUSTO", r.centros,
                                  fw::TipoFiltro::Numerico, true);
    };
    // The distribution rows of the side's account (the cost-centre filter applies to them too).
    const auto rateio = "R.CODIGOEMPRESA = S.CODIGOEMPRESA and R.CONTACTB = S.CONTACTB" + centroLinha("R");

    fw::Transacao transacao(con);
    con.ExecuteDirect(
        fmt::format("CREATE TEMPORARY TABLE IF NOT EXISTS {} (CODIGOEMPRESA INTEGER NOT NULL, "
                    "CHAVELCTOCTB BIGINT NOT NULL, NATURLCTOCTB INTEGER NOT NULL, CONTACTB "
                    "BIGINT, DATALCTOCTB DATE, VALOR NUMERIC(18,2), PRIMARY KEY (CODIGOEMPRESA, "
                    "CHAVELCTOCTB, NATURLCTOCTB))",
                    kLadosRedistLctoGer));
    con.ExecuteDirect(fmt::format(
        "CREATE TEMPORARY TABLE IF NOT EXISTS {} (CODIGOEMPRESA INTEGER NOT NULL, CHAVELCTOCTB BIGINT NOT "
        "NULL, NATURLCTOCTB INTEGER NOT NULL, CODIGOCENTROCUSTO BIGINT NOT NULL, CONTACTB BIGINT, "
        "DATALCTOCTB DATE, VALOR NUMERIC(18,2), PRIMARY KEY (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, "
        "CODIGOCENTROCUSTO))",
        kPartesRedistLctoGer));
    con.ExecuteDirect(fmt::format("CREATE TEMPORARY TABLE IF NOT EXISTS {} (CODIGOEMPRESA INTEGER NOT NULL, "
                                  "CHAVELCTOCTB BIGINT NOT NULL, NATURLCTOCTB INTEGER NOT NULL, "
                                  "CODIGOCENTROCUSTO BIGINT NOT NULL, EXCLUIR INTEGER NOT NULL, PRIMARY KEY "
                                  "(CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO))",
                                  kOutrasRedistLctoGer));
    for (const auto* tabela : {kLadosRedistLctoGer, kPartesRedistLctoGer, kOutrasRedistLctoGer})
        con.ExecuteDirect(fmt::format("DELETE FROM {}", tabela));

    // The sides to work: each entry's debit and credit side that has an account (the filter account's only).
    fw::Valores valores{fw::Variant(r.empresa), fw::Variant(r.inicio), fw::Variant(r.fim)};
    std::string entradas = "from LCTOCTB L where L.CODIGOEMPRESA = :pCodigoEmpresa and L.DATALCTOCTB between "
                           ":pDataInicial and :pDataFinal" +
                           fw::FilterInterval("L.CODIGOESTAB", r.estabs, fw::TipoFiltro::Numerico, true);
    std::string lados;
    for (const auto& [natureza, coluna] : {std::pair{1, "CONTACTBDEB"}, std::pair{-1, "CONTACTBCRED"}}) {
        lados += fmt::format(
            "{}select L.CODIGOEMPRESA, L.CHAVELCTOCTB, {}, L.{}, L.DATALCTOCTB, {{ROUND(L.VALORLCTOCTB, "
            "2)}} {} and L.{} is not null{}",
            lados.empty() ? "" : " union all ", natureza, coluna, entradas, coluna,
            r.conta != 0 ? fmt::format(" and L.{} = :pConta{}", coluna, natureza == 1 ? "D" : "C") : "");
    }
    // A repeated parameter binds once: the union's second half takes only the credit account.
    if (r.conta != 0) valores.insert(valores.end(), 2, fw::Variant(static_cast<long long>(r.conta)));
    progresso.Iniciar(6, "Redistribuindo os lançamentos gerenciais...");
    con.ExecuteDirect(
        fmt::format("insert into {} (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CONTACTB, DATALCTOCTB, "
                    "VALOR) {}",
                    kLadosRedistLctoGer, lados),
        valores);
    progresso.Avancar();
    // Every share of every side, with its correcting cents, computed once in side and cost-centre order (a
    // cross join keeps that order on SQLite); the lines are then written from it, each once.
    con.ExecuteDirect(fmt::format(
        "insert into {0} (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALOR) select X.CODIGOEMPRESA, X.CHAVELCTOCTB, X.NATURLCTOCTB, X.CODIGOCENTROCUSTO, "
        "X.CONTACTB, X.DATALCTOCTB, {2} from (select Z.*, CAST({{ROUND(ABS(Z.VALOR - Z.TOTAL) * 100, 0)}} "
        "AS INTEGER) CENTAVOS, case when Z.VALOR > Z.TOTAL then 1 else -1 end SINAL from (select Y.*, "
        "SUM(Y.PARTE) over W TOTAL, SUM(Y.PERC) over W PERCTOTAL, row_number() over (W order by "
        "Y.CODIGOCENTROCUSTO) ORDEM, "
        "count(*) over W QTDE from (select S.CODIGOEMPRESA, S.CHAVELCTOCTB, S.NATURLCTOCTB, "
        "R.CODIGOCENTROCUSTO, S.CONTACTB, S.DATALCTOCTB, S.VALOR, {{ROUND(S.VALOR * R.PERCRATEIO / 100, 2)}} "
        "PARTE, round(R.PERCRATEIO, 2) PERC from {1} S cross join RATCENTROCUSTO R where {3}) Y window W as "
        "(partition by Y.CODIGOEMPRESA, Y.CHAVELCTOCTB, Y.NATURLCTOCTB)) Z) X",
        kPartesRedistLctoGer, kLadosRedistLctoGer,
        ValorParteRedistLctoGer(CorrigeCentavosRedistLctoGer(r.origens)), rateio));
    progresso.Avancar();
    // The side's lines outside its distribution, read once: those of the chosen origins go, the others take
    // the entry's date and the side's account.
    con.ExecuteDirect(fmt::format(
        "insert into {0} (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, EXCLUIR) select "
        "G.CODIGOEMPRESA, G.CHAVELCTOCTB, G.NATURLCTOCTB, G.CODIGOCENTROCUSTO, case when 1 = 1{1} then 1 "
        "else 0 end from {2} S cross join LCTOGER G where {3}{4} and not exists (select 1 from {5} P where "
        "{6})",
        kOutrasRedistLctoGer, fw::FilterInterval("G.ORIGEMDADO", r.origens, fw::TipoFiltro::Numerico, true),
        kLadosRedistLctoGer, DoLadoRedistLctoGer("G"), centroLinha("G"), kPartesRedistLctoGer,
        DaParteRedistLctoGer("G")));
    // Nothing is written while an entry whose split changes may not change.
    TnEscritorLctoCtb(sessao_).Checar(OperacaoLctoCtb::Gerencial,
                                      {.empresa = r.empresa, .condicao = MudadasRedistLctoGer()}, {});
    con.ExecuteDirect(fmt::format(
        "delete from LCTOGER where (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO) in (select "
        "O.CODIGOEMPRESA, O.CHAVELCTOCTB, O.NATURLCTOCTB, O.CODIGOCENTROCUSTO from {} O where O.EXCLUIR = 1)",
        kOutrasRedistLctoGer));
    con.ExecuteDirect(fmt::format(
        "update LCTOGER set DATALCTOCTB = S.DATALCTOCTB, CONTACTB = S.CONTACTB from {0} O join {1} S on {2} "
        "where O.EXCLUIR = 0 and O.CODIGOEMPRESA = LCTOGER.CODIGOEMPRESA and O.CHAVELCTOCTB = "
        "LCTOGER.CHAVELCTOCTB and O.NATURLCTOCTB = LCTOGER.NATURLCTOCTB and O.CODIGOCENTROCUSTO = "
        "LCTOGER.CODIGOCENTROCUSTO",
        kOutrasRedistLctoGer, kLadosRedistLctoGer, DoLadoRedistLctoGer("O")));
    progresso.Avancar(2);
    // The lines of the distribution: those there take their share, the missing ones are written.
    con.ExecuteDirect(fmt::format("update LCTOGER set DATALCTOCTB = P.DATALCTOCTB, CONTACTB = P.CONTACTB, "
                                  "VALORLCTOGER = P.VALOR, ORIGEMDADO = 1 from {} P where {}",
                                  kPartesRedistLctoGer, DaParteRedistLctoGer("LCTOGER")));
    con.ExecuteDirect(fmt::format(
        "insert into LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) select P.CODIGOEMPRESA, P.CHAVELCTOCTB, P.NATURLCTOCTB, "
        "P.CODIGOCENTROCUSTO, P.CONTACTB, P.DATALCTOCTB, P.VALOR, 1 from {} P where not exists (select 1 "
        "from LCTOGER G where {})",
        kPartesRedistLctoGer, DaParteRedistLctoGer("G")));
    progresso.Avancar(2);
    // Dropped, not emptied: deleting their rows one by one cost more.
    for (const auto* tabela : {kLadosRedistLctoGer, kPartesRedistLctoGer, kOutrasRedistLctoGer})
        con.ExecuteDirect(fmt::format("DROP TABLE {}", tabela));
    transacao.Confirmar();
}

// Per entry and nature with an origin line in the period: the sums over those lines and the new cost
// centre's line (so the new line's own value counts once and exactly), the last origin's cost centre (whose
// account, date and origin the merged line takes) and whether the new cost centre already holds a line.
// Set-based: the new cost centre's lines take the sums, the entries without one get a new line, then the
// origin lines go; the transaction around it keeps all or nothing.
std::int64_t TnEscritorLctoGer::TransferirCentro(const TransferenciaCentroLctoGer& t) {
    auto& con = sessao_.GetConexao();
    fw::Valores valores{fw::Variant(t.centroNovo), fw::Variant(t.empresa), fw::Variant(t.inicio),
                        fw::Variant(t.fim)};
    valores.insert(valores.end(), t.valores.begin(), t.valores.end());
    const auto origem = "CODIGOCENTROCUSTO <> :pNovo AND CODIGOEMPRESA = :pEmpresa AND DATALCTOCTB BETWEEN "
                        ":pInicio AND :pFim" +
                        t.condicao;
    const auto somas =
        "SELECT CHAVELCTOCTB, NATURLCTOCTB, SUM(VALORLCTOGER) VALOR, SUM(VALORLCTOGERMOEDA) MOEDA, "
        "MAX(CASE WHEN CODIGOCENTROCUSTO = :pNovo THEN NULL ELSE CODIGOCENTROCUSTO END) ULTIMO, "
        "MAX(CASE WHEN CODIGOCENTROCUSTO = :pNovo THEN 1 ELSE 0 END) EXISTIA FROM LCTOGER WHERE "
        "CODIGOEMPRESA = :pEmpresa AND DATALCTOCTB BETWEEN :pInicio AND :pFim AND (CODIGOCENTROCUSTO = "
        ":pNovo OR (CODIGOCENTROCUSTO <> :pNovo" +
        t.condicao +
        ")) GROUP BY CHAVELCTOCTB, NATURLCTOCTB HAVING MAX(CASE WHEN CODIGOCENTROCUSTO = :pNovo THEN NULL "
        "ELSE CODIGOCENTROCUSTO END) IS NOT NULL";
    const std::string ultima = " JOIN LCTOGER L ON L.CODIGOEMPRESA = :pEmpresa AND L.CHAVELCTOCTB = "
                               "S.CHAVELCTOCTB AND L.NATURLCTOCTB = S.NATURLCTOCTB AND L.CODIGOCENTROCUSTO = "
                               "S.ULTIMO";
    fw::Transacao transacao(con);
    ChecarEntradas(t.empresa, origem, valores);
    con.ExecuteDirect(
        "UPDATE LCTOGER SET CONTACTB = L.CONTACTB, DATALCTOCTB = L.DATALCTOCTB, VALORLCTOGER = "
        "COALESCE(S.VALOR, 0), VALORLCTOGERMOEDA = S.MOEDA, ORIGEMDADO = L.ORIGEMDADO FROM (" +
            somas + ") S" + ultima +
            " WHERE S.EXISTIA = 1 AND LCTOGER.CODIGOEMPRESA = :pEmpresa AND "
            "LCTOGER.CHAVELCTOCTB = S.CHAVELCTOCTB AND LCTOGER.NATURLCTOCTB = S.NATURLCTOCTB AND "
            "LCTOGER.CODIGOCENTROCUSTO = :pNovo AND LCTOGER.DATALCTOCTB BETWEEN :pInicio AND :pFim",
        valores);
    con.ExecuteDirect(
        "INSERT INTO LCTOGER (CODIGOCENTROCUSTO, CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, "
        "CONTACTB, DATALCTOCTB, VALORLCTOGER, VALORLCTOGERMOEDA, ORIGEMDADO) SELECT CAST(:pNovo "
        "AS BIGINT), L.CODIGOEMPRESA, S.CHAVELCTOCTB, S.NATURLCTOCTB, L.CONTACTB, L.DATALCTOCTB, "
        "COALESCE(S.VALOR, 0), S.MOEDA, L.ORIGEMDADO FROM (" +
            somas + ") S" + ultima + " WHERE S.EXISTIA = 0",
        valores);
    const auto movidas = con.ExecuteDirect("DELETE FROM LCTOGER WHERE " + origem, valores);
    transacao.Confirmar();
    return movidas;
}

} // namespace vorn
