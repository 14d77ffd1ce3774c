// A company without any account defined as SPED - Outras Contas.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

// Counts the company's DEFPLANOESPEC rows with TIPOCONTA 28 and yields a single finding when there
// are none. The audited dates are not used, and the number of matching rows beyond the first makes
// no difference.
class TnAuditoriaContabilECDCadastroOutrasContas final : public IChecagemAuditoria {
public:
    std::string Titulo() const override {
        return "Verificar Empresa sem definição de contas (Sped Outras Contas)";
    }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(
            c, "select count(*) from DEFPLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa and TIPOCONTA = 28",
            {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}});
        // The aggregate gives one row even for a company with no definitions, so the cell can be
        // read without testing for an empty set. Leaving here returns an empty list and no
        // collector is created.
        if (rs->Valor(0, 0).AsInt64() > 0) return {};
        constexpr const char* kMovimento = "Plano de Contas sem definição de contas (Sped Outras Contas)";
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        coletor.Incluir(
            TnAuditoriaContabilFuncoes::AchadoECD(
                28, kMovimento,
                fmt::format(
                    "A Empresa {}, não possui nenhuma conta definida como SPED - Outras Contas, isso pode "
                    "ocasionar erros no ECD-Sped Contábil.",
                    c.codigoEmpresa),
                c.codigoEmpresa, "TVornDMDefPlanoEspec",
                {{"CODIGOEMPRESA", std::to_string(c.codigoEmpresa)}, {"TIPOCONTA", "28"}}),
            {.movimento = kMovimento,
             .descricao = "Plano de Contas sem definição de contas (Sped Outras Contas)",
             .chaveLcto = c.codigoEmpresa});
        return coletor.Retirar();
    }
};

// The literal 28 serves twice in this class, as account type in the query and key list and as
// check number in AchadoECD and here. Changing one meaning must not touch the other.
static const RegistrarChecagemAuditoria<TnAuditoriaContabilECDCadastroOutrasContas>
    regECDCadastroOutrasContas{28};

} // namespace vorn
