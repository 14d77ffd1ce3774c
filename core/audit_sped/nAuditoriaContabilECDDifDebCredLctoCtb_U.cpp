// ECD transactions whose debits and credits differ. With cost centres a side counts its split (a closing
// entry its managerial closing rows of that date and account); each entry side is read once.

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

// Adds up debits and credits per transaction and reports those that do not balance after rounding.
// Metade builds the SQL for one side of the entries; it is called once for debit and once for
// credit, and the two halves are joined and summed by transaction and date. The loop in Executar
// then merges the dates of a transaction, so it relies on the query's order. Whether the company
// uses cost centres is asked once and decides where both halves take their amounts from.
class TnAuditoriaContabilECDDifDebCredLctoCtb final : public IChecagemAuditoria {
public:
    std::string Titulo() const override {
        return "Verificar Diferença Débito/Crédito do Lançamento Contábil";
    }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        const bool centros = TnAuditoriaContabilFuncoes::UsaCentroCusto(c);
        // An entry with both accounts filled yields two rows, for example 100 and 0 from the debit
        // half and 0 and 100 from the credit half. One with a single account yields one row, and
        // its counterpart must come from another entry of the transaction.
        const auto rs = TnAuditoriaContabilFuncoes::Consultar(
            c,
            fmt::format("select S.TRANSCTB, S.DATALCTOCTB, sum(S.DEB), sum(S.CRED), max(S.CHAVELCTOCTB) from "
                        "({} union all {}) S group by S.TRANSCTB, S.DATALCTOCTB order by S.TRANSCTB, "
                        "S.DATALCTOCTB",
                        Metade("CONTACTBDEB", true, centros), Metade("CONTACTBCRED", false, centros)),
            {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)},
             {"pDataInicial", fw::Variant(c.dataInicial)},
             {"pDataFinal", fw::Variant(c.dataFinal)}});
        constexpr const char* kMovimento = "Lançamento Contábil";
        ColetorAuditoria coletor;
        coletor.IniciarGrupo();
        const auto& linhas = rs->Linhas();
        // The outer loop has no step of its own; the inner one moves i forward. It advances at
        // least once, because the first row of a run equals itself, so the outer loop ends. A
        // debit of 100 on one date and a credit of 100 on the next cancel out within the
        // transaction. As rows are sorted by date, ultima ends as the highest entry key of the
        // transaction's last date.
        for (std::size_t i = 0; i < linhas.size();) {
            const auto& trans = linhas[i][0];
            fw::Decimal diferenca;
            std::int64_t ultima = 0;
            for (; i < linhas.size() && MesmaTransacao(linhas[i][0], trans); ++i) {
                diferenca += Valor(linhas[i][2]) - Valor(linhas[i][3]);
                ultima = linhas[i][4].AsInt64();
            }
            // Rounding comes before the zero test, so a remainder that rounds away is not
            // reported.
            diferenca = fw::RoundValor(diferenca);
            if (diferenca.IsZero()) continue;
            auto achado = TnAuditoriaContabilFuncoes::AchadoLcto(
                c, ultima, kMovimento,
                fmt::format("Existem lançamentos com diferenças entre Débito e Crédito: Lançamento {} - "
                            "Diferença: R$ {}",
                            ultima, fw::FormatFloat("", diferenca)),
                19);
            achado.fieldNameChave.clear();
            coletor.Incluir(std::move(achado),
                            {.movimento = kMovimento,
                             .descricao = "Lançamentos com diferenças entre Débito e Crédito",
                             .chaveLcto = ultima});
        }
        return coletor.Retirar();
    }

private:
    // One side's rows: its value, or with cost centres its split, or for a closing entry the managerial
    // closing rows of its date and account.
    static std::string Metade(std::string_view coluna, bool debito, bool centros) {
        std::string valor = "L.VALORLCTOCTB";
        std::string juncoes;
        if (centros) {
            // A closing entry takes the managerial closing total when one exists. Everything else,
            // including a closing entry without that total, takes the sum of its split, or the
            // entry's own value when there is no split. An entry of 100 split into 60 and 30
            // therefore counts as 90.
            valor = "case when L.CODIGOORIGLCTOCTB = 'ZZ' and Z.TOTAL is not null then Z.TOTAL else "
                    "coalesce(G.TOTAL, L.VALORLCTOCTB) end";
            // Both subqueries are summed down to one row per join key before they are joined.
            // Joining the raw rows would repeat the entry for each split row and inflate its side.
            juncoes = fmt::format(
                " left join (select LG.CHAVELCTOCTB, LG.CONTACTB, sum(LG.VALORLCTOGER) TOTAL from LCTOGER LG "
                "where LG.CODIGOEMPRESA = :pCodigoEmpresa group by LG.CHAVELCTOCTB, LG.CONTACTB) G on "
                "G.CHAVELCTOCTB = L.CHAVELCTOCTB and G.CONTACTB = L.{0} left join (select ZG.DATAZERAGER, "
                "ZG.CONTACTB, sum(ZG.VALORZERAGER) TOTAL from ZERAMENTOGER ZG where ZG.CODIGOEMPRESA = "
                ":pCodigoEmpresa and ZG.DATAZERAGER between :pDataInicial and :pDataFinal group by "
                "ZG.DATAZERAGER, ZG.CONTACTB) Z on Z.DATAZERAGER = L.DATALCTOCTB and Z.CONTACTB = L.{0}",
                coluna);
        }
        // The side not being read contributes a typed zero, which keeps the DEB and CRED columns
        // numeric in both halves of the union.
        const std::string zero = "cast(0 as numeric(18,2))";
        return fmt::format(
            "select L.TRANSCTB, L.DATALCTOCTB, L.CHAVELCTOCTB, {1} DEB, {2} CRED from LCTOCTB "
            "L{3} where L.CODIGOEMPRESA = :pCodigoEmpresa and L.{0} is not null and L.DATALCTOCTB "
            "between :pDataInicial and :pDataFinal and L.TIPOLANCAMENTO in ('LN', 'LS')",
            coluna, debito ? valor : zero, debito ? zero : valor, juncoes);
    }
    // Null equals only null here, so rows without a transaction number form one run and are
    // balanced together.
    static bool MesmaTransacao(const fw::Variant& a, const fw::Variant& b) {
        return a.IsNull() ? b.IsNull() : !b.IsNull() && a.AsInt64() == b.AsInt64();
    }
    static fw::Decimal Valor(const fw::Variant& v) { return v.IsNull() ? fw::Decimal() : v.AsDecimal(); }
};

static const RegistrarChecagemAuditoria<TnAuditoriaContabilECDDifDebCredLctoCtb> regECDDifDebCredLctoCtb{19};

} // namespace vorn
