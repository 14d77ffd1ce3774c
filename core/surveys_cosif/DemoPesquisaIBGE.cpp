// The demonstration's IBGE surveys: the retailer (company 4) answers the complete annual trade survey (PAC),
// with formulas over its accounts for a few columns of the questionnaire; the accounting office (1) answers
// the services survey (PAS), the food maker (2) the simplified and the metalworks (3) the complete industry
// survey (PIA), the builder (11) the construction survey (PAIC) and the distributor (10) the simplified trade
// survey, each with the values the office adjusted from its working papers, so that every one of them can
// write its file.

#include "core/surveys_cosif/VornGerarArqXmlCOSIF.h"
#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace vorn {
namespace {

constexpr int kEmpresaDemoPesquisaIBGE = 4;

// The code is text, not a number, since a suffix such as the one in 021A has to survive.
struct ColunaDemoPesquisaIBGE {
    const char* codigo;
    const char* descricao;
    const char* topico;
};

// These are the register's columns for survey type 1. The codes are repeated in the formula list
// of PreencherPACDemoPesquisaIBGE, so a column added here also needs its line there to get a
// CONFIGIBGEDET row.
constexpr ColunaDemoPesquisaIBGE kColunasDemoPesquisaIBGE[] = {
    {"021", "Questionário PAC - variável 021", "Pessoal ocupado"},
    {"021A", "Questionário PAC - variável 021A", "Pessoal ocupado"},
    {"046", "Questionário PAC - variável 046", "Receitas"},
    {"047", "Questionário PAC - variável 047", "Receitas"},
    {"050", "Questionário PAC - variável 050", "Custos e despesas"},
    {"055", "Questionário PAC - variável 055", "Custos e despesas"}};

// The amount is kept as decimal text and goes through fw::Decimal::Parse, so no binary floating
// point rounds it on the way to the database.
struct ValorDemoPesquisaIBGE {
    const char* codigo;
    const char* valor;
};

// The type is the number ICtbPesquisaIBGEFactory::Criar switches on, from 1 to 6. The
// questionnaire's name serves only the column descriptions and the progress message.
struct PesquisaDemoPesquisaIBGE {
    int empresa;
    int tipo;
    const char* questionario;
    std::vector<ValorDemoPesquisaIBGE> valores;
};

// Type 1 is missing because company 4 gets it, with formulas, in PreencherPACDemoPesquisaIBGE. A
// code may recur under different types, as 050 does here for type 3 and in the PAC columns for
// type 1: the column register is keyed by code and type together.
const PesquisaDemoPesquisaIBGE kValoresDemoPesquisaIBGE[] = {
    {1,
     3,
     "PAS",
     {{"021", "18"},
      {"039", "2450000.00"},
      {"040", "185000.00"},
      {"041", "96500.00"},
      {"050", "1120000.00"},
      {"057", "42300.00"}}},
    {2,
     6,
     "PIA Simplificado",
     {{"009", "64"},
      {"014", "8750000.00"},
      {"016", "312000.00"},
      {"030", "4980000.00"},
      {"046", "1350000.00"},
      {"085", "210000.00"}}},
    {3,
     5,
     "PIA Completo",
     {{"009", "212"},
      {"014", "38400000.00"},
      {"026", "1920000.00"},
      {"040", "21750000.00"},
      {"059", "5480000.00"},
      {"105", "12"}}},
    // The builder answers the construction survey.
    {11,
     4,
     "PAIC",
     {{"023", "8640000.00"},
      {"024", "1275000.00"},
      {"031", "2980000.00"},
      {"038", "1870000.00"},
      {"053", "3410000.00"},
      {"066", "185000.00"},
      {"092", "96000.00"}}},
    // The distributor of the chart maintenance.
    {10,
     2,
     "PAC Simplificado",
     {{"001", "7"}, {"023", "1850000.00"}, {"024", "42000.00"}, {"025", "96000.00"}, {"026", "310000.00"}}}};

// COUNT(*) answers one row even when nothing matches, so reading row 0 needs no check for an empty
// result.
bool ExisteEmpresaDemoPesquisaIBGE(fw::Conexao& con, int empresa) {
    return fw::ExecutarSQL(con, "SELECT COUNT(*) FROM EMPRESA WHERE CODIGOEMPRESA = :e",
                           {fw::Variant(empresa)})
               ->Valor(0, 0)
               .AsInt64() > 0;
}

// The configuration, a formula row per column (as the register's save makes them) and the adjusted values,
// which a new computation keeps.
void PreencherValoresDemoPesquisaIBGE(fw::Conexao& con, const PesquisaDemoPesquisaIBGE& pesquisa,
                                      std::ostream& saida) {
    // A company that is not in the database is passed over without a message, and the other
    // surveys still get their data.
    if (!ExisteEmpresaDemoPesquisaIBGE(con, pesquisa.empresa)) return;
    const fw::Variant empresa(pesquisa.empresa);
    const fw::Variant tipo(pesquisa.tipo);
    // The key is the company alone, so a company has one current survey type, and this row decides
    // which one.
    fw::Merge(con, "CONFIGIBGE", {"CODIGOEMPRESA"}, {{"CODIGOEMPRESA", empresa}, {"TIPOPESQUISA", tipo}});
    for (const auto& v : pesquisa.valores) {
        const fw::Variant codigo(v.codigo);
        // The column belongs to the survey type and not to the company, hence no CODIGOEMPRESA
        // among its values.
        fw::Merge(con, "CONFIGIBGECOLUNAS", {"CODIGOCOLUNAIBGE", "TIPOPESQUISA"},
                  {{"CODIGOCOLUNAIBGE", codigo},
                   {"TIPOPESQUISA", tipo},
                   {"DESCRICAOCOLUNAIBGE", fw::Variant(fmt::format("Questionário {} - variável {}",
                                                                   pesquisa.questionario, v.codigo))},
                   {"TOPICO", fw::Variant("Valores anuais")}});
        // The formula stays null, since these companies' answers are given and not computed. The
        // key has no survey type, so within a company a code can have just one formula row.
        fw::Merge(con, "CONFIGIBGEDET", {"CODIGOEMPRESA", "CODIGOCOLUNAIBGE"},
                  {{"CODIGOEMPRESA", empresa},
                   {"CODIGOCOLUNAIBGE", codigo},
                   {"TIPOPESQUISA", tipo},
                   {"FORMULA", fw::Variant()}});
        // One parsed value fills both fields below. Should the computation run later, the null
        // formula makes VALORFORMULA 0, while VALORAJUSTADO still holds the amount given here.
        const fw::Variant valor(fw::Decimal::Parse(v.valor));
        fw::Merge(con, "RESULTPESQIBGETEMP", {"CODIGOEMPRESA", "TIPOPESQUISA", "CODIGOCOLUNAIBGE"},
                  {{"CODIGOEMPRESA", empresa},
                   {"TIPOPESQUISA", tipo},
                   {"CODIGOCOLUNAIBGE", codigo},
                   {"VALORFORMULA", valor},
                   {"VALORAJUSTADO", valor}});
    }
    saida << "  Pesquisa IBGE (" << pesquisa.questionario << ") configurada para a empresa "
          << pesquisa.empresa << ".\n";
}

// The COSIF documents' stand-in schema, where the process looks for it by default.
void InstalarXsdDemoPesquisaIBGE(const fw::OpcoesDemo& opcoes) {
    // The folder names and the file name have to match the place where the process looks, so they
    // change together with it.
    const auto pasta = opcoes.pastaDados / "schemas" / "COSIF" / "v1_0";
    std::error_code erro;
    std::filesystem::create_directories(pasta, erro);
    // A schema already in place is kept, so one put there by hand survives a new run. The
    // error_code overloads keep file system failures from throwing: if the folder cannot be made,
    // the schema is left out and the surveys are still filled in.
    if (!erro && !std::filesystem::exists(pasta / "XSD_4010_v0.xsd", erro))
        std::ofstream(pasta / "XSD_4010_v0.xsd") << XsdPadraoCOSIF();
}

// Sets company 4 up for survey type 1 in three steps: the columns, the company's type, then a
// formula for each column, built from accounts looked up in its own chart. No result values are
// written here, unlike for the other companies; they come from the computation.
void PreencherPACDemoPesquisaIBGE(fw::Conexao& con, std::ostream& saida) {
    const fw::Variant empresa(kEmpresaDemoPesquisaIBGE);
    if (!ExisteEmpresaDemoPesquisaIBGE(con, kEmpresaDemoPesquisaIBGE)) return;
    for (const auto& c : kColunasDemoPesquisaIBGE)
        fw::Merge(con, "CONFIGIBGECOLUNAS", {"CODIGOCOLUNAIBGE", "TIPOPESQUISA"},
                  {{"CODIGOCOLUNAIBGE", fw::Variant(c.codigo)},
                   {"TIPOPESQUISA", fw::Variant(1)},
                   {"DESCRICAOCOLUNAIBGE", fw::Variant(c.descricao)},
                   {"TOPICO", fw::Variant(c.topico)}});
    fw::Merge(con, "CONFIGIBGE", {"CODIGOEMPRESA"},
              {{"CODIGOEMPRESA", empresa}, {"TIPOPESQUISA", fw::Variant(1)}});
    // Formulas name the company's first analytic revenue and expense accounts.
    const auto contas =
        fw::ExecutarSQL(con,
                        "SELECT MIN(CASE WHEN CLASSIFCONTA LIKE '3%' THEN CONTACTB END), MIN(CASE WHEN "
                        "CLASSIFCONTA LIKE '4%' THEN "
                        "CONTACTB END) FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND TIPOCONTA = 2",
                        {empresa});
    // Index 0 is the revenue account (classification starting with 3) and index 1 the expense
    // account (starting with 4). MIN gives null when the chart has no such account, and the text 0
    // then keeps the formula complete, as SALDOATUAL(0), instead of leaving empty parentheses.
    const auto conta = [&](std::size_t i) {
        return contas->Valor(0, i).IsNull() ? std::string("0") : contas->Valor(0, i).AsString();
    };
    // With revenue account 310, column 046 gets SALDOATUAL(310) and 047 gets SALDOATUAL(310) *
    // 0,1, a tenth of it; the formula language takes a decimal comma. The empty formulas of 021
    // and 021A show columns still to be filled in by hand.
    const std::pair<const char*, std::string> formulas[] = {
        {"021", ""},
        {"021A", ""},
        {"046", fmt::format("SALDOATUAL({})", conta(0))},
        {"047", fmt::format("SALDOATUAL({}) * 0,1", conta(0))},
        {"050", fmt::format("SALDOATUAL({})", conta(1))},
        {"055", fmt::format("MOVIMENTO({})", conta(1))}};
    // An empty text is stored as null, the same form the other companies' formula rows have.
    for (const auto& [codigo, formula] : formulas)
        fw::Merge(con, "CONFIGIBGEDET", {"CODIGOEMPRESA", "CODIGOCOLUNAIBGE"},
                  {{"CODIGOEMPRESA", empresa},
                   {"CODIGOCOLUNAIBGE", fw::Variant(codigo)},
                   {"TIPOPESQUISA", fw::Variant(1)},
                   {"FORMULA", formula.empty() ? fw::Variant() : fw::Variant(formula)}});
    saida << "  Pesquisa IBGE (PAC Completo) configurada para a empresa " << kEmpresaDemoPesquisaIBGE
          << ".\n";
}

// The schema comes first because it depends on no company: it is installed even where none of the
// demo companies exist. The rest may run in any order, as each survey touches only its own company
// and type.
void PreencherDemoPesquisaIBGE(fw::Conexao& con, const fw::OpcoesDemo& opcoes, std::ostream& saida) {
    InstalarXsdDemoPesquisaIBGE(opcoes);
    PreencherPACDemoPesquisaIBGE(con, saida);
    for (const auto& pesquisa : kValoresDemoPesquisaIBGE)
        PreencherValoresDemoPesquisaIBGE(con, pesquisa, saida);
}

} // namespace

// The number sets the place among the demo modules: the builder, company 11, is registered at 899
// and so exists by the time its survey answers are looked for here.
static const fw::RegistrarDemo demoPesquisaIBGE{"Pesquisa IBGE", 900, &PreencherDemoPesquisaIBGE};

} // namespace vorn
