#pragma once
// Asks the Open Finance service for a connection of an establishment to each bank ticked for it. Each bank
// the service accepted is flagged sent (and no longer ticked) from its own answer; the establishment's
// registration is written awaiting consent (1) when any bank was accepted. One transaction.

#include <string>
#include <vector>

namespace fw {
class Conexao;
}

namespace vorn {

class TVornOpenFinanceApiRequest;

// The establishment as the registration screen holds it.
struct EmpresaConexaoOpenFinance {
    int empresa = 0;
    int estab = 0;
    std::string cnpj;
    std::string nome;
    std::string email;
    std::string responsavel;
};

class TVornOpenFinanceApiRequestEnviarEmpresas {
public:
    TVornOpenFinanceApiRequestEnviarEmpresas(TVornOpenFinanceApiRequest& api, fw::Conexao& con);
    // The banks the service accepted. Without an e-mail nothing is sent (ENError naming the field).
    std::vector<int> Executar(const EmpresaConexaoOpenFinance& empresa);

private:
    TVornOpenFinanceApiRequest& api_;
    fw::Conexao& con_;
};

} // namespace vorn
