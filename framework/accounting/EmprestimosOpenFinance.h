#pragma once
// The loan contracts and installment payments the finance service reports, and what the loans module needs
// to store them. Declared here because the service's client lives in one module library and the loans in
// another, and module libraries meet only through the framework: the loans module registers its writers
// when it loads, the client's processes call them through GravacaoEmprestimosOpenFinanceRegistrada().
//
// A fetch keeps its records in the order first seen, a later record of the same key replacing the earlier
// one where it stands. Contracts are keyed by the partner's identifier; payments by (contract number,
// installment), two parts kept apart so that "C-9" with 12 and "C-91" with 2 stay two payments.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fw {

class Sessao;
class TnControleMensagem;

// OPCAOAMORTIZACAO of a contract read from the service; 0 for any system the service names otherwise.
enum class AmortizacaoOpenFinance { Outros = 0, Price = 1, Sac = 2, Sam = 3, SemAmortizacao = 4 };

struct TRecordAcordo {
    std::string NomeBanco;
    std::string NumeroContrato;
    Decimal ValorContrato;
    Data DataContrato;
    int OpcaoAmortizacao = 0;
    // Contract: the number of installments; payment: the installment paid.
    int Parcelas = 0;
    Data DataVencimento;
    Decimal PercentualJuros;
    Decimal ValorEncargos;
    std::string Complemento;
    std::string Periodicidade;
    std::string Observacao;
    std::string identificadorParceiro;
    Decimal ValorPago;
    Data DataPagamento;
    Decimal JurosPagamento;
    Decimal MultaPagamento;
    std::string Tipo;

    bool operator==(const TRecordAcordo&) const = default;
};

template <class Chave> class DicAcordoOpenFinance {
public:
    void AdicionarOuSubstituir(Chave chave, TRecordAcordo registro) {
        const auto [it, novo] = posicoes_.try_emplace(std::move(chave), registros_.size());
        if (novo)
            registros_.push_back(std::move(registro));
        else
            registros_[it->second] = std::move(registro);
    }
    std::size_t Tamanho() const { return registros_.size(); }
    bool Vazio() const { return registros_.empty(); }
    const TRecordAcordo* Achar(const Chave& chave) const {
        const auto it = posicoes_.find(chave);
        return it == posicoes_.end() ? nullptr : &registros_[it->second];
    }
    auto begin() const { return registros_.begin(); }
    auto end() const { return registros_.end(); }

private:
    std::vector<TRecordAcordo> registros_;
    std::map<Chave, std::size_t> posicoes_;
};

using DicContratosOpenFinance = DicAcordoOpenFinance<std::string>;
using ChavePagamentoOpenFinance = std::pair<std::string, int>;
using DicPagamentosOpenFinance = DicAcordoOpenFinance<ChavePagamentoOpenFinance>;

// The period and establishment of an Open Finance loan run.
struct ParametrosOpenFinanceEmprestimo {
    int empresa = 0;
    int estab = 0;
    Data dataInicial;
    Data dataFinal;
};

struct ResultadoGravarAcordoOpenFinance {
    int importados = 0;
    int existentes = 0;
};

// The loans module's writers: the contracts stored, and the payments recorded (answering how many
// installments were settled, reported under the message node given).
struct GravacaoEmprestimosOpenFinance {
    std::function<ResultadoGravarAcordoOpenFinance(
        Sessao&, TnControleMensagem&, const ParametrosOpenFinanceEmprestimo&, const DicContratosOpenFinance&)>
        gravarContratos;
    std::function<int(Sessao&, TnControleMensagem&, const ParametrosOpenFinanceEmprestimo&,
                      const DicPagamentosOpenFinance&, int no)>
        baixarPagamentos;
};

void RegistrarGravacaoEmprestimosOpenFinance(GravacaoEmprestimosOpenFinance gravacao);
// Raises ENError when the loans module has not registered its writers.
const GravacaoEmprestimosOpenFinance& GravacaoEmprestimosOpenFinanceRegistrada();

} // namespace fw
