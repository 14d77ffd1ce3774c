#pragma once
// Registers the office with the Open Finance service under its code, CNPJ and name. The private key the
// service answers is stored ciphered in OPCAOSISTEMA, in a transaction of its own; from then on it is the
// key the requests send. The key is never told, logged nor kept in clear.

#include "framework/base/Cifra.h"

namespace fw {
class Conexao;
}

namespace vorn {

class TVornOpenFinanceApiRequest;

class TVornOpenFinanceApiRequestEnviarEscritorio {
public:
    // `api` sends the installation's key; `cifra` ciphers the office's.
    TVornOpenFinanceApiRequestEnviarEscritorio(TVornOpenFinanceApiRequest& api, fw::Conexao& con,
                                               const fw::ChaveCifra& cifra);
    // Whether the office's key was stored; a refusal or a malformed answer is told and stores nothing.
    bool Executar();

private:
    TVornOpenFinanceApiRequest& api_;
    fw::Conexao& con_;
    const fw::ChaveCifra& cifra_;
};

} // namespace vorn
