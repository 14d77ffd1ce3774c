#pragma once
// Stand-in screens of persons, their accounts per company and the SPED participants.

#include "framework/dm/TnDMClientDataSet.h"

namespace fw {

class TNurexDMPessoa : public TnDMClientDataSet {
public:
    explicit TNurexDMPessoa(Sessao& s);
};

class TNurexDCPessoa : public TnDCClientDataSet {
public:
    explicit TNurexDCPessoa(Sessao& s);
};

class TNurexDMParticipante : public TnDMClientDataSet {
public:
    explicit TNurexDMParticipante(Sessao& s);
};

class TNurexDCParticipante : public TnDCClientDataSet {
public:
    explicit TNurexDCParticipante(Sessao& s);
};

// Opens on the selected company.
class TNurexDMPessoaContaCtb : public TnDMClientDataSet {
public:
    explicit TNurexDMPessoaContaCtb(Sessao& s);
};

} // namespace fw
