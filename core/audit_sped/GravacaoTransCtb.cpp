#include "core/audit_sped/GravacaoTransCtb.h"

#include "entries/journal/EscritorLctoCtb.h"
#include "framework/db/ArrayPostgres.h"
#include "framework/db/Conexao.h"
#include "framework/db/InsercaoEmBlocos.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <string>

namespace vorn {
namespace {

// Rows per UPDATE: the arrays and the temporary table stay small whatever the period holds.
constexpr std::size_t kLinhasPorGravacaoTransCtb = 20000;

// SQLite only. The key is the table's rowid: one b-tree to fill and to search, no separate index.
constexpr const char* kTmpGravacaoTransCtb =
    "CREATE TEMPORARY TABLE IF NOT EXISTS TMPGRAVACAOTRANSCTB (CHAVE INTEGER PRIMARY KEY, TRANSCTB INTEGER "
    "NOT NULL)";

// On SQLite an UPDATE ... FROM the temporary table walks every entry of the company and probes the table
// (the temporary table has no statistics), once per block, which grows with the square of the rows.
// Keys listed by IN are searched in the entries' primary key instead, so each block costs its own rows.
constexpr const char* kCondicaoSQLiteTransCtb =
    "LCTOCTB.CHAVELCTOCTB IN (SELECT CHAVE FROM TMPGRAVACAOTRANSCTB)";
constexpr const char* kNumeroSQLiteTransCtb =
    "(SELECT T.TRANSCTB FROM TMPGRAVACAOTRANSCTB T WHERE T.CHAVE = LCTOCTB.CHAVELCTOCTB)";

std::int64_t GravarBlocoPostgresTransCtb(fw::Sessao& sessao, int empresa,
                                         const std::vector<TransacaoLctoCtb>& linhas, std::size_t inicio,
                                         std::size_t fim) {
    fw::ArrayPostgres chaves;
    fw::ArrayPostgres numeros;
    for (std::size_t i = inicio; i < fim; ++i) {
        chaves.Adicionar(static_cast<long long>(linhas[i].first));
        numeros.Adicionar(static_cast<long long>(linhas[i].second));
    }
    return TnEscritorLctoCtb(sessao).Alterar(
        OperacaoLctoCtb::NumeroTransacao,
        {.empresa = empresa,
         .condicao = "LCTOCTB.CHAVELCTOCTB = T.CHAVE",
         .valores = {{"pChaves", fw::Variant(chaves.Texto())}, {"pTrans", fw::Variant(numeros.Texto())}},
         .de = "UNNEST(CAST(:pChaves AS BIGINT[]), CAST(:pTrans AS BIGINT[])) AS T(CHAVE, TRANSCTB)"},
        {{"TRANSCTB", "T.TRANSCTB"}});
}

std::int64_t GravarBlocoSQLiteTransCtb(fw::Sessao& sessao, int empresa,
                                       const std::vector<TransacaoLctoCtb>& linhas, std::size_t inicio,
                                       std::size_t fim) {
    auto& con = sessao.GetConexao();
    con.ExecuteDirect(kTmpGravacaoTransCtb);
    fw::EsvaziarTemporaria(con, "TMPGRAVACAOTRANSCTB");
    fw::InserirEmBlocos(con, "TMPGRAVACAOTRANSCTB", {"CHAVE", "TRANSCTB"}, fim - inicio,
                        [&](std::size_t i, std::vector<fw::Variant>& bloco) {
                            bloco.push_back(fw::Variant(linhas[inicio + i].first));
                            bloco.push_back(fw::Variant(linhas[inicio + i].second));
                        });
    const auto alteradas = TnEscritorLctoCtb(sessao).Alterar(
        OperacaoLctoCtb::NumeroTransacao, {.empresa = empresa, .condicao = kCondicaoSQLiteTransCtb},
        {{"TRANSCTB", kNumeroSQLiteTransCtb}});
    fw::EsvaziarTemporaria(con, "TMPGRAVACAOTRANSCTB");
    return alteradas;
}

} // namespace

std::int64_t GravarTransacoesLctoCtb(fw::Sessao& sessao, int empresa,
                                     const std::vector<TransacaoLctoCtb>& linhas) {
    const bool postgres = sessao.GetConexao().GetDialeto() == fw::Dialeto::PostgreSQL;
    std::int64_t alteradas = 0;
    for (std::size_t inicio = 0; inicio < linhas.size(); inicio += kLinhasPorGravacaoTransCtb) {
        const auto fim = std::min(linhas.size(), inicio + kLinhasPorGravacaoTransCtb);
        alteradas += postgres ? GravarBlocoPostgresTransCtb(sessao, empresa, linhas, inicio, fim)
                              : GravarBlocoSQLiteTransCtb(sessao, empresa, linhas, inicio, fim);
    }
    return alteradas;
}

} // namespace vorn
