// The demonstration's budgets: on the cost-centre company (2), a budget type and a year of accounting and
// managerial budgets close to what its entries realised, 10% under in odd months and 10% over in even ones,
// so the budget-versus-actual screens show balances of both signs.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <ostream>
#include <unordered_map>

namespace vorn::demo {
namespace {

constexpr int kEmpresaDemoOrcamento = 2;
constexpr int kTipoDemoOrcamento = 1;

// A realised 1,000.00 is budgeted as 900.00 in January and as 1,100.00 in February.
fw::Decimal FatorDemoOrcamento(int mes) {
    return fw::Decimal::Parse(mes % 2 == 1 ? "0.9" : "1.1");
}

void PreencherDemoOrcamento(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const fw::Variant empresa(kEmpresaDemoOrcamento);
    const auto ultima =
        fw::ExecutarSQL(con, "SELECT MAX(DATALCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = :e", {empresa});
    // MAX over no entries still returns one row holding null, so the null test is what stops the
    // run for a company without entries.
    if (ultima->RecordCount() == 0 || ultima->Valor(0, 0).IsNull()) return;
    // The budget covers the whole calendar year of the latest entry; months without entries simply
    // get no rows.
    const int ano = ultima->Valor(0, 0).AsData().Ano();
    const fw::Variant inicio(fw::Data(ano, 1, 1));
    const fw::Variant fim(fw::Data(ano, 12, 31));
    fw::Merge(con, "TIPOORCAMENTO", {"CODIGOEMPRESA", "CODIGOTIPOORCAM"},
              {{"CODIGOEMPRESA", empresa},
               {"CODIGOTIPOORCAM", kTipoDemoOrcamento},
               {"DESCRTIPOORCAM", fw::Variant("Orçamento anual")}});

    // A budget carries the account's own nature, as a user types it.
    std::unordered_map<std::int64_t, int> natureza;
    const auto plano = fw::ExecutarSQL(
        con, "SELECT CONTACTB, NATURSALDO FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND TIPOCONTA = 2",
        {empresa});
    // Accounts without a recorded nature count as 1, which leaves the sign of their sum unchanged.
    for (std::size_t i = 0; i < plano->RecordCount(); ++i)
        natureza[plano->Valor(i, 0).AsInt64()] = plano->Valor(i, 1).IsNull() ? 1 : plano->Valor(i, 1).AsInt();
    // Multiplies the signed sum by the account's nature before applying the month's factor. For
    // nature -1 and a March sum of -500.00 this gives 500.00 × 0.9 = 450.00. An account outside
    // the map or a null sum gives zero, which both loops below skip.
    const auto orcado = [&](std::int64_t conta, int mes, const fw::Variant& soma) {
        const auto it = natureza.find(conta);
        if (it == natureza.end() || soma.IsNull()) return fw::Decimal();
        return fw::RoundValor(soma.AsDecimal() * fw::Decimal(it->second) * FatorDemoOrcamento(mes), 2);
    };

    int linhasCtb = 0;
    // Each entry counts once for its debit account with a plus sign and once for its credit
    // account with a minus sign. UNION ALL is needed because UNION would merge identical rows, so
    // two equal entries of 100.00 in one month would add up to only 100.00.
    const auto ctb = fw::ExecutarSQL(
        con,
        "SELECT CODIGOESTAB, CONTA, MES, SUM(V) FROM (SELECT CODIGOESTAB, CONTACTBDEB AS CONTA, "
        "{MONTH(DATALCTOCTB)} AS MES, VALORLCTOCTB AS V FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND "
        "CONTACTBDEB IS "
        "NOT NULL AND DATALCTOCTB BETWEEN :i AND :f UNION ALL SELECT CODIGOESTAB, CONTACTBCRED, "
        "{MONTH(DATALCTOCTB)}, "
        "-VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND CONTACTBCRED IS NOT NULL AND DATALCTOCTB "
        "BETWEEN :i "
        "AND :f) X GROUP BY CODIGOESTAB, CONTA, MES",
        {empresa, inicio, fim});
    for (std::size_t i = 0; i < ctb->RecordCount(); ++i) {
        const auto conta = ctb->Valor(i, 1).AsInt64();
        const int mes = static_cast<int>(ctb->Valor(i, 2).AsInt64());
        const auto valor = orcado(conta, mes, ctb->Valor(i, 3));
        // Zero also arises when debits and credits cancel out within the month; no budget row is
        // written then.
        if (valor.IsZero()) continue;
        // The budget is monthly, so its date is the first day of the month: movements of 5 and 20
        // March both end up in the row dated 1 March.
        fw::Merge(con, "ORCAMENTOCTB",
                  {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOTIPOORCAM", "CODIGOMOEDA", "CONTACTB", "DATAORCAM"},
                  {{"CODIGOEMPRESA", empresa},
                   {"CODIGOESTAB", ctb->Valor(i, 0)},
                   {"CODIGOTIPOORCAM", kTipoDemoOrcamento},
                   {"CODIGOMOEDA", 0},
                   {"CONTACTB", fw::Variant(conta)},
                   {"DATAORCAM", fw::Variant(fw::Data(ano, mes, 1))},
                   {"VALORORCAM", fw::Variant(valor)}});
        ++linhasCtb;
    }

    int linhasGer = 0;
    // A cost-centre line holds one account, so its sign comes from multiplying by NATURLCTOCTB
    // instead of from separate debit and credit columns. The establishment is taken from the
    // accounting entry, joined by company and key together so that an equal key in another company
    // does not match.
    const auto ger = fw::ExecutarSQL(
        con,
        "SELECT L.CODIGOESTAB, G.CONTACTB, G.CODIGOCENTROCUSTO, {MONTH(G.DATALCTOCTB)} AS MES, "
        "SUM(G.NATURLCTOCTB * G.VALORLCTOGER) FROM LCTOGER G INNER JOIN LCTOCTB L ON L.CODIGOEMPRESA = "
        "G.CODIGOEMPRESA AND L.CHAVELCTOCTB = G.CHAVELCTOCTB WHERE G.CODIGOEMPRESA = :e AND G.DATALCTOCTB "
        "BETWEEN :i "
        "AND :f GROUP BY L.CODIGOESTAB, G.CONTACTB, G.CODIGOCENTROCUSTO, {MONTH(G.DATALCTOCTB)}",
        {empresa, inicio, fim});
    for (std::size_t i = 0; i < ger->RecordCount(); ++i) {
        const auto conta = ger->Valor(i, 1).AsInt64();
        const int mes = static_cast<int>(ger->Valor(i, 3).AsInt64());
        // Using the same rule as the accounting loop keeps both budgets at the same proportion to
        // what was realised.
        const auto valor = orcado(conta, mes, ger->Valor(i, 4));
        if (valor.IsZero()) continue;
        fw::Merge(con, "ORCAMENTOGER",
                  {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOTIPOORCAM", "CODIGOMOEDA", "CONTACTB",
                   "CODIGOCENTROCUSTO", "DATAORCAMGER"},
                  {{"CODIGOEMPRESA", empresa},
                   {"CODIGOESTAB", ger->Valor(i, 0)},
                   {"CODIGOTIPOORCAM", kTipoDemoOrcamento},
                   {"CODIGOMOEDA", 0},
                   {"CONTACTB", fw::Variant(conta)},
                   {"CODIGOCENTROCUSTO", ger->Valor(i, 2)},
                   {"DATAORCAMGER", fw::Variant(fw::Data(ano, mes, 1))},
                   {"VALORORCAMGER", fw::Variant(valor)}});
        ++linhasGer;
    }
    saida << "Orçamentos: " << linhasCtb << " contábeis e " << linhasGer << " gerenciais\n";
}

} // namespace

// After the entries and their cost-centre lines.
static const fw::RegistrarDemo demoOrcamento{"Orçamentos", 250, &PreencherDemoOrcamento};

} // namespace vorn::demo
