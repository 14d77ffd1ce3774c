#include "core/bank_reconciliation/VornConciliarLctoCtbCloud_U.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/dm/TnWidgetContainerLayout.h"
#include "framework/dm/TnpqPowerParam.h"

#include <charconv>

namespace vorn {
namespace {

// The grid's current row takes the values (a row must exist: an empty grid has nothing to show them on).
template <class F> void NaLinhaAtualConciliarLctoCloud(fw::TnClientDataSet* ds, F&& gravar) {
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    ds->Edit();
    gravar(*ds);
    ds->Post();
}

std::string TextoContaConciliarLctoCloud(const SaldosConciliacaoLcto& saldos, std::int64_t conta) {
    const auto it = saldos.find(conta);
    if (it == saldos.end()) return {};
    return std::to_string(conta) + " - " + it->second.classificacao + " " + it->second.descricao;
}

// The panel's account list when it names one account only.
std::optional<std::int64_t> ContaUnicaConciliarLctoCloud(const std::string& texto) {
    const auto t = fw::Trim(texto);
    std::int64_t v = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || erro != std::errc() || fim != t.data() + t.size() || v == 0) return std::nullopt;
    return v;
}

} // namespace

std::shared_ptr<IConciliarLctoCtb> TnConciliarLctoCtbCloud::New() {
    return std::make_shared<TnConciliarLctoCtbCloud>();
}

void TnConciliarLctoCtbCloud::ConfigurarTela() {
    if (!FnClientDataSet) return;
    // The mark is picked from "Sim"/"Não" on the page.
    if (auto* campo = FnClientDataSet->FindField("Conciliar")) campo->SetDisplayLabel("Conciliar");
}

void TnConciliarLctoCtbCloud::DefinirTexto(const char* widget, std::string texto) {
    if (FnContainerLayout) FnContainerLayout->Item(widget).SetDef("Text", std::move(texto));
}

void TnConciliarLctoCtbCloud::AtualizarPeriodo() {
    LerPeriodo();
    DefinirTexto("Widget12", TextoPeriodo());
}

void TnConciliarLctoCtbCloud::AtualizarTotais(std::int64_t quantidade, const fw::Decimal& debito,
                                              const fw::Decimal& credito) {
    NaLinhaAtualConciliarLctoCloud(FnClientDataSet, [&](fw::TnClientDataSet& ds) {
        fw::GravarAutomatico(ds.FieldByName("TotalLctoSelecionado"), fw::Variant(quantidade));
        fw::GravarAutomatico(ds.FieldByName("ValorDebito"), fw::Variant(debito));
        fw::GravarAutomatico(ds.FieldByName("ValorCredito"), fw::Variant(credito));
        fw::GravarAutomatico(ds.FieldByName("ValorDiferenca"),
                             fw::Variant(fw::RoundValor(debito - credito, 2)));
    });
}

void TnConciliarLctoCtbCloud::MontarTextoContas(const SaldosConciliacaoLcto& saldos) {
    if (!FnClientDataSet || !FnClientDataSet->Active() || FnClientDataSet->IsEmpty()) return;
    const auto& conta = FnClientDataSet->FieldByName("ContaCtb");
    const auto& cpart = FnClientDataSet->FieldByName("Contrapartida");
    if (const auto texto = TextoContaConciliarLctoCloud(saldos, conta.IsNull() ? 0 : conta.AsInt64());
        !texto.empty())
        DefinirTexto("Widget10", "Conta: " + texto);
    const auto contrapartida = cpart.IsNull() ? 0 : cpart.AsInt64();
    const auto textoCpart =
        contrapartida > 0 ? TextoContaConciliarLctoCloud(saldos, contrapartida) : std::string();
    DefinirTexto("Widget11", textoCpart.empty() ? std::string(" ") : "Contraparte: " + textoCpart);
}

void TnConciliarLctoCtbCloud::AtualizarSaldos(const SaldosConciliacaoLcto& saldos) {
    MontarTextoContas(saldos);
    if (!FnPowerParam) return;
    // Balances of one account only: for a list they would add up accounts of different natures.
    const auto conta = ContaUnicaConciliarLctoCloud(FnPowerParam->Param("pContaCtb").GetAsString());
    if (!conta) return;
    const auto it = saldos.find(*conta);
    if (it == saldos.end()) return;
    NaLinhaAtualConciliarLctoCloud(FnClientDataSet, [&](fw::TnClientDataSet& ds) {
        fw::GravarAutomatico(ds.FieldByName("SaldoAnterior"), fw::Variant(it->second.anterior));
        fw::GravarAutomatico(ds.FieldByName("TotalCredito"), fw::Variant(it->second.credito));
        fw::GravarAutomatico(ds.FieldByName("TotalDebito"), fw::Variant(it->second.debito));
        fw::GravarAutomatico(ds.FieldByName("SaldoAtual"), fw::Variant(it->second.atual));
    });
}

} // namespace vorn
