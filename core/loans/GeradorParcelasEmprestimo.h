#pragma once
// Makes a new plan: for a contract, its contract row and one row per installment; for a renegotiation, the
// new installments only. Due dates are counted from the first due date (31/01 gives 28/02, then 31/03).

#include "core/loans/ParcelaEmprestimo.h"

#include <string>
#include <vector>

namespace vorn {

// TIPOIOF and TIPOSEGURO: 1 none, 2 on the contract row, 3 on every installment, 4 on the installments due in
// the month of the year the contract was signed in.
enum class TipoEncargo { NaoPossui = 1, Assinatura = 2, Mensal = 3, Anual = 4 };

struct DadosPlanoEmprestimo {
    fw::Decimal capital;
    fw::Decimal taxaPercentual;
    int parcelas = 0;
    int opcaoAmortizacao = 1;
    int modalidade = 1;
    fw::Data dataContrato;
    fw::Data primeiroVencimento;
    fw::Decimal valorEncargos;
    int tipoIOF = static_cast<int>(TipoEncargo::NaoPossui);
    fw::Decimal valorIOF;
    int tipoSeguro = static_cast<int>(TipoEncargo::NaoPossui);
    fw::Decimal valorSeguro;
    // 0 for the contract itself; a renegotiation makes no contract row and carries no charges.
    int codigoRenegociacao = 0;
    // Number of the first installment less one (a renegotiation that goes on after the paid ones).
    int numeroAnterior = 0;

    friend bool operator==(const DadosPlanoEmprestimo&, const DadosPlanoEmprestimo&) = default;
};

class GeradorParcelasEmprestimo {
public:
    // Raises fw::ENError for a plan that cannot be made (an amortization option other than 1 or 2, a negative
    // capital or count, a rate outside 0 to 100, a missing first due date).
    static std::vector<ParcelaEmprestimo> Gerar(const DadosPlanoEmprestimo& dados);

private:
    static void Conferir(const DadosPlanoEmprestimo& dados);
    static ParcelaEmprestimo Contratacao(const DadosPlanoEmprestimo& dados);
    static fw::Decimal Encargo(int tipo, const fw::Decimal& valor, fw::Data vencimento, fw::Data contrato);
};

} // namespace vorn
