#pragma once
// Applies the group's elimination values and holding adjustment entries to the consolidated entry: each
// month's amounts go to the date slot of that month, into the elimination columns and the adjusted balance of
// the account and, for the adjusted balance (and the columns when asked), of its ancestors.

#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoInterfaces_U.h"

#include <cstdint>
#include <unordered_map>

namespace vorn {

class TnGerarSaldoPlanoConsolidadoTotalizarValorEliminacao : public IProcessarPlano {
public:
    explicit TnGerarSaldoPlanoConsolidadoTotalizarValorEliminacao(TPlanoConsolidadoConfig config)
        : config_(std::move(config)) {}
    // Nothing when neither eliminations nor adjustments are asked for.
    void Executar(TListaEmpresas& empresas) override;

private:
    struct Chave {
        int conta = 0;
        std::size_t slot = 0;
        bool operator==(const Chave&) const = default;
    };
    struct HashChave {
        std::size_t operator()(const Chave& c) const noexcept {
            return std::hash<int>{}(c.conta) * 31u + c.slot;
        }
    };
    // What eliminations and adjustments bring to one row.
    struct Efeito {
        bool TemEliminacao = false;
        fw::Decimal Eliminacao;
        // NATURSALDO of the controlling company's account linked to the group account, from the first
        // elimination.
        int NaturezaControladora = 1;
        bool TemAjuste = false;
        fw::Decimal Ajuste; // signed to the account's nature
        fw::Decimal AjusteDebito;
        fw::Decimal AjusteCredito;
    };
    using Efeitos = std::unordered_map<Chave, Efeito, HashChave>;

    void LerNaturezasControladora();
    void SomarEliminacoes();
    void SomarAjustes();
    void SomarEliminacao(int conta, std::size_t slot, const fw::Decimal& valor);
    void Aplicar(TSaldoPlano& saldo) const;
    void AplicarEliminacao(TLinhaSaldoPlano& linha, const TContaPlanoGrupo& conta, const Efeito& e,
                           bool colunas) const;
    int NaturezaControladora(int conta) const;

    TPlanoConsolidadoConfig config_;
    TSaldoPlano* saldo_ = nullptr;
    std::unordered_map<std::int64_t, int> naturezasControladora_;
    Efeitos analiticas_;
    Efeitos sinteticas_;
};

} // namespace vorn
