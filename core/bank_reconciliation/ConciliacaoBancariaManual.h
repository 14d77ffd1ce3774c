#pragma once
// The rules of the manual bank reconciliation, the one place the screen, the browser and `vorn run` reach
// them: the open statement lines of one account and period, the candidate entries of a line (its side and
// value, or its side and date when the counterpart is left open), the pairing of a line with one or more of
// them whose values add up to the line's, and the automatic pass that pairs every line having exactly one
// candidate. Every pairing writes the three records of a reconciliation in one transaction, each write
// conditional, so two sessions never take one line or one entry.

#include "entries/journal/RegistroConciliacaoExtrato.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

struct ParamsConciliacaoManual {
    int empresa = 0;
    fw::Data inicio;
    fw::Data fim;
    // The establishments as typed ("1;3..5"), parsed and bound.
    std::string estabs;
    std::int64_t conta = 0;
    // Candidates of the line's date (any value); several entries may pair with one line.
    bool concPartAberta = false;
    // Automatic pass: 2 date and value, 3 value in the period, 4 value; any other none.
    int conciliar = 0;
};

struct LinhaConcManual {
    vorn::LinhaRegistroConciliacao chave;
    std::string documento;
    int natureza = 1;
    fw::Decimal valor;
    std::string descricao;
};

struct LctoConcManual {
    vorn::LctoRegistroConciliacao chave;
    int estab = 0;
    fw::Data data;
    std::string documento;
    fw::Decimal valor;
    std::string historico;
};

class ConciliacaoBancariaManual {
public:
    // Raises when the company may not be seen or an establishment list does not parse.
    ConciliacaoBancariaManual(fw::Sessao& sessao, ParamsConciliacaoManual params);

    const ParamsConciliacaoManual& Params() const { return params_; }
    std::vector<LinhaConcManual> LinhasAbertas() const;
    // The open entries that may pair with the line, in the panel's establishments.
    std::vector<LctoConcManual> Candidatos(const LinhaConcManual& linha) const;
    // The line with the chosen entries; a refusal raises ENError in the user's words and writes nothing.
    void Conciliar(const LinhaConcManual& linha, const std::vector<vorn::LctoRegistroConciliacao>& lctos);
    // Pairs every line that has exactly one candidate of its own establishment under the panel's criterion,
    // each entry once, all in one transaction. Answers the pairs written.
    int PassoAutomatico(const std::vector<LinhaConcManual>& linhas);

private:
    fw::Sessao& sessao_;
    ParamsConciliacaoManual params_;
};

} // namespace vorn
