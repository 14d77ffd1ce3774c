#pragma once
// The set-wise writer of the managerial (LCTOGER) and activity (LCTOATIVDIFERENC) lines of stored entries,
// for the bulk processes. A change of an entry's lines is a change of the entry: before anything is written,
// the entries whose lines change pass the entries' rules (TnEscritorLctoCtb::Checar), and a refusal names the
// entry and writes nothing. The lines that follow a change of their entry (its date, a side's account) take
// the entry's stored value after the entry writer changed it.
//
// Conditions are constants of the caller's code on LCTOGER's columns (unqualified names are LCTOGER's), their
// values bound in the order the names first appear.

#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"

#include <cstdint>
#include <string>

namespace fw {
class IProgresso;
class Sessao;
} // namespace fw

namespace vorn {

class TConjuntoChavesLctoCtb;

// Managerial lines of one company that meet a condition.
struct SelecaoLctoGer {
    int empresa = 0;
    std::string condicao;
    fw::Valores valores;
};

// The rebuild of a period's split from the accounts' distribution percentages (RATCENTROCUSTO). Empty texts
// select everything; `conta` 0 is every account.
struct RedistribuicaoLctoGer {
    int empresa = 0;
    fw::Data inicio;
    fw::Data fim;
    // Inclusion texts ("1;3..5") of the establishments, cost centres and the origins of the lines that go.
    std::string estabs;
    std::string centros;
    std::string origens;
    std::int64_t conta = 0;
};

// A move of the lines of a period to one cost centre: the origin lines are those of another cost centre that
// meet `condicao`, whose values follow the new cost centre, the company and the period's two dates.
struct TransferenciaCentroLctoGer {
    int empresa = 0;
    std::int64_t centroNovo = 0;
    fw::Data inicio;
    fw::Data fim;
    std::string condicao;
    fw::Valores valores;
};

class TnEscritorLctoGer {
public:
    explicit TnEscritorLctoGer(fw::Sessao& sessao) : sessao_(sessao) {}

    // The lines of the set's entries take their entry's date; answers the managerial lines written.
    std::int64_t AcompanharData(const TConjuntoChavesLctoCtb& chaves);
    // The lines of one side (natureza 1 debit, -1 credit) of the set's entries take the side's account;
    // answers the managerial lines written.
    std::int64_t AcompanharConta(const TConjuntoChavesLctoCtb& chaves, int natureza);

    // Deletes the selected lines; answers how many.
    std::int64_t Excluir(const SelecaoLctoGer& selecao);
    // Rebuilds the split of the period's entry sides; a failure leaves every entry with its old split.
    void Redistribuir(const RedistribuicaoLctoGer& r, fw::IProgresso& progresso);
    // Moves the origin lines into the new cost centre's line of the same entry and nature (adding into it, or
    // a new line); answers the origin lines moved.
    std::int64_t TransferirCentro(const TransferenciaCentroLctoGer& t);

private:
    // The entries' rules on the company's entries with a line that meets the condition.
    void ChecarEntradas(int empresa, const std::string& condicaoLinha, const fw::Valores& valores);

    fw::Sessao& sessao_;
};

} // namespace vorn
