// Cost-centre lines whose cost centre is not related to their account, the relation read at the nearest
// level of the account and of the cost centre that has one.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include "framework/accounting/Classificacao.h"

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace vorn {

// Executar first loads the configured account and cost-centre pairs, then tests each line of the
// period against them. NivelConta picks the account level whose pairs apply, and Relacionado looks
// for the line's centre, or a level above it, among those pairs.
class TnAuditoriaContabilVerificarContaCtbCentroCusto final : public IChecagemAuditoria {
public:
    std::string Titulo() const override {
        return "Verificar Lançamentos conforme Conta Contábil X Centro de Custos";
    }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        const ParametrosAuditoria p{{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)},
                                    {"pDataInicial", fw::Variant(c.dataInicial)},
                                    {"pDataFinal", fw::Variant(c.dataFinal)}};
        const auto relacao = TnAuditoriaContabilFuncoes::Consultar(
            c,
            "select PS.CLASSIFCONTA, C.CLASSIFCENTROCUSTO from PLESPECCENCUSRELAC P join CENTROCUSTO C on "
            "P.CODIGOEMPRESA = C.CODIGOEMPRESA and P.CODIGOCENTROCUSTO = C.CODIGOCENTROCUSTO join PLANOESPEC "
            "PS "
            "on P.CODIGOEMPRESA = PS.CODIGOEMPRESA and P.CONTACTB = PS.CONTACTB where P.CODIGOEMPRESA = "
            ":pCodigoEmpresa",
            p);
        // Without a configured relation there is nothing to compare with, so no line is reported.
        if (relacao->IsEmpty()) return {};
        for (const auto& l : relacao->Linhas()) {
            contas_.insert(l[0].AsString());
            // A null centre classification is stored as "", which Relacionado does not look up;
            // the account still counts as named by the relation.
            pares_.insert({l[0].AsString(), l[1].IsNull() ? std::string() : l[1].AsString()});
        }
        // distinct works on entry, centre and account together: repeated lines collapse, but one
        // entry can still give several findings when its centres or accounts differ.
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(
            c,
            "select distinct G.CHAVELCTOCTB, G.CODIGOCENTROCUSTO, C.CLASSIFCENTROCUSTO, PS.CLASSIFCONTA "
            "from LCTOCTB L join LCTOGER G on L.CODIGOEMPRESA = G.CODIGOEMPRESA and L.CHAVELCTOCTB = "
            "G.CHAVELCTOCTB join CENTROCUSTO C on G.CODIGOCENTROCUSTO = C.CODIGOCENTROCUSTO and "
            "G.CODIGOEMPRESA = C.CODIGOEMPRESA join PLANOESPEC PS on G.CODIGOEMPRESA = PS.CODIGOEMPRESA and "
            "G.CONTACTB = PS.CONTACTB where L.CODIGOEMPRESA = :pCodigoEmpresa and L.DATALCTOCTB between "
            ":pDataInicial and :pDataFinal and PS.TIPOCONTA = 2 order by G.CHAVELCTOCTB",
            p);
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        for (const auto& l : rs->Linhas()) {
            // The reference points into niveis_ and stays valid, because inserting into a std::map
            // does not move its existing elements.
            const auto& conta = NivelConta(l[3].AsString());
            if (!conta || Relacionado(*conta, l[2].IsNull() ? std::string() : l[2].AsString())) continue;
            const auto chave = l[0].AsInt64();
            coletor.Incluir(
                TnAuditoriaContabilFuncoes::AchadoLcto(
                    c, chave, "Lançamento", "Lançamento com Centro de Custos Diferente do Configurado", 10),
                {.movimento = "Lançamento",
                 .descricao = "Verificar os Códigos dos Centros de Custos informados nos "
                              "Lançamentos Gerenciais",
                 .chaveLcto = chave});
        }
        return coletor.Retirar();
    }

private:
    // The nearest level of the account that the relation names; computed once per account.
    const std::optional<std::string>& NivelConta(const std::string& classif) {
        const auto it = niveis_.find(classif);
        if (it != niveis_.end()) return it->second;
        // An account without a match is cached too, as an empty optional, so its levels are not
        // walked again.
        std::optional<std::string> nivel;
        for (auto n = classif; !n.empty(); n = fw::RetirarUltimoNivelClassificacao(n))
            if (contas_.count(n)) {
                nivel = n;
                break;
            }
        return niveis_.emplace(classif, std::move(nivel)).first->second;
    }
    // The account stays fixed while the centre climbs level by level, so a pair set on a higher
    // centre covers those below it.
    bool Relacionado(const std::string& conta, std::string centro) const {
        for (; !centro.empty(); centro = fw::RetirarUltimoNivelClassificacao(centro))
            if (pares_.count({conta, centro})) return true;
        return false;
    }

    // Executar adds to these members without clearing them, so each run needs a fresh object,
    // which the registered factory function creates on each call.
    std::set<std::string> contas_;
    std::set<std::pair<std::string, std::string>> pares_;
    std::map<std::string, std::optional<std::string>> niveis_;
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilVerificarContaCtbCentroCusto>
    regVerificarContaCtbCentroCusto{10};

} // namespace vorn
