#pragma once
// The rules of an account's automatic distribution over cost centres (RATCENTROCUSTO): which accounts may
// be distributed, and the total of the percentages, which may reach 100 and never pass it.

#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace fw {
class Conexao;
}

namespace vorn {

// A row's percentage lies between these, both included.
const fw::Decimal& PercentualMinimoRateio();
const fw::Decimal& PercentualMaximoRateio();

// The stored percentage per cost centre of the account's distribution.
using PercentuaisPorCentro = std::map<std::int64_t, fw::Decimal>;
PercentuaisPorCentro LerRateioConta(fw::Conexao& con, const fw::Variant& empresa, const fw::Variant& conta);
fw::Decimal Somar(const PercentuaisPorCentro& percentuais);

// The refusal of a total above 100 when the account's other rows already take `outros`: the message
// followed by what is still free ("###,##0.00").
std::string MensagemTotalExcedido(const fw::Decimal& outros);

// An account of the company chart as the distribution rules read it.
struct ContaRateio {
    int tipo = 0; // 1 synthetic, 2 analytic
    std::string classificacao;
};
std::optional<ContaRateio> LerContaRateio(fw::Conexao& con, const fw::Variant& empresa,
                                          const fw::Variant& conta);

// Whether the classification lies under an account registered for distribution (PLESPECCENCUS) in the
// company: some registered account's classification begins it.
bool ContaEmGrupoDeRateio(fw::Conexao& con, const fw::Variant& empresa, const std::string& classificacao);

// TIPOCENTROCUSTO of the company's cost centre; nullopt when there is no such cost centre.
std::optional<int> TipoCentroCusto(fw::Conexao& con, const fw::Variant& empresa, const fw::Variant& centro);

} // namespace vorn
