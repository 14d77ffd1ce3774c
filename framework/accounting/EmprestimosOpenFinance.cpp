/*
 * Holds a single pair of loan writers for the whole process, behind a mutex. Registering replaces
 * the pair as a whole, and asking for it throws unless both functions are set.
 */
#include "framework/accounting/EmprestimosOpenFinance.h"

#include "framework/base/Erros.h"

#include <mutex>

namespace fw {
namespace {

struct RegistroGravacaoEmprestimos {
    std::mutex trava;
    GravacaoEmprestimosOpenFinance gravacao;
};

RegistroGravacaoEmprestimos& RegistroEmprestimosOpenFinance() {
    // Built on first use, so a module registering while it loads finds it ready whatever the
    // initialisation order.
    static RegistroGravacaoEmprestimos registro;
    return registro;
}

} // namespace

void RegistrarGravacaoEmprestimosOpenFinance(GravacaoEmprestimosOpenFinance gravacao) {
    auto& registro = RegistroEmprestimosOpenFinance();
    const std::lock_guard guarda(registro.trava);
    registro.gravacao = std::move(gravacao);
}

const GravacaoEmprestimosOpenFinance& GravacaoEmprestimosOpenFinanceRegistrada() {
    auto& registro = RegistroEmprestimosOpenFinance();
    const std::lock_guard guarda(registro.trava);
    if (!registro.gravacao.gravarContratos || !registro.gravacao.baixarPagamentos)
        throw ENError("O módulo de empréstimos não está carregado.");
    return registro.gravacao;
}

} // namespace fw
