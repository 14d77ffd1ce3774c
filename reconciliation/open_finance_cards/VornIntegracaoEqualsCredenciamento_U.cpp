#include "reconciliation/open_finance_cards/VornIntegracaoEqualsCredenciamento_U.h"

#include "framework/base/Data.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/net/RespostaJson.h"
#include "framework/session/TnConfig.h"
#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsDadosHomologacao_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoApiEqualsSQL_U.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <fmt/format.h>

namespace vorn {
namespace {

using DadosHomologacaoEquals = TVornIntegracaoAPIEqualsDadosHomologacao;

bool ContemEquals(const std::string& corpo, std::string_view texto) {
    return corpo.find(texto) != std::string::npos;
}

// An integer member, or a text holding only one; nothing otherwise.
std::optional<std::int64_t> InteiroEquals(const nlohmann::json& valor) {
    if (valor.is_number_integer()) return valor.get<std::int64_t>();
    if (!valor.is_string()) return std::nullopt;
    const auto texto = fw::Trim(valor.get<std::string>());
    std::int64_t numero = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), numero);
    if (erro != std::errc() || fim != texto.data() + texto.size()) return std::nullopt;
    return numero;
}

// The number after "identificador " in the platform's "already a client" message; 0 when none.
std::int64_t IdentificadorDaMensagemEquals(std::string mensagem) {
    std::erase(mensagem, '!');
    static constexpr std::string_view kPalavra = "identificador";
    const auto p = mensagem.find(kPalavra);
    if (p == std::string::npos) return 0;
    const auto inicio = p + kPalavra.size() + 1;
    if (inicio > mensagem.size()) return 0;
    return InteiroEquals(nlohmann::json(mensagem.substr(inicio))).value_or(0);
}

std::string ArquivoWebhookEquals() {
    const auto agora = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&agora, &tm);
    char momento[32];
    std::strftime(momento, sizeof momento, "%d%m%Y_%H%M%S", &tm);
    return std::string("log_equals_morvane_retorno_erro_") + momento + ".log";
}

// The answer read as the platform's JSON; nothing, with why, when it is not.
std::optional<nlohmann::json> LerRespostaCredenciamento(const RespostaEquals& resposta, std::string& motivo) {
    try {
        return TnEqualsFuncoes::LerResposta(resposta);
    } catch (const fw::ERespostaIlegivel& e) {
        motivo = std::string("A resposta da plataforma não pôde ser lida: ") + e.what();
        return std::nullopt;
    }
}

bool ContemPixEquals(const std::string& nome) {
    return fw::MaiusculaASCII(nome).find("PIX") != std::string::npos;
}

} // namespace

TVornIntegracaoEqualsCredenciamento::TVornIntegracaoEqualsCredenciamento(const fw::TnConfig& config,
                                                                         fw::Conexao& con,
                                                                         fw::TnControleMensagem& mensagens)
    : config_(config), con_(con), mensagens_(mensagens), cliente_(config, mensagens) {}

IVornInterfaceIntegracaoEquals&
TVornIntegracaoEqualsCredenciamento::SetCdsDados(std::vector<EmpresaEquals> e) {
    empresas_ = std::move(e);
    return *this;
}
IVornInterfaceIntegracaoEquals&
TVornIntegracaoEqualsCredenciamento::SetDados(const TVornJsonCredenciamento& d) {
    dados_ = &d;
    return *this;
}
IVornInterfaceIntegracaoEquals&
TVornIntegracaoEqualsCredenciamento::SetLstCodigoEquals(ListaCodigoEquals& l) {
    lstCodigoEquals_ = &l;
    return *this;
}
IVornInterfaceIntegracaoEquals&
TVornIntegracaoEqualsCredenciamento::SetLstDadosEquals(std::vector<TDadosEquals>& l) {
    lstDadosEquals_ = &l;
    return *this;
}
IVornInterfaceIntegracaoEquals& TVornIntegracaoEqualsCredenciamento::SetCodigoEmpresa(int codigo) {
    codigoEmpresa_ = codigo;
    return *this;
}
IVornInterfaceIntegracaoEquals& TVornIntegracaoEqualsCredenciamento::SetCodigoEstab(int codigo) {
    codigoEstab_ = codigo;
    return *this;
}
IVornInterfaceIntegracaoEquals& TVornIntegracaoEqualsCredenciamento::SetCodigoEquals(std::int64_t codigo) {
    codigoEquals_ = codigo;
    return *this;
}
IVornInterfaceIntegracaoEquals& TVornIntegracaoEqualsCredenciamento::SetPersoID(std::int64_t codigo) {
    persoId_ = codigo;
    return *this;
}
IVornInterfaceIntegracaoEquals& TVornIntegracaoEqualsCredenciamento::SetNodeMensagens(int no) {
    no_ = no;
    return *this;
}

DestinoMensagensEquals TVornIntegracaoEqualsCredenciamento::Destino() const {
    return {.mensagens = mensagens_, .no = no_, .segredos = cliente_.Segredos()};
}

void TVornIntegracaoEqualsCredenciamento::AvisarRespostaInvalida(const std::string& detalhe) {
    const int no = mensagens_.MsgTree(fw::TipoMensagem::Erro, "Erro ao realizar a requisição!", no_);
    mensagens_.MsgTree(fw::TipoMensagem::Erro, "Mensagem: " + detalhe, no);
}

IVornInterfaceIntegracaoEquals& TVornIntegracaoEqualsCredenciamento::EnviarRegistro() {
    if (!dados_) throw fw::ENError("O pedido de credenciamento não foi informado");
    if (PodeRegistrar()) RegistrarPedidoVenda();
    return *this;
}

bool TVornIntegracaoEqualsCredenciamento::PodeRegistrar() {
    const auto& cnpj = dados_->documentNumber;
    const auto resposta = cliente_.EnviarComGetEC("/api/establishment/" + cnpj + "/status");
    if (!resposta) return false;
    const auto& corpo = resposta->corpo;
    if (resposta->status == 200) {
        if (ContemEquals(corpo, "Exception")) {
            TnEqualsFuncoes::TratarException(*resposta, cnpj, Destino());
            return false;
        }
        if (ContemEquals(corpo, "inconsistencias")) {
            TnEqualsFuncoes::TratarInconsistencias(*resposta, cnpj, Destino());
            return false;
        }
        std::string motivo;
        const auto lido = LerRespostaCredenciamento(*resposta, motivo);
        if (!lido) {
            AvisarRespostaInvalida(motivo);
            return false;
        }
        const auto& doc = *lido;
        if (!doc.is_object()) {
            AvisarRespostaInvalida("A resposta da plataforma não é um objeto JSON");
            return false;
        }
        const auto it = doc.find("equalsClientId");
        if (it != doc.end() && !it->is_null() && !it->is_number_integer()) {
            AvisarRespostaInvalida(
                "O campo \"equalsClientId\" da resposta da plataforma não é um número inteiro");
            return false;
        }
        if (it != doc.end() && (it->is_null() || it->get<std::int64_t>() == 0)) return true;
        mensagens_.AddAviso("Empresa Inscrição Federal: " + cnpj + " já credenciada!");
        return false;
    }
    std::string motivo;
    const auto doc = LerRespostaCredenciamento(*resposta, motivo).value_or(nullptr);
    if (ContemEquals(corpo, "code") && doc.is_object()) {
        const auto it = doc.find("code");
        // The platform does not know the establishment yet.
        if (it != doc.end() && InteiroEquals(*it) == 19) return true;
        TnEqualsFuncoes::TratarInconsistencias(*resposta, cnpj, Destino());
        return false;
    }
    TnEqualsFuncoes::TratarResponseError(*resposta, cnpj, Destino());
    return false;
}

void TVornIntegracaoEqualsCredenciamento::RegistrarPedidoVenda() {
    const auto& cnpj = dados_->documentNumber;
    const auto resposta =
        cliente_.EnviarComPost(DadosHomologacaoEquals::Credenciamento(config_), GerarJson());
    if (!resposta) return;
    const auto& corpo = resposta->corpo;
    if (resposta->status != 200 && resposta->status != 201) {
        TnEqualsFuncoes::TratarResponseError(*resposta, cnpj, Destino());
        return;
    }
    if (ContemEquals(corpo, "inconsistencias")) {
        TnEqualsFuncoes::TratarInconsistencias(*resposta, cnpj, Destino());
        return;
    }
    if (ContemEquals(corpo, "Exception")) {
        TnEqualsFuncoes::TratarException(*resposta, cnpj, Destino());
        return;
    }
    std::string motivo;
    const auto lido = LerRespostaCredenciamento(*resposta, motivo);
    if (!lido || !lido->is_object()) {
        AvisarRespostaInvalida(lido ? "A resposta da plataforma não é um objeto JSON" : motivo);
        return;
    }
    const auto& doc = *lido;
    std::int64_t codigo = 0;
    if (const auto id = doc.find("credenciamentoId"); id != doc.end()) {
        codigo = InteiroEquals(*id).value_or(0);
    } else if (const auto c = doc.find("codigo"); c != doc.end() && InteiroEquals(*c) == 16) {
        codigo = IdentificadorDaMensagemEquals(TnEqualsFuncoes::TextoJson(doc, "mensagem"));
    }
    if (codigo <= 0) return;
    if (lstCodigoEquals_)
        (*lstCodigoEquals_)[cnpj] = {
            .IDEquals = codigo, .CodigoEmpresa = codigoEmpresa_, .CodigoEstab = codigoEstab_};
    mensagens_.AddInformacao("Cadastro realizado com sucesso para o CNPJ: " + cnpj);
}

bool TVornIntegracaoEqualsCredenciamento::EnviarRegistroParaMorvane() {
    return EnviarWebhook(DadosHomologacaoEquals::WebhookRegistro(config_));
}

bool TVornIntegracaoEqualsCredenciamento::EnviarCancelamentoParaMorvane() {
    return EnviarWebhook(DadosHomologacaoEquals::WebhookCancelamento(config_));
}

bool TVornIntegracaoEqualsCredenciamento::EnviarWebhook(const std::string& idWebhook) {
    if (!dados_) throw fw::ENError("O pedido de credenciamento não foi informado");
    const auto arquivo = ArquivoWebhookEquals();
    auto corpo = JsonCredenciamento(*dados_);
    corpo["persoID"] = persoId_;
    const auto resposta = cliente_.EnviarComPostMorvane(
        corpo.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), idWebhook, arquivo);
    std::string falha;
    if (!resposta) {
        falha = "sem resposta";
    } else if (resposta->status != 200) {
        TnEqualsFuncoes::GravarLog(arquivo, resposta->corpo, cliente_.Segredos());
        falha = "a plataforma respondeu " + std::to_string(resposta->status);
    } else {
        std::string motivo;
        const auto doc = LerRespostaCredenciamento(*resposta, motivo).value_or(nullptr);
        const auto sucesso = doc.is_object() ? doc.find("success") : doc.end();
        if (!doc.is_object() || sucesso == doc.end() || !sucesso->is_boolean() || !sucesso->get<bool>()) {
            TnEqualsFuncoes::GravarLog(arquivo,
                                       fmt::format("Problemas ao enviar dados para a Morvane! CNPJ: {} - {}",
                                                   dados_->documentNumber,
                                                   TnEqualsFuncoes::TextoJson(doc, "message")),
                                       cliente_.Segredos());
            falha = "a resposta não confirmou o recebimento";
        }
    }
    if (falha.empty()) return true;
    // Told, not swallowed: the caller goes on.
    mensagens_.MsgTree(fw::TipoMensagem::Aviso,
                       "O aviso ao webhook de credenciamento falhou (" + falha + "); veja o arquivo de log " +
                           arquivo + " na pasta temporária",
                       no_);
    return false;
}

std::optional<std::int64_t>
TVornIntegracaoEqualsCredenciamento::ConsultarCodigoEstabelecimento(const std::string& cnpj) {
    const auto resposta = cliente_.EnviarComGetEC("/api/establishment/" + cnpj + "/status");
    if (!resposta) return std::nullopt;
    if (resposta->status != 200) {
        TnEqualsFuncoes::TratarResponseError(*resposta, cnpj, Destino());
        return std::nullopt;
    }
    if (ContemEquals(resposta->corpo, "Exception")) {
        TnEqualsFuncoes::TratarException(*resposta, cnpj, Destino());
        return std::nullopt;
    }
    if (ContemEquals(resposta->corpo, "inconsistencias")) {
        TnEqualsFuncoes::TratarInconsistencias(*resposta, cnpj, Destino());
        return std::nullopt;
    }
    std::string motivo;
    const auto lido = LerRespostaCredenciamento(*resposta, motivo);
    if (!lido) {
        AvisarRespostaInvalida(motivo);
        return std::nullopt;
    }
    const auto& doc = *lido;
    const auto it = doc.is_object() ? doc.find("equalsClientId") : doc.end();
    if (!doc.is_object() || (it != doc.end() && !it->is_null() && !it->is_number_integer())) {
        AvisarRespostaInvalida(
            "O campo \"equalsClientId\" da resposta da plataforma não é um número inteiro");
        return std::nullopt;
    }
    if (it == doc.end() || it->is_null()) return 0;
    return it->get<std::int64_t>();
}

void TVornIntegracaoEqualsCredenciamento::ConsultarAdquirentesEmpresa(const EmpresaEquals& empresa) {
    const auto resposta =
        cliente_.EnviarComGetEC("/api/client/" + std::to_string(empresa.codigoEquals) + "/status");
    if (!resposta || resposta->status != 200 || fw::Trim(resposta->corpo) == "[]") return;
    const auto invalida = [&](const std::string& detalhe) {
        return fw::ENError("A resposta da plataforma para o cliente " + std::to_string(empresa.codigoEquals) +
                           " não pôde ser lida: " + detalhe);
    };
    nlohmann::json doc;
    try {
        doc = TnEqualsFuncoes::LerResposta(*resposta);
    } catch (const fw::ERespostaIlegivel& e) {
        throw invalida(e.what());
    }
    if (!doc.is_object()) throw invalida("não é um objeto JSON");
    const auto produtos = doc.find("contractedProducts");
    if (produtos == doc.end() || !produtos->is_array())
        throw invalida("falta a lista \"contractedProducts\"");
    std::vector<TDadosEquals> lidos;
    for (const auto& produto : *produtos) {
        const auto servicos = produto.is_object() ? produto.find("services") : produto.end();
        if (!produto.is_object() || servicos == produto.end() || !servicos->is_array())
            throw invalida("um produto não traz a lista \"services\"");
        for (const auto& servico : *servicos) {
            const auto id = servico.is_object() ? servico.find("productEqualsId") : servico.end();
            const auto nome = servico.is_object() ? servico.find("productName") : servico.end();
            if (id == servico.end() || nome == servico.end() || !nome->is_string())
                throw invalida("um serviço não traz \"productEqualsId\" e \"productName\"");
            const auto operadora = InteiroEquals(*id).value_or(0);
            const auto descricao = nome->get<std::string>();
            if (operadora <= 0 || ContemPixEquals(descricao)) continue;
            lidos.push_back({.IDEquals = empresa.codigoEquals,
                             .CodigoEmpresa = empresa.codigoEmpresa,
                             .CodigoEstab = empresa.codigoEstab,
                             .CodigoOperadora = static_cast<int>(operadora),
                             .DescricaoOperadora = descricao,
                             .CodigoStatus = 1});
        }
    }
    if (lstDadosEquals_) lstDadosEquals_->insert(lstDadosEquals_->end(), lidos.begin(), lidos.end());
}

void TVornIntegracaoEqualsCredenciamento::ConsultarAdquirentes() {
    std::vector<std::pair<const EmpresaEquals*, std::int64_t>> correcoes;
    for (const auto& empresa : empresas_) {
        const auto codigo = ConsultarCodigoEstabelecimento(fw::LimparStrToInteger(empresa.inscrFederal));
        // A failed answer leaves the stored code as it is.
        if (!codigo) continue;
        if (*codigo != empresa.codigoEquals) {
            correcoes.emplace_back(&empresa, *codigo);
            continue;
        }
        ConsultarAdquirentesEmpresa(empresa);
    }
    if (correcoes.empty()) return;
    fw::Transacao transacao(con_);
    for (const auto& [empresa, codigo] : correcoes)
        con_.ExecuteDirect(
            TVornIntegracaoApiEqualsSQL::GetSQLUpdateEmpresaCodigoEquals(),
            {fw::Variant(codigo), fw::Variant(empresa->codigoEmpresa), fw::Variant(empresa->codigoEstab)});
    transacao.Confirmar();
    mensagens_.AddErro(
        "Alguns registros possuem o ID Equals desatualizado, por favor Executar a rotina novamente!");
}

std::string TVornIntegracaoEqualsEnvCred::GerarJson() const {
    return ObjetoParaJson(Dados());
}

std::unique_ptr<IVornInterfaceIntegracaoEquals>
NovaIntegracaoEqualsEnvCred(const fw::TnConfig& config, fw::Conexao& con, fw::TnControleMensagem& mensagens) {
    return std::make_unique<TVornIntegracaoEqualsEnvCred>(config, con, mensagens);
}

} // namespace vorn
