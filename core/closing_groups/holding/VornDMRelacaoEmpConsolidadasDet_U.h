#pragma once
// The member companies of a business group by period (RELACAOEMPCONSOLIDADASDET): role, responsible people
// of the controlling company and percentages, with the rules that keep one controlling company per group and
// no company twice in the same role on the same day.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMRelacaoEmpConsolidadasDet : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;

private:
    // The people fields are open and required only on a controlling row; a controlled row has none.
    void ConfigurarResponsaveis();
    bool Controladora();
    void ValidarResponsaveisEPeriodo();
    void ValidarPapelNoGrupo();
    void ValidarSobreposicao();
    void ValidarPercentuais();
};

} // namespace vorn
