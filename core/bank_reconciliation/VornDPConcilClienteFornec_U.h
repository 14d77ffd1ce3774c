#pragma once
// "Conciliar Clientes e Fornecedores": pairs the open sides of the active company's customer and supplier
// accounts up to the final date by the document number of their complements, and marks the sides of every
// group that nets to zero as reconciled ("1"), all in one transaction.

#include "core/bank_reconciliation/AgrupamentoClienteFornec.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace vorn {

class TVornDPConcilClienteFornec : public fw::TnDMPowerParam {
public:
    explicit TVornDPConcilClienteFornec(fw::Sessao& s);

    // Entry sides marked by the last run (0 after a failure).
    std::int64_t TotalConciliados() const { return totalConciliados_; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct Classificacoes {
        std::set<std::string> cliente;
        std::set<std::string> fornecedor;
        int Tipo(const std::string& classif) const;
    };
    int EmpresaAtiva();
    int Grupo();
    ConfigHistComplClienteFornec LerConfiguracao(int grupo);
    Classificacoes LerClassificacoes(int empresa, int grupo);
    std::vector<LadoAbertoClienteFornec> LerLadosAbertos(int empresa, const Classificacoes& classif);
    std::int64_t GravarMarcas(int empresa, const std::vector<LadoAbertoClienteFornec>& lados,
                              const std::vector<std::size_t>& conciliados);

    std::int64_t totalConciliados_ = 0;
};

} // namespace vorn
