#pragma once
// The card platform's error answers as lines of the message tree, with the answer kept (secrets masked) in
// a file of the user's temp folder: the HTTP client's failure file for a refused status, else the file
// of its kind. Also the reading of single JSON values.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class TnControleMensagem;
}

namespace vorn {

// One answer of the platform: its status, its body and, for a status the HTTP client refused, the file it
// kept the answer in.
struct RespostaEquals {
    int status = 0;
    std::string corpo;
    std::filesystem::path arquivo;
    std::string tipoConteudo;
};

// Where the lines of one request go: the message tree, the node of the item being processed (Raiz for the
// top) and the values masked in any file written.
struct DestinoMensagensEquals {
    fw::TnControleMensagem& mensagens;
    int no = 0;
    std::vector<std::string> segredos;
};

class TnEqualsFuncoes {
public:
    static constexpr const char* kArquivoRetorno = "log_equals_retorno_json.txt";
    static constexpr const char* kArquivoRetornoErro = "log_equals_retorno_erro_json.txt";

    // An answer carrying "codigo"/"mensagem" and, maybe, "camposComErro". Gives the file written.
    static std::filesystem::path TratarException(const RespostaEquals& resposta, std::string_view cnpj,
                                                 const DestinoMensagensEquals& destino);
    // An answer carrying "inconsistencias" ({code, message} each).
    static std::filesystem::path TratarInconsistencias(const RespostaEquals& resposta, std::string_view cnpj,
                                                       const DestinoMensagensEquals& destino);
    // Any error answer: its code and message, whatever the case of their names.
    static std::filesystem::path TratarResponseError(const RespostaEquals& resposta, std::string_view cnpj,
                                                     const DestinoMensagensEquals& destino);

    // The answer's body as the JSON the platform speaks (fw::LerJsonResposta): raises fw::ERespostaIlegivel
    // for another content type, an empty body, malformed JSON or too deep a nesting.
    static nlohmann::json LerResposta(const RespostaEquals& resposta);

    static bool TratarValorJSONBool(const nlohmann::json* valor);
    // The platform's message without "?" and replacement characters.
    static std::string LimparMensagem(std::string_view texto);
    // The text of a member of any scalar type; empty when missing or null.
    static std::string TextoJson(const nlohmann::json& objeto, std::string_view nome);
    // The same of a member already found (nullptr: missing).
    static std::string TextoJson(const nlohmann::json* valor);
    // Writes `conteudo`, masked, to `nome` in the user's temp folder; gives the path (empty when the file
    // could not be written: the error being told matters more).
    static std::filesystem::path GravarLog(std::string_view nome, std::string_view conteudo,
                                           const std::vector<std::string>& segredos);
};

} // namespace vorn
