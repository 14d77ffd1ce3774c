#pragma once
// Analytic accounts under a client or supplier reserve that share one description; each finding runs the
// merge of duplicated accounts on the reserve's classification pattern.

#include "core/audit_sped/VornDPAuditoriaContabil_U.h"

namespace vorn {

class TnAuditoriaContabilVerificarDuplicadaBase : public IChecagemAuditoria {
public:
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override;

protected:
    virtual std::string PegarTipoPessoa() const = 0;
    // The CFGPLANOESPEC column that holds the reserve's classification.
    virtual std::string PegarCampoReserva() const = 0;
    virtual int PegarIndice() const = 0;
};

} // namespace vorn
