#pragma once
// Standard histories (I075): those the system lacks are created, under the file's code or, above the
// largest code a history may have, under the first vacant one unless a history of that description exists;
// those it has may take the file's description. The entry lines get the file's own texts through the
// ProcessarI075 hook.

#include "core/sped_ecd/VornECDRegIFactory.h"
#include "core/sped_ecd/VornImpECDRegBase.h"

#include <map>
#include <optional>
#include <set>
#include <string>

namespace vorn::ecd {

class TVornImpECDRegI075 : public TVornImpECDRegBase {
public:
    static constexpr int kMaiorCodigoHistorico = 32767;

    TVornImpECDRegI075(fw::TImporterFile& importerFile, TnConfigImpECD& config);

    std::string DoProcessarI075(int codigo) const;

private:
    void ProcessarI075();
    void CriarHistorico(int codigo, const std::string& descricao);
    std::optional<int> CodigoVago();

    std::optional<TMapRegistroI075> FRegistro;
    std::map<int, std::string> DicHistoricos;
    // The system's histories (trimmed descriptions), with those this run creates.
    std::map<int, std::string> curHistorico;
    std::map<std::string, int> codigoPorDescricao;
};

} // namespace vorn::ecd
