#pragma once
// "Conciliar Lançamentos Contábeis": each side of the entries that touch the chosen accounts in a period as
// one grid line with its running balance, marked by the user as checked and saved into the sides'
// reconciliation flags (ConciliacaoLctoCtb, GravarConciliacaoLctoCtb). What the desktop and the browser
// show differently goes through the behaviour object of the run mode.

#include "core/bank_reconciliation/ConciliacaoLctoCtb.h"
#include "core/bank_reconciliation/VornConciliarLctoCtbInterface_U.h"
#include "framework/dm/CartoesCalculados.h"
#include "framework/dm/TnDMPowerParamTab.h"
#include "framework/dm/TnWidgetContainerLayout.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace vorn {

inline constexpr const char* kResultadoConciliarLctoCtb = "nClientDataSet";

class TVornDPConciliarLctoCtb : public fw::TnDMPowerParamTab, public fw::ComCartoesCalculados {
public:
    explicit TVornDPConciliarLctoCtb(fw::Sessao& s);

    const ConciliacaoLctoCtb& Conciliacao() const { return conciliacao_; }
    const TnFraSaldoConciliacaoLcto& FrameSaldo() const { return frameSaldo_; }
    const fw::TnWidgetContainerLayout& ContainerLayout() const { return layout_; }

    // The marks typed in the grid taken in (the totals follow).
    void AplicarMarcas();
    // Enter on a grid line.
    void AlternarLinha(std::size_t linha);
    void ExecutarMarcas(ComandoMarcas comando);
    // The marks written; the selection is read again.
    void Salvar();
    // Every line marked ("Conciliar") or unmarked, then saved.
    void MarcarTodasESalvar(bool marcar);
    void CancelarMarcas();
    // The entry of the grid's current line opened in the entry register.
    void AbrirLcto();
    // "Novo Lancamento": a new entry typed on the entry register, based on the current line's entry.
    void NovoLancamento();

    // Web entry points (JSON in and out).
    nlohmann::json AtualuizaTotalizadorCloudAjax(const nlohmann::json& parametros);
    nlohmann::json GetContaCredDebAjax(const nlohmann::json& parametros);

    std::vector<fw::CartaoCalculado> CartoesCalculados(std::string_view nome) const override;
    std::vector<std::string> PegarRelatorios() const override;

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    int EmpresaAtiva() const;
    FiltroConciliacaoLctoCtb LerFiltro();
    bool ExibeSaldo() const;
    void PreencherGrade();
    void MostrarTotal();
    void Selecionar();

    ConciliacaoLctoCtb conciliacao_;
    std::shared_ptr<IConciliarLctoCtb> FControleConciliarLctoCtb;
    TnFraSaldoConciliacaoLcto frameSaldo_;
    fw::TnWidgetContainerLayout layout_{"nWidgetContainerLayout1"};
    bool preenchendo_ = false;
};

} // namespace vorn
