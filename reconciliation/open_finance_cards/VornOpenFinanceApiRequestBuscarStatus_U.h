#pragma once
// Who consented, as the Open Finance service reports it: for each registered CNPJ reported, its consented
// accounts replace the ones stored, with the consent status and date, in one transaction.

#include "framework/base/Data.h"

#include <string>
#include <vector>

namespace fw {
class Conexao;
}

namespace vorn {

class TVornOpenFinanceApiRequest;

// One consented account.
struct TnRecordContaBancaria {
    std::string NomeBanco;
    std::string ContaBanco;
    std::string CNPJ;
    int CodigoStatus = 0;
    fw::Data DataConsentimento;
    int Sequencia = 0;
    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    std::string TipoConta;
};

class TVornOpenFinanceApiRequestBuscarStatus {
public:
    TVornOpenFinanceApiRequestBuscarStatus(TVornOpenFinanceApiRequest& api, fw::Conexao& con);
    // The accounts written; a malformed answer is told and writes nothing.
    std::vector<TnRecordContaBancaria> Executar();

private:
    TVornOpenFinanceApiRequest& api_;
    fw::Conexao& con_;
};

} // namespace vorn
