// Entries whose cost-centre split does not add up to the side's value, on the accounts split over cost
// centres; the split is summed per entry and side in the read.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

// Compares the value of an entry with the sum of its cost-centre lines, separately for the debit
// and the credit side, and reports the difference. Executar reads the entries with both sums
// already in the row and hands each row twice to Lado, which decides whether the side's account
// takes part and fills that side's collector. A company without UTILCENTROCUSTO = '1' gets no rows
// and so no findings.
class TnAuditoriaContabilVerificarLctoDifGerencial final : public IChecagemAuditoria {
public:
    std::string Titulo() const override { return "Verificar Lançamentos com Diferença Gerencial"; }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        // The cost-centre lines are summed in grouped subqueries before the join; joined directly,
        // three debit lines and two credit lines would turn one entry into six rows. The origin
        // needs its own null test because null <> 'ZZ' is not true in SQL.
        ParametrosAuditoria p{{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}};
        // Entries without an origin are read as well: only closing entries stay out.
        const auto sql = fmt::format(
            "select LC.CHAVELCTOCTB, LC.VALORLCTOCTB, LC.CONTACTBDEB, P.CLASSIFCONTA, LC.CONTACTBCRED, "
            "P1.CLASSIFCONTA, GD.TOTAL, GC.TOTAL from LCTOCTB LC "
            "join CFGEMPRESACTB C on C.CODIGOEMPRESA = LC.CODIGOEMPRESA and C.UTILCENTROCUSTO = '1' "
            "left join PLANOESPEC P on LC.CONTACTBDEB = P.CONTACTB and LC.CODIGOEMPRESA = P.CODIGOEMPRESA "
            "left join PLANOESPEC P1 on LC.CONTACTBCRED = P1.CONTACTB and LC.CODIGOEMPRESA = "
            "P1.CODIGOEMPRESA "
            "left join (select G.CHAVELCTOCTB, sum(G.VALORLCTOGER) TOTAL from LCTOGER G "
            "where G.CODIGOEMPRESA = :pCodigoEmpresa and G.NATURLCTOCTB = 1 group by G.CHAVELCTOCTB) GD "
            "on GD.CHAVELCTOCTB = LC.CHAVELCTOCTB "
            "left join (select G.CHAVELCTOCTB, sum(G.VALORLCTOGER) TOTAL from LCTOGER G "
            "where G.CODIGOEMPRESA = :pCodigoEmpresa and G.NATURLCTOCTB = -1 group by G.CHAVELCTOCTB) GC "
            "on GC.CHAVELCTOCTB = LC.CHAVELCTOCTB "
            "where LC.CODIGOEMPRESA = :pCodigoEmpresa "
            "and (LC.CODIGOORIGLCTOCTB is null or LC.CODIGOORIGLCTOCTB <> 'ZZ'){}{} order by LC.CHAVELCTOCTB",
            TnAuditoriaContabilFuncoes::ClausulaPeriodo(c, "LC", p),
            TnAuditoriaContabilFuncoes::ClausulaUsuario(c, "LC", p));
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(c, sql, p);
        if (rs->IsEmpty()) return {};
        const auto classificacoes = TnAuditoriaContabilFuncoes::ClassificacoesCentroCusto(c);
        // Both sides of a row are checked in the same pass, so two collectors are needed to return
        // all credit findings ahead of the debit ones.
        ColetorAuditoria credito;
        ColetorAuditoria debito;
        credito.IniciarGrupo();
        debito.IniciarGrupo();
        for (const auto& l : rs->Linhas()) {
            // A null entry value counts as zero, so a side with 50.00 in cost-centre lines then
            // differs by -50.00.
            const auto valor = l[1].IsNull() ? fw::Decimal() : l[1].AsDecimal();
            Lado(c, credito, classificacoes, l[0].AsInt64(), valor, l[4], l[5], l[7], -1);
            Lado(c, debito, classificacoes, l[0].AsInt64(), valor, l[2], l[3], l[6], 1);
        }
        auto achados = credito.Retirar();
        for (auto& a : debito.Retirar())
            achados.push_back(std::move(a));
        return achados;
    }

private:
    static void Lado(const ContextoAuditoria& c, ColetorAuditoria& coletor,
                     const std::vector<std::string>& classificacoes, std::int64_t chave,
                     const fw::Decimal& valor, const fw::Variant& conta, const fw::Variant& classif,
                     const fw::Variant& rateado, int natureza) {
        // The account is null on a one-sided entry, and the classification is null when the left
        // join found no account. Both must be ruled out before AsString is reached.
        if (conta.IsNull() || classif.IsNull() ||
            !TnAuditoriaContabilFuncoes::VerificaContaGer(classificacoes, classif.AsString()))
            return;
        // A null total means the side has no lines, so the full value is the difference. A value
        // of 100.00 with lines of 60.00 and 30.00 gives 10.00; lines adding up to 120.00 give
        // -20.00, and the sign stays in the message.
        const auto diferenca = rateado.IsNull() ? valor : fw::RoundValor(valor - rateado.AsDecimal());
        if (diferenca.IsZero()) return;
        const bool ehCredito = natureza == -1;
        auto achado = TnAuditoriaContabilFuncoes::AchadoLcto(
            c, chave, "Lançamento",
            fmt::format("Lançamento com Diferença Gerencial no {}: {}", ehCredito ? "Crédito" : "Débito",
                        fw::FormatFloat("#,##0.00", diferenca)),
            ehCredito ? 6 : 7);
        // Must be set before the finding is moved into the collector below.
        achado.contaContabil = conta.AsInt64();
        coletor.Incluir(std::move(achado),
                        {.movimento = "Lançamento",
                         .descricao = fmt::format("Verificar Lançamentos com Diferença Gerencial - {}",
                                                  ehCredito ? "Crédito" : "Débito"),
                         .chaveLcto = chave,
                         .contaContabil = conta.AsInt64()});
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilVerificarLctoDifGerencial>
    regVerificarLctoDifGerencial{2};

} // namespace vorn
