#pragma once
// Asks the Open Finance service to refresh the accounts of every connection still awaiting consent; a
// refused one is told and the next follows.

namespace fw {
class Conexao;
}

namespace vorn {

class TVornOpenFinanceApiRequest;

class TVornOpenFinanceApiRequestAtualizarConexaoBancaria {
public:
    TVornOpenFinanceApiRequestAtualizarConexaoBancaria(TVornOpenFinanceApiRequest& api, fw::Conexao& con);
    // The connections the service accepted to refresh.
    int Executar();

private:
    TVornOpenFinanceApiRequest& api_;
    fw::Conexao& con_;
};

} // namespace vorn
