/*
 * Gathers what a call to the OpenFinance service needs and normalises the values exchanged with
 * it. Requisicao joins the office data, the API settings and the office's own key, which is stored
 * encrypted in OPCAOSISTEMA; RequisicaoCadastro uses the installation key instead. That
 * installation key also yields the cipher key, so both kinds of request depend on it. The
 * remaining functions are independent helpers for account numbers, investment types and texts.
 */
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/net/TnApi.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnConfig.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"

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

// Several names may share a code, as RETIREMENT, PGBL and VGBL do with 11. A 0 here reads the same
// as a name that is not listed. The array size must follow the number of entries.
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

constexpr const char* kSecaoOpenFinance = "OpenFinance";

// The owner's value wins and the configuration is read only when that value is blank.
std::string ConfiguracaoOuDono(const fw::TnConfig& config, const std::string& dono, const char* chave) {
    return fw::Trim(dono).empty() ? fw::Trim(config.LerString(kSecaoOpenFinance, chave)) : dono;
}

} // namespace

// The code comes from the configuration alone, while CNPJ and name prefer the owner's data. A code
// of zero or less, or a CNPJ without digits, raises ENError; an empty name passes.
EscritorioOpenFinance TnOpenFinanceFuncoes::GetEscritorio(const fw::TnConfig& config,
                                                          const fw::Personalizacao& dono) {
    EscritorioOpenFinance escritorio{
        .codigo = config.LerInteiro(kSecaoOpenFinance, "CodigoEscritorio", 0),
        .cnpj = fw::LimparStrToInteger(ConfiguracaoOuDono(config, dono.Cnpj(), "CnpjEscritorio")),
        .nome = ConfiguracaoOuDono(config, dono.Nome(), "NomeEscritorio")};
    if (escritorio.codigo <= 0)
        throw fw::ENError("O código do escritório no serviço OpenFinance não está configurado (vorn.ini, "
                          "CodigoEscritorio)");
    if (escritorio.cnpj.empty())
        throw fw::ENError(
            "O CNPJ do escritório no serviço OpenFinance não está configurado (vorn.ini, CnpjEscritorio)");
    return escritorio;
}

std::string TnOpenFinanceFuncoes::GetChaveInstalacao(const fw::TnConfig& config) {
    auto chave = config.LerSegredo(kSecaoOpenFinance, "ChaveApi");
    if (chave.empty())
        throw fw::ENError(
            "A chave do serviço OpenFinance não está configurada (segredos.ini, chave ChaveApi)");
    return chave;
}

// Derived from ChaveApi, so changing that setting makes an office key already stored unreadable
// until it is written again with the new cipher key.
fw::ChaveCifra TnOpenFinanceFuncoes::GetChaveCifra(const fw::TnConfig& config) {
    return fw::ChaveDeTexto(GetChaveInstalacao(config));
}

// Takes the first row whose key is not blank. No rows, or only blank ones, give nullopt, which
// tells an office without a key from one whose key fails to decrypt (ENError).
std::optional<std::string> TnOpenFinanceFuncoes::GetApiKey(fw::Conexao& con, const fw::ChaveCifra& cifra) {
    const auto rs = con.ExecuteQuery("select OPENFINANCECHAVESECRETA from OPCAOSISTEMA");
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto cifrada = fw::Trim(rs->Valor(i, 0).AsString());
        if (cifrada.empty()) continue;
        try {
            return fw::Decifrar(cifrada, cifra);
        } catch (const fw::ENError&) {
            throw fw::ENError(
                "A chave do escritório no serviço OpenFinance não pôde ser lida: a chave ChaveApi "
                "de segredos.ini não é a que a cifrou");
        }
    }
    return std::nullopt;
}

void TnOpenFinanceFuncoes::GravarChaveEscritorio(fw::Conexao& con, std::string_view chave,
                                                 const fw::ChaveCifra& cifra) {
    // Encrypting before the transaction opens means a failure here touches nothing in the
    // database.
    const auto cifrada = fw::Cifrar(chave, cifra);
    fw::Transacao transacao(con);
    // The options row may not exist yet in a new database.
    if (con.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLUpdateChaveSecreta(), {fw::Variant(cifrada)}) == 0)
        con.ExecuteDirect(
            "insert into OPCAOSISTEMA (CHAVE, OPENFINANCECHAVESECRETA) values ('1', :pChaveSecreta)",
            {fw::Variant(cifrada)});
    transacao.Confirmar();
}

// Configuration errors surface before the stored key is read. The request receives the connection
// only when editarEscritorio is true, and a null pointer otherwise.
TVornOpenFinanceApiRequest TnOpenFinanceFuncoes::Requisicao(fw::Sessao& sessao,
                                                            fw::TnControleMensagem& mensagens,
                                                            bool editarEscritorio) {
    const auto& config = sessao.Config();
    auto escritorio = GetEscritorio(config, sessao.GetPersonalizacao());
    auto api = fw::TnApi::DaConfiguracao(config, kSecaoOpenFinance);
    auto chave = GetApiKey(sessao.GetConexao(), GetChaveCifra(config));
    if (!chave) throw fw::ENError("Escritório não cadastrado no serviço OpenFinance");
    return TVornOpenFinanceApiRequest(std::move(api), std::move(*chave), std::move(escritorio), mensagens,
                                      editarEscritorio ? &sessao.GetConexao() : nullptr);
}

// Needs no stored office key, so it also works while GetApiKey would still return nullopt.
TVornOpenFinanceApiRequest TnOpenFinanceFuncoes::RequisicaoCadastro(fw::Sessao& sessao,
                                                                    fw::TnControleMensagem& mensagens) {
    const auto& config = sessao.Config();
    auto escritorio = GetEscritorio(config, sessao.GetPersonalizacao());
    auto api = fw::TnApi::DaConfiguracao(config, kSecaoOpenFinance);
    return TVornOpenFinanceApiRequest(std::move(api), GetChaveInstalacao(config), std::move(escritorio),
                                      mensagens);
}

std::string TnOpenFinanceFuncoes::TratarNumeroConta(std::string_view numeroConta) {
    std::string semHifen;
    for (const char c : numeroConta)
        if (c != '-') semHifen += c;
    // X becomes 0 before the zeros are stripped, so a leading X goes too. "0001/12345678-9"
    // becomes "1/123456789", then "123456789" after the slash, and ends as "456789". Zeros right
    // after the slash stay.
    auto conta = SemZerosAEsquerda(Substituido(semHifen, 'X', '0'));
    if (const auto barra = conta.find('/'); barra != std::string::npos) conta = conta.substr(barra + 1);
    // Seven characters stay whole, but eight are cut to the last six: "12345678" gives "345678".
    return conta.size() > kTamanhoContaCurta ? Ultimos(std::move(conta), kFinalContaCurta) : conta;
}

std::string TnOpenFinanceFuncoes::TratarNumeroContaDet(std::string_view numeroConta, std::string_view tipo) {
    auto conta = SemZerosAEsquerda(Substituido(numeroConta, 'X', '0'));
    // Puts the hyphen before the last digit: "0012345X" of type "bank" becomes "123450", then
    // "12345-0". The empty check keeps size() - 1 from wrapping around.
    if (!conta.empty() && conta.find('-') == std::string::npos && fw::MaiusculaASCII(tipo) == "BANK")
        conta.insert(conta.size() - 1, "-");
    // Cut last, so the added hyphen counts towards the 21 characters.
    return Ultimos(std::move(conta), kTamanhoContaDet);
}

// The match is exact and case-sensitive: "CDB" gives 8, "cdb" gives 0.
int TnOpenFinanceFuncoes::GetTipoInvestimento(std::string_view investimento) {
    int codigo = 0;
    for (const auto& [nome, valor] : kTiposInvestimento)
        if (nome == investimento) codigo = valor;
    return codigo;
}

// Counts each account once however many rows hold it, and only those with a hyphen. COUNT returns
// a row even for an empty table, so reading row 0 is valid.
int TnOpenFinanceFuncoes::GetTotalCadastrado(fw::Conexao& con) {
    const auto rs = con.ExecuteQuery("SELECT COUNT(DISTINCT CONTABANCO) FROM OPENFINANCECADASTROEMPDET WHERE "
                                     "CONTABANCO LIKE '%-%'");
    return static_cast<int>(rs->Valor(0, 0).AsInt64());
}

// Only the exact lower-case word is emptied; "NULL" passes unchanged.
std::string TnOpenFinanceFuncoes::TratarTextoNull(std::string_view valor) {
    return valor == "null" ? std::string() : std::string(valor);
}

// The emptiness test is on conecta, the text that goes in front, not on valor. "B", ", " and "A"
// give "A, B"; an empty valor still leaves "A, ".
std::string TnOpenFinanceFuncoes::ValidarCampoVazio(std::string_view valor, std::string_view separador,
                                                    std::string_view conecta) {
    if (conecta.empty()) return std::string(valor);
    return std::string(conecta) + std::string(separador) + std::string(valor);
}

} // namespace vorn
