#pragma once
// One row of a contract's plan (PARCELAACORDOEMPRESTIMO): the contract row (type 0) or an installment.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

namespace vorn {

// SITUACAO of an installment.
enum class SituacaoParcela { Aberto = 0, Parcial = 1, Quitado = 2 };

struct ParcelaEmprestimo {
    // 0 the contract row; otherwise the contract's MODALIDADE (1 loan, 2 financing).
    int tipoParcela = 0;
    int numeroParcela = 1;
    // 0 for the contract's own rows.
    int codigoRenegociacao = 0;
    fw::Data vencimento;
    fw::Decimal valorTarifa;
    fw::Decimal valorSeguro;
    fw::Decimal valorIOF;
    fw::Decimal valorAmortizacao;
    fw::Decimal valorJuros;
    fw::Decimal valorParcela;
    fw::Decimal valorEmprestimo;
    int situacao = static_cast<int>(SituacaoParcela::Aberto);
    bool provisao = false;
    bool lctoContabil = false;

    bool EhContratacao() const { return tipoParcela == 0; }
    bool EhRenegociacao() const { return codigoRenegociacao > 0; }
};

} // namespace vorn
