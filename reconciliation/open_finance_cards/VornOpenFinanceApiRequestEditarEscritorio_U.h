#pragma once
// Tells the Open Finance service the office's CNPJ as it is now, under the office's code: run when a token
// is refused because the service no longer finds the office. Only a confirmed change is told; a failure is
// silent (the token's refusal already ended the chain).

namespace vorn {

class TVornOpenFinanceApiRequest;

class TVornOpenFinanceApiRequestEditarEscritorio {
public:
    explicit TVornOpenFinanceApiRequestEditarEscritorio(TVornOpenFinanceApiRequest& api);
    // Whether the service confirmed the change.
    bool Executar();

private:
    TVornOpenFinanceApiRequest& api_;
};

} // namespace vorn
