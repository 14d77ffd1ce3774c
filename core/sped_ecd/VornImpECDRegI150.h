#pragma once
// Balance periods (I150) and the balances of each account in them (I155): opening-balance entries from the
// first period, and one-sided total entries per period when entries are taken as totals.

#include "core/sped_ecd/VornECDRegIFactory.h"
#include "core/sped_ecd/VornImpECDRegBase.h"

#include <map>
#include <memory>
#include <optional>
#include <set>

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
    // Whether the line gives entries (opening balance or totals).
    bool DaLancamentos() const;
    void GerarPlanoAnterior(std::int64_t conta, const TRecDadosRelac& relacao);
    // Whether the account may get rows in this run: none stored before it, else a warning once.
    bool ContaSemPlanoAnterior(std::int64_t conta);
    void NovoLancamento(std::int64_t conta, std::int64_t centro, bool debito, const fw::Decimal& valor,
                        fw::Data data, std::string complemento, bool abertura = false);

    std::optional<TMapRegistroI155> FRegistro;
    fw::Data FDataInicialExerc;
    // The day before the month in which the company's fiscal year begins.
    fw::Data FDataSaldoInicial;
    // The last previous-chart sequence given to each account in this run.
    std::map<std::int64_t, int> FLstContaPlanoAnteriorSeq;
    // Accounts already warned about previous-chart rows stored before the run.
    std::set<std::int64_t> FLstContaMsg;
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
