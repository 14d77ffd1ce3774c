// Result lines of the company's income statement whose detail refers to a line of more than one level;
// each line once.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include "framework/accounting/Classificacao.h"

#include <set>

namespace vorn {

// Follows each statement detail to the line it is calculated from and measures how many levels
// that line's classification has. The SQL picks the candidates: E is the line that owns the detail
// and must be of type 2, 4 or 5, while R is the line the detail refers to through CONTADRECALC.
// The level count is done in C++ with QtdNiveis, so the query returns more rows than are reported.
// A set then keeps a line with several such details from being reported again.
class TnAuditoriaContabilECDClassificacaoContaDREDetalhe final : public IChecagemAuditoria {
public:
    std::string Titulo() const override {
        return "Verificar Demonstração DRE com mais de um nível de classificação no Detalhe";
    }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(
            c,
            "select D.CODIGODRE, D.CONTADRE, R.CLASSIFCONTADRE from DREDETALHE D join DRE E on E.CODIGODRE = "
            "D.CODIGODRE and E.CONTADRE = D.CONTADRE join DRE R on R.CODIGODRE = D.CODIGODRE and R.CONTADRE "
            "= "
            "D.CONTADRECALC join CFGPLANOESPEC C on C.CODIGODRE = D.CODIGODRE where C.CODIGOEMPRESA = "
            ":pCodigoEmpresa and E.TIPOCONTADRE in (2, 4, 5) order by D.CODIGODRE, D.CONTADRE, "
            "D.CONTADRECALC",
            {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}});
        constexpr const char* kMovimento = "Plano Demonstrações Contábeis";
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        std::set<std::int64_t> reportadas;
        for (const auto& l : rs->Linhas()) {
            const auto conta = l[1].AsInt64();
            // The null test has to come before AsString, and the short circuit ensures that order.
            // An account is inserted only after it passes all three tests, so a harmless detail
            // does not hide a later one: for details of 1, 3 and 2 levels on one line, the first
            // is skipped, the second reported and the third skipped as already reported.
            if (reportadas.count(conta) || l[2].IsNull() || fw::QtdNiveis(l[2].AsString()) <= 1) continue;
            reportadas.insert(conta);
            coletor.Incluir(
                TnAuditoriaContabilFuncoes::AchadoECD(
                    13, kMovimento,
                    fmt::format(
                        "A conta {} da DRE possui configuração com mais de um nivel de classificação no "
                        "Detalhe, essa configuração pode gerar duplicidade e/ou diferença informação na "
                        "DRE gerada pela ECD, verifique.",
                        conta),
                    conta, "TVornDMDRE",
                    {{"CODIGODRE", std::to_string(l[0].AsInt64())}, {"CONTADRE", std::to_string(conta)}}),
                {.movimento = kMovimento,
                 .descricao = "Auditoria ECD - configuração DRE com mais de um nível no Detalhe",
                 .chaveLcto = conta});
        }
        return coletor.Retirar();
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilECDClassificacaoContaDREDetalhe>
    regECDClassificacaoContaDREDetalhe{13};

} // namespace vorn
