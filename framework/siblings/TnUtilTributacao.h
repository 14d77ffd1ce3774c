#pragma once
// The tax regime of a company at a date.

#include "framework/base/Data.h"
#include "framework/db/Conexao.h"

namespace fw {

constexpr int kRegimeDesconhecido = 0;
constexpr int kRegimeSimplesNacional = 1;
constexpr int kRegimeLucroPresumido = 2;
constexpr int kRegimeLucroReal = 3;

class TnUtilTributacao {
public:
    explicit TnUtilTributacao(Conexao& con) : con_(con) {}

    // The regime of the latest REGIMETRIBUTARIOEMPRESA row starting on or before the date;
    // kRegimeDesconhecido when there is none or it holds another value.
    int RegimeNaData(int empresa, Data data) const;

private:
    Conexao& con_;
};

} // namespace fw
