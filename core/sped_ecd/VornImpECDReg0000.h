#pragma once
// The opening registers of the file (0000, its child 0020 and the end of block 0, 0990): the file must be
// the establishment's, by the CNPJ of 0000 or, in decentralised bookkeeping, of 0020, before anything of
// block I is read.

#include "core/sped_ecd/VornImpECDRegBase.h"

#include <memory>

namespace vorn::ecd {

inline constexpr const char* kMsgCnpjNaoCorresponde = "Cnpj no arquivo não corresponde ao estabelecimento.";

class TVornImpECDReg0990 : public TVornImpECDRegBase {
public:
    TVornImpECDReg0990(fw::TImporterFile& importerFile, TnConfigImpECD& config);
    bool Lido() const { return lido_; }

private:
    void Ler();
    bool lido_ = false;
};

class TVornImpECDReg0020 : public TVornImpECDRegBase {
public:
    TVornImpECDReg0020(fw::TImporterFile& importerFile, TnConfigImpECD& config, fw::TRecords& lista);
};

class TVornImpECDReg0000 : public TVornImpECDRegBase {
public:
    TVornImpECDReg0000(fw::TImporterFile& importerFile, TnConfigImpECD& config);
    // Whether the file's block 0 was closed by its 0990 line, and so the file's owner checked.
    bool BlocoZeroEncerrado() const { return FVornImpECDReg0990->Lido(); }

private:
    std::unique_ptr<TVornImpECDReg0020> FVornImpECDReg0020;
    std::unique_ptr<TVornImpECDReg0990> FVornImpECDReg0990;
};

// Whether the CNPJ of a file line names the establishment: digits compared, an empty one matching nothing.
bool CnpjDoEstabelecimento(const TnConfigImpECD& config, std::string_view cnpjArquivo);

} // namespace vorn::ecd
