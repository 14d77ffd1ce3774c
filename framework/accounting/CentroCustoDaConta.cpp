/*
 * Turns an account into an SQL condition on cost centres in three steps: find the account's
 * classification, climb its levels until one has related cost centres, then widen those with the
 * centres below them. Both trees are compared in memory as dotted text, so a call reads all of the
 * company's relations and, when some level matches, all of its cost centres.
 */
#include "framework/accounting/CentroCustoDaConta.h"

#include "framework/accounting/Classificacao.h"
#include "framework/db/Filtros.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RotinasSQL.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace fw {
namespace {

struct Relacao {
    std::string classifConta;
    std::int64_t centroCusto = 0;
};

std::vector<Relacao> RelacoesDaEmpresa(Conexao& con, int empresa) {
    const auto rs =
        ExecutarSQLRO(con,
                      "select P.CLASSIFCONTA, R.CODIGOCENTROCUSTO from PLESPECCENCUSRELAC R "
                      "join PLANOESPEC P on P.CODIGOEMPRESA = R.CODIGOEMPRESA and P.CONTACTB = R.CONTACTB "
                      "where R.CODIGOEMPRESA = :pCodigoEmpresa",
                      {Variant(empresa)});
    // A relation whose account has no classification is dropped, since no level could match it.
    std::vector<Relacao> relacoes;
    for (const auto& linha : rs->Linhas())
        if (!linha[0].IsNull()) relacoes.push_back({linha[0].AsString(), linha[1].AsInt64()});
    return relacoes;
}

// The cost centres related at the account's nearest level that has any.
std::vector<std::int64_t> RelacionadosNoNivelMaisProximo(const std::vector<Relacao>& relacoes,
                                                         std::string classif) {
    // Climbs one level per turn, as in "1.1.02", "1.1", "1"; removing the last level of "1" gives
    // empty text, which ends the loop.
    for (; !classif.empty(); classif = RetirarUltimoNivelClassificacao(classif)) {
        std::vector<std::int64_t> centros;
        for (const auto& r : relacoes)
            if (r.classifConta == classif) centros.push_back(r.centroCusto);
        if (!centros.empty()) return centros;
    }
    return {};
}

// The given cost centres and every cost centre below one of them.
std::vector<Variant> ComSubordinados(Conexao& con, int empresa, const std::vector<std::int64_t>& centros) {
    const auto rs = ExecutarSQLRO(con,
                                  "select CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO from CENTROCUSTO "
                                  "where CODIGOEMPRESA = :pCodigoEmpresa",
                                  {Variant(empresa)});
    // The added "." keeps siblings apart: "1.1." begins "1.1.02" but not "1.10".
    std::vector<std::string> prefixos;
    for (const auto& linha : rs->Linhas())
        if (!linha[1].IsNull() &&
            std::find(centros.begin(), centros.end(), linha[0].AsInt64()) != centros.end())
            prefixos.push_back(linha[1].AsString() + ".");
    std::vector<std::int64_t> todos = centros;
    // Needs a second pass because the query sets no row order, so a subordinate may precede the
    // centre that gives its prefix.
    for (const auto& linha : rs->Linhas()) {
        if (linha[1].IsNull()) continue;
        const auto classif = linha[1].AsString();
        if (std::any_of(prefixos.begin(), prefixos.end(),
                        [&](const std::string& p) { return classif.starts_with(p); }))
            todos.push_back(linha[0].AsInt64());
    }
    // unique drops only adjacent repeats, so the sort comes first; a centre repeats when it is
    // both related and below another related one.
    std::sort(todos.begin(), todos.end());
    todos.erase(std::unique(todos.begin(), todos.end()), todos.end());
    return std::vector<Variant>(todos.begin(), todos.end());
}

} // namespace

std::string ProcurarConta(Conexao& con, int empresa, std::int64_t conta, const std::string& coluna) {
    // The column name becomes part of the SQL text and cannot be bound like a value, so it is
    // checked before any query.
    if (!EhIdentificadorSQL(coluna))
        throw EValorSQLInvalido("Nome de campo inválido: \"" + TrechoParaMensagem(coluna) + "\"");
    const auto classif = TnDMSQLDataSet(con).PegarValorCampo(
        "PLANOESPEC", "CLASSIFCONTA", "CODIGOEMPRESA = :pCodigoEmpresa and CONTACTB = :pConta",
        {Variant(empresa), Variant(conta)});
    if (classif.IsNull()) return {};
    const auto centros = RelacionadosNoNivelMaisProximo(RelacoesDaEmpresa(con, empresa), classif.AsString());
    if (centros.empty()) return {};
    return CriarFiltroIn(coluna, ComSubordinados(con, empresa, centros), TipoCampo::Largeint);
}

} // namespace fw
