// Accounts moved in the period without a link of the company's own to the referential chart.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

// The query does all the selection, and the loop turns each returned account into one finding
// under a shared heading.
class TnAuditoriaContabilECDPlanoReferencial final : public IChecagemAuditoria {
public:
    std::string Titulo() const override {
        return "Verificar Relacionamento de Contas Padrões com Plano Referencial";
    }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        // Debit and credit accounts are gathered by a union, which drops repeats: an account
        // debited and credited in the period still comes out once. The null tests keep one-sided
        // entries from adding an empty account. A link counts only when it belongs to this company
        // and to the plan in codigoPlanoRefer, so an account linked to another plan alone is still
        // listed.
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(
            c,
            "select M.CONTACTB from (select L.CONTACTBCRED CONTACTB from LCTOCTB L where L.CODIGOEMPRESA = "
            ":pCodigoEmpresa and L.DATALCTOCTB between :pDataInicial and :pDataFinal and L.CONTACTBCRED is "
            "not "
            "null union select L.CONTACTBDEB from LCTOCTB L where L.CODIGOEMPRESA = :pCodigoEmpresa and "
            "L.DATALCTOCTB between :pDataInicial and :pDataFinal and L.CONTACTBDEB is not null) M where not "
            "exists (select 1 from PLANOESPECPLANOREFER R where R.CODIGOEMPRESA = :pCodigoEmpresa and "
            "R.CONTACTB = M.CONTACTB and R.CODIGOPLANOREFER = :pPlanoRef) order by M.CONTACTB",
            {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)},
             {"pDataInicial", fw::Variant(c.dataInicial)},
             {"pDataFinal", fw::Variant(c.dataFinal)},
             {"pPlanoRef", fw::Variant(c.codigoPlanoRefer)}});
        ColetorAuditoria coletor;
        // Begun once, outside the loop, so only the first account carries the heading; with no
        // rows the result is simply empty.
        coletor.IniciarGrupo();
        for (const auto& l : rs->Linhas()) {
            const auto conta = l[0].AsInt64();
            // The account number is the key here. The filters use parameter names rather than
            // column names, and the finding is marked Processo instead of the default Cadastro.
            coletor.Incluir(
                TnAuditoriaContabilFuncoes::AchadoECD(
                    14, "Relacionamento de Contas Padrões com Plano Ref",
                    fmt::format(
                        "Conta Contábil nº {} apresenta movimento, mas não tem referencial vinculada.",
                        conta),
                    conta, "TVornDPRelacPlanoReferPlanoEspec",
                    {{"pCodigoEmpresa", std::to_string(c.codigoEmpresa)},
                     {"pCodigoPlanoRefer", std::to_string(c.codigoPlanoRefer)}},
                    TipoTelaAuditoria::Processo),
                {.movimento = "Relacionamento de Contas padrões com Plano Ref",
                 .descricao = Titulo(),
                 .chaveLcto = conta});
        }
        return coletor.Retirar();
    }
};

// Registered under 14, the code given to each finding above.
static const RegistrarChecagemAuditoria<TnAuditoriaContabilECDPlanoReferencial> regECDPlanoReferencial{14};

} // namespace vorn
