// The statement/entry relations were first declared by the company chart's needs with a key of their own
// (company, relation number). Their register keys them by company, account and bank description; the
// upgrade cannot re-key a table whose stored rows may lack those columns, so this migration does it:
// the old table is kept aside under another name, the declared table is created, the rows that fill the
// new key are copied (the lowest relation number of each key when several repeat it) and leave the old
// table, which is dropped once empty. Rows that do not fit stay there, named in the upgrade's log.

#include "framework/data/UsosReferencia.h"
#include "framework/db/Conexao.h"
#include "framework/db/MigracoesTabela.h"
#include "framework/db/RowSet.h"

#include <algorithm>
#include <fmt/format.h>
#include <memory>

namespace vorn {
namespace {

constexpr const char* kTabelaRelacaoExtrato = "RELACAOEXTRATOLCTO";
constexpr const char* kTabelaRelacaoExtratoAntiga = "RELACAOEXTRATOLCTOANTIGA";
constexpr const char* kColunaChaveAntiga = "CODIGORELACAO";

void Registrar(const fw::LogEsquema& log, const std::string& texto) {
    if (log) log(texto);
}

void RenomearChavePostgres(fw::Conexao& con) {
    const auto rs = con.ExecuteQuery(
        "SELECT conname::text FROM pg_constraint WHERE contype = 'p' AND conrelid = (SELECT oid FROM "
        "pg_class "
        "WHERE relnamespace = current_schema()::regnamespace AND relname = 'relacaoextratolctoantiga')");
    if (rs->RecordCount() == 0) return;
    const auto nome = rs->Valor(0, 0).AsString();
    // The name comes from the catalogue; only a plain identifier goes into the statement.
    if (nome.empty() ||
        !std::all_of(nome.begin(), nome.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; }))
        return;
    con.ExecuteDirect(fmt::format("ALTER TABLE {} RENAME CONSTRAINT {} TO PK{}", kTabelaRelacaoExtratoAntiga,
                                  nome, kTabelaRelacaoExtratoAntiga));
}

// Before the upgrade: the table with the old key is put aside.
bool GuardarTabelaAntiga(fw::Conexao& con, const fw::LogEsquema& log) {
    if (!fw::ColunaExisteNoBanco(con, kTabelaRelacaoExtrato, kColunaChaveAntiga)) return false;
    if (!fw::ColunasNoBanco(con, kTabelaRelacaoExtratoAntiga).empty()) {
        Registrar(log, fmt::format("Tabela {} não foi mudada de chave: {} já existe", kTabelaRelacaoExtrato,
                                   kTabelaRelacaoExtratoAntiga));
        return false;
    }
    con.ExecuteDirect(
        fmt::format("ALTER TABLE {} RENAME TO {}", kTabelaRelacaoExtrato, kTabelaRelacaoExtratoAntiga));
    if (con.GetDialeto() == fw::Dialeto::PostgreSQL) RenomearChavePostgres(con);
    return true;
}

// After the upgrade created the declared table: the rows that fill its key move into it.
void CopiarLinhasQueCabem(fw::Conexao& con, const fw::LogEsquema& log) {
    const auto* declarada = fw::RegistroEsquema::Instancia().Achar(kTabelaRelacaoExtrato);
    if (!declarada) return;
    const auto antigas = fw::ColunasNoBanco(con, kTabelaRelacaoExtratoAntiga);
    const auto temColuna = [&](const std::string& nome) {
        return std::find(antigas.begin(), antigas.end(), nome) != antigas.end();
    };
    // Names come from the declaration and the catalogue, never from rows.
    std::string colunas, selecionadas, cabeA = "1 = 1", cabeB = "1 = 1", mesmaChave;
    bool cabe = true;
    for (const auto& c : declarada->colunas) {
        if (!temColuna(c.nome)) {
            if (c.notNull && !c.padrao) cabe = false;
            continue;
        }
        colunas += (colunas.empty() ? "" : ", ") + c.nome;
        selecionadas += (selecionadas.empty() ? "A." : ", A.") + c.nome;
        if (c.notNull) {
            cabeA += fmt::format(" AND A.{} IS NOT NULL", c.nome);
            cabeB += fmt::format(" AND B.{} IS NOT NULL", c.nome);
        }
    }
    for (const auto& k : declarada->chavePrimaria)
        mesmaChave += fmt::format(" AND B.{0} = A.{0}", k);
    std::int64_t copiadas = 0;
    if (cabe && !colunas.empty()) {
        const auto escolhidas =
            fmt::format("{0} AND A.{1} = (SELECT MIN(B.{1}) FROM {2} B WHERE {3}{4})", cabeA,
                        kColunaChaveAntiga, kTabelaRelacaoExtratoAntiga, cabeB, mesmaChave);
        copiadas = con.ExecuteDirect(fmt::format("INSERT INTO {} ({}) SELECT {} FROM {} A WHERE {}",
                                                 kTabelaRelacaoExtrato, colunas, selecionadas,
                                                 kTabelaRelacaoExtratoAntiga, escolhidas));
        con.ExecuteDirect(
            fmt::format("DELETE FROM {0} WHERE EXISTS (SELECT 1 FROM {0} A WHERE A.CODIGOEMPRESA = "
                        "{0}.CODIGOEMPRESA AND A.{1} = {0}.{1} AND {2})",
                        kTabelaRelacaoExtratoAntiga, kColunaChaveAntiga, escolhidas));
    }
    const auto restantes =
        con.ExecuteQuery(fmt::format("SELECT COUNT(*) FROM {}", kTabelaRelacaoExtratoAntiga))
            ->Valor(0, 0)
            .AsInt64();
    Registrar(log, fmt::format("Chave primária alterada: {} (CODIGOEMPRESA, CONTACTB, DESCRICAOBANCARIA), {} "
                               "relacionamento(s) copiado(s)",
                               kTabelaRelacaoExtrato, copiadas));
    if (restantes == 0) {
        con.ExecuteDirect(fmt::format("DROP TABLE {}", kTabelaRelacaoExtratoAntiga));
        return;
    }
    Registrar(log,
              fmt::format("{} linha(s) de {} sem conta, histórico, descrição ou contrapartida, ou repetindo "
                          "a nova chave, mantida(s) em {}",
                          restantes, kTabelaRelacaoExtrato, kTabelaRelacaoExtratoAntiga));
}

fw::MigracaoTabela MigracaoRelacaoExtrato() {
    // Set by the step before, read by the step after, within one upgrade.
    auto guardada = std::make_shared<bool>(false);
    return {.tabela = kTabelaRelacaoExtrato,
            .antes = [guardada](fw::Conexao& con,
                                const fw::LogEsquema& log) { *guardada = GuardarTabelaAntiga(con, log); },
            .depois =
                [guardada](fw::Conexao& con, const fw::LogEsquema& log) {
                    if (!*guardada) return;
                    *guardada = false;
                    CopiarLinhasQueCabem(con, log);
                }};
}

} // namespace

static const fw::RegistrarMigracaoTabela migracaoRelacaoExtrato{MigracaoRelacaoExtrato()};

static const fw::RegistrarUso usoRelacaoExtratoLctoTabelasRelacaoExtrato{
    {.tipo = "CONTACTB",
     .tabela = "RELACAOEXTRATOLCTO",
     .colunas = "CODIGOEMPRESA;CONTACTBCPART",
     .descricao = "relacionamentos de extrato",
     .mensagem =
         "Não é possível excluir plano de contas específico, há lançamentos no Relacionamento Extrato!"}};

} // namespace vorn
