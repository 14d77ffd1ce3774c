#pragma once
// The rules the accounting and the managerial budget-versus-actual share, with what sets the two apart
// declared once: the budget processes (TVornDPGerarSaldoOrc, TVornDPGerarSaldoOrcGer) and the month-by-month
// consultation close their rows here.

#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vorn {

// What the two sides close differently.
struct LadoOrcadoRealizado {
    // The balance is realised − budget (managerial), or budget − realised (accounting).
    bool saldoRealizadoMenosOrcado = false;
    // A negative budget's percentage is the budget over the realised value (managerial), else the realised
    // value over the budget.
    bool percentualInvertidoNegativo = false;
};

inline constexpr LadoOrcadoRealizado kLadoOrcadoRealizadoCtb{};
inline constexpr LadoOrcadoRealizado kLadoOrcadoRealizadoGer{.saldoRealizadoMenosOrcado = true,
                                                             .percentualInvertidoNegativo = true};

struct FechamentoOrcadoRealizado {
    fw::Decimal saldo;
    // 100 when only the realised value is there, 0 when it is not.
    fw::Decimal percentual;
};

FechamentoOrcadoRealizado FecharOrcadoRealizado(const LadoOrcadoRealizado& lado, const fw::Decimal& orcado,
                                                const fw::Decimal& realizado);

// The company's accounts whose balance nature differs from their group's: their budget takes the group's
// sign. The group is the classification's first digit (1 when it is none).
std::unordered_set<std::int64_t> ContasInvertidasOrcadoRealizado(fw::Conexao& con, int empresa);

// The establishments' short names of the company, by code.
std::unordered_map<int, std::string> ApelidosOrcadoRealizado(fw::Conexao& con, int empresa);

// The company's budget types the selection names ("1;3..5"; blank: all), in order. Raises EnParam on
// `alias` for a selection outside the grammar.
std::vector<int> TiposOrcadoRealizado(fw::Conexao& con, int empresa, const std::string& selecao,
                                      const char* alias);

} // namespace vorn
