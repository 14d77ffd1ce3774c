#pragma once
// The rules every split of a company account's value over cost centres obeys (the automatic distribution
// of an account, the split of a programmed-entry line): which accounts and cost centres may take part, and
// the percentages, each between 0.01 and 100, whose total per account never passes 100.

#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"

#include <optional>
#include <string>

namespace fw {

class Conexao;

// A row's percentage lies between these, both included.
const Decimal& PercentualMinimoRateio();
const Decimal& PercentualMaximoRateio();

// The refusal of a total above 100 when the account's other rows already take `outros`: the message
// followed by what is still free ("###,##0.00").
std::string MensagemTotalExcedido(const Decimal& outros);

// An account of the company chart as the split rules read it.
struct ContaRateio {
    int tipo = 0; // 1 synthetic, 2 analytic
    std::string classificacao;
};
std::optional<ContaRateio> LerContaRateio(Conexao& con, const Variant& empresa, const Variant& conta);

// Whether the classification lies under an account registered for distribution (PLESPECCENCUS) in the
// company: some registered account's classification begins it.
bool ContaEmGrupoDeRateio(Conexao& con, const Variant& empresa, const std::string& classificacao);

// TIPOCENTROCUSTO of the company's cost centre; nullopt when there is no such cost centre.
std::optional<int> TipoCentroCusto(Conexao& con, const Variant& empresa, const Variant& centro);

} // namespace fw
