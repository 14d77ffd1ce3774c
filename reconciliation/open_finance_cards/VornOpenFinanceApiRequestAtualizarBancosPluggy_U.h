#pragma once
// The banks (connectors) the Open Finance service offers, added to OPENFINANCEBANCOSPLUGGY: a bank already
// stored is left as it is, one missing from the answer is kept.

namespace fw {
class Conexao;
}

namespace vorn {

class TVornOpenFinanceApiRequest;

class TVornOpenFinanceApiRequestAtualizarBancosPluggy {
public:
    TVornOpenFinanceApiRequestAtualizarBancosPluggy(TVornOpenFinanceApiRequest& api, fw::Conexao& con);
    // The banks added, each in a transaction of its own; a malformed answer is told and adds none.
    int Executar();

private:
    TVornOpenFinanceApiRequest& api_;
    fw::Conexao& con_;
};

} // namespace vorn
