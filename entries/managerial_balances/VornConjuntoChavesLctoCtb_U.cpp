/*
 * Keeps a set of company and entry keys in a temporary table, so that adding, removing and
 * counting are done by the database. The table name is put into the text of every statement, which
 * is why the constructor checks it before running any SQL. The primary key holds each key once,
 * and both ways of adding skip keys already there.
 */
#include "entries/managerial_balances/VornConjuntoChavesLctoCtb_U.h"

#include "framework/base/Erros.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/InsercaoEmBlocos.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {
namespace {

// A table name cannot be a bound parameter, so it is limited to characters that cannot end or
// extend the statement. Lower-case letters are refused too: "VORN_TMP_2" passes, while "vorn_tmp"
// and an empty name throw.
std::string NomeTabelaConjuntoChavesLctoCtb(std::string_view nome) {
    const bool ok = !nome.empty() && std::all_of(nome.begin(), nome.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (!ok) throw fw::ENError("Nome de tabela temporária inválido: " + std::string(nome));
    return std::string(nome);
}

} // namespace

TConjuntoChavesLctoCtb::TConjuntoChavesLctoCtb(fw::Conexao& con, std::string_view tabela)
    : con_(con), tabela_(NomeTabelaConjuntoChavesLctoCtb(tabela)) {
    // The log numbers its rows in the set (IDLCTOCTBEXCL), so the set carries that column too.
    con_.ExecuteDirect(fmt::format("CREATE TEMPORARY TABLE IF NOT EXISTS {} (CODIGOEMPRESA INTEGER NOT NULL, "
                                   "CHAVELCTOCTB BIGINT NOT NULL, IDLCTOCTBEXCL BIGINT, "
                                   "PRIMARY KEY (CODIGOEMPRESA, CHAVELCTOCTB))",
                                   tabela_));
    // The table may already exist with the keys of an earlier set on this connection.
    Esvaziar();
}

TConjuntoChavesLctoCtb::~TConjuntoChavesLctoCtb() {
    // Tidying only: the next set empties the table anyway, and after an error or a rollback the table may
    // be gone or the transaction refuse statements.
    try {
        Esvaziar();
    } catch (...) {
    }
}

void TConjuntoChavesLctoCtb::Esvaziar() {
    con_.ExecuteDirect(fmt::format("DELETE FROM {}", tabela_));
}

// DISTINCT drops repeats within the query and NOT EXISTS drops keys already held; the primary key
// would refuse either. With (1, 10) in the set, a query giving (1, 10), (1, 11) and (1, 11)
// inserts one row and answers 1. The query becomes a subselect, so it must not end in a semicolon.
std::int64_t TConjuntoChavesLctoCtb::AcrescentarConsulta(std::string_view consulta,
                                                         const fw::Valores& valores) {
    return con_.ExecuteDirect(
        fmt::format(
            "INSERT INTO {0} (CODIGOEMPRESA, CHAVELCTOCTB) SELECT DISTINCT Q.CODIGOEMPRESA, "
            "Q.CHAVELCTOCTB FROM ({1}) Q WHERE NOT EXISTS (SELECT 1 FROM {0} K WHERE K.CODIGOEMPRESA = "
            "Q.CODIGOEMPRESA AND K.CHAVELCTOCTB = Q.CHAVELCTOCTB)",
            tabela_, consulta),
        valores);
}

std::int64_t TConjuntoChavesLctoCtb::Acrescentar(const std::vector<TChaveLctoCtb>& chaves) {
    // A key already in the set, or twice in the list, is skipped by the conflict clause, so the rows written
    // are the new keys.
    return fw::InserirEmBlocos(
        con_, tabela_, {"CODIGOEMPRESA", "CHAVELCTOCTB"}, chaves.size(),
        [&](std::size_t i, std::vector<fw::Variant>& linha) {
            linha.emplace_back(chaves[i].empresa);
            linha.emplace_back(static_cast<long long>(chaves[i].chave));
        },
        "ON CONFLICT (CODIGOEMPRESA, CHAVELCTOCTB) DO NOTHING");
}

// The condition becomes SQL text as it stands, so variable values belong in `valores`; an empty
// condition leaves a bare WHERE, which is a syntax error.
std::int64_t TConjuntoChavesLctoCtb::Retirar(std::string_view condicao, const fw::Valores& valores) {
    return con_.ExecuteDirect(fmt::format("DELETE FROM {} AS K WHERE {}", tabela_, condicao), valores);
}

std::int64_t TConjuntoChavesLctoCtb::Quantidade() const {
    const auto rs = con_.ExecuteQuery(fmt::format("SELECT COUNT(*) FROM {}", tabela_));
    return rs->IsEmpty() ? 0 : rs->Valor(0, 0).AsInt64();
}

std::vector<int> TConjuntoChavesLctoCtb::Empresas() const {
    std::vector<int> empresas;
    const auto rs = con_.ExecuteQuery(
        fmt::format("SELECT DISTINCT CODIGOEMPRESA FROM {} ORDER BY CODIGOEMPRESA", tabela_));
    for (const auto& linha : rs->Linhas())
        empresas.push_back(static_cast<int>(linha[0].AsInt64()));
    return empresas;
}

std::vector<TChaveLctoCtb> TConjuntoChavesLctoCtb::Chaves() const {
    std::vector<TChaveLctoCtb> chaves;
    const auto rs = con_.ExecuteQuery(fmt::format(
        "SELECT CODIGOEMPRESA, CHAVELCTOCTB FROM {} ORDER BY CODIGOEMPRESA, CHAVELCTOCTB", tabela_));
    for (const auto& linha : rs->Linhas())
        chaves.push_back({static_cast<int>(linha[0].AsInt64()), linha[1].AsInt64()});
    return chaves;
}

// Only builds text: the set is read when the statement using it runs, so it must still be filled
// then, on the same connection. An alias of K_ would be captured by the inner row, making the
// condition true for any set that is not empty.
std::string TConjuntoChavesLctoCtb::Contem(std::string_view alias, std::string_view colunaEmpresa,
                                           std::string_view colunaChave) const {
    return fmt::format("EXISTS (SELECT 1 FROM {0} K_ WHERE K_.CODIGOEMPRESA = {1}.{2} AND K_.CHAVELCTOCTB = "
                       "{1}.{3})",
                       tabela_, alias, colunaEmpresa, colunaChave);
}

} // namespace vorn
