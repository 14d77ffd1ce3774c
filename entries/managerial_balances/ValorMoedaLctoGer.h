#pragma once
// The functional-currency value (VALORLCTOGERMOEDA) of many managerial lines of one company, written by one
// set-based update from a temporary table. The lines' entries pass the rules of a currency change of the
// entry (TnEscritorLctoCtb, OperacaoLctoCtb::Moeda) before anything is written. Runs in the caller's
// transaction.

#include "framework/base/Decimal.h"

#include <cstdint>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

// One managerial line, by its key, and its new value in the functional currency.
struct ValorMoedaLctoGer {
    std::int64_t chave = 0;
    std::int64_t centro = 0;
    int natureza = 0;
    fw::Decimal valor;
};

// Answers the lines changed. Raises the writer's refusal ("Lançamento N da empresa E: ...") with nothing
// written.
std::int64_t GravarValoresMoedaLctoGer(fw::Sessao& sessao, int empresa,
                                       const std::vector<ValorMoedaLctoGer>& linhas);

} // namespace vorn
