#include "reconciliation/open_finance_cards/VornIntegraDadosEqualsBase_U.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Calendario.h"
#include "framework/base/Json.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/net/RespostaJson.h"
#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornRestRequestIntegracaoEqualsCredenciamento_U.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>

namespace vorn {
namespace {

// Whether the text holds the word. A page is scanned for several words before it is parsed: most of them
// begin with a quote, which a JSON page holds at every name and text, so a search that stops at each
// occurrence of the first character compares at almost every member.
bool ContemIntegraEquals(std::string_view texto, std::string_view palavra) {
    return std::search(texto.begin(), texto.end(),
                       std::boyer_moore_horspool_searcher(palavra.begin(), palavra.end())) != texto.end();
}

bool SemDadosIntegraEquals(const std::string& corpo) {
    return corpo == "[]" || ContemIntegraEquals(corpo, "\"taxas\":[]") ||
           ContemIntegraEquals(corpo, "\"list\":[]") || ContemIntegraEquals(corpo, "\"list\": []");
}

bool ErroIntegraEquals(const std::string& corpo) {
    return ContemIntegraEquals(corpo, "Error") || ContemIntegraEquals(corpo, "\"FORBIDDEN\"") ||
           ContemIntegraEquals(corpo, "\"UNAUTHORIZED\"");
}

} // namespace

TVornIntegraDadosEqualsBase::TVornIntegraDadosEqualsBase(
    TVornRestRequestIntegracaoEqualsCredenciamento& cliente)
    : cliente_(cliente) {}

TVornIntegraDadosEqualsBase& TVornIntegraDadosEqualsBase::SetBlockCommand(fw::TBlockCommand& bloco) {
    FBlockCommand = &bloco;
    return *this;
}

TVornIntegraDadosEqualsBase& TVornIntegraDadosEqualsBase::SetNodeMensagens(int no) {
    FTreeNode = no;
    return *this;
}

TVornIntegraDadosEqualsBase& TVornIntegraDadosEqualsBase::SetParams(const TnRecordDadosParam& params) {
    FRecordParam = params;
    return *this;
}

void TVornIntegraDadosEqualsBase::Executar() {
    FSequencia = 0;
    FPaginaRelatorio = 1;
    FOperadora.clear();
    FDataOld = FRecordParam.DataInicio;
    FDicRecebimento.clear();
    FDicVendas.clear();
    falhou_ = false;
    bool dados = false;
    for (;;) {
        bool haMais = false;
        const auto retorno = BuscarDados(haMais);
        if (retorno == RetornoEquals::Falha) {
            falhou_ = true;
            break;
        }
        if (retorno == RetornoEquals::SemDados) {
            // The platform announced this page: what was read is not the whole period.
            if (dados) {
                falhou_ = true;
                cliente_.Mensagens().MsgTree(fw::TipoMensagem::Erro,
                                             "A página " + std::to_string(FPaginaRelatorio) + " de " +
                                                 NomeTipo() +
                                                 " veio sem dados, embora a plataforma tenha anunciado mais "
                                                 "páginas: os dados gravados "
                                                 "do período foram mantidos.",
                                             FTreeNode);
            }
            break;
        }
        dados = true;
        ++FPaginaRelatorio;
        if (!haMais) break;
    }
    if (falhou_ || !dados || !FBlockCommand) return;
    DeletarRegistros();
    InserirRegistros();
}

TVornIntegraDadosEqualsBase::RetornoEquals TVornIntegraDadosEqualsBase::BuscarDados(bool& haMais) {
    const auto resposta = cliente_.EnviarComGetRaioX(GetURL(), FRecordParam.CNPJ);
    if (!resposta) {
        ++FDadosErro;
        return RetornoEquals::Falha;
    }
    if (resposta->status != 200 && resposta->status != 206) {
        TnEqualsFuncoes::TratarResponseError(*resposta, FRecordParam.CNPJ,
                                             {cliente_.Mensagens(), FTreeNode, cliente_.Segredos()});
        return RetornoEquals::Falha;
    }
    try {
        fw::ExigirTipoConteudoJson(resposta->tipoConteudo);
    } catch (const fw::ERespostaIlegivel& e) {
        ++FDadosErro;
        RecusarResposta(resposta->corpo, e.what());
        return RetornoEquals::Falha;
    }
    // An error beside an empty list is an error, not a period without data.
    if (ErroIntegraEquals(resposta->corpo)) {
        ++FDadosErro;
        RecusarResposta(resposta->corpo, "a plataforma respondeu com um erro");
        return RetornoEquals::Falha;
    }
    if (SemDadosIntegraEquals(resposta->corpo)) {
        ++FSemDados;
        return RetornoEquals::SemDados;
    }
    try {
        haMais = ProcessarCorpo(resposta->corpo);
    } catch (const ERespostaInvalidaEquals& e) {
        ++FDadosErro;
        RecusarResposta(resposta->corpo, e.what());
        return RetornoEquals::Falha;
    }
    return RetornoEquals::Dados;
}

bool TVornIntegraDadosEqualsBase::ProcessarCorpo(const std::string& corpo) {
    nlohmann::json doc;
    try {
        doc = fw::LerJsonLimitado(corpo);
    } catch (const fw::ENError& e) {
        throw ERespostaInvalidaEquals(std::string("o conteúdo não é um JSON válido: ") + e.what());
    }
    return ProcessarRetorno(doc);
}

void TVornIntegraDadosEqualsBase::RecusarResposta(const std::string& corpo, const std::string& motivo) {
    auto& mensagens = cliente_.Mensagens();
    const int no = mensagens.MsgTree(fw::TipoMensagem::Erro,
                                     std::string("A resposta de ") + NomeTipo() +
                                         " da plataforma de cartões não pôde ser lida (" + motivo +
                                         "): os dados gravados do período foram mantidos.",
                                     FTreeNode);
    const auto arquivo =
        TnEqualsFuncoes::GravarLog(TnEqualsFuncoes::kArquivoRetornoErro, corpo, cliente_.Segredos());
    if (!arquivo.empty())
        mensagens.MsgTree(fw::TipoMensagem::Erro,
                          "Retorno dos dados da API foram gravados no arquivo de log: " +
                              fw::CaminhoParaUsuario(arquivo),
                          no);
}

void TVornIntegraDadosEqualsBase::AddOperadora(std::string_view nome) {
    if (FOperadora.empty()) {
        FOperadora = nome;
        return;
    }
    if (FOperadora.find(nome) != std::string::npos ||
        FOperadora.find(std::string(nome) + ", ") != std::string::npos)
        return;
    FOperadora += ", ";
    FOperadora += nome;
}

void TVornIntegraDadosEqualsBase::Enfileirar(std::string sql, std::vector<fw::Variant> valores) {
    valores.insert(valores.begin(),
                   {fw::Variant(FRecordParam.CodigoEmpresa), fw::Variant(FRecordParam.CodigoEstab)});
    FBlockCommand->Add(std::move(sql), std::move(valores));
}

void TVornIntegraDadosEqualsBase::DeletarJanela(std::string sql) {
    Enfileirar(std::move(sql), {fw::Variant(FRecordParam.DataInicio), fw::Variant(FRecordParam.DataFim)});
}

const nlohmann::json* TVornIntegraDadosEqualsBase::Membro(const nlohmann::json& objeto,
                                                          std::string_view nome) {
    const auto it = objeto.find(nome);
    return it == objeto.end() ? nullptr : &*it;
}

int TVornIntegraDadosEqualsBase::Inteiro(const nlohmann::json& objeto, std::string_view nome, int padrao) {
    return Inteiro(objeto.is_object() ? Membro(objeto, nome) : nullptr, padrao);
}

int TVornIntegraDadosEqualsBase::Inteiro(const nlohmann::json* valor, int padrao) {
    // A JSON integer read as it is: the same value its text would give, without writing the text.
    if (valor && valor->is_number_integer()) {
        if (valor->is_number_unsigned()) {
            const auto u = valor->get<std::uint64_t>();
            return u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(u)
                                                                                    : padrao;
        }
        const auto i = valor->get<std::int64_t>();
        return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()
                   ? static_cast<int>(i)
                   : padrao;
    }
    const auto texto = TnEqualsFuncoes::TextoJson(valor);
    int lido = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), lido);
    return erro == std::errc{} && fim == texto.data() + texto.size() && !texto.empty() ? lido : padrao;
}

fw::Decimal TVornIntegraDadosEqualsBase::Valor(const nlohmann::json& objeto, std::string_view nome) {
    return Valor(Membro(objeto, nome), nome);
}

fw::Decimal TVornIntegraDadosEqualsBase::Valor(const nlohmann::json* valor, std::string_view nome) {
    if (!valor || valor->is_null()) return {};
    // "12.50" in a text is not an amount of the platform's: the answer is not the one it documents.
    if (!valor->is_number()) throw ERespostaInvalidaEquals("\"" + std::string(nome) + "\" não é um número");
    return fw::Decimal::FromDouble(valor->get<double>());
}

fw::Data TVornIntegraDadosEqualsBase::Data(const nlohmann::json& objeto, std::string_view nome) {
    return Data(Membro(objeto, nome), nome);
}

fw::Data TVornIntegraDadosEqualsBase::Data(const nlohmann::json* valor, std::string_view nome) {
    if (!valor || !valor->is_string())
        throw ERespostaInvalidaEquals("\"" + std::string(nome) + "\" não é uma data");
    try {
        return fw::LerISO8601(valor->get<std::string>(), false).GetData();
    } catch (const fw::ENError&) {
        throw ERespostaInvalidaEquals("\"" + std::string(nome) +
                                      "\" não é uma data: " + valor->get<std::string>());
    }
}

const nlohmann::json& TVornIntegraDadosEqualsBase::Lista(const nlohmann::json& objeto,
                                                         std::string_view nome) {
    static const nlohmann::json vazia = nlohmann::json::array();
    const auto* valor = Membro(objeto, nome);
    if (!valor || valor->is_null()) return vazia;
    if (!valor->is_array()) throw ERespostaInvalidaEquals("\"" + std::string(nome) + "\" não é uma lista");
    return *valor;
}

const nlohmann::json& TVornIntegraDadosEqualsBase::Objeto(const nlohmann::json& elemento) {
    if (!elemento.is_object()) throw ERespostaInvalidaEquals("um elemento não é um objeto");
    return elemento;
}

} // namespace vorn
