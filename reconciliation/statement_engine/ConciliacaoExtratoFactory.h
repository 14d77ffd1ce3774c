#pragma once
// The engine's services for one movement kind. The kinds differ only in their variant (which tables and
// accounts), so every service is the same class over the kind's variant.

#include "reconciliation/statement_engine/ConciliacaoExtratoAutomatica.h"
#include "reconciliation/statement_engine/ConciliacaoExtratoGerarLctoContabil.h"
#include "reconciliation/statement_engine/ConciliacaoExtratoGerarLctoContabilAuto.h"
#include "reconciliation/statement_engine/ListaLctosContabeis.h"
#include "reconciliation/statement_engine/ListaLctosExtrato.h"
#include "reconciliation/statement_engine/SaldosExtrato.h"
#include "reconciliation/statement_engine/SaldosLctosContabeis.h"
#include "reconciliation/statement_engine/ServicoConciliacaoExtrato.h"

#include <cstdint>
#include <optional>

namespace vorn {

class ConciliacaoExtratoFactory {
public:
    // None for a number that names no kind.
    static std::optional<ConciliacaoExtratoFactory> Para(std::int64_t tipo);
    explicit ConciliacaoExtratoFactory(TnTipoMovimento tipo) : variante_(VarianteDe(tipo)) {}

    TnTipoMovimento Tipo() const { return variante_.tipo; }
    ListaLctosExtrato LctosExtrato() const { return ListaLctosExtrato(variante_); }
    ListaLctosContabeis LctosContabeis() const { return ListaLctosContabeis(variante_); }
    SaldosExtrato LctosExtratoSaldos() const { return SaldosExtrato(variante_); }
    SaldosLctosContabeis LctosContabeisSaldos() const { return SaldosLctosContabeis(variante_); }
    ServicoConciliacaoExtrato Conciliacao(fw::Sessao& sessao) const {
        return ServicoConciliacaoExtrato(sessao, variante_.tipo);
    }
    ConciliacaoExtratoAutomatica Automatica(fw::Sessao& sessao) const {
        return ConciliacaoExtratoAutomatica(sessao, variante_);
    }
    ConciliacaoExtratoGerarLctoContabil GerarLctoContabil(fw::Sessao& sessao) const {
        return ConciliacaoExtratoGerarLctoContabil(sessao, variante_);
    }
    // One class for every kind: the kind is a setting, here the factory's.
    ConciliacaoExtratoGerarLctoContabilAuto GerarLctoContabilAuto(fw::Sessao& sessao) const {
        ConciliacaoExtratoGerarLctoContabilAuto automatico(sessao);
        automatico.TipoMovimento(variante_.tipo);
        return automatico;
    }

private:
    const VarianteConciliacaoExtrato& variante_;
};

} // namespace vorn
