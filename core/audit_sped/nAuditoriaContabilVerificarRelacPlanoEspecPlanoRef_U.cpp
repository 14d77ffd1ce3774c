// Analytic accounts related to the referential chart neither themselves nor through a synthetic ancestor.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include "framework/accounting/Classificacao.h"

#include <set>

namespace vorn {

// Reports the accounts with TIPOCONTA = 2 that have no relation to the chosen referential chart,
// neither directly nor by classification. One query collects the classifications of the related
// TIPOCONTA = 1 accounts, a second reads the unrelated TIPOCONTA = 2 accounts, and the loop in
// Executar climbs from each of these towards the root looking for a match in the first set. Both
// queries share the same parameters and must refer to the same chart.
class TnAuditoriaContabilVerificarRelacPlanoEspecPlanoRef final : public IChecagemAuditoria {
public:
    std::string Titulo() const override {
        return "Verificar Relacionamento de Contas Específicas com Plano Referencial";
    }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        const ParametrosAuditoria p{{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)},
                                    {"pPlanoRefer", fw::Variant(c.codigoPlanoRefer)}};
        const auto sinteticas = TnAuditoriaContabilFuncoes::Consultar(
            c,
            "select distinct PS.CLASSIFCONTA from PLANOESPEC PS join PLANOESPECPLANOREFER RS on "
            "RS.CODIGOEMPRESA = PS.CODIGOEMPRESA and RS.CONTACTB = PS.CONTACTB where PS.CODIGOEMPRESA = "
            ":pCodigoEmpresa and RS.CODIGOPLANOREFER = :pPlanoRefer and PS.TIPOCONTA = 1",
            p);
        // Kept as a set because it is searched once per level of every account read below.
        std::set<std::string> relacionadas;
        for (const auto& l : sinteticas->Linhas())
            relacionadas.insert(l[0].AsString());
        const auto analiticas = TnAuditoriaContabilFuncoes::Consultar(
            c,
            "select PA.CONTACTB, PA.CLASSIFCONTA, PA.DESCRCONTA from PLANOESPEC PA where PA.CODIGOEMPRESA = "
            ":pCodigoEmpresa and PA.TIPOCONTA = 2 and not exists (select 1 from PLANOESPECPLANOREFER RA "
            "where "
            "RA.CODIGOEMPRESA = PA.CODIGOEMPRESA and RA.CONTACTB = PA.CONTACTB and RA.CODIGOPLANOREFER = "
            ":pPlanoRefer) order by PA.CLASSIFCONTA",
            p);
        constexpr const char* kMovimento = "Relacionamento de Contas Específicas com Plano Referencial";
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        for (const auto& l : analiticas->Linhas()) {
            const auto classif = l[1].AsString();
            bool herdada = false;
            // The climb starts at the account's own classification, so a related synthetic account
            // with the same classification counts as well. With 1.1 in the set, an account 1.1.01
            // misses on its own text and is covered once the shortened text is 1.1. The loop ends
            // at the first match or when no text is left, so the shortening must finally give an
            // empty text.
            for (auto n = classif; !n.empty() && !herdada; n = fw::RetirarUltimoNivelClassificacao(n))
                herdada = relacionadas.count(n) > 0;
            if (herdada) continue;
            const auto conta = l[0].AsInt64();
            // There is no entry behind this finding, so chaveLcto carries the code of the
            // referential chart, in line with fieldNameChave. The filters hold the company,
            // account and chart as text. Designated initializers must follow the order in which
            // the struct declares its fields, which is why descricao stands in a different place
            // in the two arguments.
            coletor.Incluir({.movimento = kMovimento,
                             .chaveLcto = c.codigoPlanoRefer,
                             .contaContabil = conta,
                             .descricao = classif + "  " + l[2].AsString(),
                             .fieldNameChave = "CODIGOPLANOREFER",
                             .indice = 11,
                             .dataModule = "TVornDMPlanoEspecPlanoRefer",
                             .filtros = {{"CODIGOEMPRESA", std::to_string(c.codigoEmpresa)},
                                         {"CONTACTB", std::to_string(conta)},
                                         {"CODIGOPLANOREFER", std::to_string(c.codigoPlanoRefer)}},
                             .tipoTela = TipoTelaAuditoria::Cadastro},
                            {.movimento = kMovimento,
                             .descricao =
                                 "Contas Contábeis Que Não Possuem Relacionamento Com o Plano da Receita "
                                 "Federal do Brasil",
                             .chaveLcto = c.codigoPlanoRefer,
                             .contaContabil = conta});
        }
        return coletor.Retirar();
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilVerificarRelacPlanoEspecPlanoRef>
    regVerificarRelacPlanoEspecPlanoRef{11};

} // namespace vorn
