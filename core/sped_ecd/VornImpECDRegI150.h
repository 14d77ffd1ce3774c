#pragma once
// Balance periods (I150) and the balances of each account in them (I155): opening-balance entries from the
// first period, and one-sided total entries per period when entries are taken as totals.

#include "core/sped_ecd/VornECDRegIFactory.h"
#include "core/sped_ecd/VornImpECDRegBase.h"

#include <memory>
#include <optional>

namespace vorn::ecd {

class TVornImpECDRegI155 : public TVornImpECDRegBase {
public:
    TVornImpECDRegI155(fw::TImporterFile& importerFile, TnConfigImpECD& config, fw::TRecords& lista);

    fw::Data FDatInicial150;
    fw::Data FDatFinal150;
    bool FProcessarSaldos = false;

private:
    void ProcessarI155();
    void GerarLancamentos(std::int64_t conta, std::int64_t centro);
    void NovoLancamento(std::int64_t conta, std::int64_t centro, bool debito, const fw::Decimal& valor,
                        fw::Data data, std::string complemento);

    std::optional<TMapRegistroI155> FRegistro;
    fw::Data FDataInicialExerc;
    // The day before the month in which the company's fiscal year begins.
    fw::Data FDataSaldoInicial;
};

class TVornImpECDRegI150 : public TVornImpECDRegBase {
public:
    TVornImpECDRegI150(fw::TImporterFile& importerFile, TnConfigImpECD& config);

private:
    void ProcessarI150();

    std::optional<TMapRegistroI150> FRegistro;
    std::unique_ptr<TVornImpECDRegI155> FImpECDRegI155;
    bool FJaprocessou = false;
};

} // namespace vorn::ecd
