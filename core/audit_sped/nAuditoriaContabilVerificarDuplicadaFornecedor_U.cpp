// Accounts with one description under the fornecedor reserve.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "core/audit_sped/nAuditoriaContabilVerificarDuplicadaBase_U.h"

namespace vorn {

// Feeds the base check with the CLASSIFFORNEC reserve and the wording for suppliers.
class TnAuditoriaContabilVerificarDuplicadaFornecedor final
    : public TnAuditoriaContabilVerificarDuplicadaBase {
public:
    std::string Titulo() const override { return "Contas Contábeis Duplicadas para Fornecedores"; }

protected:
    std::string PegarTipoPessoa() const override { return "Fornecedor"; }
    std::string PegarCampoReserva() const override { return "CLASSIFFORNEC"; }
    int PegarIndice() const override { return 9; }
};

// Registered under 4, while its findings carry index 9; the first selects the check, the second
// belongs to its results.
static const RegistrarChecagemAuditoria<TnAuditoriaContabilVerificarDuplicadaFornecedor>
    regVerificarDuplicadaFornecedor{4};

} // namespace vorn
