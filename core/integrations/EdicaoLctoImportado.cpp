/*
 * Applies to stored accounting entries the changes that an import brings for them, touching only
 * the columns whose value really differs. AlterarLctosImportados first checks the requested
 * columns against a fixed table, then reads the stored values in blocks and compares each entry
 * with them. The differences of an entry are grouped by writer operation and passed to one shared
 * TnEscritorLctoCtb, after the check that the entry may be altered. The collected column list ties
 * the steps together: its order is the order of the stored values and also numbers the SQL
 * parameters. An unknown column, a vanished entry or a refused change ends the run with an
 * exception.
 */
#include "core/integrations/EdicaoLctoImportado.h"

#include "entries/journal/EscritorLctoCtb.h"
#include "entries/journal/VornChecagemLctoCtb_U.h"
#include "framework/accounting/AlteracaoLctoCtb.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <string_view>

namespace vorn::integracao {
namespace {

// Keys read per query: a bound value each.
constexpr std::size_t kChavesPorLeituraEdicaoLcto = 200;

// The columns an import may change, each with the writer's operation that owns it.
constexpr std::pair<std::string_view, OperacaoLctoCtb> kColunasEdicaoLcto[] = {
    {"CODIGOESTAB", OperacaoLctoCtb::Conta},       {"CONTACTBDEB", OperacaoLctoCtb::Conta},
    {"CONTACTBCRED", OperacaoLctoCtb::Conta},      {"DATALCTOCTB", OperacaoLctoCtb::Data},
    {"CODIGOHISTCTB", OperacaoLctoCtb::Historico}, {"COMPLHIST", OperacaoLctoCtb::Historico},
    {"VALORLCTOCTB", OperacaoLctoCtb::Valor},
};

// Serves both as a filter and as a router: a column outside the table throws, and a listed one
// gives the operation that must carry its change.
OperacaoLctoCtb OperacaoEdicaoLcto(std::string_view coluna) {
    for (const auto& [nome, operacao] : kColunasEdicaoLcto)
        if (nome == coluna) return operacao;
    throw fw::ENError(fmt::format("Coluna de lançamento não alterável por integração: {}", coluna));
}

// Null and empty text count as the same absence of value. Otherwise one side being a date or a
// number decides how both are compared, so a number received as text is not taken for a change
// merely because it is written differently.
bool MesmoValorEdicaoLcto(const fw::Variant& gravado, const fw::Variant& novo) {
    const auto vazio = [](const fw::Variant& v) {
        return v.IsNull() || (v.Tipo() == fw::TipoValor::Text && v.AsString().empty());
    };
    if (vazio(gravado) || vazio(novo)) return vazio(gravado) && vazio(novo);
    try {
        if (novo.Tipo() == fw::TipoValor::Data || gravado.Tipo() == fw::TipoValor::Data)
            return gravado.AsData() == novo.AsData();
        if (novo.IsNumero() || gravado.IsNumero()) return gravado.AsDecimal() == novo.AsDecimal();
    } catch (const std::exception&) {
        // Not of one kind: a change.
        return false;
    }
    return gravado.AsString() == novo.AsString();
}

// The stored values of the columns for a block of entries, by key.
std::map<std::int64_t, std::vector<fw::Variant>>
LerGravadosEdicaoLcto(fw::Conexao& con, int empresa, const std::vector<std::string_view>& colunas,
                      const std::vector<AlteracaoLctoImportado>& alteracoes, std::size_t inicio,
                      std::size_t fim) {
    // The key comes first and the columns follow in the order of colunas, so once the key is
    // removed, position n of a stored row belongs to colunas[n]. The names can be joined into the
    // SQL because the caller takes them from the fixed table.
    std::string sql = "SELECT CHAVELCTOCTB";
    for (const auto coluna : colunas)
        sql += fmt::format(", {}", coluna);
    sql += " FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB IN (";
    fw::Valores valores{fw::Variant(empresa)};
    // Parameter numbers restart with each block: the change at index 200 is :pChave0 of the second
    // block. Values are added in the order their placeholders appear, the company first.
    for (auto i = inicio; i < fim; ++i) {
        sql += fmt::format("{}:pChave{}", i == inicio ? "" : ", ", i - inicio);
        valores.emplace_back(alteracoes[i].chave);
    }
    const auto rs = con.ExecuteQuery(sql + ")", valores);
    std::map<std::int64_t, std::vector<fw::Variant>> gravados;
    // A key with no stored row is simply absent from the map, and the caller detects it there.
    for (const auto& linha : rs->Linhas())
        gravados[linha[0].AsInt64()] = std::vector<fw::Variant>(linha.begin() + 1, linha.end());
    return gravados;
}

// Sets the changed columns of one entry, an operation at a time; answers whether anything changed.
bool AlterarUmEdicaoLcto(fw::Sessao& sessao, TnEscritorLctoCtb& escritor, int empresa,
                         const AlteracaoLctoImportado& a, const std::vector<std::string_view>& colunas,
                         const std::vector<fw::Variant>& gravado) {
    std::map<OperacaoLctoCtb, std::pair<std::vector<AtribuicaoLctoCtb>, SelecaoLctoCtb>> porOperacao;
    for (const auto& [coluna, valor] : a.campos) {
        // The search always succeeds, because colunas was gathered from the fields of all the
        // changes, this one included.
        const auto indice = static_cast<std::size_t>(
            std::find(colunas.begin(), colunas.end(), std::string_view(coluna)) - colunas.begin());
        if (MesmoValorEdicaoLcto(gravado[indice], valor)) continue;
        auto& [atribuicoes, selecao] = porOperacao[OperacaoEdicaoLcto(coluna)];
        // An empty condition marks an operation seen for the first time, so the key is bound once
        // however many columns the operation receives.
        if (selecao.condicao.empty())
            selecao = {.empresa = empresa,
                       .condicao = "LCTOCTB.CHAVELCTOCTB = :pChave",
                       .valores = {{"pChave", fw::Variant(a.chave)}}};
        // Numbering by column position keeps names distinct within an operation: if colunas holds
        // DATALCTOCTB and VALORLCTOCTB, a new value gives VALORLCTOCTB = :pNovo1.
        const auto nome = fmt::format("pNovo{}", indice);
        atribuicoes.push_back({coluna, ":" + nome});
        selecao.valores.emplace_back(nome, valor);
    }
    // Leaving before the reconciliation check lets an import repeat a reconciled entry with
    // identical values without being refused.
    if (porOperacao.empty()) return false;
    // A reconciled entry changes only once its reconciliation is undone, as on the entry screen.
    if (!fw::PermiteAlterarLctoContabil(sessao, a.chave, std::to_string(empresa), "", {}, {}))
        throw fw::ENError(fmt::format("{}: Lançamento {} da empresa {}: {}", a.nome, a.chave, empresa,
                                      VornSLctoConciliadoNaoAltera));
    // A changed account and a changed value make two calls, one for each operation. A cancellation
    // passes through with its type intact, while other errors are rethrown with the name of the
    // change in front.
    try {
        for (const auto& [operacao, par] : porOperacao)
            escritor.Alterar(operacao, par.second, par.first);
    } catch (const fw::EnOperacaoCancelada&) {
        throw;
    } catch (const std::exception& e) {
        throw fw::ENError(a.nome + ": " + e.what());
    }
    return true;
}

} // namespace

// Answers how many entries were really altered, not how many were received. No transaction is
// opened here, so the caller decides what happens to earlier changes when a later one throws.
std::int64_t AlterarLctosImportados(fw::Sessao& sessao, int empresa,
                                    const std::vector<AlteracaoLctoImportado>& alteracoes) {
    if (alteracoes.empty()) return 0;
    std::vector<std::string_view> colunas;
    for (const auto& a : alteracoes)
        for (const auto& campo : a.campos) {
            // The table's own name, so that only its columns reach the SQL; another one is refused.
            OperacaoEdicaoLcto(campo.first);
            // The search cannot fail after the check above. Keeping the table's own text also
            // means the views do not depend on the strings held by the changes.
            const auto nome = std::find_if(std::begin(kColunasEdicaoLcto), std::end(kColunasEdicaoLcto),
                                           [&](const auto& k) { return k.first == campo.first; })
                                  ->first;
            if (std::find(colunas.begin(), colunas.end(), nome) == colunas.end()) colunas.push_back(nome);
        }
    TnEscritorLctoCtb escritor(sessao);
    std::int64_t alteradas = 0;
    // With 450 changes the blocks are 0 to 199, 200 to 399 and 400 to 449, the last one cut short
    // by the min.
    for (std::size_t inicio = 0; inicio < alteracoes.size(); inicio += kChavesPorLeituraEdicaoLcto) {
        const auto fim = std::min(alteracoes.size(), inicio + kChavesPorLeituraEdicaoLcto);
        const auto gravados =
            LerGravadosEdicaoLcto(sessao.GetConexao(), empresa, colunas, alteracoes, inicio, fim);
        for (auto i = inicio; i < fim; ++i) {
            const auto& a = alteracoes[i];
            const auto gravado = gravados.find(a.chave);
            if (gravado == gravados.end())
                throw fw::ENError(a.nome + ": o lançamento recebido antes não existe mais.");
            alteradas += AlterarUmEdicaoLcto(sessao, escritor, empresa, a, colunas, gravado->second) ? 1 : 0;
        }
    }
    return alteradas;
}

} // namespace vorn::integracao
