// A company without any account defined as SPED - Contas de Compensação.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

// Counts the company's DEFPLANOESPEC rows with TIPOCONTA 27 and yields a single finding when there
// are none. It is a yes-or-no test on the company's setup, so the audited dates are not used and
// one matching row is enough to pass. The finding is keyed by the company code, because there is
// no account or entry to point at.
class TnAuditoriaContabilECDCadastroContasCompensacao final : public IChecagemAuditoria {
public:
    std::string Titulo() const override {
        return "Verificar Empresa sem definição de contas (Sped Contas de Compensação)";
    }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(
            c, "select count(*) from DEFPLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa and TIPOCONTA = 27",
            {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}});
        // A count without group by returns one row even when nothing matches, so cell (0, 0)
        // exists and holds 0 in that case. A count of 1 leaves here with an empty list; 0 goes on
        // to the message.
        if (rs->Valor(0, 0).AsInt64() > 0) return {};
        constexpr const char* kMovimento =
            "Plano de Contas sem definição de contas (Sped Contas de Compensação)";
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        coletor.Incluir(TnAuditoriaContabilFuncoes::AchadoECD(
                            27, kMovimento,
                            fmt::format("A Empresa {}, não possui nenhuma conta definida como SPED - Contas "
                                        "de Compensação, isso pode "
                                        "ocasionar erros no ECD-Sped Contábil.",
                                        c.codigoEmpresa),
                            c.codigoEmpresa, "TVornDMDefPlanoEspec",
                            {{"CODIGOEMPRESA", std::to_string(c.codigoEmpresa)}, {"TIPOCONTA", "27"}}),
                        {.movimento = kMovimento,
                         .descricao = "Plano de Contas sem definição de contas (Sped Contas de Compensação).",
                         .chaveLcto = c.codigoEmpresa});
        return coletor.Retirar();
    }
};

// Check number and TIPOCONTA are both 27 in this class, but they are separate values: the SQL and
// the key list use the account type, AchadoECD and this line the check number.
static const RegistrarChecagemAuditoria<TnAuditoriaContabilECDCadastroContasCompensacao>
    regECDCadastroContasCompensacao{27};

} // namespace vorn
