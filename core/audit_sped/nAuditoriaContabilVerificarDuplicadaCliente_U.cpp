// Accounts with one description under the cliente reserve.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "core/audit_sped/nAuditoriaContabilVerificarDuplicadaBase_U.h"

namespace vorn {

// Feeds the base check with the CLASSIFCLIENTE reserve and the wording for clients.
class TnAuditoriaContabilVerificarDuplicadaCliente final : public TnAuditoriaContabilVerificarDuplicadaBase {
public:
    std::string Titulo() const override { return "Contas Contábeis Duplicadas para Clientes"; }

protected:
    std::string PegarTipoPessoa() const override { return "Cliente"; }
    std::string PegarCampoReserva() const override { return "CLASSIFCLIENTE"; }
    int PegarIndice() const override { return 8; }
};

// The factory number 3 is separate from the 8 that PegarIndice puts in the findings, so neither
// can replace the other.
static const RegistrarChecagemAuditoria<TnAuditoriaContabilVerificarDuplicadaCliente>
    regVerificarDuplicadaCliente{3};

} // namespace vorn
