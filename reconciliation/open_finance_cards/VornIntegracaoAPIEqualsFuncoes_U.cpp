#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsFuncoes_U.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/Json.h"
#include "framework/base/Texto.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/net/FalhasHttp.h"
#include "framework/net/RespostaJson.h"

namespace vorn {
namespace {

constexpr const char* kErroRequisicaoEquals = "Erro ao realizar a requisição!";
constexpr const char* kLinhaLogEquals = "Retorno dos dados da API foram gravados no arquivo de log: ";

// The generic line under the item's node; the node of the lines that follow.
int AbrirNoErroEquals(const DestinoMensagensEquals& destino) {
    return destino.mensagens.MsgTree(fw::TipoMensagem::Erro, kErroRequisicaoEquals, destino.no);
}

void LinhaCodigoEquals(const DestinoMensagensEquals& destino, int noErro, const std::string& codigo,
                       const std::string& mensagem) {
    if (fw::Trim(codigo).empty()) return;
    destino.mensagens.MsgTree(fw::TipoMensagem::Erro, "Código: " + codigo + " - Mensagem: " + mensagem,
                              noErro);
}

// The HTTP client's file when it kept the answer, else the file of this kind.
std::filesystem::path ArquivoDaRespostaEquals(const RespostaEquals& resposta, std::string_view nome,
                                              const DestinoMensagensEquals& destino, int noErro) {
    auto arquivo = resposta.arquivo.empty()
                       ? TnEqualsFuncoes::GravarLog(nome, resposta.corpo, destino.segredos)
                       : resposta.arquivo;
    if (!arquivo.empty())
        destino.mensagens.MsgTree(fw::TipoMensagem::Erro, kLinhaLogEquals + fw::CaminhoParaUsuario(arquivo),
                                  noErro);
    return arquivo;
}

void LinhaCampoEquals(const DestinoMensagensEquals& destino, std::string_view cnpj, const std::string& campo,
                      const std::string& mensagem) {
    destino.mensagens.AddErro("Erro CNPJ " + std::string(cnpj) + " - Campo: " + campo +
                              " - Mensagem: " + TnEqualsFuncoes::LimparMensagem(mensagem));
}

// An error answer's document when it is the platform's JSON; null otherwise: nothing to read.
nlohmann::json LerErroEquals(const RespostaEquals& resposta) {
    try {
        return TnEqualsFuncoes::LerResposta(resposta);
    } catch (const fw::ERespostaIlegivel&) {
        return nullptr;
    }
}

// The same with its members in the answer's order.
nlohmann::ordered_json LerErroOrdenadoEquals(const RespostaEquals& resposta) {
    if (LerErroEquals(resposta).is_null()) return nullptr;
    return nlohmann::ordered_json::parse(resposta.corpo, nullptr, false);
}

// A scalar's text as TextoJson gives it; a structured value, whatever its depth, gives none and is not
// written out.
std::string TextoEscalarEquals(const nlohmann::ordered_json& valor) {
    if (valor.is_null() || valor.is_structured()) return {};
    return valor.is_string() ? valor.get<std::string>() : valor.dump();
}

} // namespace

std::string TnEqualsFuncoes::LimparMensagem(std::string_view texto) {
    static constexpr std::string_view kSubstituicao = "\xEF\xBF\xBD";
    std::string limpo;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto.substr(i, kSubstituicao.size()) == kSubstituicao) {
            i += kSubstituicao.size() - 1;
            continue;
        }
        if (texto[i] != '?') limpo += texto[i];
    }
    return limpo;
}

std::string TnEqualsFuncoes::TextoJson(const nlohmann::json& objeto, std::string_view nome) {
    if (!objeto.is_object()) return {};
    const auto it = objeto.find(nome);
    return TextoJson(it == objeto.end() ? nullptr : &*it);
}

std::string TnEqualsFuncoes::TextoJson(const nlohmann::json* valor) {
    if (!valor || valor->is_null() || valor->is_structured()) return {};
    return valor->is_string() ? valor->get<std::string>() : valor->dump();
}

std::filesystem::path TnEqualsFuncoes::GravarLog(std::string_view nome, std::string_view conteudo,
                                                 const std::vector<std::string>& segredos) {
    try {
        const auto arquivo = fw::PegarDirTempUsuario() / std::string(nome);
        fw::GravarConteudoEmArquivo(arquivo, fw::MascararTextoHttp(conteudo, segredos));
        return arquivo;
    } catch (const fw::ENError&) {
        return {};
    }
}

std::filesystem::path TnEqualsFuncoes::TratarException(const RespostaEquals& resposta, std::string_view cnpj,
                                                       const DestinoMensagensEquals& destino) {
    const auto doc = LerErroEquals(resposta);
    const int noErro = AbrirNoErroEquals(destino);
    LinhaCodigoEquals(destino, noErro, TextoJson(doc, "codigo"), LimparMensagem(TextoJson(doc, "mensagem")));
    if (doc.is_object()) {
        const auto campos = doc.find("camposComErro");
        if (campos != doc.end() && campos->is_array())
            for (const auto& c : *campos)
                if (c.is_object())
                    LinhaCampoEquals(destino, cnpj, TextoJson(c, "campo"), TextoJson(c, "mensagem"));
    }
    return ArquivoDaRespostaEquals(resposta, kArquivoRetorno, destino, noErro);
}

std::filesystem::path TnEqualsFuncoes::TratarInconsistencias(const RespostaEquals& resposta,
                                                             std::string_view cnpj,
                                                             const DestinoMensagensEquals& destino) {
    const auto doc = LerErroEquals(resposta);
    if (doc.is_object()) {
        const auto lista = doc.find("inconsistencias");
        if (lista != doc.end() && lista->is_array())
            for (const auto& i : *lista)
                if (i.is_object())
                    LinhaCampoEquals(destino, cnpj, TextoJson(i, "code"), TextoJson(i, "message"));
    }
    const int noErro = AbrirNoErroEquals(destino);
    return ArquivoDaRespostaEquals(resposta, kArquivoRetorno, destino, noErro);
}

std::filesystem::path TnEqualsFuncoes::TratarResponseError(const RespostaEquals& resposta, std::string_view,
                                                           const DestinoMensagensEquals& destino) {
    std::string codigo;
    std::string mensagem;
    // In the answer's own order: a later pair replaces an earlier one.
    const auto doc = LerErroOrdenadoEquals(resposta);
    if (doc.is_object())
        for (const auto& [nome, valor] : doc.items()) {
            const auto chave = fw::MaiusculaASCII(nome);
            const auto texto = TextoEscalarEquals(valor);
            if (chave == "CODE" || chave == "CODIGO") codigo = texto;
            if (chave == "MESSAGE" || chave == "MENSAGEM") mensagem = LimparMensagem(texto);
        }
    const int noErro = AbrirNoErroEquals(destino);
    LinhaCodigoEquals(destino, noErro, codigo, mensagem);
    return ArquivoDaRespostaEquals(resposta, kArquivoRetornoErro, destino, noErro);
}

nlohmann::json TnEqualsFuncoes::LerResposta(const RespostaEquals& resposta) {
    return fw::LerJsonResposta(resposta.tipoConteudo, resposta.corpo);
}

bool TnEqualsFuncoes::TratarValorJSONBool(const nlohmann::json* valor) {
    return valor && valor->is_boolean() && valor->get<bool>();
}

} // namespace vorn
