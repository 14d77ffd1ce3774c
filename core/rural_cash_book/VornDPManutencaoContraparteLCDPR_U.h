#pragma once
// Counterparties of the contracts known only by CPF/CNPJ and name (AUDITORIACONTRAPARTELCDPR): the user
// links each to a registered person, or registers one from the row, and the save turns every linked row
// into a counterparty of its contract and removes it from the list, in one transaction. `pFiltro` is a
// CPF/CNPJ (the audit's finding) that restricts the list.

#include "framework/dm/TnDMPowerParamTab.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

class TVornDPManutencaoContraparteLCDPR : public fw::TnDMPowerParamTab {
public:
    explicit TVornDPManutencaoContraparteLCDPR(fw::Sessao& s);

    static constexpr const char* kResultado = "nClientDataSet";
    fw::TnClientDataSet& Grade() const { return Resultado(kResultado); }

    std::string GetFormClass() const override { return "TVornFPManutencaoContraparteLCDPR"; }
    std::string PegarVerificaSelecao() const override { return {}; }

    // Registers the current row's counterparty as a person (after the user's OK; an already registered
    // CPF/CNPJ is reused) and links it to every listed row of the same CPF/CNPJ.
    void RegistrarPessoa();
    // Writes the linked rows; a refusal or a database failure writes nothing.
    void GravarAlteracoes();
    void CancelarAlteracoes();
    bool PodeFechar();

protected:
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    void CarregarContrapartes();
    void GravarLinhas();

    bool carregando_ = false;
    // Saved counterparties the property gave no single establishment for.
    std::vector<std::int64_t> semEstab_;
};

} // namespace vorn
