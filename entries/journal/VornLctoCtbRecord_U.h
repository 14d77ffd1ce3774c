#pragma once
// The summary of the last entry posted on the entry screen: the repeated-entry check compares a new entry
// with it, and the desktop screen offers its values again.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <string>

namespace vorn {

struct TUltLctoCtb {
    int CodigoEmpresa = 0;
    fw::Data DataLctoCtb;
    int CodigoEstab = 0;
    std::int64_t ContaCtbDeb = 0;
    std::int64_t ContaCtbCred = 0;
    fw::Decimal ValorLctoCtb;
    std::int64_t CodigoHistCtb = 0;
    std::string Complemento;
    std::string Origem;
};

} // namespace vorn
