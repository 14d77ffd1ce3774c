// The demonstration's managerial opening balances: the cost-centre company (2) splits some of its
// accounting opening balances over its cost centres, each account's parts adding up exactly to the
// accounting opening value. Without the accounting opening row or the cost centres there is nothing to split.

#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <optional>
#include <ostream>
#include <vector>

namespace vorn::demo {
namespace {

constexpr int kEmpresaDemoImplSaldoGer = 2;

struct ParteImplSaldoGer {
    const char* centro; // classification of an analytic cost centre
    const char* percentual;
};

struct ImplSaldoGerDemo {
    const char* conta; // classification of an analytic account
    std::vector<ParteImplSaldoGer> partes;
};

const std::vector<ImplSaldoGerDemo>& ImplantacoesGer() {
    static const std::vector<ImplSaldoGerDemo> implantacoes{
        {"1.1.1.01.001", {{"1.01.002", "60"}, {"1.02.001", "40"}}},
        {"1.2.3.01.005", {{"2.03.002", "70"}, {"2.01.001", "20"}, {"1.01.001", "10"}}},
        {"2.1.1.01.001", {{"3.01.001", "55"}, {"3.02.002", "30"}, {"1.02.005", "15"}}},
    };
    return implantacoes;
}

std::optional<fw::Variant> CodigoImplSaldoGer(fw::Conexao& con, const char* tabela, const char* coluna,
                                              const char* colunaClassif, const char* classificacao) {
    const auto valor = fw::TnDMSQLDataSet(con).PegarValorCampo(
        tabela, coluna, std::string(colunaClassif) + " = :pClassif AND CODIGOEMPRESA = :pEmpresa",
        {fw::Variant(classificacao), fw::Variant(kEmpresaDemoImplSaldoGer)});
    if (valor.IsNull()) return std::nullopt;
    return valor;
}

void PreencherDemoImplSaldoGer(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    int linhas = 0;
    for (const auto& implantacao : ImplantacoesGer()) {
        const auto conta =
            CodigoImplSaldoGer(con, "PLANOESPEC", "CONTACTB", "CLASSIFCONTA", implantacao.conta);
        if (!conta) continue;
        const auto abertura = fw::ExecutarSQL(
            con,
            "SELECT CODIGOESTAB, VALORSALDO FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = :pEmpresa "
            "AND CODIGOMOEDA = 0 AND TIPOLANCAMENTO = 'LN' AND CONTACTB = :pConta",
            {fw::Variant(kEmpresaDemoImplSaldoGer), *conta});
        for (std::size_t i = 0; i < abertura->RecordCount(); ++i) {
            const auto estab = abertura->Valor(i, 0);
            const auto total = abertura->Valor(i, 1).AsDecimal();
            std::vector<std::pair<fw::Variant, fw::Decimal>> partes;
            for (const auto& parte : implantacao.partes)
                if (const auto centro = CodigoImplSaldoGer(con, "CENTROCUSTO", "CODIGOCENTROCUSTO",
                                                           "CLASSIFCENTROCUSTO", parte.centro))
                    partes.emplace_back(
                        *centro, (total * fw::Decimal::Parse(parte.percentual)).Divide(fw::Decimal(100), 2));
            if (partes.empty()) continue;
            // The last part takes the rounding, so the parts always add up to the accounting value.
            fw::Decimal soma;
            for (std::size_t p = 0; p + 1 < partes.size(); ++p)
                soma += partes[p].second;
            partes.back().second = total - soma;
            for (const auto& [centro, valor] : partes) {
                fw::Merge(con, "IMPLSALDOGER",
                          {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOMOEDA", "TIPOLANCAMENTO", "CONTACTB",
                           "CODIGOCENTROCUSTO"},
                          {{"CODIGOEMPRESA", kEmpresaDemoImplSaldoGer},
                           {"CODIGOESTAB", estab},
                           {"CODIGOMOEDA", 0},
                           {"TIPOLANCAMENTO", "LN"},
                           {"CONTACTB", *conta},
                           {"CODIGOCENTROCUSTO", centro},
                           {"VALORSALDOGER", valor}});
                ++linhas;
            }
        }
    }
    saida << "Implantação de saldos gerenciais: " << linhas << " linhas\n";
}

} // namespace

// After the accounting opening balances and the cost centres.
static const fw::RegistrarDemo demoImplSaldoGer{"Implantação de saldos gerenciais", 215,
                                                &PreencherDemoImplSaldoGer};

} // namespace vorn::demo
