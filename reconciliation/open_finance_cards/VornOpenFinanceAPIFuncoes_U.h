#pragma once
// What the Open Finance requests and the statement import share: the forms of account numbers, the
// investment types of the service, and the small text helpers of the answers.

#include "framework/base/Cifra.h"

#include <optional>
#include <string>
#include <string_view>

namespace fw {
class Conexao;
class Personalizacao;
class Sessao;
class TnConfig;
class TnControleMensagem;
} // namespace fw

namespace vorn {

struct EscritorioOpenFinance;
class TVornOpenFinanceApiRequest;

class TnOpenFinanceFuncoes {
public:
    // The office as the service knows it: its code from vorn.ini's CodigoEscritorio, its CNPJ and name from
    // the installation's owner, else from CnpjEscritorio and NomeEscritorio. ENError naming what is missing.
    static EscritorioOpenFinance GetEscritorio(const fw::TnConfig& config, const fw::Personalizacao& dono);
    // The installation's key with the service (segredos.ini, ChaveApi): sent by the office registration and
    // the secret the office's key is ciphered with. ENError when not configured.
    static std::string GetChaveInstalacao(const fw::TnConfig& config);
    static fw::ChaveCifra GetChaveCifra(const fw::TnConfig& config);
    // The office's key the registration stored (OPCAOSISTEMA), deciphered; none before the registration.
    static std::optional<std::string> GetApiKey(fw::Conexao& con, const fw::ChaveCifra& cifra);
    // Stores the office's key ciphered, in a transaction of its own.
    static void GravarChaveEscritorio(fw::Conexao& con, std::string_view chave, const fw::ChaveCifra& cifra);
    // The requests of a registered office (its key in "x-api-key"); ENError when the office is not
    // registered or the service not configured, before anything is sent.
    // `editarEscritorio` false tells a token refused for an office the service does not know as any
    // other refusal (the loan requests).
    static TVornOpenFinanceApiRequest Requisicao(fw::Sessao& sessao, fw::TnControleMensagem& mensagens,
                                                 bool editarEscritorio = true);
    // The office registration's requests (the installation's key in "x-api-key").
    static TVornOpenFinanceApiRequest RequisicaoCadastro(fw::Sessao& sessao,
                                                         fw::TnControleMensagem& mensagens);

    // The short form compared with the stored account numbers: no "-", "X" as "0", no leading zeros, only
    // what follows the first "/", and of a result longer than 7 characters its last 6.
    static std::string TratarNumeroConta(std::string_view numeroConta);
    // The form stored for a consented account: "X" as "0", no leading zeros, a bank account's check digit
    // after a "-" when it has none, at most the last 21 characters.
    static std::string TratarNumeroContaDet(std::string_view numeroConta, std::string_view tipo);
    // The service's investment subtype (exact name) as the code of TIPOINVESTIMENTO; 0 when unknown.
    static int GetTipoInvestimento(std::string_view investimento);
    // The consented account numbers holding "-", each counted once.
    static int GetTotalCadastrado(fw::Conexao& con);
    // The text of a JSON null as empty text.
    static std::string TratarTextoNull(std::string_view valor);
    // `valor` alone, or after `conecta` and the separator when there is something to join to.
    static std::string ValidarCampoVazio(std::string_view valor, std::string_view separador,
                                         std::string_view conecta);
};

} // namespace vorn
