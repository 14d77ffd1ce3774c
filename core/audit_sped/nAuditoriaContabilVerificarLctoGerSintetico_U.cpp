// Cost-centre lines posted to synthetic cost centres, one group per nature met.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

// Lists the entries that have cost-centre lines on a cost centre with TIPOCENTROCUSTO = 1, debits
// before credits. Executar walks the sorted rows once and opens a new group in the collector
// whenever the nature changes, so the grouping depends on the order of the query.
class TnAuditoriaContabilVerificarLctoGerSintetico final : public IChecagemAuditoria {
public:
    std::string Titulo() const override { return "Verificar Lançamentos em Centros de Custos Sintéticos"; }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        ParametrosAuditoria p{{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}};
        // distinct reduces several lines of the same entry and nature to one row, while an entry
        // hit on both sides keeps two. Sorting by nature descending puts 1 before -1 and keeps
        // each nature together.
        const auto sql = fmt::format(
            "select distinct LG.CHAVELCTOCTB, LG.NATURLCTOCTB from LCTOGER LG "
            "join CENTROCUSTO C on C.CODIGOEMPRESA = LG.CODIGOEMPRESA and C.CODIGOCENTROCUSTO = "
            "LG.CODIGOCENTROCUSTO join LCTOCTB L on L.CODIGOEMPRESA = LG.CODIGOEMPRESA and L.CHAVELCTOCTB = "
            "LG.CHAVELCTOCTB where C.TIPOCENTROCUSTO = 1 and LG.CODIGOEMPRESA = :pCodigoEmpresa{}{} "
            "order by 2 desc, 1",
            TnAuditoriaContabilFuncoes::ClausulaPeriodo(c, "L", p),
            TnAuditoriaContabilFuncoes::ClausulaUsuario(c, "L", p));
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(c, sql, p);
        ColetorAuditoria coletor;
        int grupo = 1;
        std::optional<int> naturezaAnterior;
        for (const auto& l : rs->Linhas()) {
            const int natureza = l[1].AsInt();
            // The empty optional differs from every int, so the first row opens a group too. The
            // counter starts at 1 and is raised before use: the first nature met gets 2 and the
            // second 3, and if only credits are found they get 2.
            if (natureza != naturezaAnterior) {
                ++grupo;
                coletor.IniciarGrupo();
                naturezaAnterior = natureza;
            }
            const bool debito = natureza == 1;
            const auto chave = l[0].AsInt64();
            coletor.Incluir(
                TnAuditoriaContabilFuncoes::AchadoLcto(
                    c, chave, "Lançamento",
                    fmt::format("Lançamento de {} em Conta Sintética", debito ? "Débito" : "Crédito"), grupo),
                {.movimento = "Lançamento Gerencial",
                 .descricao = fmt::format("Verificar Lançamentos em Centros de Custos Sintéticos - {}",
                                          debito ? "Débitos" : "Créditos"),
                 .chaveLcto = chave});
        }
        return coletor.Retirar();
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilVerificarLctoGerSintetico>
    regVerificarLctoGerSintetico{7};

} // namespace vorn
