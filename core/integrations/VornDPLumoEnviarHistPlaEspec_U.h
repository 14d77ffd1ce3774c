#pragma once
// Sends the accounting histories, the group configuration of the company chart (mask, nature and type of
// the groups 1 to 9) and the company chart to each selected establishment's small-business product (Lumo)
// database, so that its cash movements use this system's accounts and histories. Rows are upserted by the
// product's keys: sending again updates what was sent, and an account's modality set in the product stays.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

class TnGerenteLumo;

class TVornDPLumoEnviarHistPlaEspec : public fw::TnDMPowerParam {
public:
    explicit TVornDPLumoEnviarHistPlaEspec(fw::Sessao& sessao);

protected:
    void ExecutarProcesso() override;

private:
    struct ContagemEnvioLumo {
        std::int64_t historicos = 0;
        std::int64_t mascaras = 0;
        std::int64_t contas = 0;
    };
    ContagemEnvioLumo EnviarEstabelecimento(TnGerenteLumo& gerente);
    std::int64_t Gravar(fw::Conexao& destino, const std::string& tabela, const std::string& sql,
                        const std::vector<std::string>& chaves);

    int FCodigoEmpresa = 0;
    int FCodigoEstab = 0;
    std::string FINSCRFEDERAL;
};

} // namespace vorn
