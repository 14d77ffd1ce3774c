#pragma once
// Loan contracts the finance service reported, stored as Open Finance contracts (ORIGEM 1) of one
// establishment: overdrafts and numbers already stored are passed over, contracts outside the period
// silently, an amortisation system other than PRICE or SAC and a periodicity other than monthly are told.
// Each contract is one transaction that holds the establishment, so two runs never store one number twice
// nor draw one code twice. Its plan is made afterwards by the installment-plan process.

#include "core/loans/VornUtilEmprestimosRecord_U.h"
#include "framework/base/Data.h"

#include <string>

namespace fw {
class Sessao;
class TnControleMensagem;
} // namespace fw

namespace vorn {

class TVornOpenFinanceGravarAcordoEmprestimo {
public:
    TVornOpenFinanceGravarAcordoEmprestimo(fw::Sessao& sessao, fw::TnControleMensagem& mensagens)
        : sessao_(sessao), mensagens_(mensagens) {}

    TVornOpenFinanceGravarAcordoEmprestimo& SetarParams(const ParametrosOpenFinanceEmprestimo& params) {
        params_ = params;
        return *this;
    }
    TVornOpenFinanceGravarAcordoEmprestimo& SetarDicAcordo(const DicContratosOpenFinance& dic) {
        dic_ = &dic;
        return *this;
    }
    ResultadoGravarAcordoOpenFinance Executar();

    // "PRICE", "SAC", ... of an amortisation code; "Outros" for any other.
    static std::string NomeAmortizacao(int opcao);

private:
    enum class Destino { Ignorado, Existente, Fora, Gravado };
    Destino Gravar(const TRecordAcordo& acordo, std::int64_t& proximoCodigo, std::string& rejeitados,
                   const std::string& grupo);
    bool ContratoExiste(const std::string& numero);

    fw::Sessao& sessao_;
    fw::TnControleMensagem& mensagens_;
    ParametrosOpenFinanceEmprestimo params_;
    const DicContratosOpenFinance* dic_ = nullptr;
};

// The run's nodes of an Open Finance loan service: "Open Finance", the company, then the group; answers the
// group's id.
std::string CriarNosOpenFinanceEmprestimo(fw::Sessao& sessao, fw::TnControleMensagem& mensagens, int empresa,
                                          const std::string& primeiroTexto, const std::string& grupo);

} // namespace vorn
