#pragma once
// Copies the activity apportionment of one account (ATIVDIFERENCPLESPECRATEIO) to other accounts of the
// company chart: in add mode only to accounts without any apportionment, in replace mode over what they
// have. The copy is one transaction: a failure leaves every account as it was.

#include "framework/dm/TnDMPowerParam.h"

#include <string>

namespace vorn {

class TVornDPDuplicarAtividades : public fw::TnDMPowerParam {
public:
    explicit TVornDPDuplicarAtividades(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;

protected:
    // The company defaults to the selected one.
    void DepoisConfigurar() override;
    // A destination list the code grammar refuses is an error on its item.
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct Contadores {
        int incluidos = 0;
        int alterados = 0;
    };
    Contadores DuplicarAtividades();
};

} // namespace vorn
