#pragma once
// Stand-in screens of the bank accounts.

#include "framework/dm/TnDMClientDataSet.h"

namespace fw {

// The bank's name comes along from BANCO.
class TNurexDMContaBancaria : public TnDMClientDataSet {
public:
    explicit TNurexDMContaBancaria(Sessao& s);
};

class TNurexDCContaBancaria : public TnDCClientDataSet {
public:
    explicit TNurexDCContaBancaria(Sessao& s);
};

} // namespace fw
