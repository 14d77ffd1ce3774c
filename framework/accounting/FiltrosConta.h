#pragma once
// Account conditions for queries over entries, balances and the company chart, built from a user's
// selection of accounts. Callers get lists of reduced account codes read from the company chart
// (PLANOESPEC) and SQL conditions that hold only those codes as integer lists: nothing typed by a user
// reaches the statement text.
//
// A selection is the interval grammar of framework/db/Filtros.h, "item(;item)*" with "item = x | x..y",
// where each x is either a reduced account code ("1520", "100..200") or a classification, written with
// its dots ("1.1.01", "1.1..1.3"). An account a selection names covers itself when it is analytic and every
// analytic account below it when it is synthetic; the accounts below a classification C are those whose
// classification begins with C + ".". Classification ranges compare level by level as numbers, so
// "1.2" < "1.10" < "1.10.01" < "2". Text outside the grammar raises EFiltroInvalido naming the item.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Conexao;

// The analytic accounts of the company that the selection covers, ascending and without repeats. A code
// or classification the chart does not have covers nothing; a blank selection gives an empty list.
std::vector<std::int64_t> PegarContasAnaliticas(Conexao& con, int empresa, std::string_view selecao);

// The accounts the statements of MontarListaSqlContasParaFiltro are cut by: the same analytic accounts.
inline std::vector<std::int64_t> MontarListaContasParaFiltro(Conexao& con, int empresa,
                                                             std::string_view selecao) {
    return PegarContasAnaliticas(con, empresa, selecao);
}

// The side of an entry (debit and credit account columns) an account condition applies to.
inline constexpr int kDebiteCrediteAmbos = 0;
inline constexpr int kDebiteCrediteDebito = 1;
inline constexpr int kDebiteCrediteCredito = 2;

// The entries whose debit account (kDebiteCrediteDebito), credit account (kDebiteCrediteCredito) or either
// one (any other value) is among `contas`: "(D in (...) or C in (...))", "(D in (...))" or "(C in (...))",
// with " and " in front when comAnd. An empty list selects no entry ("1=0"): callers call this only when
// the user chose accounts, and a choice that covers no account must not widen to every entry.
// Column names must be plain identifiers ("L.CONTACTBDEB"); EValorSQLInvalido otherwise.
std::string FiltroContaCrediteDebiteCtb(const std::string& colunaDeb, const std::string& colunaCred,
                                        const std::vector<std::int64_t>& contas, int debiteCredite,
                                        bool comAnd = true);

inline constexpr std::size_t kContasPorComando = 1000;

// One statement per slice of at most `contasPorComando` accounts, each the SELECT `sql` restricted (through
// AdicionarFiltroNoSQL) to the entries whose debit or credit account is in its slice. Parameters of `sql`
// (":pCodigoEmpresa") stay in every statement. An empty list gives `sql` alone, unchanged: no account
// filter. A slice size of 0 is taken as kContasPorComando.
std::vector<std::string> MontarListaSqlContasParaFiltro(const std::vector<std::int64_t>& contas,
                                                        const std::string& sql,
                                                        const std::string& colunaDeb = "L.CONTACTBDEB",
                                                        const std::string& colunaCred = "L.CONTACTBCRED",
                                                        std::size_t contasPorComando = kContasPorComando);

// The accounts that enter the balance sheet: every account except those marked, or lying below an account
// marked, EMITIRBALANCO 3 ("do not show nor calculate") or 9 ("does not apply"). The condition is
// "not (coluna in (...))" over the accounts left out, without a leading " and "; "" when none is.
std::string MontarFiltroContaBalanco(Conexao& con, int empresa, const std::string& coluna = "CONTACTB");

enum class ModoGruposClassif {
    Incluir = 1, // only the accounts of the groups
    Excluir = 2, // every account but those of the groups
};

// A condition on the account column for the groups of a classification selection: each item names a
// classification (a range of them with "a..b"; a number without dots is a top-level group) and its group
// is that account and every account, synthetic or analytic, below it. The condition has no leading
// " and ": Incluir gives "(coluna in (...))" ("1=0" when the groups hold no account), Excluir gives
// "not (coluna in (...))" ("1=1" when they hold none). A blank selection gives "".
std::string IncluiExcluiGruposClassif(Conexao& con, int empresa, ModoGruposClassif modo,
                                      std::string_view classificacoes,
                                      const std::string& coluna = "P.CONTACTB");

} // namespace fw
