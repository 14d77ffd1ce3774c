// The demonstration's credit cooperative, which delivers the BACEN COSIF documents: a small credit union in
// Porto Alegre following the standard chart as the metalworks does (its configuration and the standard's
// accounts copied from it), with a year of entries, and the COSIF referential chart its accounts are related
// to, so that the 4010 and 4016 documents have balances to show.

#include "core/surveys_cosif/DemoEmpresaModelo.h"
#include "entries/journal/DemoLancamentos.h"
#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace vorn::demo {
namespace {

constexpr int kEmpresaDemoPlanoCOSIF = 13;
// The company whose configuration and standard accounts it copies.
constexpr int kModeloDemoPlanoCOSIF = 3;
// The key of the referential chart, shared by the chart, its accounts, the company's use of it and
// the account relations; all four have to carry the same number.
constexpr int kPlanoDemoPlanoCOSIF = 2;
constexpr int kLucroRealDemoPlanoCOSIF = 3;
// Goes to TIPOPLANODECONTAS and marks the kind of chart. It equals the chart's own code above, but
// the two are independent and can change separately.
constexpr int kCosifDemoPlanoCOSIF = 2;

// Type 1 is a heading and type 2 an analytic account, as in the company's own chart. Only type 2
// rows list prefixes, since entries, and so balances, sit on analytic accounts.
struct ContaDemoPlanoCOSIF {
    std::int64_t codigo;
    const char* classificacao;
    int tipo;
    const char* descricao;
    // The cooperative's analytic accounts whose classification starts with one of these relate to it.
    std::vector<std::string_view> contasEmpresa;
};

const ContaDemoPlanoCOSIF kContasDemoPlanoCOSIF[] = {
    {1, "1.0.0.00.00-7", 1, "CIRCULANTE E REALIZÁVEL A LONGO PRAZO", {}},
    {2, "1.1.0.00.00-4", 1, "DISPONIBILIDADES", {}},
    {3, "1.1.1.00.00-1", 1, "CAIXA", {}},
    {4, "1.1.1.10.00-6", 2, "Caixa", {"1.1.1.01."}},
    {5, "1.1.2.00.00-8", 1, "DEPÓSITOS BANCÁRIOS", {}},
    {6, "1.1.2.10.00-3", 2, "Depósitos Bancários - Contas de Depósitos", {"1.1.1.02."}},
    {7, "1.3.0.00.00-8", 1, "TÍTULOS E VALORES MOBILIÁRIOS", {}},
    {8, "1.3.1.10.00-0", 2, "Títulos de Renda Fixa", {"1.1.1.03."}},
    {9, "1.8.0.00.00-3", 1, "OUTROS CRÉDITOS", {}},
    {10, "1.8.8.92.00-4", 2, "Devedores Diversos - País", {"1.1.2.", "1.1.3.", "1.1.4.", "1.2.1."}},
    {11, "2.0.0.00.00-4", 1, "PERMANENTE", {}},
    {12, "2.1.0.00.00-7", 1, "INVESTIMENTOS", {}},
    {13, "2.1.9.99.00-9", 2, "Outros Investimentos", {"1.2.2."}},
    {14, "2.2.0.00.00-0", 1, "IMOBILIZADO DE USO", {}},
    {15, "2.2.9.99.00-2", 2, "Outras Imobilizações de Uso", {"1.2.3.", "1.2.4."}},
    {16, "4.0.0.00.00-8", 1, "CIRCULANTE E EXIGÍVEL A LONGO PRAZO", {}},
    {17, "4.9.0.00.00-9", 1, "OUTRAS OBRIGAÇÕES", {}},
    {18, "4.9.9.92.00-3", 2, "Credores Diversos - País", {"2.1.", "2.2."}},
    {19, "6.0.0.00.00-2", 1, "PATRIMÔNIO LÍQUIDO", {}},
    {20, "6.1.1.10.00-3", 2, "Capital Social", {"2.3.1."}},
    {21, "6.1.8.10.00-6", 2, "Sobras ou Perdas Acumuladas", {"2.3.2.", "2.3.3."}},
    {22, "7.0.0.00.00-9", 1, "CONTAS DE RESULTADO CREDORAS", {}},
    {23, "7.1.9.99.00-8", 2, "Outras Rendas Operacionais", {"3."}},
    {24, "8.0.0.00.00-6", 1, "CONTAS DE RESULTADO DEVEDORAS", {}},
    {25, "8.1.9.99.00-2", 2, "Outras Despesas Operacionais", {"4.", "5.", "6."}},
};

// Writes the company, its tax regime and its single establishment before the chart is copied. The
// copy uses plain inserts, so this runs once per database, which PreencherDemoPlanoCOSIF sees to.
void CriarEmpresaDemoPlanoCOSIF(fw::Conexao& con) {
    const int e = kEmpresaDemoPlanoCOSIF;
    fw::Merge(con, "EMPRESA", {"CODIGOEMPRESA"},
              {{"CODIGOEMPRESA", e}, {"NOMEEMPRESA", "Cooperativa de Crédito Integração Gaúcha"}});
    fw::Merge(con, "REGIMETRIBUTARIOEMPRESA", {"CODIGOEMPRESA", "DATAINICIAL"},
              {{"CODIGOEMPRESA", e},
               {"DATAINICIAL", fw::Data(2021, 1, 1)},
               {"REGIMETRIBUTARIO", kLucroRealDemoPlanoCOSIF}});
    fw::Merge(con, "ESTAB", {"CODIGOEMPRESA", "CODIGOESTAB"},
              {{"CODIGOEMPRESA", e},
               {"CODIGOESTAB", 1},
               {"NOMEESTAB", "Cooperativa Integração - Sede"},
               {"NOMEESTABCOMPLETO", "Cooperativa de Crédito Integração Gaúcha"},
               {"NOMEFANTASIA", "Coop Integração"},
               {"APELIDOESTAB", "SEDE"},
               {"TIPOINSCR", 2},
               {"INSCRFEDERAL", "26.418.753/0001-05"},
               {"ENDERECOESTAB", "Rua dos Andradas"},
               {"NUMENDERESTAB", 1234},
               {"BAIRROENDERESTAB", "Centro Histórico"},
               {"CODIGOMUNIC", 1490},
               {"SIGLAESTADO", "RS"},
               {"CEPENDERESTAB", "90020-008"},
               {"DDDFONE", 51},
               {"NUMEROFONE", 32264900},
               {"CODIGOATIVFEDERAL", "6424-7/03"},
               {"CODIGOTABFERIADO", 1}});
    // Its own bookkeeping options, the standard chart of the model.
    CopiarPlanoDoModeloDemo(con, e, kModeloDemoPlanoCOSIF, 2026);
}

// The COSIF chart, the cooperative's use of it and the relation of each of its analytic accounts; answers
// how many accounts were related.
int CriarPlanoDemoPlanoCOSIF(fw::Conexao& con) {
    // The company's chart must already be copied, because the relations are made from its
    // PLANOESPEC rows; on an empty chart the COSIF accounts are still written and the answer is 0.
    const int e = kEmpresaDemoPlanoCOSIF;
    fw::Merge(con, "PLANOREFERENCIAL", {"CODIGOPLANOREFER"},
              {{"CODIGOPLANOREFER", kPlanoDemoPlanoCOSIF},
               {"DESCRPLANOREFER", "Plano COSIF - Instituições Financeiras"},
               {"MASCCLASSIF", "9.9.9.99.99-9"},
               {"TIPOPLANODECONTAS", kCosifDemoPlanoCOSIF}});
    fw::Merge(con, "CFGEMPRESACTBPLREFER", {"CODIGOEMPRESA", "CODIGOPLANOREFER"},
              {{"CODIGOEMPRESA", e}, {"CODIGOPLANOREFER", kPlanoDemoPlanoCOSIF}});
    // Read once and gone through again for each COSIF account below, which saves a query per
    // prefix. TIPOCONTA = 2 leaves the headings out.
    const auto analiticas = fw::ExecutarSQL(
        con, "SELECT CONTACTB, CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND TIPOCONTA = 2", {e});
    int relacionadas = 0;
    for (const auto& c : kContasDemoPlanoCOSIF) {
        // Headings are written too, so the chart is complete, and each account is stored before
        // any relation that names it. The classification goes into both CLASSIFCONTAREFER and
        // CLASSIFCONTA.
        fw::Merge(con, "PLANOREFERCONTAS", {"CODIGOPLANOREFER", "CODIGOCONTA"},
                  {{"CODIGOPLANOREFER", kPlanoDemoPlanoCOSIF},
                   {"CODIGOCONTA", c.codigo},
                   {"CLASSIFCONTAREFER", c.classificacao},
                   {"DESCRCONTA", c.descricao},
                   {"DATAINICIAL", fw::Data(2020, 1, 1)},
                   {"TIPOCONTA", c.tipo},
                   {"CLASSIFCONTA", c.classificacao}});
        for (const auto& l : analiticas->Linhas()) {
            // Column 1 of the query is the classification, which is matched; column 0 is the
            // account number, which is stored in the relation.
            const auto classif = l[1].AsString();
            // Stays false for a heading, whose prefix list is empty, so headings get no relation.
            // An account is taken once even if several prefixes of the same row fit it.
            bool abaixo = false;
            for (const auto prefixo : c.contasEmpresa)
                abaixo = abaixo || classif.starts_with(prefixo);
            if (!abaixo) continue;
            fw::Merge(con, "PLANOESPECPLANOREFER",
                      {"CODIGOEMPRESA", "CONTACTB", "CODIGOPLANOREFER", "CODIGOCONTA"},
                      {{"CODIGOEMPRESA", e},
                       {"CONTACTB", l[0]},
                       {"CODIGOPLANOREFER", kPlanoDemoPlanoCOSIF},
                       {"CODIGOCONTA", c.codigo}});
            // Counts relations; it equals the number of related accounts only as long as the
            // prefixes of different rows do not overlap.
            ++relacionadas;
        }
    }
    return relacionadas;
}

void PreencherDemoPlanoCOSIF(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const int e = kEmpresaDemoPlanoCOSIF;
    // The company's row stands for the whole set: once it exists nothing is done, so a second run
    // neither repeats the plain inserts of the copy nor adds another 180 entries.
    if (!fw::ExecutarSQL(con, "SELECT 1 FROM EMPRESA WHERE CODIGOEMPRESA = :e", {e})->IsEmpty()) return;
    // Without a standard chart on the model there would be no accounts to copy, and the
    // cooperative would be left with an empty chart.
    if (fw::ExecutarSQL(con,
                        "SELECT 1 FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :m AND CODIGOPADRAO IS NOT NULL",
                        {kModeloDemoPlanoCOSIF})
            ->IsEmpty())
        return;
    // Company, chart, relations and entries are confirmed together. The check above looks at
    // EMPRESA alone, so a company stored without the rest would be taken as finished on the next
    // run.
    fw::Transacao transacao(con);
    CriarEmpresaDemoPlanoCOSIF(con);
    // Has to follow the company's creation, which is what fills PLANOESPEC.
    const auto relacionadas = CriarPlanoDemoPlanoCOSIF(con);
    // The order is stated so that the list handed to the generator, along with its fixed seed,
    // does not depend on how the database happens to return the rows.
    const auto analiticas = fw::ExecutarSQL(
        con, "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND TIPOCONTA = 2 ORDER BY CONTACTB",
        {e});
    std::vector<std::int64_t> contas;
    for (const auto& l : analiticas->Linhas())
        contas.push_back(l[0].AsInt64());
    // Remains 0 when the chart has no analytic accounts; the company is confirmed all the same,
    // just without entries.
    std::int64_t lancamentos = 0;
    if (!contas.empty())
        lancamentos = GerarLancamentos(con, {.codigoEmpresa = e,
                                             .quantidade = 180,
                                             .ano = 2026,
                                             .contas = contas,
                                             .estabs = {1},
                                             .semente = 13});
    transacao.Confirmar();
    // Written after the confirmation, so the totals reported are those of stored data.
    saida << fmt::format(
        "  empresa {} (cooperativa de crédito): plano COSIF {} com {} contas relacionadas, {} "
        "lançamentos\n",
        e, kPlanoDemoPlanoCOSIF, relacionadas, lancamentos);
}

} // namespace

// After the construction company, beside the surveys.
static const fw::RegistrarDemo demoPlanoCOSIF{"Cooperativa de crédito e plano COSIF", 901,
                                              &PreencherDemoPlanoCOSIF};

} // namespace vorn::demo
