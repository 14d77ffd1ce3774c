#pragma once
// Adds each member's balances into the group accounts its accounts are linked to, in the consolidated entry
// and, with detail per company, in the member's own: signed to the group account's nature, debits and
// credits as the member reports them. An analytic account without a link of its own takes the link of the
// synthetic account above it in the member's chart.

#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoInterfaces_U.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorn {

class TnGerarSaldoPlanoConsolidadoTotalizarAnaliticas : public IProcessarPlano {
public:
    explicit TnGerarSaldoPlanoConsolidadoTotalizarAnaliticas(TPlanoConsolidadoConfig config)
        : config_(std::move(config)) {}
    void Executar(TListaEmpresas& empresas) override;

private:
    struct Chave {
        std::int64_t conta = 0;
        std::size_t slot = 0;
        bool operator==(const Chave&) const = default;
    };
    struct HashChave {
        std::size_t operator()(const Chave& c) const noexcept {
            return std::hash<std::int64_t>{}(c.conta) * 31u + c.slot;
        }
    };
    // One member account in one slot, over the member's periods.
    struct SaldoMembro {
        fw::Decimal SaldoAnterior;
        fw::Decimal Debito;
        fw::Decimal Credito;
        fw::Decimal Movimento;
        fw::Decimal SaldoAtual;
        fw::Decimal Percentual;
        int Natureza = 1;
    };
    using SaldosMembro = std::unordered_map<Chave, SaldoMembro, HashChave>;
    // Member account -> index of its group account in the chart.
    using LigacoesMembro = std::unordered_map<std::int64_t, int>;

    void ProcessarSaldo(const TDadosEmpresa& empresa, const TPeriodoMembro& periodo,
                        fw::TnClientDataSet& saldo);
    LigacoesMembro LerLigacoes(int empresa) const;
    void Aplicar(const TDadosEmpresa& empresa, const SaldosMembro& saldos);

    TPlanoConsolidadoConfig config_;
    TListaEmpresas* empresas_ = nullptr;
    const TSaldoPlano* modelo_ = nullptr;
    std::vector<int> naturezaGrupo_;
    SaldosMembro saldosMembro_;
};

} // namespace vorn
