#pragma once
// The file's cost centres (I100): those the company lacks, by their code in the file kept as the nickname,
// are created as analytic cost centres numbered after the last one under the cost centre the user chose.

#include "core/sped_ecd/VornECDRegIFactory.h"
#include "core/sped_ecd/VornImpECDRegBase.h"

#include <map>
#include <optional>
#include <string>

namespace vorn::ecd {

class TVornImpECDRegI100 : public TVornImpECDRegBase {
public:
    // Raises "Erro ao criar registro I100: ..." when the chosen cost centre does not exist.
    TVornImpECDRegI100(fw::TImporterFile& importerFile, TnConfigImpECD& config);

    // The company's cost centre of a file code; -1 when none.
    std::int64_t DoProcessarI100(const std::string& centroArquivo) const;

private:
    void CarregarCentros();
    void ProcessarI100();

    std::optional<TMapRegistroI100> FRegistro;
    // Nickname (the file's code) -> cost centre, with those this run creates.
    std::map<std::string, std::int64_t> curCentros;
    std::int64_t FProximoCodigoCentro = 0;
    std::int64_t FProximaClassifCentro = 0;
    std::string FClassifPai;
    std::size_t FLarguraClass = 0;
};

} // namespace vorn::ecd
