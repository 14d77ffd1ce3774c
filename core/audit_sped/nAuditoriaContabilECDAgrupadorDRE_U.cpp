// Grouped result lines printed always, in the company's own income statement.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

// Runs one query that joins DRE to CFGPLANOESPEC, so only statement lines whose CODIGODRE is
// configured for the audited company are tested. Every row that comes back is already a finding:
// the type and print conditions sit in the SQL, and the loop only turns rows into messages. The
// dates of the context play no part, so the result is the same for whatever period is audited.
class TnAuditoriaContabilECDAgrupadorDRE final : public IChecagemAuditoria {
public:
    std::string Titulo() const override { return "Verificar DRE com Configuração de Resultado Agrupado"; }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(
            c,
            "select D.CODIGODRE, D.CONTADRE from DRE D join CFGPLANOESPEC C on C.CODIGODRE = D.CODIGODRE "
            "where "
            "C.CODIGOEMPRESA = :pCodigoEmpresa and D.TIPOCONTADRE = 5 and D.IMPRIMIRCONTADRE = 1 order by "
            "D.CONTADRE",
            {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}});
        constexpr const char* kMovimento = "Plano Demonstrações Contábeis";
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        // Without rows the loop adds nothing and the result is whatever Retirar gives for a group
        // with no entries. Columns are read by position, l[0] being CODIGODRE and l[1] CONTADRE,
        // so a change to the select list must be carried over here.
        for (const auto& l : rs->Linhas()) {
            const auto conta = l[1].AsInt64();
            coletor.Incluir(
                TnAuditoriaContabilFuncoes::AchadoECD(
                    18, kMovimento,
                    fmt::format(
                        "Na conta {} da DRE configurada está com a Configuração de Resultado Agrupado e "
                        "como Imprimir Sempre, essa configuração pode gerar duplicidade de informação na "
                        "DRE gerada pela ECD, verifique.",
                        conta),
                    conta, "TVornDMDRE",
                    {{"CODIGODRE", std::to_string(l[0].AsInt64())}, {"CONTADRE", std::to_string(conta)}}),
                {.movimento = kMovimento,
                 .descricao = "Configuração de Resultado Agrupado - Imprimir Sempre",
                 .chaveLcto = conta});
        }
        return coletor.Retirar();
    }
};

// The number here is also passed to AchadoECD above, so renumbering the check means changing both
// places.
static const RegistrarChecagemAuditoria<TnAuditoriaContabilECDAgrupadorDRE> regECDAgrupadorDRE{18};

} // namespace vorn
