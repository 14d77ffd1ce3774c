#pragma once
// Loads, generates and saves a contract's installment plan, and drops it when the contract or a
// renegotiation changes. Every road (the plan process, the registers, the demo) goes through it, so the
// rules that hold a plan live here once.

#include "core/loans/GeradorParcelasEmprestimo.h"
#include "core/loans/ParcelaEmprestimo.h"

#include <cstdint>
#include <vector>

namespace fw {
class Sessao;
class Conexao;
} // namespace fw

namespace vorn {

struct ChavePlanoEmprestimo {
    std::int64_t empresa = 0;
    std::int64_t estab = 0;
    std::int64_t acordo = 0;
    // 0 for the contract itself.
    std::int64_t renegociacao = 0;
};

class ServicoPlanoEmprestimo {
public:
    explicit ServicoPlanoEmprestimo(fw::Sessao& sessao) : sessao_(sessao) {}

    // Whether the plan is stored: any row of the contract, or of the renegotiation when one is given.
    bool PossuiParcelas(const ChavePlanoEmprestimo& chave) const;
    // The contract's own rows and those of the renegotiation, by type and number.
    std::vector<ParcelaEmprestimo> ParcelasGravadas(const ChavePlanoEmprestimo& chave) const;
    // The fields of the contract (or the renegotiation) a plan is made from, as stored.
    DadosPlanoEmprestimo DadosDoPlano(const ChavePlanoEmprestimo& chave) const;
    // A new plan from the contract (or the renegotiation) as stored.
    std::vector<ParcelaEmprestimo> GerarParcelas(const ChavePlanoEmprestimo& chave) const;
    // The stored plan, or a new one when none is stored.
    std::vector<ParcelaEmprestimo> Carregar(const ChavePlanoEmprestimo& chave) const;
    // The same, a new plan made from the fields given (read with DadosDoPlano before the plan).
    std::vector<ParcelaEmprestimo> Carregar(const ChavePlanoEmprestimo& chave,
                                            const DadosPlanoEmprestimo& origem) const;
    // Writes the grid in one transaction: a plan not stored yet is inserted whole (a renegotiation's first
    // save replaces the contract's open installments), a stored one has its changed due dates, charges,
    // insurance and IOF updated. Charges stay on the contract row. A changed row that is paid refuses the
    // whole save. `origem` holds the fields the grid was made from (DadosDoPlano when it was loaded): when
    // they differ from the stored ones, read again under the contract's lock, nothing is written. Answers
    // the number of rows written.
    int Gravar(const ChavePlanoEmprestimo& chave, const DadosPlanoEmprestimo& origem,
               std::vector<ParcelaEmprestimo> grade);

    // The contract was changed in what its plan depends on, or deleted: its plan goes, renegotiated rows
    // included; refused while an installment is paid or carries entries or provisions. Runs in the caller's
    // transaction.
    void ExcluirPlanoAcordo(const ChavePlanoEmprestimo& chave);
    // A renegotiation is deleted: its rows go; refused while one is paid or carries entries or provisions.
    void ExcluirPlanoRenegociacao(const ChavePlanoEmprestimo& chave);
    // Whether a row of the renegotiation exists (it can no longer be changed).
    bool RenegociacaoTemParcelas(const ChavePlanoEmprestimo& chave) const;

private:
    fw::Conexao& Con() const;
    DadosPlanoEmprestimo DadosAcordo(const ChavePlanoEmprestimo& chave) const;
    DadosPlanoEmprestimo DadosRenegociacao(const ChavePlanoEmprestimo& chave) const;
    void TravarAcordo(const ChavePlanoEmprestimo& chave);
    void SubstituirParcelasAbertas(const ChavePlanoEmprestimo& chave);
    // Writes the grid's rows of the key's own contract or renegotiation; answers how many.
    int InserirProprias(const ChavePlanoEmprestimo& chave, const std::vector<ParcelaEmprestimo>& grade);
    bool AtualizarAlterada(const ChavePlanoEmprestimo& chave, const ParcelaEmprestimo& p,
                           const std::vector<ParcelaEmprestimo>& gravadas);

    fw::Sessao& sessao_;
};

} // namespace vorn
