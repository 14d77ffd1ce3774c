// Analytic accounts that share their classification with a synthetic account of the company.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

// Looks for accounts of TIPOCONTA 2 whose CLASSIFCONTA is also carried by an account of another
// type in the same company. The comparison happens wholly in the SQL, and the loop turns each
// account returned into one finding. The audited dates are not used, since the chart itself is
// tested and not its entries.
class TnAuditoriaContabilECDContaAnaliticaMesmoNivelContaSintetica final : public IChecagemAuditoria {
public:
    std::string Titulo() const override {
        return "Verificar Plano de Contas com contas Analíticas no mesmo nível das contas Sintéticas";
    }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        // Because S must differ from P in TIPOCONTA, an account never matches itself. If 1.1.01 is
        // held by one account of type 2 and one of type 1, the first is reported; two accounts of
        // type 2 sharing it are not. Using exists rather than a join keeps one row per account
        // however many others share the classification.
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(
            c,
            "select P.CONTACTB, P.DESCRCONTA from PLANOESPEC P where P.CODIGOEMPRESA = :pCodigoEmpresa and "
            "P.TIPOCONTA = 2 and exists (select 1 from PLANOESPEC S where S.CODIGOEMPRESA = P.CODIGOEMPRESA "
            "and "
            "S.CLASSIFCONTA = P.CLASSIFCONTA and S.TIPOCONTA <> P.TIPOCONTA) order by P.CLASSIFCONTA, "
            "P.CONTACTB",
            {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}});
        constexpr const char* kMovimento = "Plano de Contas";
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        // The account is identified in the key list by company and CONTACTB; the key argument is
        // -1 and chaveLcto is left at its default.
        for (const auto& l : rs->Linhas()) {
            const auto conta = l[0].AsInt64();
            coletor.Incluir(
                TnAuditoriaContabilFuncoes::AchadoECD(
                    25, kMovimento,
                    fmt::format(
                        "Conta {} - {} cadastrada na mesma estrutura hierárquica da conta sintética de "
                        "nível superior. Favor Verifique.",
                        conta, l[1].AsString()),
                    -1, "TVornDMPlanoEspec",
                    {{"CODIGOEMPRESA", std::to_string(c.codigoEmpresa)},
                     {"CONTACTB", std::to_string(conta)}}),
                {.movimento = kMovimento,
                 .descricao = "Plano de Contas com conta Analíticas no mesmo nível das contas Sintéticas."});
        }
        return coletor.Retirar();
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilECDContaAnaliticaMesmoNivelContaSintetica>
    regECDContaAnaliticaMesmoNivelContaSintetica{25};

} // namespace vorn
