#pragma once
// The company chart's masks derived from the ECD file's account codes: one for the asset and liability
// groups, one for the others. The file is read line by line, never held whole.

#include "core/sped_ecd/VornImportacaoECDInterfaces_U.h"

namespace vorn::ecd {

inline constexpr const char* kMascaraPadraoECD = "9.9.99.999.999.999.999.999";

class TVornImportacaoECDGerarMascara final : public IGerarMascara {
public:
    static std::shared_ptr<IGerarMascara> New() { return std::make_shared<TVornImportacaoECDGerarMascara>(); }

    IGerarMascara& ArquivoECD(std::filesystem::path arquivo) override;
    IGerarMascara& RegistroParaMascara(const std::string& registro) override;
    // Never fails: a file that cannot be read gives the default masks.
    TRecMascara Gerar() override;

    // The mask of one code: its digits turned into 9; the default mask for a code without ".".
    static std::string MascaraDoCodigo(const std::string& codigo);

private:
    void Calcular();

    std::filesystem::path FArquivoECD;
    TRecMascara FMascara;
    TnRegistroParaMascara FRegistroParaMascara = TnRegistroParaMascara::trmI050;
    int FRegistroLido = 0;
};

} // namespace vorn::ecd
