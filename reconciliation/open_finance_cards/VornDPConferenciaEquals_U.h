#pragma once
// "Conferência" of the card platform's data: the sales, receipts or advances of one company, operator and
// period beside the entries made from them, the totals of both sides, and the actions that make the entries
// of the card rows marked and delete the entries marked. Every rule is the conference's (ConferenciaEquals).

#include "framework/dm/CartoesCalculados.h"
#include "framework/dm/TnDMPowerParam.h"
#include "reconciliation/open_finance_cards/ConferenciaEquals.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

inline constexpr const char* kResultadoDadosEquals = "CdsDadosEquals";
inline constexpr const char* kResultadoLctosEquals = "CdsLctosContabeis";

class TVornDPConferenciaEquals : public fw::TnDMPowerParam, public fw::ComCartoesCalculados {
public:
    explicit TVornDPConferenciaEquals(fw::Sessao& s);

    const ConferenciaEquals& Conferencia() const { return conferencia_; }
    // The entries of the card rows marked, then both sides read again.
    void GerarLancamentos();
    // The entries marked deleted, their card rows opened again, then both sides read again.
    void ExcluirLancamentos();
    // The entry of the entry grid's current row opened in the entry register.
    void AbrirLcto();
    // The marks of one side followed on the other, by the rows' common key: a posted card row marked or
    // cleared takes its entries with it; an entry marked marks its card row and the row's other entries.
    void MarcarLctosDosCartoes();
    void MarcarCartoesDosLctos();

    std::vector<fw::CartaoCalculado> CartoesCalculados(std::string_view nome) const override;
    std::string GetFormClass() const override { return "TVornFPConferenciaEquals"; }

protected:
    void ExecutarProcesso() override;

private:
    TConferenciaDadosEqualsParams LerPainel();
    void Carregar();
    void PreencherGrades();
    void MostrarColunasDoTipo();
    void InformarTela();
    // The positions of the rows marked in a grid (the grid keeps the conference's order).
    std::vector<std::size_t> Marcadas(const char* resultado);

    ConferenciaEquals conferencia_;
};

} // namespace vorn
