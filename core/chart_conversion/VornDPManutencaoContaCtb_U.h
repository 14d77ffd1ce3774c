#pragma once
// "Manutenção de Contas Clientes e Fornecedores": a client's or supplier's account created under a code other
// than the one reserved for the person (GRUPESSOACONTACTB) is moved onto the reserved code: the account is
// copied there unless it exists, every row of the company naming it (every table of the chart-swap
// descriptors, set-based) is moved, opening balances merged, and the wrong account deleted, in one
// transaction.
//
// As an engine (the general client/supplier maintenance, the chart repair): create it by name, set
// pCodigoEmpresa, pContaCtb, pCodigoPessoa (and pAlterarDescricao) by alias and call Executar once per
// account. Run with SetAutomatico(true), or inside the caller's open transaction (which it then joins), it
// asks nothing and moves into an existing target. Configuration problems raise EnParam before anything is
// written; a database error undoes the run's changes and is raised again.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>

namespace vorn {

class TVornDPManutencaoContaCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPManutencaoContaCtb(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;

private:
    struct Conferencia {
        int empresa = 0;
        std::int64_t conta = 0;
        std::int64_t pessoa = 0;
        std::int64_t nova = 0;
        std::string nome;
        bool alterarDescricao = true;
    };
    Conferencia Conferir();
    std::int64_t Mover(const Conferencia& c, bool destinoExiste);
};

} // namespace vorn
