// Demonstration programmed entries of the standard chart (the update of companies copies them), and one
// template of a company's own split over cost centres: the electricity bill, 60 % to the first analytic
// cost centre and 40 % to the second.

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorn::demo {
namespace {

// Finds the first analytic account (tipo 2) with exactly this description, passing over a
// synthetic group of the same name. An unknown name gives an empty result instead of an error, so
// the caller decides what to do.
std::optional<std::int64_t> ContaDemoLctoProgPadrao(std::string_view descricao) {
    for (const auto& c : fw::demo::ContasPlanoDemo())
        if (c.descricao == descricao && c.tipo == 2) return c.conta;
    return std::nullopt;
}

// One line of a programmed entry. debito and credito hold account descriptions, resolved to
// numbers later, and an empty one means the line has no such side. valor stays text so that
// Decimal reads it exactly.
struct LinhaDemoLctoProgPadrao {
    int codigo;
    int sequencia;
    std::string_view debito;
    std::string_view credito;
    const char* complemento;
    const char* valor;
};

// Writes the three entry headers first, then their lines, which refer to them by codigo.
void PreencherPadraoDemoLctoProg(fw::Conexao& con) {
    for (const auto& [codigo, descricao] :
         {std::pair{1, "Aluguel do escritório"}, {2, "Tarifa bancária mensal"}, {3, "Energia elétrica"}})
        fw::Merge(con, "TABLCTOCTBPROGPADRAO", {"CODIGOPADRAO", "CODIGOLCTOPROG"},
                  {{"CODIGOPADRAO", fw::demo::kPlanoPadraoDemo},
                   {"CODIGOLCTOPROG", codigo},
                   {"DESCRICAO", descricao}});
    // The rent entry uses two one-sided lines of 3500.00 that balance each other; the other two
    // carry debit and credit in a single line. sequencia starts again at 1 for each codigo.
    const LinhaDemoLctoProgPadrao linhas[] = {
        {1, 1, "Aluguéis", {}, "Aluguel do mês", "3500.00"},
        {1, 2, {}, "Banco do Brasil S.A.", "Aluguel do mês", "3500.00"},
        {2, 1, "Despesas Bancárias", "Banco do Brasil S.A.", "Tarifa de manutenção da conta", "89.90"},
        {3, 1, "Energia Elétrica", "Energia Elétrica a Pagar", "Conta de energia do mês", "1240.00"}};
    for (const auto& l : linhas) {
        const auto debito = l.debito.empty() ? std::nullopt : ContaDemoLctoProgPadrao(l.debito);
        const auto credito = l.credito.empty() ? std::nullopt : ContaDemoLctoProgPadrao(l.credito);
        // Dropped only when neither side has an account. A line with one side is kept and stores
        // null for the other, as the rent lines need.
        if (!debito && !credito) continue;
        fw::Merge(con, "TABLCTOCTBPROGPADRAODET", {"CODIGOPADRAO", "CODIGOLCTOPROG", "SEQUENCIA"},
                  {{"CODIGOPADRAO", fw::demo::kPlanoPadraoDemo},
                   {"CODIGOLCTOPROG", l.codigo},
                   {"SEQUENCIA", l.sequencia},
                   {"TIPOCODIGOESTAB", 2},
                   {"CONTACTBDEB", debito ? fw::Variant(*debito) : fw::Variant()},
                   {"CONTACTBCRED", credito ? fw::Variant(*credito) : fw::Variant()},
                   {"COMPLHIST", l.complemento},
                   {"VALORLCTOCTB", fw::Decimal::Parse(l.valor)}});
    }
}

// The first company with an analytic account under a distribution group and two analytic cost centres.
int PreencherRateioDemoLctoProg(fw::Conexao& con) {
    // R marks the group accounts tied to cost centres, and E is an analytic account below such a
    // group G in the same company. The dot before the wildcard keeps the match inside the group:
    // 4.1 takes 4.1.02 but not 4.10.
    const auto contas = con.ExecuteQuery(
        "SELECT E.CODIGOEMPRESA, E.CONTACTB FROM PLANOESPEC E JOIN PLESPECCENCUS R ON R.CODIGOEMPRESA = "
        "E.CODIGOEMPRESA JOIN PLANOESPEC G ON G.CODIGOEMPRESA = R.CODIGOEMPRESA AND G.CONTACTB = R.CONTACTB "
        "WHERE E.TIPOCONTA = 2 AND E.CLASSIFCONTA LIKE G.CLASSIFCONTA || '.%' ORDER BY E.CODIGOEMPRESA, "
        "E.CLASSIFCONTA");
    if (contas->RecordCount() == 0) return 0;
    // Only the first row is used; ordering by company and classification makes the choice
    // repeatable.
    const auto empresa = contas->Valor(0, 0);
    const auto conta = contas->Valor(0, 1);
    // Analytic centres only, in classification order, which decides who gets the larger share.
    const auto centros =
        fw::ExecutarSQL(con,
                        "SELECT CODIGOCENTROCUSTO FROM CENTROCUSTO WHERE CODIGOEMPRESA = :pEmpresa "
                        "AND TIPOCENTROCUSTO = 2 ORDER BY CLASSIFCENTROCUSTO",
                        {empresa});
    // The split below reads rows 0 and 1. Leaving here, before the first write, avoids a template
    // without its shares.
    if (centros->RecordCount() < 2) return 0;
    constexpr int kCodigoDemoLctoProg = 5001;
    fw::Merge(con, "TABLCTOCTBPROGESPEC", {"CODIGOEMPRESA", "CODIGOLCTOPROG"},
              {{"CODIGOEMPRESA", empresa},
               {"CODIGOLCTOPROG", kCodigoDemoLctoProg},
               {"DESCRICAO", "Energia elétrica rateada por centro de custo"}});
    // A debit-only line: the split is by the account debited here, so the rows below repeat its
    // CONTACTB and SEQUENCIA.
    fw::Merge(con, "TABLCTOCTBPROGESPECDET", {"CODIGOEMPRESA", "CODIGOLCTOPROG", "SEQUENCIA"},
              {{"CODIGOEMPRESA", empresa},
               {"CODIGOLCTOPROG", kCodigoDemoLctoProg},
               {"SEQUENCIA", 1},
               {"TIPOCODIGOESTAB", 2},
               {"CONTACTBDEB", conta},
               {"COMPLHIST", "Conta de energia do mês"},
               {"VALORLCTOCTB", fw::Decimal::Parse("1240.00")}});
    // The first number is the row in centros. The shares add up to 100: of 1240.00, 60 % is 744.00
    // and 40 % is 496.00.
    for (const auto& [i, percentual] : {std::pair{0u, "60"}, {1u, "40"}})
        fw::Merge(con, "TABLCTOCTBPROGESPECCENCUSTO",
                  {"CODIGOEMPRESA", "CODIGOLCTOPROG", "SEQUENCIA", "CONTACTB", "CODIGOCENTROCUSTO"},
                  {{"CODIGOEMPRESA", empresa},
                   {"CODIGOLCTOPROG", kCodigoDemoLctoProg},
                   {"SEQUENCIA", 1},
                   {"CONTACTB", conta},
                   {"CODIGOCENTROCUSTO", centros->Valor(i, 0)},
                   {"PERCENTUAL", fw::Decimal::Parse(percentual)}});
    // The number of share rows written, which the caller prints; the early exits return 0.
    return 2;
}

// The standard chart's entries are written even when no company qualifies for the split, in which
// case the message reports 0.
void PreencherDemoLctoProgramadoPadrao(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    PreencherPadraoDemoLctoProg(con);
    const int rateios = PreencherRateioDemoLctoProg(con);
    saida << "Plano padrão " << fw::demo::kPlanoPadraoDemo << ": lançamentos programados; " << rateios
          << " rateios de centro de custo em lançamento programado\n";
}

} // namespace

// Registers the routine through a static object's constructor, so it needs no call from this code.
static const fw::RegistrarDemo demoLctoProgramadoPadrao{"Lançamentos programados do plano padrão", 216,
                                                        &PreencherDemoLctoProgramadoPadrao};

} // namespace vorn::demo
