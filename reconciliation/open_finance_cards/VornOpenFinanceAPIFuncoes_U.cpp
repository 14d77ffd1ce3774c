#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vorn {
namespace {

constexpr std::size_t kTamanhoContaCurta = 7;
constexpr std::size_t kFinalContaCurta = 6;
constexpr std::size_t kTamanhoContaDet = 21;

// Unlike the framework's helper, a number of zeros only becomes empty.
std::string SemZerosAEsquerda(std::string_view s) {
    const auto inicio = s.find_first_not_of('0');
    return inicio == std::string_view::npos ? std::string() : std::string(s.substr(inicio));
}

std::string Substituido(std::string_view s, char de, char para) {
    std::string r(s);
    std::replace(r.begin(), r.end(), de, para);
    return r;
}

std::string Ultimos(std::string s, std::size_t n) {
    return s.size() > n ? s.substr(s.size() - n) : s;
}

constexpr std::array<std::pair<std::string_view, int>, 28> kTiposInvestimento{{
    {"CRI", 1},
    {"CRA", 2},
    {"LCI", 3},
    {"LCA", 4},
    {"LC", 5},
    {"TREASURY", 6},
    {"DEBENTURES", 7},
    {"CDB", 8},
    {"LIG", 9},
    {"LF", 10},
    {"RETIREMENT", 11},
    {"PGBL", 11},
    {"VGBL", 11},
    {"ETF", 24},
    {"INVESTMENT_FUND", 12},
    {"STOCK_FUND", 13},
    {"MULTIMARKET_FUND", 14},
    {"EXCHANGE_FUND", 15},
    {"FIXED_INCOME_FUND", 16},
    {"FIP_FUND", 17},
    {"OFFSHORE_FUND", 18},
    {"ETF_FUND", 19},
    {"STOCK", 20},
    {"BDR", 21},
    {"REAL_ESTATE_FUND", 22},
    {"DERIVATIVES", 23},
    {"OPTION", 0},
    {"STRUCTURED_NOTE", 0},
}};

} // namespace

std::string TnOpenFinanceFuncoes::TratarNumeroConta(std::string_view numeroConta) {
    std::string semHifen;
    for (const char c : numeroConta)
        if (c != '-') semHifen += c;
    auto conta = SemZerosAEsquerda(Substituido(semHifen, 'X', '0'));
    if (const auto barra = conta.find('/'); barra != std::string::npos) conta = conta.substr(barra + 1);
    return conta.size() > kTamanhoContaCurta ? Ultimos(std::move(conta), kFinalContaCurta) : conta;
}

std::string TnOpenFinanceFuncoes::TratarNumeroContaDet(std::string_view numeroConta, std::string_view tipo) {
    auto conta = SemZerosAEsquerda(Substituido(numeroConta, 'X', '0'));
    if (!conta.empty() && conta.find('-') == std::string::npos && fw::MaiusculaASCII(tipo) == "BANK")
        conta.insert(conta.size() - 1, "-");
    return Ultimos(std::move(conta), kTamanhoContaDet);
}

int TnOpenFinanceFuncoes::GetTipoInvestimento(std::string_view investimento) {
    int codigo = 0;
    for (const auto& [nome, valor] : kTiposInvestimento)
        if (nome == investimento) codigo = valor;
    return codigo;
}

int TnOpenFinanceFuncoes::GetTotalCadastrado(fw::Conexao& con) {
    const auto rs = con.ExecuteQuery("SELECT COUNT(DISTINCT CONTABANCO) FROM OPENFINANCECADASTROEMPDET WHERE "
                                     "CONTABANCO LIKE '%-%'");
    return static_cast<int>(rs->Valor(0, 0).AsInt64());
}

std::string TnOpenFinanceFuncoes::TratarTextoNull(std::string_view valor) {
    return valor == "null" ? std::string() : std::string(valor);
}

std::string TnOpenFinanceFuncoes::ValidarCampoVazio(std::string_view valor, std::string_view separador,
                                                    std::string_view conecta) {
    if (conecta.empty()) return std::string(valor);
    return std::string(conecta) + std::string(separador) + std::string(valor);
}

} // namespace vorn
