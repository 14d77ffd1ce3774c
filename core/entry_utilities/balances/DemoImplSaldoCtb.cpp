// The demonstration companies' opening balances: a balanced opening balance sheet in reais on the main
// establishment, dated the day before each company's fiscal year. A company whose chart lacks any of the
// accounts gets none, so that what is there always balances.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <optional>
#include <vector>

namespace vorn::demo {
namespace {

struct SaldoDemo {
    const char* classificacao;
    int natureza;      // 1 debit, -1 credit
    const char* valor; // for company 1; the others multiply it by their code
};

// Debits and credits both add up to 200,000.00.
constexpr SaldoDemo kSaldos[] = {
    {"1.1.1.01.001", 1, "15000.00"},   // Caixa Geral
    {"1.1.1.02.001", 1, "85000.00"},   // Banco do Brasil
    {"1.1.3.01.001", 1, "40000.00"},   // Mercadorias para Revenda
    {"1.2.3.01.005", 1, "60000.00"},   // Veículos
    {"2.1.1.01.001", -1, "30000.00"},  // Fornecedores Diversos
    {"2.3.1.01.001", -1, "150000.00"}, // Capital Subscrito
    {"2.3.3.01.001", -1, "20000.00"},  // Lucros Acumulados
};

std::optional<std::int64_t> ContaAnalitica(fw::Conexao& con, int empresa, const char* classificacao) {
    auto rs = fw::ExecutarSQL(con,
                              "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND "
                              "CLASSIFCONTA = :pClassif AND TIPOCONTA = 2 ORDER BY CONTACTB",
                              {fw::Variant(empresa), fw::Variant(classificacao)});
    if (rs->RecordCount() == 0) return std::nullopt;
    return rs->Valor(0, 0).AsInt64();
}

// Company, first establishment and fiscal-year start of every company with a fiscal year.
struct EmpresaDemo {
    int empresa;
    int estab;
    fw::Data inicio;
};

std::vector<EmpresaDemo> EmpresasComExercicio(fw::Conexao& con) {
    auto rs =
        fw::ExecutarSQL(con, "SELECT C.CODIGOEMPRESA, MIN(E.CODIGOESTAB), C.DATAINICIALEXERC FROM "
                             "CFGEMPRESACTB C JOIN ESTAB E ON E.CODIGOEMPRESA = C.CODIGOEMPRESA WHERE "
                             "C.DATAINICIALEXERC IS NOT NULL GROUP BY C.CODIGOEMPRESA, C.DATAINICIALEXERC "
                             "ORDER BY C.CODIGOEMPRESA");
    std::vector<EmpresaDemo> r;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        r.push_back({rs->Valor(i, 0).AsInt(), rs->Valor(i, 1).AsInt(), rs->Valor(i, 2).AsData()});
    return r;
}

bool PreencherEmpresa(fw::Conexao& con, const EmpresaDemo& e) {
    std::vector<std::int64_t> contas;
    for (const auto& s : kSaldos) {
        const auto conta = ContaAnalitica(con, e.empresa, s.classificacao);
        if (!conta) return false;
        contas.push_back(*conta);
    }
    const fw::Decimal fator(e.empresa);
    const fw::DataHora registro(e.inicio.AddDias(-1), 0, 0, 0);
    for (std::size_t i = 0; i < contas.size(); ++i)
        fw::Merge(con, "IMPLSALDOCTB",
                  {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOMOEDA", "TIPOLANCAMENTO", "CONTACTB"},
                  {{"CODIGOEMPRESA", e.empresa},
                   {"CODIGOESTAB", e.estab},
                   {"CODIGOMOEDA", 0},
                   {"TIPOLANCAMENTO", "LN"},
                   {"CONTACTB", contas[i]},
                   {"DATASALDO", e.inicio.AddDias(-1)},
                   {"NATUREZASALDO", kSaldos[i].natureza},
                   {"VALORSALDO", fw::Decimal::Parse(kSaldos[i].valor) * fator},
                   {"ORIGEMDADO", 2},
                   {"CODIGOUSUARIO", 0},
                   {"DATAHORAIMPLSALDOCTB", registro}});
    return true;
}

void PreencherDemoImplSaldoCtb(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    int empresas = 0;
    for (const auto& e : EmpresasComExercicio(con))
        if (PreencherEmpresa(con, e)) ++empresas;
    saida << "Implantação de saldos: " << empresas << " empresas, " << std::size(kSaldos) << " contas cada\n";
}

} // namespace
} // namespace vorn::demo

static const fw::RegistrarDemo demoImplSaldoCtb{"Implantação de saldos contábeis", 210,
                                                &vorn::demo::PreencherDemoImplSaldoCtb};
