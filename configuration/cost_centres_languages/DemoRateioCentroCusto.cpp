// The demonstration distributions: the food company (2) splits its industrial energy and part of its
// occupation expenses over its cost centres, each account's rows adding up to exactly 100 %.

#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <optional>
#include <ostream>
#include <vector>

namespace vorn::demo {
namespace {

constexpr int kEmpresaDemoRateioCentroCusto = 2;

// The synthetic accounts whose analytic accounts are distributed.
constexpr const char* kGrupos[] = {"4.1.1.01", "5.1.2.01"};

struct Parcela {
    const char* centro; // classification of an analytic cost centre
    const char* percentual;
};

struct RateioDemo {
    const char* conta; // classification of an analytic account
    std::vector<Parcela> parcelas;
};

const std::vector<RateioDemo>& Rateios() {
    static const std::vector<RateioDemo> rateios{
        {"4.1.1.01.004", {{"3.01.002", "50"}, {"3.01.003", "30"}, {"3.01.004", "20"}}},
        {"5.1.2.01.001", {{"1.02.001", "25"}, {"2.01.001", "25"}, {"3.02.002", "50"}}},
        {"5.1.2.01.003", {{"1.01.001", "10"}, {"1.02.003", "40"}, {"2.03.001", "50"}}},
        {"5.1.2.01.004", {{"1.02.001", "33.33"}, {"2.01.001", "33.33"}, {"3.01.002", "33.34"}}},
    };
    return rateios;
}

std::optional<fw::Variant> Codigo(fw::Conexao& con, const char* tabela, const char* coluna,
                                  const char* colunaClassif, const char* classificacao) {
    const auto valor = fw::TnDMSQLDataSet(con).PegarValorCampo(
        tabela, coluna, std::string(colunaClassif) + " = :pClassif AND CODIGOEMPRESA = :pEmpresa",
        {fw::Variant(classificacao), fw::Variant(kEmpresaDemoRateioCentroCusto)});
    if (valor.IsNull()) return std::nullopt;
    return valor;
}

std::optional<fw::Variant> Conta(fw::Conexao& con, const char* classificacao) {
    return Codigo(con, "PLANOESPEC", "CONTACTB", "CLASSIFCONTA", classificacao);
}

// Without the company's chart or cost centres (an installation without them) there is nothing to split.
void PreencherDemoRateio(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    int linhas = 0;
    for (const char* grupo : kGrupos)
        if (const auto conta = Conta(con, grupo))
            fw::Merge(con, "PLESPECCENCUS", {"CODIGOEMPRESA", "CONTACTB"},
                      {{"CODIGOEMPRESA", kEmpresaDemoRateioCentroCusto}, {"CONTACTB", *conta}});
    for (const auto& rateio : Rateios()) {
        const auto conta = Conta(con, rateio.conta);
        if (!conta) continue;
        for (const auto& parcela : rateio.parcelas) {
            const auto centro =
                Codigo(con, "CENTROCUSTO", "CODIGOCENTROCUSTO", "CLASSIFCENTROCUSTO", parcela.centro);
            if (!centro) continue;
            fw::Merge(con, "RATCENTROCUSTO", {"CODIGOEMPRESA", "CONTACTB", "CODIGOCENTROCUSTO"},
                      {{"CODIGOEMPRESA", kEmpresaDemoRateioCentroCusto},
                       {"CONTACTB", *conta},
                       {"CODIGOCENTROCUSTO", *centro},
                       {"PERCRATEIO", fw::Decimal::Parse(parcela.percentual)}});
            ++linhas;
        }
    }
    saida << "Rateio de centros de custo: " << linhas << " linhas\n";
}

} // namespace

// After the companies' charts and the cost centres.
static const fw::RegistrarDemo demoRateioCentroCusto{"Rateio de centros de custo", 130, &PreencherDemoRateio};

} // namespace vorn::demo
