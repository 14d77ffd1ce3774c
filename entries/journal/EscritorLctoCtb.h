#pragma once
// The one writer of stored journal entries outside the entry module. A new entry is posted by the entry
// module, one at a time or in bulk (TnDMContabilizaContabil, LancadorTabelaContabil, ModuloLctoParaLancar),
// so it passes every rule of a typed one. A change of stored entries is one of the operations below: each
// names the columns it may set and the rules its rows pass, and every row it touches passes them before
// anything is written (the company the user may see, the fiscal year, the limited user's posting window, the
// fiscal-year period's situation, a closed batch; for the values it sets, the new date's rules, analytic
// accounts of the chart, an existing establishment). A refusal names the entry and writes nothing.
//
// The rows are chosen by a condition on LCTOCTB written by the caller as a constant of its code, every value
// bound by name; the values set are SQL expressions of the caller's code too, evaluated once for the checks
// (in a select over the same rows) and once for the write, so that what is checked is what is written.

#include "framework/base/Data.h"
#include "framework/base/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {
class Comando;
class Conexao;
class Sessao;
} // namespace fw

namespace vorn {

// What a road may change of stored entries.
enum class OperacaoLctoCtb : std::uint8_t {
    // TRANSCTB: the transaction numbering tools and the SPED book's transactions.
    NumeroTransacao,
    // DATALCTOCTB (and DATAHORALCTOCTB, the time of the change): the new date passes the date rules.
    Data,
    // CODIGOHISTCTB and COMPLHIST.
    Historico,
    // TIPOLANCAMENTO.
    TipoLancamento,
    // CONTACTBDEB, CONTACTBCRED and CODIGOESTAB: the new accounts are analytic accounts of the chart, not the
    // same on both sides, and the establishment exists.
    Conta,
    // CONTACTBDEB and CONTACTBCRED through a chart swap or a rename into a new account: every old code
    // becomes
    // one new code, so the books keep their figures; the new accounts are checked as for Conta. An account
    // merge (two accounts become one) is a Conta change.
    TrocaPlano,
    // The functional currency's code, rate and values of an entry.
    Moeda,
    // VALORLCTOCTB: an integration's entry whose source amount changed.
    Valor,
    // CODIGOLOTECTB: the entry joins or leaves a batch.
    Lote,
    // CODIGOORIGLCTOCTB and CHAVEORIGEM.
    Origem,
    // CODIGOUSUARIO and DATAHORALCTOCTB: who typed the entry and when (the typing review).
    Digitacao,
    // None of the entry's own columns: its managerial and activity lines change, so the entry's rules hold
    // on it (checked with Checar, no assignment; the lines are written by their own service).
    Gerencial,
    // LCTOCONCILDEB and LCTOCONCILCRED: a side's reconciliation flag. Not a figure of the books: a past or
    // closed period's statement is still reconciled, so only the company access holds.
    Conciliacao,
};

// One column set by an operation: the column and its SQL expression (a constant of the caller's code, over
// LCTOCTB's columns and the bound values).
struct AtribuicaoLctoCtb {
    std::string coluna;
    std::string expressao;
};

// The stored entries an operation touches: the company's entries that meet `condicao` on LCTOCTB (a
// constant of the caller's code; columns qualified "LCTOCTB." where `de` joins other tables); `de`, when
// given, is joined as a FROM of the update (its rows name at most one row each per entry). Values are bound
// by name (":pNome" as {"pNome", value}) for the condition, `de` and the expressions.
struct SelecaoLctoCtb {
    int empresa = 0;
    std::string condicao;
    std::vector<std::pair<std::string, fw::Variant>> valores;
    std::string de;
};

// The values of a condition written for positional binding (the names, in the order they first appear, take
// the values in order) named as a selection binds them.
std::vector<std::pair<std::string, fw::Variant>>
NomearValoresLctoCtb(fw::Conexao& con, std::string_view sql, const std::vector<fw::Variant>& valores);

class TnEscritorLctoCtb {
public:
    explicit TnEscritorLctoCtb(fw::Sessao& sessao) : sessao_(sessao) {}

    // Checks every entry of the selection against the operation's rules, then sets the columns; answers the
    // rows written. Raises fw::ENError "Lançamento N da empresa E: why" for the first entry refused (in date
    // and key order), with nothing written; a column the operation does not own is a fault of the caller.
    std::int64_t Alterar(OperacaoLctoCtb operacao, const SelecaoLctoCtb& selecao,
                         const std::vector<AtribuicaoLctoCtb>& atribuicoes);
    // Only the checks of Alterar: for a road that asks the user, or counts, before it writes. With no
    // assignment, the rules of the stored entries alone.
    void Checar(OperacaoLctoCtb operacao, const SelecaoLctoCtb& selecao,
                const std::vector<AtribuicaoLctoCtb>& atribuicoes);

    // The rules of a stored entry that may go (a delete of the company's entries that meet the condition):
    // the company, the fiscal-year period's situation and the limited user's window on the stored date.
    void ChecarExclusao(const SelecaoLctoCtb& selecao);

    // The columns an operation may set.
    static const std::vector<std::string_view>& Colunas(OperacaoLctoCtb operacao);

private:
    fw::Sessao& sessao_;
};

// One change repeated on single entries by a statement prepared once (a matching run takes thousands of
// entries one at a time): every run passes the operation's checks on its rows first, as Alterar does.
class TnAlteracaoPreparadaLctoCtb {
public:
    TnAlteracaoPreparadaLctoCtb(fw::Sessao& sessao, OperacaoLctoCtb operacao, std::string condicao,
                                std::vector<AtribuicaoLctoCtb> atribuicoes);
    ~TnAlteracaoPreparadaLctoCtb();
    TnAlteracaoPreparadaLctoCtb(const TnAlteracaoPreparadaLctoCtb&) = delete;
    TnAlteracaoPreparadaLctoCtb& operator=(const TnAlteracaoPreparadaLctoCtb&) = delete;

    // The company's entries that meet the condition with these values; answers the rows written.
    std::int64_t Alterar(int empresa, std::vector<std::pair<std::string, fw::Variant>> valores);

private:
    fw::Sessao& sessao_;
    OperacaoLctoCtb operacao_;
    std::string condicao_;
    std::vector<AtribuicaoLctoCtb> atribuicoes_;
    std::unique_ptr<fw::Comando> comando_;
};

} // namespace vorn
