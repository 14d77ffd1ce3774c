#pragma once
// The data import from the document-synchronisation service (section `Kaf`): lists the documents of the
// chosen data groups for a company, establishment and period, and hands each to the importer registered
// for its group, with the session marked as importing (EhImportacaoKaf) and the panel's company and
// establishment selected. One document's failure is reported under its own line; the others go on. A
// module's screen chooses its data groups and may run the import again (Reimportar) after the user edited
// what the import reads.

#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fw {

class TnKafDPImportacaoBase : public TnDMPowerParam {
public:
    // The panel, result grid and menu entry every import screen shares.
    static const DeclaracaoProcesso& DeclaracaoImportacaoKaf();

    explicit TnKafDPImportacaoBase(Sessao& sessao);

    // Runs the import again with the panel as it stands; nothing when it never ran.
    void Reimportar();
    int Importados() const { return importados_; }
    int NaoImportados() const { return naoImportados_; }

protected:
    // The accounting data groups (group 100: the ERP's journal entries).
    void ConfigurarGruposDeDadosContabil();
    void ConfigurarWidgets();
    // The counts of the last run, as a summary line.
    void AtualizarWidgets();
    void ExecutarProcesso() override;

    const std::vector<std::string>& Grupos() const { return grupos_; }

private:
    struct DocumentoKaf {
        std::int64_t id = 0;
        int grupo = 0;
    };
    // The listing's documents; a listing of another shape raises, it is never "nothing found".
    std::vector<DocumentoKaf> ListarDocumentos(const nlohmann::json& lista) const;

    std::vector<std::string> grupos_;
    bool executou_ = false;
    int importados_ = 0;
    int naoImportados_ = 0;
};

} // namespace fw
