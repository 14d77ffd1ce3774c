#pragma once
// The consolidated balance of one entry of a run (the group or one member) while the pipeline fills it: one
// row per group account and date slot, reached by (account, slot) without a search, and turned into the
// result dataset at the end.

#include "entry_views/consolidation/VornPeriodosSaldoConsolidado_U.h"
#include "entry_views/consolidation/VornPlanoGrupoConsolidado_U.h"
#include "framework/base/Decimal.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace fw {
class TnClientDataSet;
}

namespace vorn {

struct TLinhaSaldoPlano {
    fw::Decimal SaldoAnterior;
    fw::Decimal Debito;
    fw::Decimal Credito;
    fw::Decimal Movimento;
    fw::Decimal SaldoAtual;
    fw::Decimal PercentParticipacao;
    fw::Decimal ValorEliminacaoDebito;
    fw::Decimal ValorEliminacaoCredito;
    fw::Decimal SaldoAjustado;
    // A member value reached the row (zero values included).
    bool RecebeuSaldo = false;

    bool TemValor() const {
        return !SaldoAnterior.IsZero() || !Debito.IsZero() || !Credito.IsZero() || !Movimento.IsZero() ||
               !SaldoAtual.IsZero();
    }
    // Nothing reached it, or its opening, debits and credits are each zero.
    bool SemSaldo() const {
        return !RecebeuSaldo || (SaldoAnterior.IsZero() && Debito.IsZero() && Credito.IsZero());
    }
};

class TSaldoPlano {
public:
    TSaldoPlano(std::shared_ptr<const TPlanoGrupo> plano, std::shared_ptr<const TPeriodosSaldo> periodos);

    const TPlanoGrupo& Plano() const { return *plano_; }
    const TPeriodosSaldo& Periodos() const { return *periodos_; }
    TLinhaSaldoPlano& Linha(int conta, std::size_t slot) { return linhas_[Posicao(conta, slot)]; }
    const TLinhaSaldoPlano& Linha(int conta, std::size_t slot) const { return linhas_[Posicao(conta, slot)]; }
    std::size_t QtdLinhas() const { return linhas_.size(); }
    // After a totalling step: the adjusted balance of each row that received values is its balance.
    void IgualarSaldoAjustado();

    // The result dataset (fields as every consumer reads them), indexed by
    // "DataSaldo;ClassifConta;DescrConta" and on its first row.
    std::unique_ptr<fw::TnClientDataSet> CriarDataSet() const;

private:
    std::size_t Posicao(int conta, std::size_t slot) const {
        return static_cast<std::size_t>(conta) * periodos_->Quantidade() + slot;
    }

    std::shared_ptr<const TPlanoGrupo> plano_;
    std::shared_ptr<const TPeriodosSaldo> periodos_;
    std::vector<TLinhaSaldoPlano> linhas_;
};

// The fields of a consolidated balance dataset, in their order, created empty.
void CriarCamposSaldoPlano(fw::TnClientDataSet& ds);

} // namespace vorn
