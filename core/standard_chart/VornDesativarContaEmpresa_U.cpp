/*
 * Takes a standard account out of one company's chart and keeps the CONTAEXCLUIDA record that
 * marks it as deactivated. Desativar first runs ExcluirDoPlanoEspec, whose checks raise ENError
 * when the account is still needed, and only then RegistrarDesativada, so a refused account is
 * never recorded by it. Habilitar removes the record alone and does not touch PLANOESPEC. The
 * class opens no transaction, so a caller that catches an error must undo any partial work itself.
 */
#include "core/standard_chart/VornDesativarContaEmpresa_U.h"

#include "core/standard_chart/MensagensContaExcluida.h"
#include "framework/data/UsosReferencia.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace vorn {
namespace {

using fw::Variant;

constexpr std::string_view kContaComLancamentosDesativarConta =
    "A conta {} não pode ser desativada: a empresa tem lançamentos contábeis nesta conta!";
constexpr std::string_view kContaComSaldoImplantadoDesativarConta =
    "A conta {} não pode ser desativada: a empresa tem saldo de implantação nesta conta!";
// The second placeholder receives the detail of what still uses the account, either from the
// reference check or from the translated database error.
constexpr std::string_view kContaEmUsoDesativarConta =
    "A conta {} não pode ser desativada: outros registros da empresa ainda usam esta conta ({})";

} // namespace

void TVornDesativarContaEmpresa::ExcluirDoPlanoEspec(int empresa, std::int64_t conta) {
    auto& sql = sessao_.SQL();
    const fw::Valores chave{Variant(empresa), Variant(conta)};
    const auto propria = sql.PegarValoresCampo("PLANOESPEC", "TIPOCONTA, CLASSIFCONTA",
                                               "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta", chave);
    // An account the company does not have is no error: Desativar goes on and still records it.
    if (propria.size() != 2) return;
    // A title leaves only after everything under it in the company chart.
    if (propria[0].AsInt() == 1 &&
        sql.PegarTemRegistro("PLANOESPEC", "CONTACTB",
                             "CODIGOEMPRESA = :pEmpresa AND CLASSIFCONTA LIKE :pSub",
                             {Variant(empresa), Variant(propria[1].AsString() + ".%")}))
        throw fw::ENError(std::string(msg::VornSContaComSubordinadas));
    // The account may stand on either side of an entry, debit or credit. pConta appears twice in
    // the text but is given once in chave.
    if (sql.PegarTemRegistro(
            "LCTOCTB", "CHAVELCTOCTB",
            "CODIGOEMPRESA = :pEmpresa AND (CONTACTBDEB = :pConta OR CONTACTBCRED = :pConta)", chave))
        throw fw::ENError(fmt::format(fmt::runtime(kContaComLancamentosDesativarConta), conta));
    if (sql.PegarTemRegistro("IMPLSALDOCTB", "CONTACTB", "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                             chave))
        throw fw::ENError(fmt::format(fmt::runtime(kContaComSaldoImplantadoDesativarConta), conta));
    auto& con = sessao_.GetConexao();
    try {
        // Runs after the checks that only read, because it may delete rows registered to go with
        // the account.
        fw::LiberarReferencia(con, "CONTACTB", chave);
    } catch (const fw::EReferenciaEmUso& e) {
        throw fw::ENError(fmt::format(fmt::runtime(kContaEmUsoDesativarConta), conta, e.what()));
    }
    try {
        fw::ExecutarSQLDireto(
            con, "DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta", chave);
    } catch (const fw::EBancoDados& e) {
        // Only a foreign key refusal is turned into the "in use" message; other database errors
        // pass through unchanged.
        if (e.Tipo() != fw::TipoErroBanco::ChaveEstrangeira) throw;
        throw fw::ENError(fmt::format(fmt::runtime(kContaEmUsoDesativarConta), conta, fw::TraduzirErroBD(e)));
    }
}

// The NOT EXISTS test makes a repeated call harmless: the second one inserts nothing and returns
// false. The match includes the chart, so the same account under another CODIGOPADRAO gets a row
// of its own.
bool TVornDesativarContaEmpresa::RegistrarDesativada(int empresa, int padrao, std::int64_t conta) {
    return sessao_.GetConexao().ExecuteDirect(
               "INSERT INTO CONTAEXCLUIDA (CODIGOEMPRESA, CODIGOPADRAO, CONTACTB) SELECT CAST(:pEmpresa AS "
               "INTEGER), CAST(:pPadrao AS INTEGER), CAST(:pConta AS BIGINT) WHERE NOT EXISTS (SELECT 1 FROM "
               "CONTAEXCLUIDA WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOPADRAO = :pPadrao AND CONTACTB = "
               ":pConta)",
               {Variant(empresa), Variant(padrao), Variant(conta)}) > 0;
}

void TVornDesativarContaEmpresa::Desativar(int empresa, int padrao, std::int64_t conta) {
    ExcluirDoPlanoEspec(empresa, conta);
    RegistrarDesativada(empresa, padrao, conta);
}

// Matches on company and account without the chart, so it removes the records of that account
// under every CODIGOPADRAO.
bool TVornDesativarContaEmpresa::Habilitar(int empresa, std::int64_t conta) {
    return sessao_.GetConexao().ExecuteDirect(
               "DELETE FROM CONTAEXCLUIDA WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
               {Variant(empresa), Variant(conta)}) > 0;
}

} // namespace vorn
