#pragma once
// The LCDPR register audit: counterparties of the contracts that are not registered persons, and properties
// registered twice. Each problem line carries the class of the process that repairs it and the finding as a
// value that process binds (the CPF/CNPJ, or the codes of the duplicate group separated by ";"); the repair
// opens filtered on it and the audit runs again afterwards.

#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParamGrid.h"

#include <string>
#include <vector>

namespace vorn {

class TVornDPAuditoriaCadastralLCDPR : public fw::TnDMPowerParamGrid {
public:
    explicit TVornDPAuditoriaCadastralLCDPR(fw::Sessao& s);

    static constexpr const char* kResultado = "cdsAuditoria";
    fw::TnClientDataSet& Auditoria() const { return Resultado(kResultado); }

    std::string PegarVerificaSelecao() const override { return {}; }

    // The repair process of the current line, created, filtered on the line's finding and run; none on a
    // title line or an empty result.
    fw::PtrDM CriarManutencao();
    // Opens the current line's repair (in the browser as a tab of its own; otherwise shown and the audit
    // run again when it closes).
    void RealizarManutencao();

protected:
    void ExecutarProcesso() override;

private:
    void GravarAuditoria(const std::string& descricao, const std::string& cadastro, const std::string& chave,
                         int indice, const std::string& filtro);
    void VerificarContrapartes();
    void VerificarImoveisDuplicados();

    bool incluiTitulo_ = false;
};

} // namespace vorn
