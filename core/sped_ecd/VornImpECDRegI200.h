#pragma once
// Journal entries (I200) and their lines (I250). Each I200 takes the next transaction number no entry of
// the company used when the run began; a debit line and the credit line after it of the same value join
// into one two-sided entry, any other line is a one-sided entry of its own.

#include "core/sped_ecd/VornECDRegIFactory.h"
#include "core/sped_ecd/VornImpECDRegBase.h"

#include <memory>
#include <optional>
#include <vector>

namespace vorn::ecd {

struct LctoCtbImportado;

class TVornImpECDRegI250 : public TVornImpECDRegBase {
public:
    TVornImpECDRegI250(fw::TImporterFile& importerFile, TnConfigImpECD& config, fw::TRecords& lista);

    std::int64_t FTransacaoCtb = 0;
    std::string FNumeroLcto;
    std::int64_t FLinhaI200 = 0;
    fw::Decimal FValorI200;
    std::string FTipoLancamento;
    fw::Data FDataLctoCtb;
    // The I250 lines read under the current I200, inside the period or not.
    int FPartidas = 0;

private:
    void ProcessarI250();
    LctoCtbImportado& LancamentoDaLinha(const fw::Decimal& valor, const std::string& indicador);
    std::string Complemento() const;

    std::optional<TMapRegistroI250> FRegistro;
    std::string FOldIND_DC;
};

class TVornImpECDRegI200 : public TVornImpECDRegBase {
public:
    TVornImpECDRegI200(fw::TImporterFile& importerFile, TnConfigImpECD& config);

    // An entry of the period whose I200 has no I250 line would be left out without a word: the file is
    // refused naming its line. Runs at each I200 for the one before it, and at the file's end for the last.
    void ConferirPartidas() const;

private:
    void ProcessarI200();
    std::int64_t ProximaTransacao();

    std::optional<TMapRegistroI200> FRegistro;
    std::unique_ptr<TVornImpECDRegI250> FImpECDRegI250;
    std::int64_t FSequencia = 0;
    bool FPrimeira = true;
    // The transaction numbers the company's entries used at the start of the run, from the first one given.
    std::vector<std::int64_t> FTransacoesUsadas;
    std::size_t FProximaUsada = 0;
};

} // namespace vorn::ecd
