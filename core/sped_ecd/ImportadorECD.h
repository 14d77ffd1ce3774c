#pragma once
// The ECD file reader: streams the file through the layout engine, hands each line of a register it knows
// to that register's processor and ends with the run's confirmation. The file must be the establishment's
// (block 0) before any line of block I is taken.

#include "core/sped_ecd/ImpFabricaECD.h"
#include "core/sped_ecd/ImportarECDClasses_U.h"

#include <functional>
#include <memory>

namespace fw {
class TImporterFile;
}

namespace vorn::ecd {

class TVornImpECDRegBase;
class TVornImpECDReg0000;

class TVornECDFactory {
public:
    static std::unique_ptr<TVornImpECDReg0000> CriarReg0000(fw::TImporterFile& importerFile,
                                                            TnConfigImpECD& config);
};

class TImportadorECD {
public:
    // Stores a batch of the run's work, in list order, inside the run's transaction.
    using Gravador = std::function<void(ListaImportacaoECD&)>;

    // The configuration outlives the reader and is not owned.
    TImportadorECD(TnConfigImpECD& config, Gravador gravador);

    // Throws ENError on a fatal line (the error also goes to the message tree), and at the end when a line
    // was reported and passed over: the run is then not confirmed. A file of another establishment outside
    // the wizard ends silently (EAbort) after its two error lines.
    void Importar();

    // Writes and empties the pending list, unless the run writes nothing.
    void GravarObjetos();
    // Called after the last batch, before the run is confirmed: the writer finishes what it holds.
    void SetAoConcluir(std::function<void()> aoConcluir) { aoConcluir_ = std::move(aoConcluir); }

    ListaImportacaoECD& Pendentes() { return fabrica_.Objetos(); }

private:
    void TratarErro(fw::TImporterFile& motor);
    std::string ArquivoParaMensagem() const;
    void LimparGanchos();

    TnConfigImpECD& FConfigImpECD;
    Gravador gravador_;
    std::function<void()> aoConcluir_;
    TImpFabrica fabrica_;
};

} // namespace vorn::ecd
