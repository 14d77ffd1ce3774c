#pragma once
// The rules of an account's automatic distribution over cost centres (RATCENTROCUSTO): which accounts may
// be distributed, and the total of the percentages, which may reach 100 and never pass it. The rules every
// cost-centre split shares are the framework's.

#include "framework/accounting/RegrasRateioCentroCusto.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"

#include <cstdint>
#include <map>

namespace fw {
class Conexao;
}

namespace vorn {

using fw::ContaEmGrupoDeRateio;
using fw::ContaRateio;
using fw::LerContaRateio;
using fw::MensagemTotalExcedido;
using fw::PercentualMaximoRateio;
using fw::PercentualMinimoRateio;
using fw::TipoCentroCusto;

// The stored percentage per cost centre of the account's distribution.
using PercentuaisPorCentro = std::map<std::int64_t, fw::Decimal>;
PercentuaisPorCentro LerRateioConta(fw::Conexao& con, const fw::Variant& empresa, const fw::Variant& conta);
fw::Decimal Somar(const PercentuaisPorCentro& percentuais);

} // namespace vorn
