#pragma once
// "Visualizador de Avisos Kaf": the documents the document-synchronisation service holds for a company,
// establishment and period. The user imports the selected ones (each through the importer registered for
// its data group), invalidates them on the service, or invalidates them and deletes the journal entries
// their earlier imports created (the entry purge, run by class name in the same transaction, committed only
// once the service confirmed the invalidation). Rows leave the grid only after the service confirmed.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class TnClientDataSet;
}

namespace vorn {

class TnKafDPVisualizaAvisos : public fw::TnDMPowerParam {
public:
    explicit TnKafDPVisualizaAvisos(fw::Sessao& s);

    fw::TnClientDataSet& Grade();

    // The grid from the service.
    void CarregarAvisos();
    // Reads one listing reply (an array of groups) into the grid.
    void CarregarGrupos(std::string_view resposta);

    void actInvalidarRegistros();
    void actInvalidarExcluirRegistros();
    void actImportarDocExecute();

    // The selected rows' ids, last row first; the grid is left as it is.
    std::vector<std::int64_t> PegarIdsSelecionados();
    // Posts the invalidation of `ids`, two attempts at most; a refusal by the service raises at once.
    void EnviarInvalidacao(const std::vector<std::int64_t>& ids);

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    void CarregarDocumentos(const std::string& pagina, int grupo);
    void AcrescentarDocumentos(const nlohmann::json& documentos, int grupo);
    void InvalidarEExcluir(const std::vector<std::int64_t>& ids);
    void RemoverLinhas(const std::vector<std::int64_t>& ids);
    void ImportarDocumentosSelecionados();
    void ExecutarLimpezaPorNome(const std::string& classe, const std::string& ids);
};

// {"dadosId": [15,12]}
std::string CorpoInvalidacaoKaf(const std::vector<std::int64_t>& ids);

} // namespace vorn
