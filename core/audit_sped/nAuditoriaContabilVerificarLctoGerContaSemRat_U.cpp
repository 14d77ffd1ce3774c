// Cost-centre lines on the side of an account that is not split over cost centres.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

// Finds entries with cost-centre lines on a side whose account is not one that is split over cost
// centres. The query keeps only entries that have such lines and counts them per side; Executar
// passes each row to Lado once for credit and once for debit. Lado tests the account's
// classification against the list read once for the run. The two collectors are joined at the end,
// credit first.
class TnAuditoriaContabilVerificarLctoGerContaSemRat final : public IChecagemAuditoria {
public:
    std::string Titulo() const override {
        return "Verificar Lançamentos em Contas sem Distribuição Gerencial";
    }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        ParametrosAuditoria p{{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}};
        // The lines are counted in subselects instead of being joined, so they do not multiply the
        // entry's row. Lado's arguments are picked by position: columns 1 to 3 and count 7 belong
        // to the debit, 4 to 6 and count 8 to the credit. A column added in the middle shifts them
        // all.
        const auto sql = fmt::format(
            "select LC.CHAVELCTOCTB, P.CONTACTB, P.CLASSIFCONTA, P.DESCRCONTA, P1.CONTACTB, P1.CLASSIFCONTA, "
            "P1.DESCRCONTA, (select count(*) from LCTOGER G where G.CODIGOEMPRESA = LC.CODIGOEMPRESA and "
            "G.CHAVELCTOCTB = LC.CHAVELCTOCTB and G.NATURLCTOCTB = 1), (select count(*) from LCTOGER G where "
            "G.CODIGOEMPRESA = LC.CODIGOEMPRESA and G.CHAVELCTOCTB = LC.CHAVELCTOCTB and G.NATURLCTOCTB = "
            "-1) "
            "from LCTOCTB LC "
            "join CFGEMPRESACTB C on C.CODIGOEMPRESA = LC.CODIGOEMPRESA and C.UTILCENTROCUSTO = '1' "
            "left join PLANOESPEC P on LC.CONTACTBDEB = P.CONTACTB and LC.CODIGOEMPRESA = P.CODIGOEMPRESA "
            "left join PLANOESPEC P1 on LC.CONTACTBCRED = P1.CONTACTB and LC.CODIGOEMPRESA = "
            "P1.CODIGOEMPRESA "
            "where LC.CODIGOEMPRESA = :pCodigoEmpresa{}{} and exists (select 1 from LCTOGER G where "
            "G.CODIGOEMPRESA = LC.CODIGOEMPRESA and G.CHAVELCTOCTB = LC.CHAVELCTOCTB) order by "
            "LC.CHAVELCTOCTB",
            TnAuditoriaContabilFuncoes::ClausulaPeriodo(c, "LC", p),
            TnAuditoriaContabilFuncoes::ClausulaUsuario(c, "LC", p));
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(c, sql, p);
        if (rs->IsEmpty()) return {};
        // Fetched after the empty check, so a period without matching entries does not ask for the
        // list.
        const auto classificacoes = TnAuditoriaContabilFuncoes::ClassificacoesCentroCusto(c);
        ColetorAuditoria credito;
        ColetorAuditoria debito;
        credito.IniciarGrupo();
        debito.IniciarGrupo();
        for (const auto& l : rs->Linhas()) {
            // With two lines of nature 1 and none of nature -1, column 7 is 2 and column 8 is 0:
            // the debit account is tested and the credit side is dropped at once.
            Lado(c, credito, classificacoes, l[0].AsInt64(), l[4], l[5], l[6], l[8].AsInt64() > 0, false);
            Lado(c, debito, classificacoes, l[0].AsInt64(), l[1], l[2], l[3], l[7].AsInt64() > 0, true);
        }
        auto achados = credito.Retirar();
        for (auto& a : debito.Retirar())
            achados.push_back(std::move(a));
        return achados;
    }

private:
    static void Lado(const ContextoAuditoria& c, ColetorAuditoria& coletor,
                     const std::vector<std::string>& classificacoes, std::int64_t chave,
                     const fw::Variant& conta, const fw::Variant& classif, const fw::Variant& descr,
                     bool rateado, bool ehDebito) {
        // The left joins can leave the account columns null, so they are turned into empty text
        // before being tested or printed.
        const auto texto = [](const fw::Variant& v) { return v.IsNull() ? std::string() : v.AsString(); };
        // The count is checked first, so a side without lines never reaches the classification
        // test.
        if (!rateado || TnAuditoriaContabilFuncoes::VerificaContaGer(classificacoes, texto(classif))) return;
        coletor.Incluir(
            TnAuditoriaContabilFuncoes::AchadoLcto(
                c, chave, "Lançamento",
                fmt::format("Lançamento a {} em Conta sem Distribuição Gerencial: {} {}   {}",
                            ehDebito ? "Débito" : "Crédito", texto(conta), texto(classif), texto(descr)),
                ehDebito ? 5 : 4),
            {.movimento = "Lançamento",
             .descricao = fmt::format("Verificar Lançamentos em Contas sem Distribuição Gerencial - {}",
                                      ehDebito ? "Débito" : "Crédito"),
             .chaveLcto = chave});
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilVerificarLctoGerContaSemRat>
    regVerificarLctoGerContaSemRat{8};

} // namespace vorn
