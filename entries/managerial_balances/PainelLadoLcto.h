#pragma once
// The header of the screens that spread one entry side over lines (cost centres, activities): the side,
// the entry's value, what the lines add up to (pValorLctoGer) and what is left of it (pDiferenca).

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/dm/TnpqPowerParam.h"

#include <cstdint>

namespace vorn {

struct LadoPainelLcto {
    int CodigoEmpresa = 0;
    std::int64_t ChaveLctoCtb = 0;
    int NaturezaLctoCtb = 0;
    std::int64_t ContaCtb = 0;
    fw::Data DataLctoCtb;
    fw::Decimal ValorLctoCtb;
};

// The seven items, in the order the screens lay them out.
void CriarItensPainelLado(fw::TnpqPowerParam& painel);
// The side and the entry's value; the totals are written apart by MostrarTotaisPainelLado.
void MostrarLadoPainel(fw::TnpqPowerParam& painel, const LadoPainelLcto& lado);
void MostrarTotaisPainelLado(fw::TnpqPowerParam& painel, const fw::Decimal& valorLctoCtb,
                             const fw::Decimal& valorLancado);

} // namespace vorn
