// The demonstration's IBGE survey: the retailer (company 4) answers the complete annual trade survey (PAC),
// with formulas over its accounts for a few columns of the questionnaire.

#include "core/surveys_cosif/VornGerarArqXmlCOSIF.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

namespace vorn {
namespace {

constexpr int kEmpresaDemoPesquisaIBGE = 4;

struct ColunaDemoPesquisaIBGE {
    const char* codigo;
    const char* descricao;
    const char* topico;
};

constexpr ColunaDemoPesquisaIBGE kColunasDemoPesquisaIBGE[] = {
    {"021", "Questionário PAC - variável 021", "Pessoal ocupado"},
    {"021A", "Questionário PAC - variável 021A", "Pessoal ocupado"},
    {"046", "Questionário PAC - variável 046", "Receitas"},
    {"047", "Questionário PAC - variável 047", "Receitas"},
    {"050", "Questionário PAC - variável 050", "Custos e despesas"},
    {"055", "Questionário PAC - variável 055", "Custos e despesas"}};

// The COSIF documents' stand-in schema, where the process looks for it by default.
void InstalarXsdDemoPesquisaIBGE(const fw::OpcoesDemo& opcoes) {
    const auto pasta = opcoes.pastaDados / "schemas" / "COSIF" / "v1_0";
    std::error_code erro;
    std::filesystem::create_directories(pasta, erro);
    if (!erro && !std::filesystem::exists(pasta / "XSD_4010_v0.xsd", erro))
        std::ofstream(pasta / "XSD_4010_v0.xsd") << XsdPadraoCOSIF();
}

void PreencherDemoPesquisaIBGE(fw::Conexao& con, const fw::OpcoesDemo& opcoes, std::ostream& saida) {
    InstalarXsdDemoPesquisaIBGE(opcoes);
    const fw::Variant empresa(kEmpresaDemoPesquisaIBGE);
    if (fw::ExecutarSQL(con, "SELECT COUNT(*) FROM EMPRESA WHERE CODIGOEMPRESA = :e", {empresa})
            ->Valor(0, 0)
            .AsInt64() == 0)
        return;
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
    const auto conta = [&](std::size_t i) {
        return contas->Valor(0, i).IsNull() ? std::string("0") : contas->Valor(0, i).AsString();
    };
    const std::pair<const char*, std::string> formulas[] = {
        {"021", ""},
        {"021A", ""},
        {"046", fmt::format("SALDOATUAL({})", conta(0))},
        {"047", fmt::format("SALDOATUAL({}) * 0,1", conta(0))},
        {"050", fmt::format("SALDOATUAL({})", conta(1))},
        {"055", fmt::format("MOVIMENTO({})", conta(1))}};
    for (const auto& [codigo, formula] : formulas)
        fw::Merge(con, "CONFIGIBGEDET", {"CODIGOEMPRESA", "CODIGOCOLUNAIBGE"},
                  {{"CODIGOEMPRESA", empresa},
                   {"CODIGOCOLUNAIBGE", fw::Variant(codigo)},
                   {"TIPOPESQUISA", fw::Variant(1)},
                   {"FORMULA", formula.empty() ? fw::Variant() : fw::Variant(formula)}});
    saida << "  Pesquisa IBGE (PAC Completo) configurada para a empresa " << kEmpresaDemoPesquisaIBGE
          << ".\n";
}

} // namespace

static const fw::RegistrarDemo demoPesquisaIBGE{"Pesquisa IBGE", 900, &PreencherDemoPesquisaIBGE};

} // namespace vorn
