#include "core/sped_ecd/VornImpECDRegI050.h"

#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"

namespace vorn::ecd {

TVornImpECDRegI050::TVornImpECDRegI050(fw::TImporterFile& importerFile, TnConfigImpECD& config)
    : TVornImpECDRegBase(importerFile, config) {
    auto& registro = TVornRegIFactory::CriarRegistroI050(importerFile.GetRecords());
    if (config.OnCarregarI050)
        registro.SetOnRead(config.OnCarregarI050);
    else
        registro.SetOnRead([this](fw::TImporterFile&, fw::TRecord&, bool&) { ProcessarI050(); });
    FRegistro.emplace(registro);
    if (!config.SomenteRegistroI050)
        config.ProcessarI050 = [this](const std::string& conta) { return DoProcessarI050(conta); };
    FImpECDRegI052 = std::make_unique<TVornImpECDRegI052>(importerFile, config, registro.GetRecords());
}

void TVornImpECDRegI050::ProcessarI050() {
    ExigirBlocoZero("I050");
}

TRecDadosRelac TVornImpECDRegI050::DoProcessarI050(const std::string& contaArquivo) const {
    TRecDadosRelac dados;
    auto* relacao = FConfigImpECD.curRelacContas;
    if (!relacao || contaArquivo.empty() || !relacao->Locate("COD_CTA", {fw::Variant(contaArquivo)}))
        return dados;
    const auto texto = [&](const char* campo) {
        const auto& f = relacao->FieldByName(campo);
        return f.IsNull() ? std::string{} : f.AsString();
    };
    const auto& conta = relacao->FieldByName("CONTACTB");
    dados.ContaCtb = conta.IsNull() ? 0 : conta.AsFloat();
    dados.ClassifContaAnterior = texto("COD_AGL");
    dados.ContaCtbAnterior = texto("COD_CTA");
    dados.DescrContaAnterior = texto("CTA");
    return dados;
}

TVornImpECDRegI052::TVornImpECDRegI052(fw::TImporterFile& importerFile, TnConfigImpECD& config,
                                       fw::TRecords& lista)
    : TVornImpECDRegBase(importerFile, config) {
    auto& registro = TVornRegIFactory::CriarRegistroI052(lista);
    if (config.OnCarregarI052) registro.SetOnRead(config.OnCarregarI052);
    FRegistro.emplace(registro);
}

} // namespace vorn::ecd
