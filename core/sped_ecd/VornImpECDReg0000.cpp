#include "core/sped_ecd/VornImpECDReg0000.h"

#include "core/sped_ecd/VornECDRegIFactory.h"
#include "framework/base/Erros.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"

namespace vorn::ecd {

namespace {

// Leading zeros do not count: "0012..." and "12..." are one CNPJ written two ways.
std::string DigitosSemZerosAEsquerda(std::string_view texto) {
    auto digitos = fw::LimparStrToInscricaoFederal(texto);
    const auto inicio = digitos.find_first_not_of('0');
    // A text of zeros alone, or an empty one, becomes empty; substr would throw if given npos.
    return inicio == std::string::npos ? std::string{} : digitos.substr(inicio);
}

} // namespace

// The test for empty keeps a blank CNPJ in the file from matching an establishment whose own CNPJ
// is blank.
bool CnpjDoEstabelecimento(const TnConfigImpECD& config, std::string_view cnpjArquivo) {
    const auto arquivo = DigitosSemZerosAEsquerda(cnpjArquivo);
    return !arquivo.empty() && arquivo == DigitosSemZerosAEsquerda(config.CNPJEstab);
}

TVornImpECDReg0000::TVornImpECDReg0000(fw::TImporterFile& importerFile, TnConfigImpECD& config)
    : TVornImpECDRegBase(importerFile, config) {
    auto& registro = TVornRegIFactory::CriarRegistro0000(importerFile.GetRecords());
    // Assigns instead of accumulating: each 0000 line decides afresh. The event captures this, so
    // the processor must live as long as the engine may read lines.
    registro.SetOnRead([this](fw::TImporterFile&, fw::TRecord& r, bool&) {
        FConfigImpECD.ArquivoValido = CnpjDoEstabelecimento(FConfigImpECD, r.FieldByName("CNPJ").AsString());
    });
    FVornImpECDReg0020 = std::make_unique<TVornImpECDReg0020>(importerFile, config, registro.GetRecords());
    FVornImpECDReg0990 = std::make_unique<TVornImpECDReg0990>(importerFile, config);
}

TVornImpECDReg0020::TVornImpECDReg0020(fw::TImporterFile& importerFile, TnConfigImpECD& config,
                                       fw::TRecords& lista)
    : TVornImpECDRegBase(importerFile, config) {
    TVornRegIFactory::CriarRegistro0020(lista).SetOnRead([this](fw::TImporterFile&, fw::TRecord& r, bool&) {
        // Only raises the flag: a 0020 with another CNPJ does not undo a match, and one match
        // among several is enough.
        if (!FConfigImpECD.ArquivoValido)
            FConfigImpECD.ArquivoValido =
                CnpjDoEstabelecimento(FConfigImpECD, r.FieldByName("CNPJ").AsString());
    });
}

TVornImpECDReg0990::TVornImpECDReg0990(fw::TImporterFile& importerFile, TnConfigImpECD& config)
    : TVornImpECDRegBase(importerFile, config) {
    TVornRegIFactory::CriarRegistro0990(importerFile.GetRecords())
        .SetOnRead([this](fw::TImporterFile&, fw::TRecord&, bool&) { Ler(); });
}

// lido_ is set before the check, so BlocoZeroEncerrado is true even when the file is then refused.
void TVornImpECDReg0990::Ler() {
    lido_ = true;
    FConfigImpECD.BlocoZeroConferido = FConfigImpECD.ArquivoValido;
    if (FConfigImpECD.ArquivoValido) return;
    // The wizard gets the reason as an exception; other runs get it in their message list, when
    // there is one, before the abort.
    if (FConfigImpECD.ImportacaoWizard) throw fw::ENError(kMsgCnpjNaoCorresponde);
    if (FConfigImpECD.mensagens) {
        FConfigImpECD.mensagens->AddErro(kMsgCnpjNaoCorresponde);
        FConfigImpECD.mensagens->AddErro("Abortando");
    }
    fw::Abort();
}

} // namespace vorn::ecd
