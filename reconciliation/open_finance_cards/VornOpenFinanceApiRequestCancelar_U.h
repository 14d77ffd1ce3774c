#pragma once
// Cancels an establishment's bank connection with the Open Finance service; only once the service confirmed
// it are the registrations of that CNPJ marked cancelled (5), their consent date cleared and their consented
// accounts removed, in one transaction.

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {
class Conexao;
}

namespace vorn {

class TVornOpenFinanceApiRequest;

class TVornOpenFinanceApiRequestCancelar {
public:
    TVornOpenFinanceApiRequestCancelar(TVornOpenFinanceApiRequest& api, fw::Conexao& con);
    // Whether the service confirmed the cancellation (and the rows were changed).
    bool Executar(std::int64_t idConexao, std::string_view inscricaoFederal);

private:
    TVornOpenFinanceApiRequest& api_;
    fw::Conexao& con_;
};

} // namespace vorn
