#pragma once
// "Conciliar Clientes e Fornecedores": pairs the open sides of the active company's customer and supplier
// accounts up to the final date by the document number of their complements, and marks the sides of every
// group that nets to zero as reconciled ("1"), all in one transaction; what stays open is shown per account
// as a statement with previous and running balance (ExtratoClienteFornec), which the report prints.

#include "core/bank_reconciliation/AgrupamentoClienteFornec.h"
#include "core/bank_reconciliation/ExtratoClienteFornec.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn {

inline constexpr const char* kResultadoConcilClienteFornec = "cdsConciliacao";

class TVornDPConcilClienteFornec : public fw::TnDMPowerParamTab {
public:
    explicit TVornDPConcilClienteFornec(fw::Sessao& s);

    // Entry sides marked by the last run (0 after a failure).
    std::int64_t TotalConciliados() const { return totalConciliados_; }
    // The entry of the statement's current row opened in the entry register; then the run again, when the
    // user asks for it.
    void AbrirLcto();
    // The statement printed ("Gráfico" or "Texto"); nothing when the user cancels or it is empty.
    std::optional<std::filesystem::path> ExibirRelatorio();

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
    void MontarExtrato(int empresa, const std::vector<LadoAbertoClienteFornec>& lados,
                       const std::vector<std::size_t>& conciliados,
                       const ConfigHistComplClienteFornec& config);
    void LerAnteriores(int empresa, const std::set<std::string>& classificacoes,
                       std::map<std::int64_t, AnteriorClienteFornec>& anteriores);

    std::int64_t totalConciliados_ = 0;
};

} // namespace vorn
