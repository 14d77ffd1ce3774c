#pragma once
// What differs between the entry reconciliation screen in the desktop program and in the browser: where the
// period, the totals of the marks and the account balances are shown. The screen holds one behaviour object
// made by the factory for its run mode and calls it after each selection and each change of the marks.

#include "core/bank_reconciliation/ConciliacaoLctoCtb.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace fw {
class TnActionList;
class TnClientDataSet;
class TnWidgetContainerLayout;
class TnpqPowerParam;
} // namespace fw

namespace vorn {

// The desktop screen's account panel: its seven texts.
struct TnFraSaldoConciliacaoLcto {
    std::string conta;
    std::string contrapartida;
    std::string periodo;
    std::string saldoAnterior;
    std::string debitos;
    std::string creditos;
    std::string saldoAtual;
};

using SaldosConciliacaoLcto = std::map<std::int64_t, SaldoContaConciliacao>;

class IConciliarLctoCtb {
public:
    virtual ~IConciliarLctoCtb() = default;
    // Setters store their argument and return the object, so that calls chain.
    virtual IConciliarLctoCtb& ClientDataSet(fw::TnClientDataSet& ds) = 0;
    virtual IConciliarLctoCtb& FrameSaldo(TnFraSaldoConciliacaoLcto& frame) = 0;
    virtual IConciliarLctoCtb& ContainerLayout(fw::TnWidgetContainerLayout& layout) = 0;
    virtual IConciliarLctoCtb& ActionList(fw::TnActionList& acoes) = 0;
    virtual IConciliarLctoCtb& PowerParam(fw::TnpqPowerParam& painel) = 0;
    // Once, when the screen is created.
    virtual void ConfigurarTela() = 0;
    // After each selection.
    virtual void AtualizarPeriodo() = 0;
    virtual void AtualizarTotais(std::int64_t quantidade, const fw::Decimal& debito,
                                 const fw::Decimal& credito) = 0;
    // At the end of each selection, with the balance engine's accounts.
    virtual void AtualizarSaldos(const SaldosConciliacaoLcto& saldos) = 0;
};

class IConciliarLctoCtbFactory {
public:
    virtual ~IConciliarLctoCtbFactory() = default;
    virtual std::shared_ptr<IConciliarLctoCtb> CriarControleConciliarLctoCtb(bool desktop) = 0;
};

} // namespace vorn
