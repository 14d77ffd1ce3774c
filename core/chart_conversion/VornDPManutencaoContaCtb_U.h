#pragma once
// "Manutenção de Contas Clientes e Fornecedores": a client's or supplier's account created under a code other
// than the one reserved for the person (GRUPESSOACONTACTB) is moved onto the reserved code: the account is
// copied there unless it exists, every row of the company naming it (every table of the chart-swap
// descriptors, set-based) is moved, opening balances merged, and the wrong account deleted, in one
// transaction.
//
// As an engine (the general client/supplier maintenance, the chart repair): create it by name, set
// pCodigoEmpresa, pContaCtb, pCodigoPessoa (and pAlterarDescricao) by alias and call Executar once per
// account, or hand it a list with ExecutarContas. Run with SetAutomatico(true), or inside the caller's open
// transaction (which it then joins), it asks nothing and moves into an existing target. Configuration
// problems raise EnParam before anything is written; a database error undoes the run's changes and is raised
// again.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

class TVornDPManutencaoContaCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPManutencaoContaCtb(fw::Sessao& s);

    struct ContaPessoa {
        std::int64_t conta = 0;
        std::int64_t pessoa = 0;
    };
    using LinhasConta = std::vector<std::pair<fw::TipoMensagem, std::string>>;
    using ContaConcluida = std::function<void(const ContaPessoa&, const LinhasConta&)>;

    // The correction of each account of the list in order, the other parameters as set, leaving what one
    // Executar per account would: accounts that share no code with those waiting before them are moved
    // together, in one transaction; when that fails each is run again on its own, so the accounts before the
    // failing one stay corrected and its error is raised. `concluida` gets each account's lines, in order.
    void ExecutarContas(const std::vector<ContaPessoa>& contas, const ContaConcluida& concluida);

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
    // An account checked and waiting to be moved with the others of its round (or only its lines to give).
    struct Pendente {
        ContaPessoa pedido;
        std::optional<Conferencia> mover;
        bool destinoExiste = false;
        LinhasConta linhas;
    };
    Conferencia Conferir();
    void Enfileirar(Pendente p);
    void Descarregar();
    void MoverEmTransacao(const std::vector<Pendente*>& lote);
    std::vector<std::int64_t> Mover(const std::vector<Pendente*>& lote);

    std::vector<Pendente> pendentes_;
    std::set<std::int64_t> contasPendentes_;
    // Set while a list runs: the lines go to it instead of the message list.
    const ContaConcluida* concluida_ = nullptr;
};

} // namespace vorn
