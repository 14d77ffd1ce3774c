#pragma once
// The services that turn journal entries into rows of the fiscal module, one per fiscal entry kind, and the
// factory that picks them.

#include "core/integrations/VornIntegraCtbFiscalRecord_U.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {
class Conexao;
class IProgresso;
} // namespace fw

namespace vorn {

class IIntegrarCtbFiscal {
public:
    virtual ~IIntegrarCtbFiscal() = default;
    virtual IIntegrarCtbFiscal& ComParametros(const TRecordParametros& parametros) = 0;
    // Replaces the rows of the period an earlier run generated and writes the new ones, inside the caller's
    // transaction; answers how many rows were written.
    virtual int IntegrarDados(fw::Conexao& con, fw::IProgresso& progresso) = 0;
};

class IIntegraCtbFiscalFactory {
public:
    virtual ~IIntegraCtbFiscalFactory() = default;
    // The service of the kinds given (the last one that is a known kind); none when no kind is known.
    virtual std::unique_ptr<IIntegrarCtbFiscal> CriarIntegracao(const std::vector<std::string>& tipos) = 0;
};

} // namespace vorn
