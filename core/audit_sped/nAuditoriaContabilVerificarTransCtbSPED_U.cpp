// ECD transactions whose entries are dated apart or whose debits and credits differ; the sides are summed
// per transaction and date in the read.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {

// Checks that the entries of each transaction share one date and that their debits equal their
// credits. The query returns sums by transaction, date and side, sorted so that the rows of a
// transaction are adjacent. Executar consumes them one transaction at a time, reporting rows of
// another date and then the difference of the totals. Both kinds of finding pass through Incluir
// into a single group.
class TnAuditoriaContabilVerificarTransCtbSPED final : public IChecagemAuditoria {
public:
    std::string Titulo() const override { return "Verificar Problemas nas Transações Contábeis para SPED"; }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        ParametrosAuditoria p{{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}};
        // Built once and used in both halves, so the clause builders handle p a single time and
        // the halves filter alike.
        const auto filtro = TnAuditoriaContabilFuncoes::ClausulaPeriodo(c, "L", p) +
                            TnAuditoriaContabilFuncoes::ClausulaUsuario(c, "L", p);
        // Builds the select for one side. An entry with both accounts is summed in both halves and
        // balances itself, while a one-sided entry needs its counterpart elsewhere in the
        // transaction.
        const auto metade = [&](std::string_view coluna, std::string_view origem) {
            return fmt::format(
                "select L.TRANSCTB, L.DATALCTOCTB, {} ORIGEM, "
                "cast(sum(L.VALORLCTOCTB) as numeric(14,2)) VALORLCTOCTB, max(L.CHAVELCTOCTB) CHAVE "
                "from LCTOCTB L where L.{} is not null and L.TRANSCTB is not null and "
                "L.CODIGOEMPRESA = :pCodigoEmpresa{} group by L.TRANSCTB, L.DATALCTOCTB",
                origem, coluna, filtro);
        };
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(
            c,
            metade("CONTACTBDEB", "cast('D' as varchar(1))") + " union all " +
                metade("CONTACTBCRED", "cast('C' as varchar(1))") + " order by 1, 2",
            p);
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        const auto& linhas = rs->Linhas();
        // The header has no increment: the inner loop below moves i to the next transaction. It
        // advances at least once, since row i itself supplied trans.
        for (std::size_t i = 0; i < linhas.size();) {
            const auto trans = linhas[i][0].AsInt64();
            // The rows are sorted by date, so the transaction's earliest date is the reference for
            // the others.
            const auto data = linhas[i][1].AsData();
            std::int64_t chave = 0;
            // Looks ahead without moving i, to take the highest entry key among the debit and
            // credit rows of the reference date. All findings of the transaction carry that key.
            for (std::size_t j = i;
                 j < linhas.size() && linhas[j][0].AsInt64() == trans && linhas[j][1].AsData() == data; ++j)
                chave = std::max(chave, linhas[j][4].AsInt64());
            const auto movimento = fmt::format("Transação: {}  -  Data: {}", trans, data.ToString());
            fw::Decimal debito;
            fw::Decimal credito;
            // The totals run over all dates of the transaction. A debit of 100.00 on 01/03 and a
            // credit of 100.00 on 02/03 give one finding for the date and none for the difference.
            for (; i < linhas.size() && linhas[i][0].AsInt64() == trans; ++i) {
                const auto& l = linhas[i];
                if (l[1].AsData() != data)
                    Incluir(c, coletor, chave, movimento,
                            "Lançamento com data diferente da Transação.  -  Data do Lançamento: " +
                                l[1].AsData().ToString());
                (l[2].AsString() == "D" ? debito : credito) += l[3].AsDecimal();
            }
            const auto diferenca = fw::RoundValor(debito - credito);
            if (!diferenca.IsZero())
                Incluir(c, coletor, chave, movimento,
                        "Transação com diferença entre Débito e Crédito.  -  Diferença: " +
                            fw::FormatFloat("#,##0.00", diferenca.Abs()));
        }
        return coletor.Retirar();
    }

private:
    static void Incluir(const ContextoAuditoria& c, ColetorAuditoria& coletor, std::int64_t chave,
                        const std::string& movimento, std::string texto) {
        coletor.Incluir(TnAuditoriaContabilFuncoes::AchadoLcto(c, chave, movimento, std::move(texto), 11),
                        {.movimento = "Transação",
                         .descricao = "Verificar Problemas nas Transações Contábeis para SPED",
                         .chaveLcto = chave});
    }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilVerificarTransCtbSPED> regVerificarTransCtbSPED{9};

} // namespace vorn
