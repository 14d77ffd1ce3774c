#pragma once
// The office's bank connections as the Open Finance service lists them: per CNPJ the connection id and the
// registration status (1 awaiting consent, 2 connected, 3 inactive) of the registered establishments.

#include <cstdint>
#include <map>
#include <string>

namespace fw {
class Conexao;
}

namespace vorn {

class TVornOpenFinanceApiRequest;

// One CNPJ's connections, merged in the answer's order.
struct TnRecordConexao {
    std::string InscrFederal;
    std::int64_t IdConexao = 0;
    std::int64_t SituacaoConexao = 0;
    bool Invativo = false;
    bool Cadastrado = false;
    bool Aguardando = false;

    int StatusCadastro() const { return Aguardando ? 1 : Cadastrado ? 2 : 3; }
};

class TVornOpenFinanceApiRequestBuscarIDConexaoBancaria {
public:
    TVornOpenFinanceApiRequestBuscarIDConexaoBancaria(TVornOpenFinanceApiRequest& api, fw::Conexao& con);
    // Updates the establishments of each CNPJ listed, all in one transaction; a malformed answer is told and
    // changes nothing. Answers the connections read, by CNPJ.
    std::map<std::string, TnRecordConexao> Executar();

private:
    TVornOpenFinanceApiRequest& api_;
    fw::Conexao& con_;
};

} // namespace vorn
