#pragma once
// What the Open Finance requests and the statement import share: the forms of account numbers, the
// investment types of the service, and the small text helpers of the answers.

#include <string>
#include <string_view>

namespace fw {
class Conexao;
}

namespace vorn {

class TnOpenFinanceFuncoes {
public:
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
