#pragma once
// The data the Q100 generation moves: its parameters and, per journal entry, the entry with the Q100 data it
// already has.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <map>
#include <string>

namespace vorn {

struct TParamGerarQ100 {
    std::int64_t CodigoEmpresa = 0;
    std::string CodigoEstab; // selection text; empty: all
    fw::Data DataInicial;
    fw::Data DataFinal;
    std::string ContaCtb; // account selection; empty: all
    std::string CodigoHistCtb;
    std::string CodigoOrigLctoCtb;
    std::string ChaveLctoCtb; // selection text; empty: all
    std::string CodigoUsuario;
};

struct TDadosQ100 {
    bool GRAVAR = false;
    std::int64_t CODIGOEMPRESA = 0;
    std::int64_t CODIGOESTAB = 0;
    std::int64_t CHAVELCTOCTB = 0;
    fw::Data DATALCTOCTB;
    std::int64_t CONTACTBDEB = 0;
    std::int64_t CONTACTBCRED = 0;
    fw::Decimal VALORLCTOCTB;
    std::int64_t CODIGOHISTCTB = 0;
    std::string DESCRHISTCTB;
    std::string COMPLHIST;
    std::int64_t CHAVEQ100 = 0; // 0: the entry has no Q100 row yet
    std::int64_t CODIGOIMOVEL = 0;
    std::string NOMEIMOVEL;
    std::string ORIGEMRECURSO;
    std::string CODIGOCONTABANCARIA; // empty: none
    std::int64_t TIPODOCUMENTO = 0;
    std::int64_t TIPOLANCAMENTO = 0;
    std::int64_t CODIGOPESSOA = 0;
    std::int64_t CODIGOGRUPESSOA = 0; // 0: the company's chart names no person group
    std::int64_t INTCONTACLIINI = 0;
    std::int64_t INTCONTACLIFIM = 0;
    std::int64_t INTCONTAFORINI = 0;
    std::int64_t INTCONTAFORFIM = 0;
    std::string RAZAOSOCIAL;
};

// By entry key.
using ListaDadosQ100 = std::map<std::int64_t, TDadosQ100>;

} // namespace vorn
