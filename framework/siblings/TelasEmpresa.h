#pragma once
// Stand-in screens of the companies and their establishments: the registers and their lookups.

#include "framework/dm/TnDMClientDataSet.h"

namespace fw {

class TNurexDMEmpresa : public TnDMClientDataSet {
public:
    explicit TNurexDMEmpresa(Sessao& s);
};

class TNurexDCEmpresa : public TnDCClientDataSet {
public:
    explicit TNurexDCEmpresa(Sessao& s);
};

// Opens on the selected company.
class TNurexDMEstab : public TnDMClientDataSet {
public:
    explicit TNurexDMEstab(Sessao& s);
};

class TNurexDCEstab : public TnDCClientDataSet {
public:
    explicit TNurexDCEstab(Sessao& s);
};

} // namespace fw
